/*
 * Searches for the temperature of a two-phase state with a given density and a given pressure,
 * quality or caloric property. FL2DENS binds the caller's variables to a DensCore and calls run,
 * which obtains the saturated state, sets limits and start values, and lets iterate adjust the
 * temperature. At each trial TDFL2 splits the fluid into phases and the residual of the second
 * input decides the next step. finish then settles the quality flag and the error text. The
 * bracket and the last accepted compositions sit in FL2DENSWK, which all calls share, so one
 * search must end before the next begins.
 */
#include "flash/fl2any.h"

#include <algorithm>
#include <cmath>

#include "vxphase.h"
#include "vxtypes.h"

#include "core/composition.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/keptstate.h"
#include "core/numutil.h"

#include "critical/bounding.h"

#include "limits/getinputs.h"
#include "limits/ranges.h"

#include "density/sat0est.h"

#include "saturation/satd.h"

#include "flash/abfl1.h"
#include "flash/fl2td.h"
#include "flash/flashutil.h"
#include "flash/mix2ph.h"
#include "flash/tpflsh.h"
#include "flash/trialxy.h"

namespace veltrix {

namespace {

// The search records and the last accepted phase compositions.
struct Fl2densArea {
    RootStepWork work;
    PerComp<double> xsave{}, ysave{};
};
Fl2densArea FL2DENSWK;

}  // namespace

// Assigning an empty value puts back the default initialisers, so the bracket and the saved
// compositions are zeroed together.
void resetFl2dens() { FL2DENSWK = {}; }
const KeptState keptFl2dens("FL2DENSWK", resetFl2dens);

namespace {

// Holds the working state of one call. The reference members are the caller's own variables, so
// trial values are written straight into them. FL2DENS fills the members by position, so the order
// up to errmsg must match its initialiser list.
struct DensCore {
    std::string_view hin;
    double a, b;
    const double* z;
    int qbasis, satgiven;
    double& tb;
    double& td;
    double& p;
    double& dlb;
    double& dvd;
    double* yb;
    double* xd;
    double& t;
    double& dl;
    double& dv;
    double* x;
    double* y;
    double& q;
    int& errcode;
    std::string& errmsg;

    Fl2densArea& w = FL2DENSWK;
    int n = ncomp();
    std::string hab = "  ", name = "  FL2";
    int ka = 0, kb = 0;
    double a2 = 0, b2 = 0, dgiven = 0;
    int icomp = 0;
    double tcb = 0, pcb = 0, dcb = 0, tmin = 0;
    double tol = 1e-9, scale = 1, qstar = 0;
    bool firstShrink = true;
    bool satAtDensity = false;  // tb is the saturation temperature of the given density

    // Zero at the wanted state. For a caloric input it is the gap to the quality-weighted phase
    // values over scale: with b2 = 10, liquid 4, vapour 20, q = 0.25 and scale 16 it is (10 - 3 -
    // 5) / 16 = 0.125.
    double residual() const {
        if (kb == kInP) return 1 - p / b2;
        if (kb == kInQ) return b2 - (qbasis == 2 ? massQuality(q, x, y) : q);
        double vl = 0, vv = 0;
        EHSVAL(kb, t, dl, x, vl);
        EHSVAL(kb, t, dv, y, vv);
        return (b2 - (1 - q) * vl - q * vv) / scale;
    }
    // A negative tt goes on to TDFL2 as it is; t itself stays positive because it is not touched
    // here.
    void split(double tt, int& code) {
        std::string m = blankText();
        TDFL2(tt, dgiven, z, p, dl, dv, x, y, q, code, m);
    }
    // Rebuilds x and y from the last accepted phases for the current quality. TRIALXY gets a copy,
    // so q keeps its value.
    void savedCompositions() {
        double qq = q;
        TRIALXY(1, 0, qq, z, w.xsave.data(), w.ysave.data(), x, y);
    }
    // false: the call ended (finish or not).
    bool saturation(bool& skipFinish);
    void iterate();
    void notConverged();
    void finish();
    void run();
};

bool DensCore::saturation(bool& skipFinish) {
    skipFinish = false;
    // The caller's saturated state of a caloric input is the one at the density (far below it,
    // the caller's start, which bounds the search all the same).
    satAtDensity = kb != kInP;
    if (satgiven == 1) return true;
    int kr = 0, code = 0;
    std::string m = blankText();
    SATD(dgiven, z, 0, kr, tb, p, dlb, dvd, xd, yb, code, m);
    // dlb must be the denser phase, since the start values and the test against dgiven below rely
    // on it; the compositions have to move with their densities.
    if (dvd > dlb) {
        std::swap(dlb, dvd);
        for (int i = 1; i <= n; ++i) std::swap(xd[i], yb[i]);
    }
    // Without a saturated state the bounding temperature serves as the start. It is not a boundary
    // for this density, so the early stop on misses above tb is switched off.
    if (noAnswer(code) || tb == 0) {
        tb = tcb;
        satAtDensity = false;
    } else if (std::fabs(dgiven - dlb) < 0.01) {
        errcode = kErrPoorEstimate;
        // A pressure above saturation at nearly the liquid density leaves no two-phase state to
        // look for, so the call ends here.
        if (kb == kInP && b2 > p) {
            skipFinish = true;
            return false;
        }
    }
    td = tb;
    return true;
}

void DensCore::run() {
    std::string h1 = " ", h2 = " ";
    double tg = 300, pg = 0;
    GETINPUTS(hin, hab, h1, h2, ka, kb, a, b, a2, b2, tg, dgiven, pg, errcode, errmsg);
    if (errcode > 0) return;
    name = hab + "FL2";
    if (kb == kInQ) q = b2;
    // Temperature and density fix the split directly, so one call to TDFL2 replaces the search.
    if (hab == "TD") {
        TDFL2(tg, dgiven, z, p, dl, dv, x, y, q, errcode, errmsg);
        t = tg;
        return;
    }
    if (ka != kInD) {
        RECERR(kErrInvalidInput, 0, name, " ", 0, 0, 0, errcode, errmsg);
        return;
    }
    // From here on each way out has to lower the depth once: finish does it, and the early return
    // does it by hand.
    ++ERRSTATE.ierrdepth;
    XYINIT(icomp, z, x, y);
    {
        int ec = 0;
        std::string em = blankText();
        CRITLKUP(icomp, z, tcb, pcb, dcb, ec, em);
        double tmax = 0, dmax = 0, pmax = 0;
        MODLIMS("EOS", z, tmin, tmax, dmax, pmax);
    }
    double xs = 0;
    ROOTSTEP(0, 0, 0, w.work, xs, 0);
    bool skipFinish = false;
    if (!saturation(skipFinish)) {
        if (skipFinish) {
            --ERRSTATE.ierrdepth;
            return;
        }
        finish();
        return;
    }
    // Start values.
    for (int i = 1; i <= n; ++i) {
        w.xsave[i] = xd[i];
        w.ysave[i] = yb[i];
    }
    // Missing saturated densities are replaced by multiples of the bounding density: dcb = 10
    // gives a vapour of 5 and a liquid of 20. dvd and dlb belong to the caller, who sees these
    // values too.
    if (NEARZERO(dvd)) dvd = 0.5 * dcb;
    if (NEARZERO(dlb)) dlb = 2 * dcb;
    dl = dlb > 0 ? dlb : 2 * dcb;
    dv = dvd > 0 ? dvd : 0.2 * dcb;
    RootStepWork& rw = w.work;
    // Given bubble and dew temperatures (at the given pressure) bracket a DP search.
    const bool dpBracket = kb == kInP && satgiven == 1 && td > 0 && std::fabs(td - tb) > 1e-6 * tb;
    t = tb;
    if (!dpBracket) td = tb;
    for (int i = 1; i <= n; ++i) {
        x[i] = xd[i];
        y[i] = yb[i];
    }
    // Entries 5 and 6 are the temperature limits that a secant step must respect. With tb = td =
    // 300 the upper one is 303, or tcb if that is lower for a pure fluid.
    rw.x[5] = tmin;
    rw.x[6] = 1.01 * std::max(tb, td);
    if (icomp > 0 && tcb < rw.x[6]) rw.x[6] = tcb;
    double r = kb == kInP ? 0 : dl;
    // Quality 0 or 1 is the saturated state itself, so no search is needed. A dew state is
    // expected below dcb and a bubble state above it; the wrong side is recorded as an error.
    if (kb == kInQ && (std::fabs(b2) < 1e-12 || std::fabs(1 - b2) < 1e-9)) {
        if (b2 > 0.9900000095367432 && dgiven >= dcb)
            RECERR(kErrBubbleNoConvergence, 0, name, " ", 0, 0, 0, errcode, errmsg);
        else if (b2 < 0.009999999776482582 && dcb >= dgiven)
            RECERR(kErrDewNoConvergence, 0, name, " ", 0, 0, 0, errcode, errmsg);
        else
            clearErr(errcode, errmsg);
        q = b2;
        finish();
        return;
    }
    if (std::fabs(r) < 1e-8) r = 1e-8;
    // The tolerance follows the liquid density within fixed bounds: dl = 0.01 gives 1e-7, while dl
    // = 20 would give 5e-11 and is raised to 5e-10. A pressure input, with r = 1e-8, lands on the
    // upper bound of 5e-6.
    tol = std::max(5e-10, std::min(5e-6, 1e-9 / r));

    q = 0.5;
    double f1 = 0, f2 = 0;
    if (kb == kInP) {
        // At the saturated state of the given density the pressure residual of the search.
        f1 = f2 = 1 - p / b2;
    } else if (kb == kInQ) {
        q = qbasis == 2 ? molarQuality(b2, xd, yb) : b2;
        f1 = q;
        f2 = q - 1;
    } else {
        double hl = 0, hv = 0;
        EHSVAL(kb, tb, dl, z, hl);
        EHSVAL(kb, td, dv, z, hv);
        const double dh = hv - hl;
        if (std::fabs(dh) > 1e7) {
            notConverged();
            finish();
            return;
        }
        // scale turns the residuals into fractions of the difference between the phases. With hl =
        // 4, hv = 20 and b2 = 8 it is 16, so f1 = 0.25, f2 = -0.75 and q = 0.25. Differences below
        // 1 are not divided by, which avoids blowing up small gaps.
        scale = std::fabs(dh) >= 1 ? dh : 1;
        f1 = (b2 - hl) / scale;
        f2 = (b2 - hv) / scale;
        if (std::fabs(dh) > 0.001) q = (b2 - hl) / dh;
        // A residual this small means the saturated vapour already is the answer; the test on f1
        // below does the same for the liquid.
        if (std::fabs(f2) < tol) {
            q = 1;
            clearErr(errcode, errmsg);
            finish();
            return;
        }
        t = tb;
        if (std::fabs(f1) < tol) {
            q = 0;
            clearErr(errcode, errmsg);
            finish();
            return;
        }
    }
    // A start quality outside the dome is pulled just inside while keeping some of its distance: 3
    // becomes 0.98, 50 is capped at 0.99, and -2 becomes 0.03.
    if (q > 1) q = std::min(q / 100 + 0.95, 0.99);
    if (q < 0) q = std::max(q / 100 + 0.05, 0.01);
    qstar = q;

    // For a pure fluid the saturation point is entered as a first known point, with the vapour
    // residual when the density is below dcb and the liquid one otherwise.
    if (icomp > 0 && kb != kInQ) {
        rw.x[1] = tb;
        rw.f[1] = dgiven < dcb ? f2 : f1;
        double xn = tb;
        ROOTSTEP(1, 0, 0, rw, xn, 0);
    }
    // The first trial lies below saturation, inside the dome: tb = 300 gives 285. If tmin were 290
    // it would be halfway between them, 295.
    rw.x[1] = dpBracket ? (tb + td) / 2 : 0.95 * tb;
    if (tmin > rw.x[1]) rw.x[1] = (tb + tmin) / 2;
    firstShrink = !dpBracket;
    clearErr(errcode, errmsg);
    iterate();
    finish();
}

// Each pass splits at the temperature in rw.x[1]. A failed split moves the temperature and quality
// off the last accepted point and tries again; an accepted one is stored, tested against tol and
// used for the next step. After 40 passes without success notConverged supplies the result.
void DensCore::iterate() {
    RootStepWork& rw = w.work;
    int m = 0;
    double tstar = t;
    int missesAbove = 0;
    double tprev = 0, fprev = 0;
    bool havePrev = false;
    int code = 0;
    for (int k = 1; k <= 40; ++k) {
        TOLRELAX(tol, k, 10, 15, 22, 30, 35);
        t = rw.x[1];
        // rw.f[1] still holds the residual of an earlier pass. When it is below 0.1, the split is
        // first tried with the sign of t reversed, then with plain t if that gives no answer.
        const bool restart = std::fabs(rw.f[1]) < 0.1 && k > 1;
        split(restart ? -t : t, code);
        if (restart && noAnswer(code)) split(t, code);
        if (noAnswer(code) && std::fabs(rw.f[1]) < 1e-4 && rw.negknown && rw.posknown) {
            for (int i = 0; i < 10 && noAnswer(code); ++i) {
                double tn = t;
                ROOTSTEP(6, 0, 0, rw, tn, k);
                t = tn;
                split(-t, code);
            }
        }
        // Rounding just past a boundary is mirrored back inside: -5e-7 becomes 5e-7, and 1.0000005
        // becomes 0.9999995.
        if (q > -1e-6 && q < 0) q = std::fabs(q);
        if (q > 1 && q < 1.000001) q = 1 - std::fabs(1 - q);
        if (!noAnswer(code) && (q == 0 || q == 1)) {
            int ce = 0;
            std::string me = blankText();
            SAT0EST(t, p, z, x, y, ce, me);
            if (noAnswer(ce)) savedCompositions();
            if (q == 1) split(t, code);
        }
        if (noAnswer(code)) {
            const double tfailed = t;  // the miss, before the restart below moves it
            ++m;
            // Retries alternate around the last accepted point and move further out each time.
            // With qstar = 0.5 and tstar = 300 the first miss gives q = 0.5001 and t = 299.94, the
            // second q = 0.4992 and t = 300.12.
            const double d = (qstar < 0.1 ? 0.002 : 0.0002) * (m % 2 == 1 ? 1 : -1);
            const double m2 = static_cast<double>(m) * m, m3 = m2 * m;
            q = (1 + d * m3) * qstar;
            if (!(q > 0 && q < 1)) q = std::fabs((1 - d * m2) * qstar);
            for (int h = 0; h < 10 && q >= 1; ++h) q /= 2;
            savedCompositions();
            t = (1 - d * m) * tstar;
            // Above the saturation temperature of the density the state is one phase, and the
            // secant through splits below keeps pointing there once it has: the root lies next
            // to the boundary, out of this search's reach. A second such miss ends it at the
            // saturated state (a warning next to the boundary); the density flashes' own
            // search takes over from there.
            if (satAtDensity && tfailed > tb && tstar < tb && ++missesAbove == 2) {
                // Leaving the loop leads to notConverged, which keeps this t.
                t = tb;
                break;
            }
            if (std::fabs(rw.f[1]) < 1e-4 && q > 0.9998999834060669 && q < 1) {
                t *= 1 - 100 * (1 - q);
                split(t, code);
            }
            rw.x[1] = t;
            if (m < 3 && code > 0) {
                double g = 1;
                ROOTSTEP(11, 0, 0, rw, g, k);
            }
        }
        // The bracket has closed to a relative 1e-8 but the residual is still large, so the root
        // cannot be trusted to lie within it.
        if (std::fabs(SDIVBIG(rw.x[3] - rw.x[4], rw.x[1])) < 1e-8 && std::fabs(rw.f[1]) > 1e-5) {
            double g = 1;
            ROOTSTEP(11, 0, 0, rw, g, k);
        }
        if (noAnswer(code)) continue;

        // The accepted point becomes the base for the retries above, so it is stored before the
        // residual is tested.
        qstar = q;
        tstar = t;
        for (int i = 1; i <= n; ++i) {
            w.xsave[i] = x[i];
            w.ysave[i] = y[i];
        }
        rw.x[1] = t;
        rw.f[1] = residual();
        // The first pass is not allowed to end the search. A negative code is a warning and is
        // handed on with the answer.
        if (std::fabs(rw.f[1]) < tol && k > 1) {
            errcode = code < 0 ? code : 0;
            return;
        }
        double xn = t;
        ROOTSTEP(1234, 0, 0, rw, xn, k);
        // The step keeper damps its secant steps; a full secant step through the last two
        // accepted points is taken instead whenever it stays inside the bracket and limits.
        if (havePrev && std::fabs(rw.f[1] - fprev) > 1e-300) {
            // With t = 285 and residual 0.2 after 300 and -0.1, the secant gives 285 + 10 = 295.
            // The bracket is checked just when both signs have been seen.
            const double sec = t - rw.f[1] * (t - tprev) / (rw.f[1] - fprev);
            bool inside = sec > 0 && std::isfinite(sec);
            if (rw.negknown && rw.posknown)
                inside = inside && sec >= std::min(rw.x[3], rw.x[4]) && sec <= std::max(rw.x[3], rw.x[4]);
            if (std::fabs(rw.x[5] - rw.x[6]) > 1e-10)
                inside = inside && sec >= std::min(rw.x[5], rw.x[6]) && sec <= std::max(rw.x[5], rw.x[6]);
            if (inside) xn = sec;
        }
        tprev = t;
        fprev = rw.f[1];
        havePrev = true;
        // After a first accepted split the temperature drops another 5 percent, 285 to 270.75, so
        // that the secant has two well separated points. A bracketed pressure search skips this.
        rw.x[1] = k == 1 && firstShrink ? 0.95 * t : xn;
    }
    notConverged();
}

// Falls back to the saturated densities, the overall composition in both phases and the last
// accepted quality; t and p stay as they are. A mixture with q = 0.002 gets the warning, one with
// q = 0.5 the error.
void DensCore::notConverged() {
    for (int i = 1; i <= n; ++i) x[i] = y[i] = z[i];
    dl = dlb;
    dv = dvd;
    q = qstar;
    // Next to a phase boundary the values stand, but as an approximation: say so.
    RECERR(icomp > 0 || (q > 0.005 && q < 0.995) ? kErrTwoPhaseNoConvergence : kWarnTwoPhaseApprox, 0, name, " ", 0, 0,
           0, errcode, errmsg);
}

void DensCore::finish() {
    if (q > 1 && q < 1.000001) q = 1;
    if (q > -1e-6 && q < 1e-100) q = 0;
    if (noAnswer(errcode)) q = kQualNone;
    // This has to follow the flag for a failed search: a quality given as input is returned as
    // given, in its own basis, even then.
    if (kb == kInQ) q = b2;
    --ERRSTATE.ierrdepth;
    double dd = dgiven;
    PHASEFLG(t, p, dd, tcb, pcb, dcb, q);
    double pp = p, qout = 0, e = 0, h = 0, s = 0, cv = 0, cp = 0, ww = 0;
    MIX2PH(2, errcode, q, t, pp, dd, dl, dv, z, x, y, qout, e, h, s, cv, cp, ww);
    PHASEFLG(t, p, dd, tcb, pcb, dcb, q);
    ERRTEXT(errcode, errmsg);
}

}  // namespace

void FL2DENS(std::string_view code, double a, double b, const double* z, int qbasis, int satgiven, double& tb,
             double& td, double& pb, double& /*pd*/, double& dlb, double& dvd, double* yb, double* xd, double& t,
             double& p, double& dl, double& dv, double* x, double* y, double& q, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    // With satgiven 1 the saturated state is input and the search starts from its pressure.
    // Otherwise saturation fills it in, and pb receives the final pressure at the end.
    if (satgiven == 1) p = pb;
    DensCore c{code, a, b, z, qbasis, satgiven, tb, td, p, dlb, dvd, yb, xd, t, dl, dv, x, y, q, errcode, errmsg};
    c.run();
    if (satgiven != 1) pb = p;
}

void PDFL2(double p, double d, const double* z, int satgiven, double& tb, double& td, double& dlb, double& dvd,
           double* yb, double* xd, double& t, double& dl, double& dv, double* x, double* y, double& q, int& errcode,
           std::string& errmsg) {
    // The search overwrites its pressure at each split, so it works on pp while the wanted p goes
    // in as the second input.
    double pb = p, pd = p, pp = p;
    FL2DENS("DP", d, p, z, 1, satgiven, tb, td, pb, pd, dlb, dvd, yb, xd, t, pp, dl, dv, x, y, q, errcode, errmsg);
}

namespace {

// Passes satgiven 0, so the saturated state is found inside the call and dropped on return.
void densEntry(std::string_view code, double d, double b, const double* z, int qbasis, double& t, double& p, double& dl,
               double& dv, double* x, double* y, double& q, int& errcode, std::string& errmsg) {
    PerComp<double> yb{}, xd{};
    double tb = 0, td = 0, pb = 0, pd = 0, dlb = 0, dvd = 0;
    FL2DENS(code, d, b, z, qbasis, 0, tb, td, pb, pd, dlb, dvd, yb.data(), xd.data(), t, p, dl, dv, x, y, q, errcode,
            errmsg);
}

}  // namespace

void DHFL2(double d, double h, const double* z, double& t, double& p, double& dl, double& dv, double* x, double* y,
           double& q, int& errcode, std::string& errmsg) {
    // The basis argument has no effect for a caloric input; qbasis is read just when the second
    // input is a quality.
    densEntry("DH", d, h, z, 1, t, p, dl, dv, x, y, q, errcode, errmsg);
}

void DSFL2(double d, double s, const double* z, double& t, double& p, double& dl, double& dv, double* x, double* y,
           double& q, int& errcode, std::string& errmsg) {
    densEntry("DS", d, s, z, 1, t, p, dl, dv, x, y, q, errcode, errmsg);
}

void DEFL2(double d, double e, const double* z, double& t, double& p, double& dl, double& dv, double* x, double* y,
           double& q, int& errcode, std::string& errmsg) {
    densEntry("DE", d, e, z, 1, t, p, dl, dv, x, y, q, errcode, errmsg);
}

void DQFL2(double d, double q, const double* z, int qbasis, double& t, double& p, double& dl, double& dv, double* x,
           double* y, int& errcode, std::string& errmsg) {
    // finish may write to the quality, so a copy is passed and its final value is dropped. A
    // qbasis of 2 means q is on a mass basis.
    double qq = q;
    densEntry("DQ", d, q, z, qbasis, t, p, dl, dv, x, y, qq, errcode, errmsg);
}

}  // namespace veltrix
