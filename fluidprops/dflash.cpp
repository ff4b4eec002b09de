/*
 * Finds the full state of a pure fluid from its density and one of enthalpy, entropy or internal
 * energy, and the saturation state that belongs to a given density. DHFLSH, DSFLSH and DEFLSH
 * forward to DXFLSH, which has SATDPURE locate the phase boundary at the density, compares the
 * property there with the input, and solves on the single-phase or two-phase side. The boundary
 * and two-phase searches go through increasingRoot, with g arranged to rise with T. Both solvers
 * raise ERRSTATE.ierrdepth while they work and call FLSHCHK once it is back at zero, so a nested
 * SATDPURE leaves that check to its caller.
 */
#include "dflash.h"

#include <algorithm>
#include <cmath>

#include "abfl1.h"
#include "ancblock.h"
#include "ancillary.h"
#include "ancinverse.h"
#include "bounding.h"
#include "composition.h"
#include "errors.h"
#include "flags.h"
#include "getinputs.h"
#include "guarded.h"
#include "libstate.h"
#include "meltsubl.h"
#include "mix2ph.h"
#include "pressure.h"
#include "ranges.h"
#include "rootfind.h"
#include "satstate.h"
#include "saturation.h"
#include "tprho.h"
#include "trpsat.h"
#include "vxtypes.h"

namespace veltrix {

namespace {

double prop(int letter, double t, double d, const double* z) {
    double v = 0;
    EHSVAL(letter, t, d, z, v);
    return v;
}

// Zero of a function that increases with T on [lo, hi], by secant steps kept inside the
// bracket and bisection whenever a step leaves it or the bracket shrinks too slowly. eval(T, g)
// returns false where g cannot be evaluated (such a T is taken to lie above the zero). Returns
// true on convergence: |g| < gtol, or a bracket narrower than 1e-13 T with |g| < gaccept.
template <class Eval>
bool increasingRoot(Eval eval, double lo, double hi, double t0, double gtol, double gaccept,
                    double& t) {
    double a = lo, b = hi;
    double tp = 0, gp = 0;
    bool havePrev = false;
    double width = b - a;
    int slow = 0;
    // A start outside the open bracket, such as the 0 that callers pass when they have no guess,
    // is replaced by the middle: lo 200, hi 300 and t0 = 0 start at 250.
    double tt = (t0 > a && t0 < b) ? t0 : (a + b) / 2;
    double gbest = 1e300, tbest = tt;
    for (int pass = 0; pass < 100; ++pass) {
        double g = 0;
        // A failed trial has no g to build a secant from, so the history is dropped and the search
        // bisects until two good points exist again.
        if (!eval(tt, g)) {
            b = tt;
            tt = (a + b) / 2;
            havePrev = false;
            continue;
        }
        if (std::fabs(g) < std::fabs(gbest)) {
            gbest = g;
            tbest = tt;
        }
        if (std::fabs(g) < gtol) {
            t = tt;
            return true;
        }
        if (g < 0) a = tt;
        else b = tt;
        if (b - a < 1e-13 * tt) break;
        // Counts successive steps that kept more than half of the bracket. Widths 100, 60, 35 give
        // 60 > 50 and 35 > 30, so slow reaches 2 and the next trial is the midpoint, whose halving
        // sets the count back.
        slow = (b - a) > 0.5 * width ? slow + 1 : 0;
        width = b - a;
        double next = (a + b) / 2;
        if (havePrev && g != gp && slow < 2) {
            const double s = tt - g * (tt - tp) / (g - gp);
            if (s > a && s < b) next = s;
        }
        tp = tt;
        gp = g;
        havePrev = true;
        tt = next;
    }
    // Reached when the bracket has collapsed or the passes have run out. The best point seen is
    // returned, not the last one, and gaccept decides. A zero outside [lo, hi] squeezes the
    // bracket against one end while g stays large, which gives false.
    t = tbest;
    return std::fabs(gbest) < gaccept;
}

struct SatAtT {
    double p = 0, dl = 0, dv = 0;
};

// Saturated liquid and vapour of the pure fluid at T; false on failure.
bool satAt(double t, const double* z, SatAtT& s) {
    PerComp<double> x{}, y{};
    int ec = 0;
    std::string em = blankText();
    SATT(t, z, 1, s.p, s.dl, s.dv, x.data(), y.data(), ec, em);
    // Codes below 100 count as warnings and are accepted. The densities must be positive because
    // the callers divide by them or take logarithms of their ratios.
    return ec < 100 && s.dl > 0 && s.dv > 0;
}

}  // namespace

// kr reports where d lies: 1 liquid side, 2 vapour side, 3 denser than the triple-point liquid, 4
// thinner than the triple-point vapour. When a search fails, code 160 is recorded and the critical
// point is returned as the state.
void SATDPURE(double d, const double* z, int /*kph*/, int& kr, double& t, double& p, double& dl,
              double& dv, double* x, double* y, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    const int icomp = PURECMP(z);
    kr = 0;
    if (icomp == 0) {
        RECERR(175, 0, "SATD", "mixtures", 0, 0, 0, errcode, errmsg);
        return;
    }
    ++ERRSTATE.ierrdepth;
    const int n = std::clamp(MIXSEL.numcomp, 0, kMaxComp);
    for (int i = 1; i <= n; ++i) x[i] = y[i] = i == icomp ? 1.0 : 0.0;
    double tb = 0, pb = 0, db = 0;
    {
        // The outputs and codes of both calls beyond tb, pb and db are discarded. TRPSAT is called
        // because it fills dtpn, dtpv and ptpn in FLUIDK when the fluid file gave none, so it has
        // to run before they are read below.
        int ec = 0;
        std::string em;
        CRITLKUP(icomp, z, tb, pb, db, ec, em);
        double tt = 0, pt = 0, dlt = 0, dvt = 0;
        TRPSAT(1, icomp, z, tt, pt, dlt, dvt, ec, em);
    }
    double tmin = 0, tmax = 0, dmax = 0, pmax = 0;
    MODLIMS("EOS", z, tmin, tmax, dmax, pmax);
    const FluidkArea& k = FLUIDK;
    const double ttp = k.ttpn[icomp], dtpn = k.dtpn[icomp], dtpv = k.dtpv[icomp];
    // With db 10, dtpn 25 and dtpv 0.01, a density of 15 gives 1, 3 gives 2, 30 gives 3 and 0.005
    // gives 4. Asking for db < dtpn keeps a missing triple-point liquid density of 0 from turning
    // vapour into region 3.
    kr = d >= db ? 1 : 2;
    if (d < dtpv) kr = 4;
    if (d > dtpn && db < dtpn) kr = 3;
    const bool boundsOff = LIBFLAGS.lignorebnd != 0 || SATSTATE.satlinesw != 0;

    auto bounding = [&] {
        t = tb;
        p = pb;
        dl = dv = db;
    };
    // The two branches meet at the critical density, so this close to it the critical point itself
    // is the answer and no search is run.
    if (std::fabs(db - d) < 0.001) {
        bounding();
    } else if (d <= 0) {
        // Has to come before the searches, whose g takes the logarithm of a ratio with d.
        RECERR(2, 2, "SATD", " ", d, dtpv, 0, errcode, errmsg);
        bounding();
    } else if (kr == 3 && ancAbsent(MODCODES.mlt[icomp]) && !boundsOff) {
        RECERR(2, 4, "SATD", " ", d, dtpn, 0, errcode, errmsg);
        t = ttp;
        p = k.ptpn[icomp];
        dl = dtpn;
        dv = dtpv;
    } else if (kr == 4 && ancAbsent(MODCODES.sbl[icomp]) && !boundsOff) {
        // DXFLSH recognises this case by code 2 together with kr 4, so the two must stay paired.
        RECERR(2, 2, "SATD", " ", d, dtpv, 0, errcode, errmsg);
        bounding();
    } else if (kr == 3 || kr == 4) {
        // On the solid line: the temperature at which its fluid density is D.
        auto eval = [&](double tt, double& g) {
            int ec = 0;
            std::string em = blankText();
            double pp = 0, ds = 0, dls = 0;
            if (kr == 3) {
                MELTT(tt, z, pp, ec, em);
                if (ec >= 100 || pp <= 0) return false;
                ds = dtpn;
                TPRHO(tt, pp, z, 1, 1, ds, ec, em);
                if (ec >= 100 || ds <= 0) return false;
                dls = ds;
            } else {
                PerComp<double> xs{}, ys{};
                SATT(tt, z, 4, pp, dls, ds, xs.data(), ys.data(), ec, em);
                if (ec >= 100 || ds <= 0) return false;
            }
            // Both the melting-line liquid and the sublimation vapour densify as T rises.
            g = std::log(ds / d);
            p = pp;
            dl = dls;
            dv = ds;
            return true;
        };
        // For a triple point at 200 K the melting line is searched from 200 to 600 K starting at
        // 210, the sublimation line from 100 to 200 K starting at 190.
        const double lo = kr == 3 ? ttp : 0.5 * ttp, hi = kr == 3 ? 3 * ttp : ttp;
        double tt = 0;
        if (increasingRoot(eval, lo, hi, kr == 3 ? 1.05 * ttp : 0.95 * ttp, 1e-12, 1e-7, tt)) {
            t = tt;
            double g = 0;
            // eval writes p, dl and dv on its trials, and the accepted T need not be the last one
            // tried, so it runs again to bring them in line with tt. On the melting line dl and dv
            // both hold the fluid density.
            eval(tt, g);
        } else {
            RECERR(160, 0, "SATD", " ", d, 0, 0, errcode, errmsg);
            bounding();
        }
    } else {
        // Along the vapour-liquid line the saturated density of the side passes D once.
        const double lo = std::max(ttp > 0 ? ttp : tmin, 1e-3), hi = tb;
        double t0 = 0;
        {
            // The inverse ancillary supplies just a starting value. Its failure is dropped: t0 = 0
            // lies below lo, and the search then starts at the middle.
            int ec = 0;
            std::string em;
            DSATINV(d, z, t0, ec, em);
            if (ec >= 100) t0 = 0;
        }
        SatAtT last;
        auto eval = [&](double tt, double& g) {
            SatAtT s;
            if (!satAt(tt, z, s)) return false;
            // Liquid density falls with T while vapour density rises, so the ratio is inverted for
            // the liquid. With d 20 and s.dl 25, g = ln 0.8 is negative and the search moves to a
            // higher T.
            g = kr == 1 ? std::log(d / s.dl) : std::log(s.dv / d);
            last = s;
            return true;
        };
        double tt = 0;
        if (increasingRoot(eval, lo, hi, t0, 1e-13, 1e-8, tt)) {
            SatAtT s;
            if (satAt(tt, z, s)) {
                t = tt;
                p = s.p;
                dl = s.dl;
                dv = s.dv;
            } else {
                RECERR(160, 0, "SATD", " ", d, 0, 0, errcode, errmsg);
                bounding();
            }
        } else {
            RECERR(160, 0, "SATD", " ", d, 0, 0, errcode, errmsg);
            bounding();
        }
    }
    --ERRSTATE.ierrdepth;
    if (ERRSTATE.ierrdepth == 0) FLSHCHK("S3", t, d, p, z, errcode, errmsg);
}

// b is the value of the property named by the second letter of code. It is compared with the value
// on the phase boundary at d, which works because the property rises with T at fixed density.
void DXFLSH(double d, double b, const double* z, std::string_view code, double& t, double& p,
            double& dl, double& dv, double* x, double* y, double& q, double& e, double& h,
            double& s, double& cv, double& cp, double& w, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    std::string hab = fixlen(code.substr(0, std::min<std::size_t>(code.size(), 2)), 2);
    for (char& c : hab)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const int letter = hab[1] == 'S' ? kInS : hab[1] == 'E' ? kInE : kInH;
    std::string flsh = hab;
    flsh += "FLSH";
    std::string fl2 = hab;
    fl2 += "FL2";
    q = 999;
    ++ERRSTATE.ierrdepth;
    const int n = std::clamp(MIXSEL.numcomp, 0, kMaxComp);
    const int icomp = PURECMP(z);
    for (int i = 1; i <= n; ++i) {
        x[i] = y[i] = icomp > 0 ? (i == icomp ? 1.0 : 0.0) : z[i];
    }
    double tb = 0, pb = 0, db = 0;
    {
        int ec = 0;
        std::string em;
        CRITLKUP(icomp, z, tb, pb, db, ec, em);
    }
    // The value at the critical point, used only for densities between 0.5 and 1.5 of the critical
    // one; -1e20 marks it as not applicable.
    const double hb = (d > db / 2 && d < 1.5 * db) ? (tb > 0 ? prop(letter, tb, db, z) : 0) : -1e20;
    double psat = 1e20;
    t = 300;
    p = 0;
    dl = dv = 0;

    enum class Route { Single, TwoPhase, Done } route = Route::Single;
    double thi = tb;  // upper end of the two-phase temperature search
    bool farBelow = false;
    // An input far below the critical value is taken as two-phase without calling SATDPURE, and
    // thi stays at tb. With hb 20000 and h0 26000, b = 8000 passes both tests: 8000 < 10000 and 2
    // * 20000 - 26000 = 14000 > 8000.
    if ((hb > 0 && b < hb / 2) || (hb < 0 && hb > -1e19 && b < 2 * hb)) {
        const double h0 = tb > 0 ? prop(letter, tb, 0, z) : 0;
        if (2 * hb - h0 > b) {
            farBelow = true;
            route = Route::TwoPhase;
        }
    }
    if (!farBelow) {
        int kr = 0, cs = 0;
        std::string ms = blankText();
        PerComp<double> xs{}, ys{};
        if (d > 0) SATDPURE(d, z, 0, kr, t, p, dl, dv, xs.data(), ys.data(), cs, ms);
        else cs = 2;
        const bool lowDensity = d == 0 || (cs == 2 && d < 0.001);
        if (icomp == 0) {
            // The saturation state at given density of a mixture is not available.
            errcode = cs;
            errmsg = ms;
            route = Route::Done;
        } else if (d < 0 || (letter == kInS && lowDensity)) {
            RECERR(207, 0, flsh, " ", 0, 0, 0, errcode, errmsg);
            t = 300;
            p = 0;
            route = Route::Done;
        } else if (lowDensity) {
            // The dilute gas: the temperature at which the zero-density value is reached.
            t = 300;
            double d0 = 0, v = 0;
            int ec = 0;
            std::string em;
            ROOTFIND(" ", letter, 0, b, z, 0, 0, 1, 0, 0, 0, t, d0, v, ec, em);
            // If this solve fails, route keeps its initial Single and ABFL1 tries the same inputs
            // below.
            if (ec < 100) {
                p = 0;
                if (d > 0) PRESTD(t, d, z, p);
                dl = dv = d;
                route = Route::Done;
            }
        } else {
            // A failed melting-line search hands back the critical temperature; the triple-point
            // temperature is put in its place before the boundary value is taken.
            if (cs > 0 && d > FLUIDK.dtpn[icomp]) t = FLUIDK.ttpn[icomp];
            // Below the triple-point vapour density without a sublimation line the fluid is
            // vapour at every temperature of the equation.
            if (cs == 2 && kr == 4) psat = -1e20;
            else psat = t > 0 ? prop(letter, t, d, z) : 0;
            thi = t;
            // The input lies below the melting-line value by more than a relative 1e-6, for psat
            // 5000 below 4999.995. The state is still solved as a single phase, and code 17 is
            // recorded with it.
            if (kr == 3 && psat - 1e-6 * std::fabs(psat) > b) {
                double pp = 0;
                ABFL1(hab, d, b, z, 0, 0, 0, 0, t, pp, d, errcode, errmsg);
                p = pp;
                RECERR(17, 0, hab, std::string(1, hab[1]), b, psat, 0, errcode, errmsg);
                route = Route::Done;
            } else {
                route = b >= psat ? Route::Single : Route::TwoPhase;
            }
        }
    }

    if (route == Route::Single) {
        double pp = 0, dd = d;
        ABFL1(hab, d, b, z, 0, 0, 0, 0, t, pp, dd, errcode, errmsg);
        p = pp;
    } else if (route == Route::TwoPhase) {
        // A mixture gets here only by the far-below shortcut, since the SATDPURE path ends it
        // earlier.
        if (icomp == 0 || MIXSEL.lppf[icomp] != 0) {
            RECERR(175, 0, fl2, icomp == 0 ? "mixtures" : "pseudo-pure fluids", 0, 0, 0,
                   errcode, errmsg);
        } else {
            // At fixed bulk density the two-phase property rises with T: from the triple point
            // up to the saturation temperature of D.
            double tmin = 0, tmax = 0, dmax = 0, pmax = 0;
            MODLIMS("EOS", z, tmin, tmax, dmax, pmax);
            const double lo = std::max(FLUIDK.ttpn[icomp] > 0 ? FLUIDK.ttpn[icomp] : tmin, 1e-3);
            // Makes the tolerance relative to b, with a floor so that an input at or near zero
            // does not blow g up.
            const double scale = std::max(std::fabs(b), letter == kInS ? 1.0 : 1000.0);
            SatAtT last;
            auto eval = [&](double tt, double& g) {
                SatAtT sa;
                if (!satAt(tt, z, sa) || !(sa.dl > sa.dv)) return false;
                // Lever rule in volumes: dl 10, dv 0.4 and d 1 give (1 - 0.1) / (2.5 - 0.1) =
                // 0.375. With vl 5000 and vv 21000 the bulk value is 0.625 * 5000 + 0.375 * 21000
                // = 11000. Equal densities would divide by zero, hence the dl > dv test above.
                const double qq = (1 / d - 1 / sa.dl) / (1 / sa.dv - 1 / sa.dl);
                const double vl = prop(letter, tt, sa.dl, z), vv = prop(letter, tt, sa.dv, z);
                g = ((1 - qq) * vl + qq * vv - b) / scale;
                last = sa;
                return true;
            };
            double tt = 0;
            const double hi = thi > lo ? thi : tb;
            if (increasingRoot(eval, lo, hi, 0, 1e-13, 1e-9, tt) && satAt(tt, z, last)) {
                t = tt;
                p = last.p;
                dl = last.dl;
                dv = last.dv;
                q = (1 / d - 1 / dl) / (1 / dv - 1 / dl);
                // On the boundary itself the bulk is one phase, so that phase takes exactly the
                // input density.
                if (std::fabs(q) < 1e-10) dl = d;
                if (std::fabs(q - 1) < 1e-10) dv = d;
                if ((q < 0 || q > 1) && errcode < 100)
                    RECERR(226, 0, flsh, " ", 0, 0, 0, errcode, errmsg);
            } else {
                RECERR(226, 0, fl2, " ", 0, 0, 0, errcode, errmsg);
                q = 999;
            }
        }
    }

    --ERRSTATE.ierrdepth;
    if (ERRSTATE.ierrdepth == 0) FLSHCHK(hab, t, d, p, z, errcode, errmsg);
    // No two-phase quality was found, so q becomes a region code: 999 at or above both critical
    // values, -998 for liquid-like and 998 for vapour-like states. Density decides only when both
    // p and t are below critical.
    if (std::fabs(q) >= 100) {
        if (p >= pb) q = t >= tb ? 999 : -998;
        else if (t >= tb) q = 998;
        else if (d >= db) q = -998;
        else if (d < db) q = 998;
        else q = 999;
    }
    double qout = 0, dd = d;
    MIX2PH(0, errcode, q, t, p, dd, dl, dv, z, x, y, qout, e, h, s, cv, cp, w);
    // Returns the input itself rather than the recomputed value, which carries the solver's
    // residual.
    if (letter == kInH) h = b;
    else if (letter == kInS) s = b;
    else e = b;
}

// h is an input here, so the copy DXFLSH writes back goes to a local; the entropy and energy
// wrappers do the same with theirs.
void DHFLSH(double d, double h, const double* z, double& t, double& p, double& dl, double& dv,
            double* x, double* y, double& q, double& e, double& s, double& cv, double& cp,
            double& w, int& errcode, std::string& errmsg) {
    double hs = 0;
    DXFLSH(d, h, z, "DH", t, p, dl, dv, x, y, q, e, hs, s, cv, cp, w, errcode, errmsg);
}

void DSFLSH(double d, double s, const double* z, double& t, double& p, double& dl, double& dv,
            double* x, double* y, double& q, double& e, double& h, double& cv, double& cp,
            double& w, int& errcode, std::string& errmsg) {
    double ss = 0;
    DXFLSH(d, s, z, "DS", t, p, dl, dv, x, y, q, e, h, ss, cv, cp, w, errcode, errmsg);
}

void DEFLSH(double d, double e, const double* z, double& t, double& p, double& dl, double& dv,
            double* x, double* y, double& q, double& h, double& s, double& cv, double& cp,
            double& w, int& errcode, std::string& errmsg) {
    double es = 0;
    DXFLSH(d, e, z, "DE", t, p, dl, dv, x, y, q, es, h, s, cv, cp, w, errcode, errmsg);
}

}  // namespace veltrix
