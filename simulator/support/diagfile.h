// The diagnostics file "diag\diag.res": one message per record, appended in order. The start-up
// creates it and keeps it open for the whole run; the front end shows it to the user.
#pragma once

#include <string>
#include <vector>

#include <recio.h>

namespace frimo {

inline constexpr const char* kDiagFile = "diag\\diag.res";
inline constexpr const char* kDiagFirstRecord = "This simulation encountered problems.";

// Whether the start-up has opened the file and it is still open.
bool diagOpen();

// Removes every earlier diagnostics file (in any case of its name), creates a new one and
// writes its first record. A diagnostics file that cannot be created ends the program (Stop 1).
// It is written in place, not replaced at the end: a run that is killed or crashes keeps the
// messages written so far, which the front end offers after any run.
void DIAGOPEN();
// Appends one record and flushes it; a record the system does not take throws
// recio::WriteError. Before the start-up has opened the file (readers used on their own), the
// record is appended to the file on disk; a file that cannot be opened loses the message.
void DIAGWRITE(const std::string& record);
// One record "Diagnostic note: " followed by the text as 255 characters.
void DIAGNOTE(const std::string& text);
void DIAGCLOSE();

// While one lives, DIAGWRITE keeps its records here instead of writing them: the messages of a
// driver's model pass stand or fall with the pass (a pass the driver gives up is no failure of
// the run). take() hands them over; what is still kept when the hold ends is written, so a stop
// on the way out loses nothing. Holds nest: an inner one keeps its records from the outer.
class DiagHold {
public:
    DiagHold();
    ~DiagHold();
    DiagHold(const DiagHold&) = delete;
    DiagHold& operator=(const DiagHold&) = delete;
    std::vector<std::string> take();

private:
    friend void DIAGWRITE(const std::string& record);
    DiagHold* outer_;
    std::vector<std::string> records_;
};
// End of an interactive run: closes the file and deletes it when it holds only its first record.
void DIAGTIDY();

}  // namespace frimo
