/*
 * Solves for the temperature at which a flash at fixed density gives back a wanted value. solve
 * steps from the start temperature until the residual changes sign, then narrows that interval
 * with a weighted secant; holdsAt tests one temperature directly. Both go through value, which
 * runs TPDFLSH and leaves the flashed state in the object's fields, so the last temperature
 * evaluated has to be the one reported.
 */
#include "flash/densroot.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "limits/getinputs.h"

#include "flash/flshtpd.h"

namespace veltrix {

// The quality limit shrinks toward both ends: b = 0.5 gives 5.01e-7, b = 0 or 1 just 1e-9.
double valueTolerance(int letter, double b) {
    if (letter == kInQ) return 1e-6 * std::min(std::fabs(b), std::fabs(1 - b)) + 1e-9;
    if (letter == kInP) return 1e-6 * std::fabs(b) + 1e-9;
    return 1e-6 * (std::fabs(b) + (letter == kInS ? 10.0 : 1000.0));
}

DensityRoot::DensityRoot(double d, double b, int letter, const double* z, bool falling)
    : d_(d), b_(b), letter_(letter), z_(z), sign_(falling ? -1 : 1), accept_(valueTolerance(letter, b)),
      tol_(1e-3 * accept_) {}

bool DensityRoot::solve(double t0, double tmin, double tmax) {
    double lo = std::clamp(t0, tmin, tmax), glo = 0;
    if (!value(lo, glo)) return false;
    if (std::fabs(glo) <= tol_) return true;
    double hi = lo, ghi = glo;
    // The signed residual rises with temperature, so a negative one steps up by 3 percent and a
    // positive one steps down.
    const double f = glo < 0 ? 1.03 : 1 / 1.03;
    for (int k = 0; (glo < 0) == (ghi < 0); ++k) {
        lo = hi;
        glo = ghi;
        hi = std::clamp(hi * f, tmin, tmax);
        if (k == kMaxBracket || hi == lo || !value(hi, ghi)) return false;
    }
    if (lo > hi) {
        std::swap(lo, hi);
        std::swap(glo, ghi);
    }
    int side = 0;
    double best = std::fabs(glo) < std::fabs(ghi) ? lo : hi;
    double gbest = std::min(std::fabs(glo), std::fabs(ghi));
    for (int k = 0; k < kMaxSteps; ++k) {
        double tm = lo - glo * (hi - lo) / (ghi - glo);
        if (!(tm > lo && tm < hi)) tm = 0.5 * (lo + hi);
        double gm = 0;
        if (!value(tm, gm)) return false;
        if (std::fabs(gm) <= tol_) return true;
        if (std::fabs(gm) < gbest) {
            best = tm;
            gbest = std::fabs(gm);
        }
        if ((gm < 0) == (glo < 0)) {
            lo = tm;
            glo = gm;
            // When the same end moves twice running, the residual kept at the other end is halved,
            // which pulls the next secant point toward that stale end.
            if (side == -1) ghi *= 0.5;
            side = -1;
        } else {
            hi = tm;
            ghi = gm;
            if (side == 1) glo *= 0.5;
            side = 1;
        }
        if (hi - lo < 1e-12 * hi) break;
    }
    // The last trial need not be the best one, so keep flashes best again to refill the fields
    // with its state.
    return gbest <= accept_ && keep(best);
}

bool DensityRoot::value(double tt, double& g) {
    double ti = tt, pi = 0, di = d_, e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0;
    int ec = 0;
    std::string em;
    TPDFLSH(ti, pi, di, z_, 1, dl, dv, x.data(), y.data(), q, e, h, s, cv, cp, w, ec, em);
    if (ec > 0) return false;
    t = tt;
    p = pi;
    double v = letter_ == kInS ? s : letter_ == kInE ? e : letter_ == kInP ? pi : h;
    if (letter_ == kInQ) v = q > 1 ? 1.0 : q < 0 ? 0.0 : q;  // a single phase beside the dome
    g = sign_ * (v - b_);
    return std::isfinite(g);
}

bool DensityRoot::holdsAt(double tt) {
    double g = 0;
    return value(tt, g) && std::fabs(g) <= accept_;
}

bool DensityRoot::keep(double tt) {
    double g = 0;
    return value(tt, g);
}

}  // namespace veltrix
