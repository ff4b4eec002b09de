// Minimal form: opens, appends and closes for every record.
#include "diagfile.h"

#include <recio.h>

namespace frimo {

void DIAGWRITE(const std::string& record) {
    recio::OutFile out;
    if (out.open("diag\\diag.res", true)) out.writeRecord(record);
}

}  // namespace frimo
