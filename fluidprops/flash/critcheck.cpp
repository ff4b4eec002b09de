#include "flash/critcheck.h"

#include <cmath>
#include <cstdio>

#include "core/clocale.h"
#include "core/composition.h"
#include "core/libstate.h"

#include "eos/pressure.h"

#include "critical/critp.h"

#include "flash/tpflsh.h"

namespace veltrix {

namespace {

// A state found by another route agrees with the flash at its T and P to within what the
// routes' own tolerances move the density by next to the critical point; a state that is no
// equilibrium state misses by more (1e-5 and up for a split not fully converged, 0.1 % to
// several % for a phase inside the envelope).
constexpr double kDensityTol = 1e-5;
constexpr double kPhasePressureTol = 1e-6;

std::string reason(const char* what, double got, double want) {
    char buf[120];
    snprintfC(buf, sizeof buf, "%s %.7g instead of %.7g", what, got, want);
    return buf;
}

}  // namespace

std::string criticalMismatch(double t, double p, double d, double dl, double dv, const double* x, const double* y,
                             double q, const double* z) {
    if (MIXSEL.numcomp < 2 || PURECMP(z) != 0) return {};
    double tc = 0, pc = 0, dc = 0;
    int ec = 0;
    std::string em;
    CRITP(z, tc, pc, dc, ec, em);
    if (ec > 0 || !(tc > 0 && pc > 0)) return {};
    if (!(std::fabs(t - tc) <= kCritCheckSpanT && p >= kCritCheckFromP * pc)) return {};

    double dtp = 0, dlt = 0, dvt = 0, qt = 0, e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0;
    PerComp<double> xt{}, yt{};
    TPFLSH(t, p, z, dtp, dlt, dvt, xt.data(), yt.data(), qt, e, h, s, cv, cp, w, ec, em);
    if (ec > 0) return "the flash at its T and P fails";
    if (!(std::fabs(dtp - d) <= kDensityTol * d)) return reason("the flash at its T and P has D =", dtp, d);
    if (q > 0 && q < 1) {
        double pl = 0, pv = 0;
        PRESTD(t, dl, x, pl);
        PRESTD(t, dv, y, pv);
        if (!(std::fabs(pl - p) <= kPhasePressureTol * p)) return reason("its liquid has P =", pl, p);
        if (!(std::fabs(pv - p) <= kPhasePressureTol * p)) return reason("its vapour has P =", pv, p);
    }
    return {};
}

}  // namespace veltrix
