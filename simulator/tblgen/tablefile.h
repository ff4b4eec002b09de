// The table file as the generator writes it: beside the file it replaces, so that an earlier
// table stays whole until the new one is.
#pragma once

#include <string>

#include <recio.h>

namespace frimo {

// Opens PATH.part for the records (the folder resolved in any case, the file name as given). An
// ordinary file at PATH stays as it was until keep(); a device or a pipe at PATH is written in
// place. A table given up on the way (a failed write, a stop, the object destroyed before keep(),
// an interrupt or termination signal) leaves no partial file. A file that cannot be created ends
// the program as an input/output error naming it.
class TableBeside {
public:
    explicit TableBeside(const std::string& path);
    TableBeside(const TableBeside&) = delete;
    TableBeside& operator=(const TableBeside&) = delete;
    ~TableBeside();
    // Closes the complete table, renames it to PATH, and only then removes the files whose
    // names differ from PATH's only in case (a case-insensitive reader would not know which to
    // take). A failure ends the program as an input/output error; the earlier table stays.
    void keep();

    recio::OutFile file;

private:
    void drop();
    std::string target_, temp_;
};

}  // namespace frimo
