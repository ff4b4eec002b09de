// Run control of the simulator: flags, counters and switches every routine reads.
#pragma once

#include <stdexcept>
#include <string>

namespace frimo {

struct RunctlArea {
    int IRUN = 0;     // run type 1..8
    int IQUIET = 0;   // 0 interactive build, 1 quiet build
    int IDIAG = 1;    // messages go to the diagnostics file
    int IDEBUG = 0;   // debug traces
    int NCALL = 0;    // coil-model passes so far
    int IUNITS = 1;   // summary units: 1 SI, 0 British
    char TUNIT = 'C';
    int ICOIL = 1;
};
inline RunctlArea RUNCTL;

struct SimswArea {
    int IFINC[3] = {0, 0, 0};   // per coil (index 1, 2)
    int IAFADJ[3] = {0, 0, 0};
    int IHTC = 1;
    int NSECT[3] = {0, 1, 1};
    int ISW4 = 0;
};
inline SimswArea SIMSW;

// A stop of the program: every path ends the process with this status (0 for the stops the
// program takes itself, non-zero for an input error). Thrown so files close on the way out.
class Stop : public std::runtime_error {
public:
    explicit Stop(int status = 0, const std::string& why = "stop")
        : std::runtime_error(why), status_(status) {}
    int status() const { return status_; }
private:
    int status_;
};

}  // namespace frimo
