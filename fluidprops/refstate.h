// Reference state of every component: the values the chosen convention fixes.
#pragma once

#include "libstate.h"

namespace veltrix {

struct RefstateArea {
    PerComp<double> tref{}, pref{}, href{}, sref{};   // K, kPa, J/mol, J/(mol K)
    int ldone = 0;       // reference state has been set
    int irefopt = 0;     // remembered reference option (-1: fixed values of SKIP SETREF)
};
inline RefstateArea REFSTATE;

}  // namespace veltrix
