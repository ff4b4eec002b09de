#include <algorithm>
#include <cmath>
#include <limits>

#include "vxphase.h"

#include "core/errors.h"
#include "core/libgen.h"
#include "core/satstate.h"

#include "density/satguess.h"

#include "saturation/satcache.h"
#include "saturation/saturation.h"

#include "flash/tpflsh.h"

namespace veltrix {

namespace {

// How far each pure component's estimated vapour pressure (the one TPFLSH decides the phase
// with) lies from the saturation line of its equation, at nodes spaced evenly from the lower
// end of the line (the triple point or the equation's lowest temperature) to Tc: err holds
// Pest/Psat - 1, NaN where not yet computed and infinity where either failed. Nodes are
// filled on first use; gen is the library generation they belong to.
constexpr int kTrustCells = 64;
struct PsatTrustArea {
    std::uint64_t gen = 0;
    std::array<std::array<double, kTrustCells + 1>, kMaxComp + 1> err{};
};
PsatTrustArea PSATTRUST;

constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();
constexpr double kFailed = std::numeric_limits<double>::infinity();

// The line's lower end and Tc of a component; false when it has no subcritical line.
bool lineRange(int icomp, double& t0, double& tc) {
    const FluidkArea& k = FLUIDK;
    t0 = std::max(k.ttpn[icomp], k.tmeos[icomp]);
    tc = k.tcrit[icomp];
    return t0 > 0 && tc > t0;
}

// Pest/Psat - 1 at t: the estimate as TPFLSH makes it against the saturation routine. The
// saturation call leaves no trace: the saturation cache, the error record and the work area of
// the flash that asks are as before.
double nodeError(int icomp, double t) {
    PerComp<double> z{}, w{}, x{}, y{};
    z[icomp] = 1;
    const SatcacheArea cache = SATCACHE;
    const ErrStateArea err = ERRSTATE;
    const TpflshWorkKept work;
    double tt = t, pe = 0, dl = 0, h = 0, s = 0, dv = 0;
    int ce = 0, cs = 0;
    std::string msg = blankText();
    SATGUESS(kphLiquid, 1, 0, 0, z.data(), tt, pe, dl, h, s, dv, w.data(), ce, msg);
    double ps = 0;
    SATT(t, z.data(), kphLiquid, ps, dl, dv, x.data(), y.data(), cs, msg);
    SATCACHE = cache;
    ERRSTATE = err;
    if (ce != 0 || cs != 0 || !(pe > 0) || !(ps > 0)) return kFailed;
    return pe / ps - 1;
}

}  // namespace

PsatTrust psatTrust(int icomp, double t, double tl) {
    PsatTrustArea& a = PSATTRUST;
    keepGeneration(a.gen, [&] {
        for (auto& row : a.err) row.fill(kUnknown);
    });
    // Without nodes the liquid side keeps the margin alone, the vapour side is not decided.
    const PsatTrust unknown{true, false};
    double t0 = 0, tc = 0;
    if (icomp < 1 || icomp > kMaxComp || !lineRange(icomp, t0, tc) || !(t >= t0 && t < tc)) return unknown;
    const double h = (tc - t0) / kTrustCells;
    const int i = std::clamp(static_cast<int>((t - t0) / h), 0, kTrustCells - 1);
    std::array<double, kTrustCells + 1>& err = a.err[icomp];
    for (int k = i; k <= i + 1; ++k) {
        if (!std::isnan(err[k])) continue;
        // Inside the saturation routines a nested call would return at once: no node then.
        if (SATSTATE.satnest > 0 || SATSTATE.satcore != 0) return unknown;
        err[k] = nodeError(icomp, k == kTrustCells ? tc : t0 + k * h);
    }
    const double e0 = err[i], e1 = err[i + 1];
    if (!std::isfinite(e0) || !std::isfinite(e1)) return unknown;
    // Between two nodes the error may run past either end by about their difference.
    const double slack = std::fabs(e1 - e0);
    return {std::min(e0, e1) - slack > -tl / 2, std::max(e0, e1) + slack < tl / 2};
}

}  // namespace veltrix
