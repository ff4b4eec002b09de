#include "flash/tpflsh.h"

#include <algorithm>
#include <cmath>

#include "vxphase.h"

#include "core/errcodes.h"
#include "core/errors.h"
#include "core/inputcheck.h"
#include "core/keptstate.h"
#include "core/libstate.h"
#include "core/msgtable.h"
#include "core/phaseside.h"
#include "core/satstate.h"

#include "eos/ardispatch.h"

#include "critical/bounding.h"
#include "critical/critp.h"

#include "limits/getinputs.h"
#include "limits/ranges.h"

#include "density/sat0est.h"
#include "density/satguess.h"
#include "density/tprho.h"

#include "saturation/saturation.h"

#include "flash/flashutil.h"
#include "flash/mix2ph.h"
#include "flash/trialxy.h"

namespace veltrix {

// TPFLSH's work compositions, overwritten before use on every call: the dew-side liquid xw,
// the liquid of the bubble-point call xb and the bubble-side vapour yw; herr keeps the last
// inner message; scratch takes the texts of inner calls whose codes alone are read.
struct TpflshArea {
    PerComp<double> xw{}, xb{}, yw{};
    std::string herr = blankText(), scratch = blankText();
};

namespace {

TpflshArea TPFLSHWK;

}  // namespace

void resetTpflsh() { TPFLSHWK = {}; }
const KeptState keptTpflsh("TPFLSHWK", resetTpflsh);

TpflshWorkKept::TpflshWorkKept() : saved_(std::make_unique<TpflshArea>(TPFLSHWK)) {}
TpflshWorkKept::~TpflshWorkKept() { TPFLSHWK = *saved_; }

namespace {

constexpr const char* kName = "TPFLSH";
// Relative distance in T and in P from the estimated critical point within which a mixture's
// phase is not decided.
constexpr double kAtCriticalPoint = 1e-4;

struct Flash {
    double t, p;
    const double* z;
    double& d;
    double& dl;
    double& dv;
    double* x;
    double* y;
    double& q;
    int& errcode;
    std::string& errmsg;

    TpflshArea& wk = TPFLSHWK;
    int icomp = 0;
    bool ppf = false;
    bool splinesOff = true;
    double tm = 0, pm = 0, dm = 0;  // bounding point
    double tc = 0, pc = 0, dc = 0;
    double dmax = 0;
    int kT = 3;
    int m = 0;     // 999: near-critical estimate
    double f = 1;  // ratio factor of the phase decisions
    double pb = 0, pd = 0, tb = 0, td = 0;
    int side = kphLiquid;     // the single-phase side last chosen
    bool solvedOnce = false;  // a single-phase solve has run in this call

    // errcode holds the inner code whose message becomes the extra text.
    void record(int code) {
        const std::string extra = innerText(errcode, wk.herr);
        RECERR(code, 0, kName, extra, 0, 0, 0, errcode, errmsg);
    }

    void run();
    void estimatePath();
    void saturationPath();
    void singlePhase(int j, double dstart, bool afterRetry);
    void singleResult(int check);
    void twoPhase(bool fromCheck);
    void pseudoPureSplit();
};

void Flash::run() {
    XYINIT(icomp, z, x, y);
    ppf = icomp > 0 && MIXSEL.lppf[icomp] != 0;
    f = icomp > 0 ? 1.0 : 1.0000001;
    wk.herr.assign(kTextLen, ' ');
    {
        int e = 0;
        CRITLKUP(icomp, z, tm, pm, dm, e, wk.scratch);
        double tmin = 0, tmax = 0, pmax = 0;
        MODLIMS("EOS", z, tmin, tmax, dmax, pmax);
        CRITP(z, tc, pc, dc, e, wk.scratch);
    }
    // The phase-boundary splines are the only source of precise mixture boundaries; without
    // them ("SPLINES OFF") the wider margins and the pressure-based saturation points apply.
    splinesOff = splinesFitted() == 0;
    kT = (!splinesOff && t < tc) ? 1 : 3;
    dl = dv = 0;
    q = kQualNone;

    // NaN included; the text names the input. A pressure of zero has no state either.
    if (!(t > 0) || !std::isfinite(t) || !(p > 0)) {
        const bool byT = !(t > 0) || !std::isfinite(t);
        const double v = byT ? t : p;
        RECERR(kErrInputNotPositive, namedInsert(v), kName, namedValue(byT ? "T" : "P", v, byT ? "K" : "kPa"), 0, 0, 0,
               errcode, errmsg);
        return;
    }
    double r = 0;
    RMIXGAS(z, r);
    const double dg = p / (r * t);
    if (p < 1e-10) {
        d = dg;
        return;
    }
    const bool super = icomp > 0 ? t > tm : (t > tm && p > pm);
    if (super || (splinesOff && (t > tm + 1 || (p > pm + 10 && MIXSEL.mixtyp == 1)))) {
        singlePhase(kphLiquid, 0, false);
        return;
    }
    d = dg;
    if (icomp == 0 && !splinesOff)
        saturationPath();
    else
        estimatePath();
}

void Flash::estimatePath() {
    double tt = t, h = 0, s = 0;
    int eb = 0, ed = 0;
    std::string& msg = wk.scratch;
    SATGUESS(kphLiquid, 1, 0, 0, z, tt, pb, dl, h, s, dv, wk.yw.data(), eb, msg);
    if (icomp == 0 || ppf) {
        double scratch = 0;
        tt = t;
        SATGUESS(kphVapour, 1, 0, 0, z, tt, pd, dv, h, s, scratch, wk.xw.data(), ed, msg);
        if (std::fabs(dl - dv) < 1e-8) m = 999;
    } else {
        // One line for a pure fluid: its dew and bubble estimates are the same.
        pd = pb;
    }
    if (std::fabs(pb) <= 1e-10) pb = 1;
    if (std::fabs(pd) <= 1e-10) pd = 1;
    if (noAnswer(eb) || noAnswer(ed) || m == 999) {
        saturationPath();
        return;
    }
    const double tl = ppf ? 0.0 : splinesOff ? 0.05 : 0.01;
    // A blend's estimates come from its components' lines and lie up to 5 % below and 55 %
    // above the mixture's own pressures (most at low T): a vapour is decided by them only
    // well below the dew estimate.
    const double tlv = icomp == 0 && !ppf && splinesOff ? 0.4 : tl;
    // A pure fluid's estimate decides only where it is known to lie within half the margin
    // of its equation's saturation line (some vapour-pressure equations are fitted to another
    // equation of state); the vapour side needs that wherever it applies.
    const bool above = (p - pb) / pb >= tl, below = (pd - p) / pd >= tlv;
    PsatTrust trust{true, true};
    if ((above || below) && icomp > 0 && !ppf) trust = psatTrust(icomp, t, tl);
    if (above && trust.liquid) {
        singlePhase(kphLiquid, dl, false);
    } else if (below && trust.vapour) {
        singlePhase(kphVapour, 0, false);
    } else if ((pb - p) / pb > tl && (p - pd) / pd > tl) {
        tb = td = t;
        twoPhase(false);
    } else {
        saturationPath();
    }
}

void Flash::saturationPath() {
    td = t;
    pd = p;
    double dd = 0, qq = 0;
    int code = 0;
    bool toBubble = false;
    if (SATSTATE.satcore != 0) {
        if (icomp > 0) {
            singlePhase(kphLiquid, dl, false);
            return;
        }
        toBubble = true;
    } else {
        SATTP(td, pd, z, kT + 1, 0, dd, dl, dv, wk.xw.data(), wk.yw.data(), qq, code, wk.herr);
        if (code == 141) {
            singlePhase(kphVapour, 0, false);
            return;
        }
        if (noAnswer(code)) {
            kT = 4 - kT;
            td = t;
            pd = p;
            SATTP(td, pd, z, kT + 1, 0, dd, dl, dv, wk.xw.data(), wk.yw.data(), qq, code, wk.herr);
            if (code == 141) {
                singlePhase(kphVapour, 0, false);
                return;
            }
            if (noAnswer(code)) {
                if (icomp > 0) {
                    errcode = code;
                    record(kErrDewNoConvergence);
                    return;
                }
                if (t < tm - 5) pd = pm;
                toBubble = true;
            }
        }
        if (!toBubble) {
            const bool vapour = (kT <= 1 && p < f * pd) || (kT >= 2 && t > td / f);
            if (vapour) {
                singlePhase(kphVapour, 0, false);
                return;
            }
            if (icomp > 0) {
                singlePhase(kphLiquid, dl, false);
                return;
            }
        }
    }

    // Bubble point of a mixture.
    tb = t;
    pb = p;
    double dvb = dv;
    SATTP(tb, pb, z, kT, 0, dd, dl, dvb, wk.xb.data(), wk.yw.data(), qq, code, wk.herr);
    if (noAnswer(code)) {
        kT = 4 - kT;
        tb = t;
        pb = p;
        SATTP(tb, pb, z, kT, 0, dd, dl, dv, wk.xb.data(), wk.yw.data(), qq, code, wk.herr);
    }
    const bool distinct = std::fabs(tb - td) > 1e-8 || std::fabs(pb - pd) > 1e-8;
    if (distinct) {
        m = 0;
    } else if (m == 999) {
        twoPhase(false);
        return;
    }
    if (noAnswer(code)) {
        twoPhase(false);
        return;
    }
    if ((p > pb / f && kT <= 2) || (f * tb > t && kT >= 3))
        singlePhase(kphLiquid, dl, false);
    else
        twoPhase(false);
}

// afterRetry: the repeated solve after a failed two-phase flash, which always ends here.
void Flash::singlePhase(int j, double dstart, bool afterRetry) {
    side = j;
    clearErr(errcode, errmsg);
    d = j == kphLiquid ? dstart : (pd != 0 ? p * dv / pd : dv);
    int code = 0;
    TPRHO(t, p, z, j, 1, d, code, wk.herr);
    if (d > dmax && dmax > 0) TPRHO(t, p, z, j, 0, d, code, wk.herr);
    if (noAnswer(code)) {
        TPRHO(t, p, z, j, 0, d, code, wk.herr);
        if (noAnswer(code)) {
            TPRHO(t, p, z, otherSide(j), 0, d, code, wk.herr);
            if (noAnswer(code)) {
                errcode = code;
                record(t > tm ? kErrSupercritDensityNoConvergence : kErrDensityNoConvergence);
                return;
            }
        }
    }
    int check = 0;
    double est = 0;
    CHECKSTATE(0, 0, t, d, z, est, check, wk.scratch);
    const bool first = !solvedOnce;
    solvedOnce = true;
    if (!afterRetry && first && noAnswer(check) && icomp == 0) {
        twoPhase(true);
        return;
    }
    // The check's own record stays the current one and words the message at the end.
    singleResult(check);
}

void Flash::singleResult(int check) {
    dl = dv = d;
    errcode = check;
    if (ppf) {
        const double lo = std::min(pd, pb), hi = std::max(pd, pb);
        q = std::fabs(hi - lo) > 0 && lo != 0 && hi != 0 ? (1 / p - 1 / hi) / (1 / lo - 1 / hi) : kQualNone;
    } else if (t < tm) {
        double a = dl > 0 ? dl : dm, b = dv > 0 ? dv : dm;
        if (b > a) std::swap(a, b);
        q = (std::fabs(a - b) > 1e-10 && d != 0) ? (1 / d - 1 / a) / (1 / b - 1 / a) : kQualNone;
    }
    if (std::fabs(q) >= 100) {
        if (p >= pm)
            q = t >= tm ? kQualNone : kQualLiquid;
        else if (t >= tm)
            q = kQualVapour;
        else
            q = d >= dm ? kQualLiquid : kQualVapour;
    }
    if (q > 0 && q < 1e-6) q = 0;
    if (q > 0.999999 && q < 1) q = 1;
    if (q > 0 && q < 1) q = kQualNone;
}

// A blend read as one fluid has no split of its own equation to find: between its bubble
// and dew pressures at T the quality follows the pressure, and the phases are the saturated
// liquid of the bubble line and the saturated vapour of the dew line.
void Flash::pseudoPureSplit() {
    double pl = 0, pv = 0, scratch = 0;
    int cb = 0, cd = 0;
    std::string mb = blankText(), md = blankText();
    SATT(t, z, kphLiquid, pl, dl, scratch, wk.xw.data(), wk.yw.data(), cb, mb);
    SATT(t, z, kphVapour, pv, scratch, dv, wk.xw.data(), wk.yw.data(), cd, md);
    if (noAnswer(cb) || noAnswer(cd)) {
        errcode = noAnswer(cb) ? cb : cd;
        wk.herr = noAnswer(cb) ? mb : md;
        record(noAnswer(cb) ? kErrBubbleNoConvergence : kErrDewNoConvergence);
        q = kQualNone;
        return;
    }
    q = pl - pv > 1e-12 ? (pl - p) / (pl - pv) : 0.5;  // coinciding lines: on both
    errcode = 0;
}

void Flash::twoPhase(bool fromCheck) {
    if (ppf) {
        pseudoPureSplit();
        return;
    }
    const int n = ncomp();
    double q0 = std::fabs(pb - pd) > 1e-6 ? 1 - (p - pd) / (pb - pd) : 0.5;
    if (std::fabs(tb - td) > 1e-6) q0 = 1 - (t - td) / (tb - td);
    if (t > tm || !(q0 > 0 && q0 < 1)) {
        q = 0.97;
        dv = dm;
        for (int i = 1; i <= n; ++i) wk.xw[i] = (z[i] + wk.xw[i]) / 2;
    } else {
        q = q0;
    }
    // The zero-order estimate first; otherwise the trial compositions interpolate between the
    // feed and the incipient phases.
    bool sat0 = false;
    if (icomp == 0) {
        int ce = 0;
        std::string me = blankText();
        SAT0EST(t, p, z, x, y, ce, me);
        sat0 = !noAnswer(ce);
    }
    if (!sat0) TRIALXY(1, 0, q, z, wk.xw.data(), wk.yw.data(), x, y);
    int code = 0;
    TPFL2(t, p, z, dl, dv, x, y, q, code, wk.herr);
    if (code == 2) code = 0;
    if (noAnswer(code)) {
        if (sat0) q = (q0 + q) / 2;
        if (std::fabs(q - q0) < 1e-10 || q < 0.01 || q > 0.99) q = 0.5;
        TRIALXY(1, 0, q, z, wk.xw.data(), wk.yw.data(), x, y);
        TPFL2(t, p, z, dl, dv, x, y, q, code, wk.herr);
        if (code == 2) code = 0;
        if (noAnswer(code)) {
            double qq = 1 - q;
            if (qq < 0.01 || qq > 0.99) qq = 0.5;
            q = std::fabs(qq - 0.5) >= 0.1 ? qq : qq / 2;
            TRIALXY(1, 0, q, z, wk.xw.data(), wk.yw.data(), x, y);
            TPFL2(t, p, z, dl, dv, x, y, q, code, wk.herr);
            if (code == 2) code = 0;
        }
    }
    if (std::fabs(dl - dv) < 0.01 && m == 999) {
        errcode = code;
        record(kErrDensityNoConvergence);
        return;
    }
    if (!noAnswer(code)) {
        errcode = code;
        return;
    }
    const bool retry = code == 121 || (code == 226 && t / tm > 0.67 && !splinesOff);
    if (retry && !fromCheck) {
        singlePhase(side, dl, true);
        return;
    }
    d = dm;
    errcode = code;
    if (isblank(errmsg)) errmsg = wk.herr;
}

}  // namespace

std::string innerText(int code, const std::string& errmsg) {
    if (!isblank(errmsg)) return errmsg;
    const ErrStateArea& e = ERRSTATE;
    if (code == 0 || code != e.ierrnum) return blankText();
    const std::string v1 = fmtnum(e.errval1), v2 = fmtnum(e.errval2), v3 = fmtnum(e.errval3);
    std::string text = blankText();
    MSGTABLE(code, e.ierrint, e.herrname, e.herrextra, v1, v2, v3, text, e.nerrname, e.nerrextra,
             static_cast<int>(v1.size()), static_cast<int>(v2.size()), static_cast<int>(v3.size()));
    return fixlen(text);
}

void TPFLSH(double t, double p, const double* z, double& d, double& dl, double& dv, double* x, double* y, double& q,
            double& e, double& h, double& s, double& cv, double& cp, double& w, int& errcode, std::string& errmsg) {
    if (SATSTATE.FLSHNEST > 0) return;
    if (refuseInputs("TPFLSH", {{"P", p}}, z, errcode, errmsg)) {
        setNotSet(d, dl, dv, q, e, h, s, cv, cp, w);
        clearCompositions(x, y);
        return;
    }
    ++ERRSTATE.ierrdepth;
    clearErr(errcode, errmsg);
    Flash fl{t, p, z, d, dl, dv, x, y, q, errcode, errmsg};
    fl.run();
    // At a blend's estimated critical point the split and the single phase both pass their
    // tests, and which one the iteration ends on depends on where it starts: no answer there.
    if (errcode <= 0 && fl.icomp == 0 && fl.tc > 0 && fl.pc > 0 && std::fabs(t / fl.tc - 1) <= kAtCriticalPoint &&
        std::fabs(p / fl.pc - 1) <= kAtCriticalPoint)
        RECERR(kErrAtCriticalPoint, 0, kName, " ", fl.tc, fl.pc / 1000, 0, errcode, errmsg);

    if (errcode != 0 && isblank(errmsg)) errmsg = TPFLSHWK.herr;
    --ERRSTATE.ierrdepth;
    if (ERRSTATE.ierrdepth <= 0) FLSHCHK("TP", t, d, p, z, errcode, errmsg);
    if (std::fabs(q) >= 100) {
        const double tm = fl.tm, pm = fl.pm, dm = fl.dm, dc = fl.dc;
        if (p >= pm) {
            q = t >= tm ? kQualNone : (d < dc ? kQualVapour : kQualLiquid);
        } else if (t >= tm) {
            q = kQualVapour;
        } else if (d >= dm) {
            q = d < dc ? kQualVapour : kQualLiquid;
        } else {
            q = kQualVapour;
        }
    }
    double pp = p, qout = 0;
    MIX2PH(2, errcode, q, t, pp, d, dl, dv, z, x, y, qout, e, h, s, cv, cp, w);
    // Unusable inputs leave no phase densities, whatever the mixer filled in.
    if (errcode == 143) dl = dv = 0;
}

}  // namespace veltrix
