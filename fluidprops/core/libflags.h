// The library's named switches, set by FLAGS and read throughout the library.
#pragma once

#include <string>
#include <vector>

namespace veltrix {

// "On" words hold -1 for on and 0 for off.
struct LibflagsArea {
    int iwriteerr = 0;   // WRITE ERRORS: console echo of errors (>0) and warnings (<0); +-3 waits for Enter
    int idirsearch = 0;  // DIR SEARCH
    int ipx0 = 0;        // PX0: Helmholtz ideal-gas form imposed after every setup
    int lskipref = 0;    // SKIP SETREF
    int imixref = 0;     // MIXTURE REFERENCE
    int lskipecs = 0;    // SKIP ECS
    int lignorebnd = 0;  // IGNORE BOUNDS
    int lcache1 = -1;    // Helmholtz and departure-function caches
    int lcache2 = -1;    // ideal-gas, saturation and previous-call caches
    int ikijzero = 0;    // KIJ ZERO
    int itrnflag = 0;    // TRNFLAG
    int lnan = 0;        // NAN (once on, stays on)
    int idebug = 0;      // DEBUG: 1 call log, 2 search log
    double calorie = 4.184;
    double btu = 0;     // kJ per Btu, set when CALORIE is first used
    int lrcommon = -1;  // GAS CONSTANT: on unless each equation's own constant was chosen
    int lrall = 0;      // on while every slot uses the standard constant
    int lerrswt = 0;
    std::vector<std::string> logsCreated;  // debug logs this library wrote (DEBUG may delete them)
};
inline LibflagsArea LIBFLAGS;

// The CALORIE switch: 0 the thermochemical calorie (4.184 J), 1 the international one
// (4.1868 J), any other value keeps it; the Btu (kJ) always follows the calorie.
void setCalorie(int v);

// The debug-log writers register each file they create, so DEBUG never deletes a user's file.
void registerLogFile(const std::string& path);

}  // namespace veltrix
