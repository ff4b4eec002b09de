// Two-phase state of the current fluid or mixture at given temperature and bulk density.
// Compositions are 1-based.
#pragma once

#include <string>

#include "core/libstate.h"
#include "core/rootstep.h"

namespace veltrix {

// Forgets the kept result and search records (CLRSTATE, tests).
void resetTdfl2();

// t < 0 asks for a restart from the stored result of the last successful call at |t|.
// The state is taken to be two-phase. Outputs P, Dl, Dv, x (liquid), y (vapour) and the molar
// quality q (a phase flag 999/998/-998 when the density lies outside the dome).
// errcode 143 (T or D not positive), 226 (outside the dome or no convergence), 999 (the split
// keeps reporting saturated vapour), or the code of the two-phase split at (T, P) with the
// routine name of its message changed to TDFL2.
void TDFL2(double t, double d, const double* z, double& p, double& dl, double& dv, double* x, double* y, double& q,
           int& errcode, std::string& errmsg);

}  // namespace veltrix
