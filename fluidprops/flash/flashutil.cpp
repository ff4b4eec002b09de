/*
 * Holds the helpers the flashes share: quality by the lever rule, starting compositions, one
 * substitution update and a solver for two densities of equal pressure. QUALSAT and PHASEFLG get
 * their flags from the same phaseFlag, so both judge a state alike. Nothing is kept here between
 * calls; an iteration built on SUBSTEP must carry dprev itself.
 */
#include "flash/flashutil.h"

#include <algorithm>
#include <cmath>

#include "vxphase.h"

#include "core/composition.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/libstate.h"
#include "core/satstate.h"

#include "eos/pressure.h"

#include "critical/critp.h"

namespace veltrix {

namespace {

// Pressure is tested first: at or above pc a state colder than tc is liquid whatever its density.
// Density against dc decides only when both p and t lie below the bounding point.
double phaseFlag(double t, double p, double d, double tc, double pc, double dc) {
    if (p >= pc) return t >= tc ? kQualNone : kQualLiquid;
    if (t >= tc) return kQualVapour;
    if (d >= dc) return kQualLiquid;
    if (d < dc) return kQualVapour;
    return kQualNone;  // the density comparison is undefined (NaN)
}

}  // namespace

void QUALSAT(int mode, double t, double p, double d, double tc, double pc, double dc, double v, double& vl, double& vv,
             double& q) {
    switch (mode) {
    case 1:
        if (tc > t && std::fabs(vv - vl) > 1e-12) {
            q = (v - vl) / (vv - vl);
            // Returns without the flag test below, so the ratio is passed on even when it lies far
            // outside 0 to 1.
            return;
        }
        // Without a usable lever rule q keeps the value it had on entry, so the caller must set it
        // beforehand; it becomes a flag only if its magnitude is 100 or more.
        break;
    case 2:
        // These replacements and the exchange reach the caller's own densities. The larger one
        // must end in vl for q to run from 0 at the liquid to 1 at the vapour.
        if (vv <= 0) vv = dc;
        if (vl <= 0) vl = dc;
        if (vv > vl) SWAPD(vl, vv);
        q = kQualNone;
        if (NONZERO(vv - vl) && NONZERO(v)) q = (1 / v - 1 / vl) / (1 / vv - 1 / vl);
        break;
    case 3: q = std::fabs(vv - vl) > 1e-12 ? (v - vl) / (vv - vl) : kQualNone; break;
    default: return;
    }
    if (std::fabs(q) >= 100) q = phaseFlag(t, p, d, tc, pc, dc);
}

void PHASEFLG(double t, double p, double d, double tc, double pc, double dc, double& q) {
    if (std::fabs(q) < 100) return;
    q = phaseFlag(t, p, d, tc, pc, dc);
}

void XYINIT(int& icomp, const double* z, double* x, double* y) {
    icomp = PURECMP(z);
    const int n = ncomp();
    for (int i = 1; i <= n; ++i) {
        if (icomp != 0) {
            x[i] = y[i] = i == icomp ? 1.0 : 0.0;
        } else {
            x[i] = y[i] = z[i];
        }
    }
}

void SUBSTEP(double* c, const double* a, const double* b, double tol, double& dprev, double& s, int& conv, int& errcode,
             std::string& errmsg) {
    errcode = 0;
    conv = 0;
    errmsg = blankText();
    const int n = ncomp();
    PerComp<double> w{};
    for (int i = 1; i <= n; ++i) {
        // An absent component keeps a zero fraction; one that is present but has no usable ratio
        // gets a small amount, so it does not vanish.
        if (c[i] <= 0) continue;
        if (b[i] > 1e-20 && a[i] > 0)
            w[i] = c[i] * a[i] / b[i];
        else
            w[i] += 1e-4;
    }
    s = 0;
    for (int i = 1; i <= n; ++i) s += w[i];
    s = NZONE(s);
    // The update still goes on, so c is overwritten even when this code is returned.
    if (s <= 0 || s > 1e6) errcode = kErrPoorEstimate;
    double dsum = 0;
    for (int i = 1; i <= n; ++i) {
        w[i] /= s;
        dsum += std::fabs(c[i] - w[i]);
        c[i] = w[i];
    }
    // Stagnation counts as convergence too: with tol = 1e-8, a change of 3e-7 after one of 5e-7
    // differs by 2e-7, below 1e-6, and sets conv.
    if (dsum < tol || std::fabs(dsum - dprev) < 100 * tol) conv = 1;
    dprev = dsum;
}

void EQPDENS(double t, const double* x, const double* y, double& p, double& dl, double& dv, int& errcode,
             std::string& errmsg) {
    ErrQuiet quiet;
    const int icomp = PURECMP(x);
    errcode = 0;

    double tp = 0, pp = 0, dp = 0, ts = 0, ps = 0, ds = 0;
    int cp = 0, ct = 0, ic = 0;
    MAXP(x, tp, pp, dp, cp, errmsg);
    MAXT(x, ts, ps, ds, ct, errmsg);
    if (ct > 0) CRITP(x, ts, ps, ds, ic, errmsg);
    if (cp <= 0 && pp > 0) ps = pp;
    if (splineCritFail() == 0 && cp == 1) ps *= 100;
    if (icomp == 0 && splinesFitted() == 0) {
        ts *= 1.5;
        ps *= 1.5;
    }
    if (ts == 300.0 && (ps <= 0 || ds <= 0)) CRTAVG(1, x, ts, ps, ds, ic, errmsg);

    // Starts the two densities on either side of ds; each round first moves them onto their
    // branches, then steps both towards the mean pressure.
    dl = 1.1 * ds;
    dv = 0.95 * ds;
    for (int j = 1; j <= 30; ++j) {
        double pl = 0, gl = 0, hl = 0;
        for (int k = 1; k <= 100; ++k) {
            PRESTD(t, dl, x, pl);
            DPDRHO(t, dl, x, gl);
            D2PDRHO2(t, dl, x, hl);
            if (dl > 5 * ds) {
                if (k > 10 && pl > 100000) break;
                dl /= 3;
            } else if (gl > 10000 && std::fabs(pl) > 1.5 * ps) {
                dl *= 1.3;
            } else if (hl < 0 || gl < 0) {
                dl *= 1.05;
            } else {
                break;  // on a stable liquid branch
            }
        }
        double pv = 0, gv = 0, hv = 0;
        for (int k = 1; k <= 100; ++k) {
            PRESTD(t, dv, y, pv);
            DPDRHO(t, dv, y, gv);
            D2PDRHO2(t, dv, y, hv);
            if (std::fabs(gv) > 100000 && std::fabs(pv) > 1.5 * ps)
                dv /= 1.6;
            else if (hv > 0 || gv < 0)
                dv *= 0.95;
            else
                break;
        }
        p = (pl + pv) / 2;
        // Tested before the step, so the returned densities are the ones whose pressures were
        // compared.
        if (SDIVBIG(std::fabs(pl - pv), p) < 1e-4) return;

        double sv = dv / 10, sl = dl / 20;
        // Newton's step corrected for curvature: a gap of 100 with slope 1000 and second
        // derivative 200 gives 1 / (10 + 0.1) = 0.099 instead of 0.1. The tenth and twentieth
        // parts above stand in when the gap or slope is too small to divide by.
        if (std::fabs(pv - p) > 1e-10 && std::fabs(gv) > 1e-10) sv = 1 / (gv / (p - pv) + hv / (2 * gv));
        if (std::fabs(pl - p) > 1e-10 && std::fabs(gl) > 1e-10) sl = 1 / (gl / (p - pl) + hl / (2 * gl));
        // An oversized step keeps its direction but gets a fixed length in density units, 0.2 for
        // vapour and 1 for liquid.
        if (std::fabs(sv / dv) > 0.5) sv = std::copysign(0.2, sv);
        if (std::fabs(sl / dl) > 1) sl = std::copysign(1.0, sl);
        const double dvn = dv + sv, dln = dl + sl;
        if (j == 10 && std::fabs(dln - dvn) < 0.1) {
            // The two densities have merged: pull them apart.
            dv = dvn / 2;
            dl = 2 * dln;
        } else {
            dv = dvn;
            dl = dln;
        }
        // Gives up early when, after ten rounds, the mean pressure is very high and the two sides
        // are still far apart.
        if (j > 10 && p > 100000 && std::fabs(pl - pv) > 10000) {
            errcode = 151;
            return;
        }
    }
    errcode = 151;
}

}  // namespace veltrix
