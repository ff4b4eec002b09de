#include "flash/fl2core.h"

#include <algorithm>
#include <cmath>

#include "vxphase.h"

#include "core/bncpairs.h"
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
#include "density/satguess.h"
#include "density/tprho.h"

#include "saturation/ppf2ph.h"
#include "saturation/saturation.h"

#include "flash/abfl1.h"
#include "flash/fl2any.h"
#include "flash/flashutil.h"
#include "flash/mix2ph.h"
#include "flash/tpflsh.h"
#include "flash/trialxy.h"

namespace veltrix {

namespace {

// The search records and the last accepted phase compositions.
struct Fl2coreArea {
    RootStepWork work;
    PerComp<double> xsave{}, ysave{};
};
Fl2coreArea FL2COREWK;

}  // namespace

void resetFl2core() { FL2COREWK = {}; }
const KeptState keptFl2core("FL2COREWK", resetFl2core);

namespace {

struct Core {
    std::string_view hin;
    double a, b;
    const double* z;
    int qbasis, satgiven;
    double& tb;
    double& td;
    double& pb;
    double& pd;
    double& dlb;
    double& dvd;
    double* yb;
    double* xd;
    double& t;
    double& p;
    double& dl;
    double& dv;
    double* x;
    double* y;
    double& q;
    int& errcode;
    std::string& errmsg;

    Fl2coreArea& w = FL2COREWK;
    int n = ncomp();
    std::string hab = "  ", name = "  FL2";
    int ka = 0, kb = 0;
    double a2 = 0, b2 = 0, dgiven = 0;
    int icomp = 0;
    double tcb = 0, pcb = 0, dcb = 0, tmin = 0;
    double tin = 0, pin = 0;
    double tol = 1e-9, scale = 1;
    bool tInput = false;
    bool fallbackBubble = false;  // the bubble point is an estimate: not registered
    // A mixture at given T or P is two-phase between its bubble and dew ends. An iterate
    // outside them whose inner flash fails is moved into the bracket and flashed again at
    // once: counted as a failure it would unsettle the search (and the search could end on a
    // residual accepted only after the tolerance was relaxed).
    bool bracketed = false;
    double lowEnd = 0, highEnd = 0;
    double endX0 = 0, endF0 = 0, endX1 = 0, endF1 = 0;  // the ends and their residuals
    void retryInside(int& code) {
        double& v = var();
        if (!noAnswer(code) || !bracketed || (v > lowEnd && v < highEnd)) return;
        const RootStepWork& rw = FL2COREWK.work;
        double in = rw.negknown && rw.posknown ? (rw.x[3] + rw.x[4]) / 2 : v;
        if (!(in > lowEnd && in < highEnd)) in = (lowEnd + highEnd) / 2;
        v = in;
        // The failed flash left no usable phases: start from the ends' incipient phases,
        // weighted by the place in the bracket.
        double qs = (in - lowEnd) / (highEnd - lowEnd);
        if (tInput) qs = 1 - qs;  // the bubble end is the high pressure
        q = qs;
        TRIALXY(1, 0, q, z, xd, yb, x, y);
        dl = dlb;
        dv = dvd;
        split(code);
    }
    std::string inner = blankText();

    // The value of the iteration variable (P for T input, T otherwise).
    double& var() { return tInput ? p : t; }

    // x = y = z end states of the bracket, errcode 0.
    void bubbleEnd(double x0) {
        var() = x0;
        for (int i = 1; i <= n; ++i) {
            x[i] = z[i];
            y[i] = yb[i];
        }
        dl = dlb;
        dv = dvd;
        clearErr(errcode, errmsg);
    }
    void dewEnd(double x1) {
        var() = x1;
        for (int i = 1; i <= n; ++i) {
            x[i] = xd[i];
            y[i] = z[i];
        }
        dl = dlb;
        dv = dvd;
        clearErr(errcode, errmsg);
    }

    double residual() const {
        if (kb == kInQ) return b2 - (qbasis == 2 ? massQuality(q, x, y) : q);
        double vl = 0, vv = 0;
        EHSVAL(kb, t, dl, x, vl);
        EHSVAL(kb, t, dv, y, vv);
        return (b2 - (1 - q) * vl - q * vv) / scale;
    }

    void split(int& code) {
        std::string m = blankText();
        TPFL2(t, p, z, dl, dv, x, y, q, code, m);
        if (code != 0) inner = m;
    }

    // A blend read as one fluid: its bubble and dew lines are its own, so its ends differ like
    // a mixture's and its two-phase state lies between them.
    bool pseudoPure() const { return icomp > 0 && MIXSEL.lppf[icomp] != 0; }
    void pseudoPureState();

    bool saturationEnds();
    bool quickStart(int& code);
    void run();
    void body();
    void iterate(double xstart);
    void notConverged(bool beforeSearch, double qstar, double xstart = 0);
    void finish();
};

// Bubble and dew points at the given temperature or pressure; false after error 223 or 224.
bool Core::saturationEnds() {
    PerComp<double> s1{}, s2{};
    int code = 0;
    double dscr = 0;
    if (tInput) {
        SATT(t, z, kphLiquid, pb, dlb, dvd, xd, yb, code, inner);
        pd = pb;
        if (code > 0) {
            RECERR(kErrBubbleNoConvergence, 0, name, innerText(code, inner), 0, 0, 0, errcode, errmsg);
            return false;
        }
        if (icomp == 0 || pseudoPure()) {
            SATT(t, z, kphVapour, pd, dscr, dvd, xd, s1.data(), code, inner);
            if (code > 0) {
                RECERR(kErrDewNoConvergence, 0, name, innerText(code, inner), 0, 0, 0, errcode, errmsg);
                return false;
            }
        }
        return true;
    }
    SATP(p, z, kphLiquid, tb, dlb, dvd, xd, yb, code, inner);
    if (noAnswer(code) && BNCPAIRS.iwatercomp > 0 && icomp == 0) {
        // Water's bubble points fail easily; an estimate stands in for the bubble end.
        int ce = 0;
        std::string me = blankText();
        KSATEST(3, tb, p, z, s1.data(), yb, ce, me);
        TPRHO(tb, p, z, kphLiquid, 0, dlb, ce, me);
        fallbackBubble = true;
        code = 0;
    }
    td = tb;
    if (noAnswer(code)) {
        RECERR(kErrBubbleNoConvergence, 0, name, innerText(code, inner), 0, 0, 0, errcode, errmsg);
        return false;
    }
    if (icomp == 0 || pseudoPure()) {
        SATP(p, z, kphVapour, td, dscr, dvd, xd, s2.data(), code, inner);
        if (noAnswer(code)) {
            RECERR(kErrDewNoConvergence, 0, name, innerText(code, inner), 0, 0, 0, errcode, errmsg);
            return false;
        }
    }
    return true;
}

// At given T the pressure follows the quality between the bubble and dew pressures; at given
// P the temperature is settled on the two lines, from the quality-weighted start.
void Core::pseudoPureState() {
    if (tInput) {
        p = (1 - q) * pb + q * pd;
        return;
    }
    t = q * td + (1 - q) * tb;
    PP2PHASE(t, p, q, b2, kb, dl, dv);
}

void Core::run() {
    tin = t;
    pin = p;
    const double ain = a, bin = b;
    std::string h1 = " ", h2 = " ";
    double tg = 300, pg = 0;
    GETINPUTS(hin, hab, h1, h2, ka, kb, a, b, a2, b2, tg, dgiven, pg, errcode, errmsg);
    if (errcode > 0) return;
    if (ka != kInT && ka != kInP) {
        // Density inputs: the split at given density has its own search.
        t = tin;
        p = pin;
        FL2DENS(hin, ain, bin, z, qbasis, satgiven, tb, td, pb, pd, dlb, dvd, yb, xd, t, p, dl, dv, x, y, q, errcode,
                errmsg);
        return;
    }
    name = hab + "FL2";
    if (kb == kInQ) q = b2;
    if (ka == kInT) t = tg;
    if (ka == kInP || kb == kInP) p = pg;
    if (hab == "TP") {
        TPFL2(t, p, z, dl, dv, x, y, q, errcode, errmsg);
        return;
    }
    tInput = ka == kInT;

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
    body();
    finish();
}

void Core::body() {
    if (satgiven != 1 && !saturationEnds()) return;

    // C. Start values.
    for (int i = 1; i <= n; ++i) {
        w.xsave[i] = xd[i];
        w.ysave[i] = yb[i];
    }
    if (NEARZERO(dvd)) dvd = 0.5 * dcb;
    if (NEARZERO(dlb)) dlb = 2 * dcb;
    dl = dlb > 0 ? dlb : 2 * dcb;
    dv = dvd > 0 ? dvd : 0.2 * dcb;
    double x0, x1, r;
    if (tInput) {
        x0 = pb;
        x1 = pd;
        p = pb;
        tb = td = t;
        r = SDIVBIG(pb, pd) - 1;
    } else {
        x0 = tb;
        x1 = td;
        t = (tb + td) / 2;
        r = SDIVBIG(td, tb) - 1;
    }
    if (std::fabs(r) < 1e-8) r = 1e-8;
    tol = std::max(5e-10, std::min(5e-6, 1e-9 / r));

    q = 0.5;
    double f1 = 0, f2 = 0;
    if (kb == kInQ) {
        q = qbasis == 2 ? molarQuality(b2, xd, yb) : b2;
        // The residual is that of the quality on its own basis: b' at the bubble end, b' - 1
        // at the dew end.
        f1 = b2;
        f2 = b2 - 1;
    } else {
        double hl = 0, hv = 0;
        EHSVAL(kb, tInput ? t : tb, dl, z, hl);
        EHSVAL(kb, tInput ? t : td, dv, z, hv);
        const double dh = hv - hl;
        if (std::fabs(dh) > 1e7) {
            notConverged(true, q);
            return;
        }
        scale = std::fabs(dh) >= 1 ? dh : 1;
        f1 = (b2 - hl) / scale;
        f2 = (b2 - hv) / scale;
        if (std::fabs(dh) > 0.001) q = (b2 - hl) / dh;
    }
    if (q > 1) q = std::min(q / 100 + 0.95, 0.99);
    if (q < 0) q = std::max(q / 100 + 0.05, 0.01);

    if (icomp > 0) {
        // One component: the saturation state is the answer.
        if (!tInput) t = tb;
        if (pseudoPure()) {
            pseudoPureState();
            return;
        }
        if (kb != kInQ && std::fabs(f2) < tol)
            q = 1;
        else if (kb != kInQ && std::fabs(f1) < tol)
            q = 0;
        return;
    }
    if (std::fabs(f1) < tol) {
        bubbleEnd(x0);
        q = 0;
        return;
    }
    if (std::fabs(f2) < tol) {
        dewEnd(x1);
        q = 1;
        return;
    }
    RootStepWork& rw = w.work;
    double xn = x0;
    if (!fallbackBubble) {
        rw.x[1] = x0;
        rw.f[1] = f1;
        ROOTSTEP(1, 0, 0, rw, xn, 0);
    }
    rw.x[1] = x1;
    rw.f[1] = f2;
    xn = x1;
    ROOTSTEP(1, 0, 0, rw, xn, 0);
    rw.x[1] = (x0 + x1) / 2;
    if (!tInput) {
        t = rw.x[1] = q * td + (1 - q) * tb;
        if (std::fabs(tb - td) < 0.001) {
            clearErr(errcode, errmsg);
            return;
        }
    }
    bracketed = !fallbackBubble;
    endX0 = x0;
    endF0 = f1;
    endX1 = x1;
    endF1 = f2;
    lowEnd = std::min(x0, x1);
    highEnd = std::max(x0, x1);
    iterate(rw.x[1]);
}

// The first split at given pressure from the ends alone: the temperature the body put
// between them, the phases weighted between the ends' incipient ones and the ends' densities.
// False, with the state as it was, when that split fails: the bubble and dew points of the
// estimated phases then start it.
bool Core::quickStart(int& code) {
    const double t0 = t, q0 = q;
    PerComp<double> x0{}, y0{};
    for (int i = 1; i <= n; ++i) {
        x0[i] = x[i];
        y0[i] = y[i];
    }
    TRIALXY(1, 0, q, z, xd, yb, x, y);
    dl = dlb;
    dv = dvd;
    split(code);
    if (!noAnswer(code)) return true;
    t = t0;
    q = q0;
    for (int i = 1; i <= n; ++i) {
        x[i] = x0[i];
        y[i] = y0[i];
    }
    return false;
}

// D. The search on the iteration variable, starting at xstart.
void Core::iterate(double xstart) {
    RootStepWork& rw = w.work;
    int m = 0, nfail = -1;
    double qstar = q, tstar = t, pstar = p;
    double p1 = 0, p2 = 0, t1 = 0, t2 = 0;
    PerComp<double> s1{}, s2{};
    int code = 0;
    bool prevKnown = false;  // the last split's point and residual
    double prevX = 0, prevF = 0;
    bool negSplit = false, posSplit = false;  // splits on either side of the root
    for (int k = 1; k <= 40; ++k) {
        TOLRELAX(tol, k, 10, 15, 22, 30, 35);
        var() = rw.x[1];
        if (nfail <= 0 && k > 1) {
            split(code);
            retryInside(code);
        } else if (k == 1 && !tInput && quickStart(code)) {
            nfail = 0;
        } else {
            if (m > 0) {
                const double d = (qstar < 0.1 ? 0.02 : 0.002) * (m % 2 == 1 ? 1 : -1);
                q = (1 + d * m * m * m) * qstar;
                if (!(q > 0 && q < 1)) q = (1 - d * m * m) * qstar;
            }
            {
                int ce = 0;
                std::string me = blankText();
                SAT0EST(t, p, z, x, y, ce, me);
                if (noAnswer(ce)) TRIALXY(1, 0, q, z, xd, yb, x, y);
            }
            double dl1 = 0, dv1 = 0, dl2 = 0, dv2 = 0;
            int cb = 0, cd = 100;
            std::string mb = blankText(), md = blankText();
            if (tInput) {
                double pn = 0;
                SATT(t, x, kphLiquid, pn, dl1, dv1, s1.data(), yb, cb, mb);
                if (!noAnswer(cb)) {
                    p1 = pn;
                    SATT(t, y, kphVapour, pn, dl2, dv2, xd, s2.data(), cd, md);
                    if (!noAnswer(cd)) p2 = pn;
                }
                p = rw.x[1] = (1 - q) * p1 + q * p2;
            } else {
                SATP(p, x, kphLiquid, t1, dl1, dv1, s1.data(), yb, cb, mb);
                if (noAnswer(cb)) {
                    int ce = 0;
                    std::string me = blankText();
                    KSATEST(3, t1, p, x, s1.data(), yb, ce, me);
                }
                SATP(p, y, kphVapour, t2, dl2, dv2, xd, s2.data(), cd, md);
                if (noAnswer(cd)) {
                    int ce = 0;
                    std::string me = blankText();
                    KSATEST(4, t2, p, y, xd, s2.data(), ce, me);
                }
                rw.x[1] = (1 - q) * t1 + q * t2;
                if (m > 0 && noAnswer(cb)) rw.x[1] = (m % 3 == 0 ? 1 + 0.005 * m : 1 - 0.005 * m) * tstar;
                t = rw.x[1];
            }
            auto goodD = [](double d, int c) { return !noAnswer(c) && d > 1e-20 && d <= 100; };
            if (!goodD(dl1, cb)) dl1 = dlb;
            if (!goodD(dv1, cb)) dv1 = dvd;
            if (!goodD(dl2, cd)) dl2 = dlb;
            if (!goodD(dv2, cd)) dv2 = dvd;
            dv = 1 / ((1 - q) / dv1 + q / dv2);
            dl = 1 / ((1 - q) / dl1 + q / dl2);
            nfail = 0;
            split(code);
            retryInside(code);
        }

        if (q > -1e-6 && q < 0) q = std::fabs(q);
        if (q > 1 && q < 1.000001) q = 1 - std::fabs(1 - q);
        if (!noAnswer(code) && (q == 0 || q == 1)) {
            int ce = 0;
            std::string me = blankText();
            SAT0EST(t, p, z, x, y, ce, me);
            if (noAnswer(ce)) TRIALXY(1, 0, q, z, w.xsave.data(), w.ysave.data(), x, y);
            if (q == 1) split(code);
        }

        if (noAnswer(code)) {
            ++m;
            const double d = (qstar < 0.1 ? 0.002 : 0.0002) * (m % 2 == 1 ? 1 : -1);
            q = (1 + d * m * m * m) * qstar;
            if (!(q > 0 && q < 1)) q = std::fabs((1 - d * m * m) * qstar);
            for (int h = 0; h < 10 && q >= 1; ++h) q /= 2;
            TRIALXY(1, 0, q, z, w.xsave.data(), w.ysave.data(), x, y);
            // The pressure iterate of a temperature input is perturbed the same way.
            var() = (1 - d * m) * (tInput ? pstar : tstar);
            if (std::fabs(rw.f[1]) < 1e-4 && q > 0.9998999834060669 && q < 1) {
                // Just inside the dew line: step further into the two-phase region.
                if (tInput)
                    p *= 1 + 100 * (1 - q);
                else
                    t *= 1 - 100 * (1 - q);
                split(code);
            }
            rw.x[1] = var();
            if (m < 3 && code > 0) {
                double g = 1;
                ROOTSTEP(11, 0, 0, rw, g, k);
            }
        }
        if (std::fabs(SDIVBIG(rw.x[3] - rw.x[4], rw.x[1])) < 1e-8 && std::fabs(rw.f[1]) > 1e-5) {
            double g = 1;
            ROOTSTEP(11, 0, 0, rw, g, k);
        }
        if (noAnswer(code)) {
            prevKnown = false;
            q = qstar;
            ++nfail;
            if (!tInput) rw.x[1] = t *= 1.0001;
            continue;
        }

        qstar = q;
        tstar = t;
        pstar = p;
        for (int i = 1; i <= n; ++i) {
            w.xsave[i] = x[i];
            w.ysave[i] = y[i];
        }
        rw.x[1] = var();
        rw.f[1] = residual();
        if (std::fabs(rw.f[1]) < tol && k > 1) {
            clearErr(errcode, errmsg);
            if (code < 0) errcode = code;
            return;
        }
        double xn = rw.x[1];
        ROOTSTEP(1234, 0, 0, rw, xn, k);
        // ROOTSTEP shortens its secant steps by a quarter, so on the smooth residual of the
        // splits it creeps (each step a quarter of the last). After the first split the
        // inverse quadratic through it and the two ends follows the bend of the residual
        // across the glide; once splits lie on both sides of the root, the full secant step
        // through the last two. Either only inside the bracket; in a bracket without a root
        // (an end handed in wrong) the search's own steps stand.
        const auto inside = [&](double v) { return v > std::min(rw.x[3], rw.x[4]) && v < std::max(rw.x[3], rw.x[4]); };
        (rw.f[0] < 0 ? negSplit : posSplit) = true;
        const double fc = rw.f[0];
        if (k == 1 && bracketed && endF0 != endF1 && endF0 != fc && endF1 != fc) {
            const double fa = endF0, fb = endF1;
            const double xq = endX0 * fb * fc / ((fa - fb) * (fa - fc)) + endX1 * fa * fc / ((fb - fa) * (fb - fc)) +
                              rw.x[0] * fa * fb / ((fc - fa) * (fc - fb));
            if (inside(xq)) xn = xq;
        } else if (prevKnown && fc != prevF && ((negSplit && posSplit) || std::fabs(fc) < 0.5 * std::fabs(prevF))) {
            const double xs = rw.x[0] - fc * (rw.x[0] - prevX) / (fc - prevF);
            if (inside(xs)) xn = xs;
        }
        prevKnown = true;
        prevX = rw.x[0];
        prevF = fc;
        rw.x[1] = xn;
    }
    notConverged(false, qstar, xstart);
}

// E. The search failed: the bracket ends stand in. Within 0.005 of a phase boundary the
// result is usable and says so with a warning; elsewhere it is an error.
void Core::notConverged(bool beforeSearch, double qstar, double xstart) {
    for (int i = 1; i <= n; ++i) x[i] = y[i] = z[i];
    dl = dlb;
    dv = dvd;
    q = qstar;
    if (beforeSearch) {
        t = tin;
        p = pin;
        if (ka == kInT)
            t = a2;
        else
            p = a2;
    } else {
        var() = xstart;
    }
    const int num = (icomp > 0 || (q > 0.005 && q < 0.995)) ? kErrTwoPhaseNoConvergence : kWarnTwoPhaseApprox;
    RECERR(num, 0, name, " ", 0, 0, 0, errcode, errmsg);
}

// F.
void Core::finish() {
    if (q > 1 && q < 1.000001) q = 1;
    if (q > -1e-6 && q < 1e-100) q = 0;
    if (noAnswer(errcode)) q = kQualNone;
    if (kb == kInQ) q = b2;
    --ERRSTATE.ierrdepth;
    PHASEFLG(t, p, dgiven, tcb, pcb, dcb, q);
    double qq = q, pp = p, qout = 0, e = 0, h = 0, s = 0, cv = 0, cp = 0, ww = 0;
    // The mixer only supplies the bulk density for the phase flag; whatever its property
    // calls record must not displace this routine's own error, which is worded below or by
    // the caller.
    const ErrStateArea kept = ERRSTATE;
    MIX2PH(2, errcode, qq, t, pp, dgiven, dl, dv, z, x, y, qout, e, h, s, cv, cp, ww);
    ERRSTATE = kept;
    PHASEFLG(t, p, dgiven, tcb, pcb, dcb, q);
    ERRTEXT(errcode, errmsg);
}

}  // namespace

void FL2CORE(std::string_view code, double a, double b, const double* z, int qbasis, int satgiven, double& tb,
             double& td, double& pb, double& pd, double& dlb, double& dvd, double* yb, double* xd, double& t, double& p,
             double& dl, double& dv, double* x, double* y, double& q, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    Core c{code, a, b, z, qbasis, satgiven, tb, td, pb, pd, dlb, dvd, yb, xd, t, p, dl, dv, x, y, q, errcode, errmsg};
    c.run();
}

namespace {

// The entries keep what they do not return in scratch.
struct Scratch {
    double t = 0, p = 0, b = 0, d = 0, q = 0;
};

}  // namespace

void PHFL2(double p, double h, const double* z, int satgiven, double& tb, double& td, double& dlb, double& dvd,
           double* yb, double* xd, double& t, double& dl, double& dv, double* x, double* y, double& q, int& errcode,
           std::string& errmsg) {
    Scratch s;
    s.p = p;
    FL2CORE("PH", p, h, z, 1, satgiven, tb, td, s.t, s.b, dlb, dvd, yb, xd, t, s.p, dl, dv, x, y, q, errcode, errmsg);
}
void PSFL2(double p, double sv, const double* z, int satgiven, double& tb, double& td, double& dlb, double& dvd,
           double* yb, double* xd, double& t, double& dl, double& dv, double* x, double* y, double& q, int& errcode,
           std::string& errmsg) {
    Scratch s;
    s.p = p;
    FL2CORE("PS", p, sv, z, 1, satgiven, tb, td, s.t, s.b, dlb, dvd, yb, xd, t, s.p, dl, dv, x, y, q, errcode, errmsg);
}
void PEFL2(double p, double e, const double* z, int satgiven, double& tb, double& td, double& dlb, double& dvd,
           double* yb, double* xd, double& t, double& dl, double& dv, double* x, double* y, double& q, int& errcode,
           std::string& errmsg) {
    Scratch s;
    s.p = p;
    FL2CORE("PE", p, e, z, 1, satgiven, tb, td, s.t, s.b, dlb, dvd, yb, xd, t, s.p, dl, dv, x, y, q, errcode, errmsg);
}
void PQFL2(double p, double q, const double* z, int qbasis, int satgiven, double& tb, double& td, double& dlb,
           double& dvd, double* yb, double* xd, double& t, double& dl, double& dv, double* x, double* y, int& errcode,
           std::string& errmsg) {
    Scratch s;
    s.p = p;
    FL2CORE("PQ", p, q, z, qbasis, satgiven, tb, td, s.t, s.b, dlb, dvd, yb, xd, t, s.p, dl, dv, x, y, s.q, errcode,
            errmsg);
}
void TQFL2(double t, double q, const double* z, int qbasis, int satgiven, double& pb, double& pd, double& dlb,
           double& dvd, double* yb, double* xd, double& p, double& dl, double& dv, double* x, double* y, int& errcode,
           std::string& errmsg) {
    Scratch s;
    s.t = t;
    FL2CORE("TQ", t, q, z, qbasis, satgiven, s.p, s.b, pb, pd, dlb, dvd, yb, xd, s.t, p, dl, dv, x, y, s.q, errcode,
            errmsg);
}
void THFL2(double t, double h, const double* z, int satgiven, double& pb, double& pd, double& dlb, double& dvd,
           double* yb, double* xd, double& p, double& dl, double& dv, double* x, double* y, double& q, int& errcode,
           std::string& errmsg) {
    Scratch s;
    s.t = t;
    FL2CORE("TH", t, h, z, 1, satgiven, s.p, s.b, pb, pd, dlb, dvd, yb, xd, s.t, p, dl, dv, x, y, q, errcode, errmsg);
}
void TSFL2(double t, double sv, const double* z, int satgiven, double& pb, double& pd, double& dlb, double& dvd,
           double* yb, double* xd, double& p, double& dl, double& dv, double* x, double* y, double& q, int& errcode,
           std::string& errmsg) {
    Scratch s;
    s.t = t;
    FL2CORE("TS", t, sv, z, 1, satgiven, s.p, s.b, pb, pd, dlb, dvd, yb, xd, s.t, p, dl, dv, x, y, q, errcode, errmsg);
}
void TEFL2(double t, double e, const double* z, int satgiven, double& pb, double& pd, double& dlb, double& dvd,
           double* yb, double* xd, double& p, double& dl, double& dv, double* x, double* y, double& q, int& errcode,
           std::string& errmsg) {
    Scratch s;
    s.t = t;
    FL2CORE("TE", t, e, z, 1, satgiven, s.p, s.b, pb, pd, dlb, dvd, yb, xd, s.t, p, dl, dv, x, y, q, errcode, errmsg);
}

}  // namespace veltrix
