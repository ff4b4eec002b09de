// Supercompressibility factor of gas metering: the compressibility at the fixed base state
// against that at the given state.
#include <cmath>
#include <string>

#include "veltrix.h"

#include "core/errors.h"
#include "core/inputcheck.h"
#include "core/libstate.h"

namespace veltrix {

void SUPCMP(double t, double d, double p, const double* x, double& fpv) {
    constexpr double tb = 288.705555555556, pb = 101.55977492837;
    fpv = 0;
    // The given state counts only where P and D are positive; it then needs a temperature.
    const bool given = p > 0 && d > 0;
    if (!std::isfinite(p) || !std::isfinite(d) || (given && unusableState(t, d)) || MIXSEL.numcomp <= 0) return;
    double db = 0;
    int ec = 0;
    std::string em;
    // The vapour root first; a fluid that is liquid at the base state gets the liquid one.
    TPRHO(tb, pb, x, kphVapour, 0, db, ec, em);
    if (ec > 0) TPRHO(tb, pb, x, kphLiquid, 0, db, ec, em);
    if (ec > 0) return;
    if (given)
        fpv = std::sqrt((pb / (tb * db)) * (d * t / p));
    else
        fpv = std::sqrt(pb / (tb * db * FLUIDK.r));
}

}  // namespace veltrix
