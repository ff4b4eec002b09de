// Saturated state of the current fluid or mixture whose liquid or vapour density is given.
// Compositions are 1-based.
#pragma once

#include <string>

namespace veltrix {

// kr (out): 1 D is the liquid density (D >= Db), 2 the vapour density; for a single
// component also 3 on the melting side (D above the triple-point liquid density) and 4 on
// the sublimation side (D below the triple-point vapour density). kph matters only for water
// and heavy water: 3 the melting side, -1 the upper temperature of the double-valued liquid
// densities. Outputs T, P, Dl (liquid), Dv (vapour), x (liquid), y (vapour). Within 0.001
// mol/L of the bounding density the bounding point is returned without iterating.
// errcode 2 (D <= 0, or beyond the triple-point densities without the line), 160 (no
// convergence), or a code of the saturation routines.
void SATD(double d, const double* z, int kph, int& kr, double& t, double& p, double& dl,
          double& dv, double* x, double* y, int& errcode, std::string& errmsg);

}  // namespace veltrix
