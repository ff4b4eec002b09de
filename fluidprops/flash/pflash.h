// Full state from pressure and one caloric property (enthalpy, entropy or energy), single-
// or two-phase. Compositions are 1-based.
#pragma once

#include "veltrix.h"

#include <string>
#include <string_view>

#include "core/errors.h"
#include "core/statekey.h"
#include "saturation/satcache.h"

namespace veltrix {

// PXFLSH's bounds of one property letter for a composition: bmax, and the liquid at 1000 kPa
// at the lowest temperature tl where it exists (density dl1) with the bound bmin that it and
// the triple-point liquid give, before an input below it lowers it further. Kept only when
// working them out left a record that does not depend on the one before.
struct PxBounds {
    int letter = 0;
    double tmin = 0, tmax = 0;  // the equation's limits they were worked out in
    double bmax = 0, tl = 0, dl1 = 0, bmin = 0;
    ErrRecord record;  // what working them out recorded
};
// The property vm of the vapour at the bounding temperature tm and pressure p, kept when its
// solve succeeded, with the record it left and the property's slope along the isotherm
// (d vm / dP, NaN for energy).
struct PxVapour {
    int letter = 0;
    double tm = 0, p = 0, vm = 0, slope = 0;
    ErrRecord record;
};
// The dew vapour's property vdew at a recent pressure p: a state well below it is sent to
// the dew point first. Only a guide; every answer is still worked out.
struct PxDew {
    int letter = 0;
    double p = 0, vdew = 0;
};
// What a dew point worked out ahead of the vapour at the bounding temperature changed, to
// undo it when that vapour is needed first after all.
struct PxUndo {
    ErrStateArea err;
    SatcacheArea sat;
    double r = 0;
};
// scratch takes the texts of inner calls whose codes alone are read.
struct PxflshArea {
    KeptValues<PxBounds> bounds;
    KeptValues<PxVapour> vapour;
    KeptValues<PxDew> dew;
    PxBounds fresh;           // bounds just worked out
    PxVapour freshVapour;     // the vapour just worked out
    PxUndo undo;
    std::string scratch = blankText();
};
inline PxflshArea PXFLSHWK;

// code "PH", "PS" or "PE"; b the property of its second letter. Outputs: T, bulk D, phase
// densities Dl, Dv and compositions x, y, quality q (0..1 two-phase; otherwise q < 0 liquid
// and q > 1 vapour below the bounding pressure, or the flags 999, 998, -998), the caloric
// properties e, h, s (the input's own place is overwritten by the computed value), Cv, Cp, w.
// errcode 17 (input outside the limits), 66, 223, 224, -235, or those of the solvers.
void PXFLSH(double p, double b, const double* z, std::string_view code, double& t, double& d,
            double& dl, double& dv, double* x, double* y, double& q, double& e, double& h,
            double& s, double& cv, double& cp, double& w, int& errcode, std::string& errmsg);

}  // namespace veltrix
