/*
 * Finds the saturated state whose liquid or vapour density is d. SATD tries SATGV first for a
 * mixture with fitted splines; otherwise SatdRun classifies d against the bounding and
 * triple-point densities and estimates a temperature. An ordinary pure fluid then goes to an
 * equal-Gibbs iteration in T, and what that cannot settle goes to a search in temperature along
 * SATT or the melting line, then, for liquid and vapour, to one in pressure along SATP. The stages
 * share t, p, dl and dv through references to the caller's outputs, so each starts from, and
 * overwrites, what the last one left.
 */
#include "saturation/satd.h"

#include <algorithm>
#include <cmath>

#include "vxphase.h"
#include "vxtypes.h"

#include "core/composition.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/inputcheck.h"
#include "core/libflags.h"
#include "core/libstate.h"
#include "core/numutil.h"
#include "core/phaseside.h"
#include "core/rootstep.h"
#include "core/satstate.h"

#include "eos/aga8.h"
#include "eos/pressure.h"
#include "eos/tdprops.h"

#include "fluidfile/ancblock.h"

#include "critical/bounding.h"

#include "ancillary/ancillary.h"
#include "ancillary/meltsubl.h"

#include "limits/getinputs.h"
#include "limits/ranges.h"

#include "density/satguess.h"
#include "density/tprho.h"
#include "density/trpsat.h"

#include "saturation/satgv.h"
#include "saturation/saturation.h"

namespace veltrix {

namespace {

constexpr const char* kName = "SATD";
// Upper limits of d for the two water exceptions in run(). Liquid water is densest a little above
// its triple point, so a density between dtpn and that maximum belongs to two temperatures.
constexpr double kWaterDmax = 55.504316178, kHeavyWaterDmax = 55.215501986;

// The step keeper damps its secant steps; the full secant step through the last two points
// is taken instead whenever it stays inside the bracket and the limits.
double fullSecant(const RootStepWork& rw, double x, double f, double xprev, double fprev, double proposal) {
    // Without two distinct points there is no slope, and the keeper's proposal stands.
    if (!(std::fabs(f - fprev) > 1e-300) || x == xprev) return proposal;
    // With f = 0.02 at x = 300 and f = 0.05 at 290 the slope is -0.003, and the step lands at
    // about 306.7.
    const double sec = x - f * (x - xprev) / (f - fprev);
    bool inside = sec > 0 && std::isfinite(sec);
    // x[3] and x[4] bound the root only once residuals of both signs are known; until then this
    // test is skipped.
    if (rw.negknown && rw.posknown)
        inside = inside && sec >= std::min(rw.x[3], rw.x[4]) && sec <= std::max(rw.x[3], rw.x[4]);
    if (std::fabs(rw.x[5] - rw.x[6]) > 1e-10)
        inside = inside && sec >= std::min(rw.x[5], rw.x[6]) && sec <= std::max(rw.x[5], rw.x[6]);
    return inside ? sec : proposal;
}

// One SATD calculation. The references are the caller's own variables, so a stage that gives up
// leaves its last values in them; x and y are 1-based with n entries.
struct SatdRun {
    double d;
    const double* z;
    int kph;
    int& kr;
    double& t;
    double& p;
    double& dl;
    double& dv;
    double* x;
    double* y;
    int& errcode;
    std::string& errmsg;

    int n = ncomp();
    int icomp = 0;
    bool ppf = false, waterRule = false;
    double tb = 0, pb = 0, db = 0, tmin = 0;
    double ttp = 0, ptp = 0, dtpn = 0, dtpv = 0;
    // Counts only when estimate() has set it to 1; from 0 it stays 0, and failed SATT calls then
    // never end the search early.
    int c = 0;  // failure counter of the temperature search

    void bounding() {
        t = tb;
        p = pb;
        dl = dv = db;
    }
    // True means finished, either converged or with errcode set, so callers must look at errcode
    // too; false means another method has to take over.
    bool direct();
    // True means finished, with a state or an error recorded. False comes with toPressure set, and
    // no error is recorded for that outcome here.
    bool temperatureSearch(bool& toPressure);
    bool pressureSearch();
    // SATT on the side of kr; Dsat the density of that side. false on failure.
    bool satAtT(double tt, double& dsat, int& code);
    void estimate();
    void run();
};

void SatdRun::estimate() {
    double h = 0, s = 0, di = 0, dd = d;
    int ec = 0;
    std::string em = blankText();
    PerComp<double> wi{};
    SATGUESS(kr == kphLiquid || kr == kphMelting ? kphLiquid : kphVapour, 3, 0, 0, z, t, p, dd, h, s, di, wi.data(), ec,
             em);
    // Must come before the corrections below, which can pull t back and hide that the estimate was
    // far outside the bounding point.
    c = (t > 1.5 * tb && p > 10 * pb) ? 1 : 0;
    if (ec > 0 && (std::fabs(t) > tb || std::fabs(t) < tmin)) t = (tb + tmin) / 2;
    if (std::fabs(t) < tmin) t = (tmin + std::fabs(t)) / 2;
    // Starts close to the triple point, on the cold side of water's density maximum, so that the
    // search settles on the colder of the two temperatures.
    if (waterRule) t = ttp + 2;
    if (!(t > 0)) t = 0.9 * tb;
}

// Equal Gibbs energies of the given phase and the other root at the same T and P, by secant
// steps on s = (G1 - G2)/(S1 - S2), which has the dimension of a temperature correction.
bool SatdRun::direct() {
    const double tol = 1e-8;
    double f = 1.0001, g = 1.0001, sold = 0.001, s = 0;
    bool haveRef = false;
    double tref = 0;
    for (int k = 1; k <= 40; ++k) {
        PRESTD(t, d, z, p);
        if (p > 1e15) {
            RECERR(kErrSatDNoConvergence, 0, kName, " ", d, 0, 0, errcode, errmsg);
            return true;
        }
        int cs = 0;
        if (k <= 4) {
            double est = 0;
            std::string m = blankText();
            CHECKSTATE(0, 0, t, d, z, est, cs, m);
        }
        // A negative pressure or a rejected state means t is too low for d. The raise grows while
        // this repeats (1.0001, 1.00015, 1.000225); where it would pass tb, a smaller raise is
        // taken and f shrinks to its square root.
        if (p < 0 || cs > 0) {
            const double tn = f * t;
            if (tn <= tb) {
                t = tn;
                f = 1 + 1.5 * (f - 1);
            } else {
                f = std::sqrt(f);
                t = tn / std::sqrt(f);
            }
            // The secant's last point lies on the other side of the raise: start it afresh.
            haveRef = false;
            sold = 0.001;
            continue;
        }
        double d2 = 0;
        int ec = 0;
        std::string em = blankText();
        TPRHO(t, p, z, otherSide(kr), 0, d2, ec, em);
        // No other root at this pressure (beyond the other phase's spinodal): the density the
        // search left is no phase at all, and equal Gibbs energies with it would be a false
        // saturation state. The temperature search along SATT takes over.
        if (noAnswer(ec)) return false;
        // Both roots are the same density, which would make the Gibbs energies equal trivially. T
        // is mirrored below tb if needed (tb = 300, t = 302 gives 298), and the other phase's
        // density comes from the ancillary equation instead.
        if (std::fabs(d2 - d) < 1e-7) {
            if (t > tb) t = tb - std::fabs(tb - t);
            ec = 0;
            if (d > db)
                DVSATK(icomp, t, d2, ec, em);
            else
                DLSATK(icomp, t, d2, ec, em);
            if (ec > 0) {
                t /= g;
                g = 1 + 2 * (g - 1);
                continue;
            }
            if (std::fabs(d2 - d) < 1e-7) {
                f = std::sqrt(f);
                t /= f;
                continue;
            }
        }
        double d1 = d;
        // From here d1 is the liquid and d2 the vapour, whichever of them was given.
        if (kr != kphLiquid) std::swap(d1, d2);
        double pp = 0, e = 0, h = 0, s1 = 0, s2 = 0, g1 = 0, g2 = 0;
        PEHSG(t, d1, z, pp, e, h, s1, g1);
        PEHSG(t, d2, z, pp, e, h, s2, g2);
        // At fixed pressure dG = -S dT, so adding s to t cancels the Gibbs difference to first
        // order. With nearly equal entropies the previous s is kept rather than dividing by almost
        // zero.
        if (std::fabs(s1 - s2) > 1e-11) s = (g1 - g2) / (s1 - s2);
        // The first pass has no earlier point, so a made-up one 1e-5 away is used. With s = 0.5
        // the step is 0.5 * (-1e-5) / (0.001 - 0.5), about 1e-5: a small probe that gives the next
        // pass a real slope.
        if (!haveRef) {
            tref = t + 1e-5;
            haveRef = true;
        }
        const double tnew = std::fabs(s - sold) > 1e-11 ? t + s * (t - tref) / (sold - s) : t + s;
        tref = t;
        sold = s;
        dl = d1;
        dv = d2;
        const double told = t;
        t = tnew <= 0 ? 0.95 * t : tnew;
        // p, dl and dv were computed at told, so t goes back to it to keep the state consistent. A
        // small s at or above tb is not accepted.
        if (std::fabs(s) <= tol && told < tb) {
            t = told;
            return true;
        }
        f = g = 1.0001;
    }
    return false;
}

bool SatdRun::satAtT(double tt, double& dsat, int& code) {
    std::string m = blankText();
    double pp = 0, dls = 0, dvs = 0;
    PerComp<double> xs{}, ys{};
    const int kind = kr == kphSublimation ? kphSublimation : kr == kphVapour ? kphVapour : kphLiquid;
    SATT(tt, z, kind, pp, dls, dvs, xs.data(), ys.data(), code, m);
    // Returning before the assignments keeps the last good p, dl, dv, x and y when SATT has no
    // answer; dsat is then unchanged as well.
    if (noAnswer(code)) return false;
    p = pp;
    dl = dls;
    dv = dvs;
    for (int i = 1; i <= n; ++i) {
        x[i] = xs[i];
        y[i] = ys[i];
    }
    dsat = kr == kphLiquid ? dls : dvs;
    return dsat > 0;
}

// Temperature along the saturation line (or the melting line) at which the density of the
// side of D equals D.
bool SatdRun::temperatureSearch(bool& toPressure) {
    toPressure = false;
    // With either flag set, the density is searched for even where the fluid has no melting or
    // sublimation line.
    const bool boundsOff = LIBFLAGS.lignorebnd != 0 || SATSTATE.satlinesw != 0;
    if (icomp > 0 && kr >= kphMelting && !boundsOff) {
        if (ancAbsent(MODCODES.mlt[icomp]) && d > dtpn) {
            RECERR(kErrDensityRange, 4, kName, " ", d, dtpn, 0, errcode, errmsg);
            t = ttp;
            p = ptp;
            dl = dtpn;
            dv = dtpv;
            return true;
        }
        if (ancAbsent(MODCODES.sbl[icomp]) && d < dtpv) {
            RECERR(kErrDensityRange, 2, kName, " ", d, dtpv, 0, errcode, errmsg);
            bounding();
            return true;
        }
    }
    double tol = 1e-7;
    RootStepWork rw;
    double xs = 0;
    ROOTSTEP(0, 0, 0, rw, xs, 0);
    const bool water = icomp > 0 && (FLUIDK.ifluidid[icomp] == 1 || FLUIDK.ifluidid[icomp] == 3);

    // The melting line's liquid at T; false where the line gives no pressure.
    auto meltAt = [&](double tt, double& dsat) {
        int ec = 0;
        std::string em = blankText();
        double pm = 0;
        // dsat is input as well as output: the density from the previous call decides which
        // melting line is used. The first call passes dtpn and so takes MELTT.
        if (water && dsat < dtpn) {
            double tw = tt, plow = 0;
            if (FLUIDK.ifluidid[icomp] == 1)
                ICEH2O(tw, pm, plow);
            else
                ICED2O(tw, pm, plow);
        } else {
            MELTT(tt, z, pm, ec, em);
        }
        if (noAnswer(ec) || !(pm > 0)) return false;
        double start = d > dtpn ? dsat + 5 : dtpn;
        if (!(start > 0)) start = dtpn;
        double ds = start;
        TPRHO(tt, pm, z, kphLiquid, 1, ds, ec, em);
        if (noAnswer(ec) || !(ds > 0)) return false;
        p = pm;
        // Only the liquid on the melting line is computed, so both densities report it.
        dl = dv = dsat = ds;
        return true;
    };

    double dsat = 0;
    int code = 0;
    if (kr == kphMelting) {
        t = ttp;
        dsat = dtpn;
        if (!meltAt(t, dsat)) dsat = dtpn;
    } else if (kr == kphSublimation) {
        t = ttp;
        bool ok = false;
        for (int i = 0; i <= 5 && !ok; ++i) {
            ok = satAtT(t, dsat, code);
            if (!ok) t *= 0.999;
        }
        if (!ok) dsat = d;
    } else {
        // A start where SATT fails is moved a tenth of the way toward the bounding
        // temperature (down by 5 % when above it).
        for (int i = 0; i < 5; ++i) {
            if (satAtT(t, dsat, code)) break;
            dsat = 0;
            t = t < tb ? t + 0.1 * (tb - t) : 0.95 * t;
        }
        // With no usable start, dsat = d makes the residual ln 1 = 0 instead of the logarithm of a
        // ratio to zero.
        if (!(dsat > 0)) dsat = d;
    }
    rw.x[1] = t;
    // The residual is positive while d exceeds the saturation density: d = 10 against dsat = 8
    // gives 0.223. A logarithm suits vapour densities that span many decades.
    rw.f[1] = std::log(d / dsat);
    ROOTSTEP(1, 0, 0, rw, xs, 0);
    double tprev = t, pprev = p, rprev = rw.f[1];
    if (kr == kphMelting) {
        // The second point must differ from the first to give a slope. Water's goes below the
        // triple point because its ordinary ice melts at lower temperatures as pressure rises.
        t = water ? 0.99 * ttp : 1.05 * ttp;
    } else if (kr == kphSublimation) {
        t = 0.95 * ttp;
    } else {
        t = 0.95 * t;
        // With t = 280 and tb = 300 the two steps give 266 and then 262.6; the next line keeps the
        // result at or above 1.1 tmin.
        t -= (tb - t) / 10;
        t = std::max(t, 1.1 * tmin);
    }
    for (int k = 1; k <= 25; ++k) {
        TOLRELAX(tol, k, 10, 15, 20, 0, 0);
        bool ok = false;
        if (kr == kphMelting) {
            ok = meltAt(t, dsat);
            code = ok ? 0 : kErrPoorEstimate;
        } else {
            ok = satAtT(t, dsat, code);
        }
        if (!ok) {
            if (c > 0) ++c;
            // With n = 5 the counter, starting at 1, has to reach 21, so the search gives up at
            // the twentieth failure.
            if (c * n > 100) {
                RECERR(kErrSatDNoConvergence, 0, kName, " ", d, 0, 0, errcode, errmsg);
                return true;
            }
            // Falls back four fifths of the way to the last temperature that worked: from 280 with
            // tprev = 300 to 296.
            t = 0.8 * tprev + 0.2 * t;
            continue;
        }
        const double r = std::log(d / dsat);
        // Where pressure changes very steeply with temperature and the density is still over 1 %
        // off, T is a poor search variable, so the search moves to pressure.
        if (k > 10 && std::fabs(t - tprev) > 0 && std::fabs((p - pprev) / (t - tprev)) > 1000 && std::fabs(r) > 0.01) {
            toPressure = true;
            return false;
        }
        if (std::fabs(r) < tol) {
            clearErr(errcode, errmsg);
            return true;
        }
        rw.x[1] = t;
        rw.f[1] = r;
        double tn = t;
        ROOTSTEP(1234, 0, 0, rw, tn, k);
        tn = fullSecant(rw, t, r, tprev, rprev, tn);
        tprev = t;
        pprev = p;
        rprev = r;
        t = tn > 0 ? tn : tmin;
    }
    toPressure = true;
    return false;
}

// The same search with P as the variable and SATP as the solver. Failure is recorded in errcode
// here, so run() does not need the return value.
bool SatdRun::pressureSearch() {
    double tol = 1e-7;
    RootStepWork rw;
    double xs = 0;
    ROOTSTEP(0, 0, 0, rw, xs, 0);
    const int kind = kr == kphVapour || kr == kphSublimation ? kphVapour : kphLiquid;
    auto satAtP = [&](double pp, double& dsat) {
        int ec = 0;
        std::string em = blankText();
        double tt = 0, dls = 0, dvs = 0;
        PerComp<double> xs2{}, ys{};
        SATP(pp, z, kind, tt, dls, dvs, xs2.data(), ys.data(), ec, em);
        if (noAnswer(ec)) return false;
        t = tt;
        p = pp;
        dl = dls;
        dv = dvs;
        for (int i = 1; i <= n; ++i) {
            x[i] = xs2[i];
            y[i] = ys[i];
        }
        dsat = kind == kphLiquid ? dls : dvs;
        return dsat > 0;
    };
    double pp = pb / 5, dsat = 0;
    bool ok = false;
    for (int i = 0; i <= 5 && !ok; ++i) {
        ok = satAtP(pp, dsat);
        // The six tries are at 0.2, 0.3, 0.45, 0.675, 1.01 and 1.52 times pb.
        if (!ok) pp *= 1.5;
    }
    if (ok) {
        rw.x[1] = pp;
        rw.f[1] = std::log(d / dsat);
        ROOTSTEP(1, 0, 0, rw, xs, 0);
        double pprev = pp, rprev = rw.f[1];
        // From 0.2 pb the second point is 0.12 pb.
        pp -= (pb - pp) / 10;
        for (int k = 1; k <= 25; ++k) {
            TOLRELAX(tol, k, 10, 15, 20, 0, 0);
            if (!(pp > 0) || !satAtP(pp, dsat)) {
                pp = 0.8 * pprev + 0.2 * pp;
                continue;
            }
            const double r = std::log(d / dsat);
            if (std::fabs(r) < tol) {
                clearErr(errcode, errmsg);
                return true;
            }
            rw.x[1] = pp;
            rw.f[1] = r;
            double pn = pp;
            ROOTSTEP(1234, 0, 0, rw, pn, k);
            pn = fullSecant(rw, pp, r, pprev, rprev, pn);
            pprev = pp;
            rprev = r;
            pp = pn;
        }
    }
    RECERR(kErrSatDNoConvergence, 0, kName, " ", d, 0, 0, errcode, errmsg);
    return false;
}

void SatdRun::run() {
    icomp = PURECMP(z);
    // A pure fluid gets a composition of 1 for its own component in both phases; a mixture starts
    // with the feed in both.
    for (int i = 1; i <= n; ++i) x[i] = y[i] = icomp > 0 ? (i == icomp ? 1.0 : 0.0) : z[i];
    {
        int ec = 0;
        std::string em = blankText();
        CRITLKUP(icomp, z, tb, pb, db, ec, em);
        double tmax = 0, dmax = 0, pmax = 0;
        MODLIMS("EOS", z, tmin, tmax, dmax, pmax);
        if (icomp > 0) {
            double tt = 0, pt = 0, dlt = 0, dvt = 0;
            TRPSAT(0, icomp, z, tt, pt, dlt, dvt, ec, em);
            ttp = FLUIDK.ttpn[icomp];
            ptp = FLUIDK.ptpn[icomp];
            dtpn = FLUIDK.dtpn[icomp];
            dtpv = FLUIDK.dtpv[icomp];
            ppf = MIXSEL.lppf[icomp] != 0;
        }
    }
    // The order matters: this first choice by the bounding density is overridden by the
    // triple-point tests, and those by the water exceptions. A mixture keeps the first choice.
    kr = d >= db ? kphLiquid : kphVapour;
    if (icomp > 0) {
        if (d < dtpv) kr = kphSublimation;
        if (d > dtpn && db < dtpn) kr = kphMelting;
        const int id = FLUIDK.ifluidid[icomp];
        if (id == 1 || id == 3) {
            const double dmaxw = id == 1 ? kWaterDmax : kHeavyWaterDmax;
            if (kph == kphMelting && d > db && d <= dmaxw) kr = kphLiquid;
            // A negative kph asks for the cold liquid branch. waterRule also keeps direct() out,
            // since it could move to the other temperature with the same density.
            if (kph == -kphLiquid && d > dtpn && d <= dmaxw) {
                waterRule = true;
                kr = kphLiquid;
            }
        }
    }
    // So close to the bounding density the two phases nearly coincide and the iterations lose
    // their slope, so the bounding state itself is the answer.
    if (std::fabs(db - d) < 0.001) {
        bounding();
        return;
    }
    if (d <= 0) {
        RECERR(kErrDensityRange, 2, kName, " ", d, dtpv, 0, errcode, errmsg);
        bounding();
        return;
    }
    estimate();
    if (icomp > 0 && kr <= kphVapour && !ppf && !waterRule) {
        if (direct()) return;
        // direct() has moved t and p, so the search needs a fresh estimate.
        estimate();
    }
    bool toPressure = false;
    if (temperatureSearch(toPressure)) {
        // The search along SATT stops at a coarse tolerance; from its result the equal-Gibbs
        // iteration of a pure fluid converges at once and sharpens it.
        if (icomp > 0 && kr <= kphVapour && !ppf && !waterRule && errcode == 0 && t < tb) {
            // Saved because direct() overwrites all four even when it fails; the coarser result is
            // then put back and any error it recorded is cleared.
            const double tk = t, pk = p, dlk = dl, dvk = dv;
            if (!direct() || errcode != 0) {
                clearErr(errcode, errmsg);
                t = tk;
                p = pk;
                dl = dlk;
                dv = dvk;
            }
        }
        return;
    }
    if (toPressure && kr <= kphVapour)
        pressureSearch();
    else if (!noAnswer(errcode))
        RECERR(kErrSatDNoConvergence, 0, kName, " ", d, 0, 0, errcode, errmsg);
}

}  // namespace

void SATD(double d, const double* z, int kph, int& kr, double& t, double& p, double& dl, double& dv, double* x,
          double* y, int& errcode, std::string& errmsg) {
    if (refuseInputs("SATD", {{"D", d, InputRule::Density}}, z, errcode, errmsg)) {
        setNotSet(t, p, dl, dv);
        clearCompositions(x, y);
        return;
    }
    const int n = ncomp();
    if (PURECMP(z) == 0 && splinesFitted() != 0) {
        SATGV(t, p, z, 0, d, 1, 6, 1, dl, dv, x, y, errcode, errmsg);
        if (!noAnswer(errcode)) {
            // SATGV may return the phases in either order; densities and compositions are swapped
            // together so that dl is the denser phase.
            if (dv > dl) {
                std::swap(dl, dv);
                for (int i = 1; i <= n; ++i) std::swap(x[i], y[i]);
            }
            // The given density is the phase whose density it matches, whichever phase the
            // solver put the feed in.
            kr = std::fabs(d - dl) <= std::fabs(d - dv) ? kphLiquid : kphVapour;
            return;
        }
    }
    SATSTATE.satcore = 0;
    clearErr(errcode, errmsg);
    // Raised while the inner solvers run and lowered again below; a return between the two would
    // leave the depth wrong for later calls. FLSHCHK runs only when this is the outermost call.
    ++ERRSTATE.ierrdepth;
    const bool aga = AGA8STATE.laga8 != 0;
    // With AGA8 active, the saturation state is found with the saved mixture model. AGA8 is then
    // restored, and on success the vapour density is recomputed with it at the t, p and y found,
    // starting from dv.
    if (aga) MODFAM(MIXSEL.hsavedmix);
    SatdRun run{d, z, kph, kr, t, p, dl, dv, x, y, errcode, errmsg};
    run.run();
    if (aga) {
        MODFAM("AGA");
        if (errcode == 0) {
            int ec = 0;
            std::string em = blankText();
            TPRHO(t, p, y, kphVapour, 1, dv, ec, em);
        }
    }
    --ERRSTATE.ierrdepth;
    if (ERRSTATE.ierrdepth == 0) FLSHCHK("S3", t, d, p, z, errcode, errmsg);
}

}  // namespace veltrix
