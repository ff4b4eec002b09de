// Full state from pressure and one caloric property (enthalpy, entropy or energy), single-
// or two-phase. Compositions are 1-based.
#pragma once

#include <string>
#include <string_view>

#include "veltrix.h"

#include "core/errors.h"
#include "core/statekey.h"

#include "saturation/satcache.h"

namespace veltrix {

// code "PH", "PS" or "PE"; b the property of its second letter. Outputs: T, bulk D, phase
// densities Dl, Dv and compositions x, y, quality q (0..1 two-phase; otherwise q < 0 liquid
// and q > 1 vapour below the bounding pressure, or the flags 999, 998, -998), the caloric
// properties e, h, s (the input's own place is overwritten by the computed value), Cv, Cp, w.
// errcode 17 (input outside the limits), 66, 223, 224, -235, or those of the solvers.
void PXFLSH(double p, double b, const double* z, std::string_view code, double& t, double& d, double& dl, double& dv,
            double* x, double* y, double& q, double& e, double& h, double& s, double& cv, double& cp, double& w,
            int& errcode, std::string& errmsg);

}  // namespace veltrix
