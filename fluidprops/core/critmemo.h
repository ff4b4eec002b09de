// State of the critical-point routines: message buffers kept so that no text is allocated per
// call (CRITP's no-text form and the linear estimate CRTHMX starts from, whose text it drops),
// and the mixture critical points of the latest compositions.
#pragma once

#include <string>

#include "core/statekey.h"

namespace veltrix {

// A mixture's critical point as CRTHMX gave it, with the error record that work left.
struct CritKept {
    double tc = 0, pc = 0, dc = 0;
    // A density search reads the pressure of the critical-line estimate seldom: until one
    // does, pc is not formed and the estimate's own temperature and density stand for it.
    bool pcPending = false;
    double tcEst = 0, dcEst = 0;
    int code = 0;
    std::string text;
    ErrRecord record;
};

struct CritmemoArea {
    std::string scratch;
    std::string average;
    // Under the library generation, which a new fluid system, a change of the mixing model, of
    // its parameters, of the cubic or AGA8 switch, a predefined mixture, a spline fit and
    // CLRSTATE each raise.
    RecentValues<CritKept, 4> kept;
    ErrRecord fresh;  // the record of the latest computation, its texts' buffers kept
};
inline CritmemoArea CRITMEMO;

}  // namespace veltrix
