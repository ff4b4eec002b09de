// Full state from density and one caloric property (energy, enthalpy or entropy), single- or
// two-phase, and the saturated state of a pure fluid at given density that it rests on.
// Compositions are 1-based.
#pragma once

#include <string>
#include <string_view>

#include "veltrix.h"

namespace veltrix {

// The saturated state of a single component whose liquid or vapour density is D. kr (out):
// 1 D is the liquid density (D >= Db), 2 the vapour density, 3 D lies above the triple-point
// liquid density (melting side), 4 below the triple-point vapour density (sublimation side).
// kph is not read. Within 0.001 mol/L of the bounding density, and after error 2 on the
// vapour side, the bounding point is returned; after error 2 on the melting side the
// triple-point state. errcode 2 (D <= 0, or beyond the triple-point densities without the
// line), 160 (no convergence), 175 (mixtures), or a code of the saturation routines.
void SATDPURE(double d, const double* z, int kph, int& kr, double& t, double& p, double& dl, double& dv, double* x,
              double* y, int& errcode, std::string& errmsg);

// code "DH", "DS" or "DE"; b the property of its second letter. Outputs: T, P, Dl, Dv, x, y,
// quality q (0..1 two-phase, otherwise the flags 999, 998, -998), e, h, s (the input is
// written to its own place), Cv, Cp, w. errcode 207 (D < 0, or D = 0 with entropy), 17
// (below the melting-side value), 226, or those of the solvers.
void DXFLSH(double d, double b, const double* z, std::string_view code, double& t, double& p, double& dl, double& dv,
            double* x, double* y, double& q, double& e, double& h, double& s, double& cv, double& cp, double& w,
            int& errcode, std::string& errmsg);

}  // namespace veltrix
