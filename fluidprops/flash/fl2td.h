// Two-phase state of the current fluid or mixture at given temperature and bulk density.
// Compositions are 1-based.
#pragma once

#include <string>

#include "core/libstate.h"
#include "core/rootstep.h"

namespace veltrix {

// The result of the last call that succeeded (errcode below 100), the start of a restart
// request, and the records of the pressure search.
struct Tdfl2Area {
    double p = 0, dl = 0, dv = 0, q = 0;
    PerComp<double> x{}, y{};
    RootStepWork work;
};
inline Tdfl2Area TDFL2WK;
inline void resetTdfl2() { TDFL2WK = {}; }

// t < 0 asks for a restart from the stored result of the last successful call at |t|.
// The state is taken to be two-phase. Outputs P, Dl, Dv, x (liquid), y (vapour) and the molar
// quality q (a phase flag 999/998/-998 when the density lies outside the dome).
// errcode 143 (T or D not positive), 226 (outside the dome or no convergence), 999 (the split
// keeps reporting saturated vapour), or the code of the two-phase split at (T, P) with the
// routine name of its message changed to TDFL2.
void TDFL2(double t, double d, const double* z, double& p, double& dl, double& dv, double* x,
           double* y, double& q, int& errcode, std::string& errmsg);

}  // namespace veltrix
