// Full state from enthalpy (or internal energy) and entropy. Compositions are 1-based.
#pragma once

#include <string>

#include "veltrix.h"

namespace veltrix {

// Reads h as internal energy while the energy-input switch (energyInput()) is on, as the string-
// driven flash sets it for energy-entropy input. Outputs T, P, D, Dl, Dv, x, y, quality q
// (0..1 two-phase, otherwise the flags 999, 998, -998), e (the enthalpy under the switch),
// Cv, Cp, w. errcode 260 (two-phase search failed), 601 (single-phase energy-entropy input),
// or those of the solvers.
void HSFLSHX(double h, double s, const double* z, double& t, double& p, double& d, double& dl, double& dv, double* x,
             double* y, double& q, double& e, double& cv, double& cp, double& w, int& errcode, std::string& errmsg);

}  // namespace veltrix
