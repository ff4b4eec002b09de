#include "flash/flshtpd.h"

#include <algorithm>
#include <cmath>

#include "vxphase.h"

#include "core/errcodes.h"
#include "core/errors.h"
#include "core/inputcheck.h"
#include "core/keptstate.h"
#include "core/libstate.h"
#include "core/satstate.h"

#include "eos/ardispatch.h"
#include "eos/pressure.h"

#include "critical/bounding.h"
#include "critical/critp.h"

#include "limits/getinputs.h"
#include "limits/ranges.h"

#include "density/satguess.h"

#include "saturation/ppf2ph.h"
#include "saturation/saturation.h"

#include "flash/densroot.h"
#include "flash/fl2any.h"
#include "flash/fl2td.h"
#include "flash/flashutil.h"
#include "flash/mix2ph.h"
#include "flash/tpflsh.h"

namespace veltrix {

namespace {

// Work data of TPDFLSH, overwritten on every call: incipient compositions of the bubble side
// (yb) and of the dew side (xd), and the message of the inner single-phase search.
struct TpdflshArea {
    PerComp<double> yb{}, xd{};
    std::string herr = blankText();
};
TpdflshArea TPDFLSHWK;

}  // namespace

void resetTpdflsh() { TPDFLSHWK = {}; }
const KeptState keptTpdflsh("TPDFLSHWK", resetTpdflsh);

namespace {

constexpr const char* kName = "TPDFLSH";

bool typeOnePresent() {
    for (int i = 1; i <= ncomp(); ++i)
        if (FLUIDK.ifluidid[i] == 1) return true;
    return false;
}

// Temperature of the single-phase state at (D, P). Along an isochore P rises with T wherever
// the equation is physical; a falling or flat P(T) marks the cold extrapolation, which is
// treated as "too cold". Newton steps, at most a fifth of T, stay inside the bracket that
// the signs of P(T) - P build up.
bool isochoreTemperature(double d, double p, const double* z, double& t) {
    double lo = 0, hi = 0;  // hi 0: no upper end yet
    for (int k = 1; k <= 100; ++k) {
        double pt = 0, dpdt = 0;
        PRESTD(t, d, z, pt);
        DPDTEMP(t, d, z, dpdt);
        const double f = pt - p;
        if (!std::isfinite(f) || !std::isfinite(dpdt)) return false;
        if (dpdt > 0 && std::fabs(f / dpdt) <= 1e-12 * t) return true;
        if (f < 0 || dpdt <= 0)
            lo = t;
        else
            hi = t;
        double tn = dpdt > 0 ? t - std::clamp(f / dpdt, -0.2 * t, 0.2 * t) : 1.2 * t;
        if (!(tn > lo && (hi == 0 || tn < hi))) tn = hi == 0 ? 1.2 * t : (lo + hi) / 2;
        if (hi > 0 && hi - lo <= 1e-13 * hi) return true;
        t = tn;
        if (t > 1e5) return false;
    }
    return false;
}

enum class Step { TwoPhase, Single, Completion, Finish };

struct TdpFlash {
    double& t;
    double& p;
    double& d;
    const double* z;
    int mode;
    double& dl;
    double& dv;
    double* x;
    double* y;
    double& q;
    int& errcode;
    std::string& errmsg;

    TpdflshArea& wk = TPDFLSHWK;
    int icomp = 0;
    bool ppf = false;
    bool fitted = false;
    double tc = 0;                     // critical temperature
    double tcb = 0, pcb = 0, dcb = 0;  // bounding point
    double t1 = 0, p1 = 0, t2 = 0, p2 = 0;
    int c0 = 0, id = 0, ib = 0;
    bool nearCrit = false;
    // A single-phase result that stands whatever the check says: the verdict of the mixture
    // two-phase flash.
    bool accepted = false;
    bool singleChecked = false;
    bool twoPhase = false;
    // The single-phase state at (T, D) failed the check at its own (T, P): a two-phase answer
    // is searched for it.
    bool unstable = false;

    const char* flshName() const { return mode == 1 ? "TDFLSH" : "PDFLSH"; }

    Step start();
    Step saturationTest(double margin);
    Step rigorous();
    Step twoPhaseStep();
    Step singleStep();
    bool stableAtOwnPressure();
    bool isobarSearch();
    void completion();
    void pseudoPureState();
    void run();
};

Step TdpFlash::start() {
    XYINIT(icomp, z, x, y);
    ppf = icomp > 0 && MIXSEL.lppf[icomp] != 0;
    fitted = splinesFitted() != 0;
    {
        int e = 0;
        std::string m = blankText();
        double pc = 0, dc = 0;
        CRITP(z, tc, pc, dc, e, m);
        CRITLKUP(icomp, z, tcb, pcb, dcb, e, m);
    }
    dl = dv = 0;
    q = kQualNone;
    errcode = 0;
    wk.herr = blankText();
    double r = 0;
    RMIXGAS(z, r);

    if (mode == 1) {
        if (!(t > 0) || d < 0) {
            p = 0;
            const bool byT = !(t > 0);
            RECERR(kErrInputNotPositive, namedInsert(byT ? t : d), kName,
                   namedValue(byT ? "T" : "D", byT ? t : d, byT ? "K" : "mol/L"), 0, 0, 0, errcode, errmsg);
            return Step::Finish;
        }
        p = r * t * d;
        if (d < 1e-10) return Step::Finish;
        if ((icomp > 0 && t > tcb) || (fitted && t >= tcb + 1)) return Step::Single;
        double est = 0;
        std::string m = blankText();
        CHECKSTATE(0, 0, t, d, z, est, c0, m);
        if (c0 > 700 && d < 2 * dcb && icomp == 0) return Step::TwoPhase;
        if (!fitted && c0 == 0 && t > tcb && !typeOnePresent()) return Step::Single;
        t1 = t2 = t;
        p1 = p2 = p;
        return saturationTest(0.01);
    }

    if (d <= 0 || p == 0) {
        t = 300;
        RECERR(kErrNotPositiveNoSolution, 0, kName, " ", p, 0, 0, errcode, errmsg);
        return Step::Finish;
    }
    if (p < 0) {
        t = 300;
        return Step::Single;
    }
    if (p < 1e-10) {
        t = 300;
        return Step::Completion;
    }
    if (d < 1e-10) {
        t = 300;
        return Step::Finish;
    }
    double t0 = (d < 1 && p < 1) ? p / (r * d) : 300;
    t0 = std::max(t0, 200.0);
    if (icomp > 0) t0 = std::max(t0, FLUIDK.tmeos[icomp]);
    t = (t0 > tcb && tcb > 50) ? std::trunc(tcb - 10) : t0;
    if (icomp > 0 && p > pcb) return Step::Single;
    if (fitted && p >= pcb + 10) return Step::Single;
    t1 = t2 = t;
    p1 = p2 = p;
    return saturationTest(0.02);
}

Step TdpFlash::saturationTest(double margin) {
    if (icomp == 0 && !fitted) return rigorous();
    const int input = mode == 1 ? 1 : 2;
    double h = 0, s = 0;
    int e1 = 0, e2 = 0;
    std::string m = blankText();
    SATGUESS(kphLiquid, input, 0, 0, z, t1, p1, dl, h, s, dv, wk.yb.data(), e1, m);
    if (icomp == 0 || ppf) {
        double di = 0;
        SATGUESS(kphVapour, input, 0, 0, z, t2, p2, dv, h, s, di, wk.xd.data(), e2, m);
    }
    if (!noAnswer(e1) && !noAnswer(e2)) {
        double dd = margin;
        if (ppf) dd = 0;
        if (fitted) dd = 0.05;
        const bool away = mode == 1 ? dd / 10 < (tcb - t) / tcb : dd < (pcb - p) / pcb;
        if (away && dl > 0 && dv > 0 && ((d - dl) / dl > dd || (dv - d) / dv > dd)) return Step::Single;
        if (ppf) {
            RECERR(kErrPseudoPureTwoPhase, 0, kName, " ", 0, 0, 0, errcode, errmsg);
            return Step::Finish;
        }
        if (icomp == 0 && away && dl > 0 && dv > 0 && (dl - d) / dl > dd && (d - dv) / dv > dd) return Step::TwoPhase;
    }
    return rigorous();
}

Step TdpFlash::rigorous() {
    double dd = 0, qq = 0;
    std::string m = blankText();
    const int keep = SATSTATE.satlinesw;
    SATSTATE.satlinesw = 1;
    SATTP(t2, p2, z, mode == 1 ? 2 : 4, 0, dd, dl, dv, wk.xd.data(), wk.yb.data(), qq, id, m);
    SATSTATE.satlinesw = keep;
    if (mode == 1)
        p = p2;
    else
        t = t2;
    bool missing = false;
    if (noAnswer(id)) {
        if (icomp > 0) {
            const std::string extra = innerText(id, m);
            RECERR(kErrDewNoConvergence, 0, flshName(), extra, 0, 0, 0, errcode, errmsg);
            return Step::Finish;
        }
        if (mode == 3 || t < tcb - 5) {
            p2 = 0;
            missing = true;
        }
    }
    if (d <= dv + 1e-12 && !missing) return Step::Single;
    if (icomp == 0) {
        PerComp<double> xs{};
        double dvb = 0;
        ib = 0;
        SATSTATE.satlinesw = 1;
        SATTP(t1, p1, z, mode == 1 ? 1 : 3, 0, dd, dl, dvb, xs.data(), wk.yb.data(), qq, ib, m);
        SATSTATE.satlinesw = keep;
        nearCrit = std::fabs(dl - dvb) < 0.05 * dl && id == 124 && ib == 0;
    }
    if (!noAnswer(ib)) return d >= dl - 1e-12 ? Step::Single : Step::TwoPhase;
    if (mode == 3 && p > pcb) return Step::Single;
    if (mode == 1 && t > tc && c0 == 0 && !typeOnePresent()) return Step::Single;
    return Step::TwoPhase;
}

Step TdpFlash::twoPhaseStep() {
    errcode = 0;
    q = 0.5;
    twoPhase = true;
    if (icomp > 0) return Step::Completion;
    double dlb = dl, dvd = dv, tt = t, pp = p;
    const int satgiven = (!fitted && (noAnswer(id) || noAnswer(ib))) ? 0 : 1;
    if (mode == 1) {
        TDFL2(t, d, z, pp, dl, dv, x, y, q, errcode, errmsg);
    } else {
        FL2DENS("DP", d, p, z, 1, satgiven, t1, t2, p1, p2, dlb, dvd, wk.yb.data(), wk.xd.data(), tt, pp, dl, dv, x, y,
                q, errcode, errmsg);
    }
    if (mode == 1 && noAnswer(errcode) && (unstable || errcode != kErrPoorEstimate) && isobarSearch())
        return Step::Completion;
    // Neither search found the split: the single-phase answer stands as before.
    if (unstable && noAnswer(errcode)) {
        accepted = true;
        return Step::Single;
    }
    if (errcode == kErrPoorEstimate || (noAnswer(errcode) && pp > 0.9 * pcb)) {
        accepted = true;
        return Step::Single;
    }
    if (mode == 1)
        p = pp;
    else
        t = tt;
    if (nearCrit && noAnswer(errcode)) errcode = 121;
    if (errcode == 121 && !singleChecked) {
        accepted = true;
        return Step::Single;
    }
    return Step::Completion;
}

Step TdpFlash::singleStep() {
    errcode = 0;
    twoPhase = false;
    singleChecked = true;
    if (mode == 1) {
        PRESTD(t, d, z, p);
    } else if (!isochoreTemperature(d, p, z, t)) {
        RECERR(p > pcb ? kErrSupercritDensityNoConvergence : kErrDensityNoConvergence, 0, flshName(), wk.herr, 0, 0, 0,
               errcode, errmsg);
        t = 300;
        return Step::Finish;
    }
    int c1 = 0;
    double est = 0;
    std::string m = blankText();
    CHECKSTATE(0, 0, t, d, z, est, c1, m);
    if (noAnswer(c1) && !accepted) return Step::TwoPhase;
    if (!unstable && !stableAtOwnPressure()) {
        unstable = true;
        return Step::TwoPhase;
    }
    if (t < tcb) QUALSAT(2, t, p, d, tcb, pcb, dcb, d, dl, dv, q);
    if (q > 0 && q < 1e-6) q = 0;
    if (q > 0.999999 && q < 1) q = 1;
    if (q > 0 && q < 1) q = kQualNone;
    return Step::Completion;
}

// Next to a blend's critical point the saturation tests can pass a density that lies inside
// the envelope (between the spinodals, where the isotherm has another root at the same
// pressure). The flash at the state's own T and P settles it: a stable single phase comes back
// there at the same density. Only checked near the critical point, where the tests are weak.
bool TdpFlash::stableAtOwnPressure() {
    if (mode != 1 || icomp > 0 || !(tc > 0) || std::fabs(t - tc) > 10) return true;
    double dc = dcb;
    if (!(dc > 0) || d < 0.4 * dc || d > 2.5 * dc || !(p > 0)) return true;
    double dtp = 0, dlt = 0, dvt = 0, qt = 0, e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0;
    PerComp<double> xt{}, yt{};
    int ec = 0;
    std::string em = blankText();
    TPFLSH(t, p, z, dtp, dlt, dvt, xt.data(), yt.data(), qt, e, h, s, cv, cp, w, ec, em);
    if (ec > 0) return true;
    return std::fabs(dtp - d) <= 1e-6 * d;
}

// The split at (T, D) by the pressure whose flash at T and P has the density D, where the
// two-phase iteration failed: the bulk density rises with P along the isotherm, in one phase
// and in two, so a bracket grown from a start pressure and bisection on ln P find it. False
// when no bracket is found or the state there is not two-phase.
bool TdpFlash::isobarSearch() {
    double dl2 = 0, dv2 = 0, q2 = 0, e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0;
    PerComp<double> x2{}, y2{};
    auto density = [&](double pp, double& dd) {
        int ec = 0;
        std::string em = blankText();
        TPFLSH(t, pp, z, dd, dl2, dv2, x2.data(), y2.data(), q2, e, h, s, cv, cp, w, ec, em);
        return ec <= 0 && dd > 0;
    };
    // From the single-phase pressure at the density, else from the bubble point at T.
    double pstart = 0;
    PRESTD(t, d, z, pstart);
    if (!unstable || !(pstart > 0)) {
        double dls = 0, dvs = 0;
        PerComp<double> xs{}, ys{};
        int ec = 0;
        std::string em = blankText();
        SATT(t, z, kphLiquid, pstart, dls, dvs, xs.data(), ys.data(), ec, em);
        if (noAnswer(ec) || !(pstart > 0)) return false;
    }
    double lo = pstart, hi = pstart, dlo = 0, dhi = 0;
    if (!density(pstart, dlo)) return false;
    dhi = dlo;
    const double f = dlo < d ? 1.002 : 1 / 1.002;
    for (int k = 0; k < 60 && (dlo < d) == (dhi < d); ++k) {
        lo = hi;
        dlo = dhi;
        hi *= f;
        if (!density(hi, dhi)) return false;
    }
    if ((dlo < d) == (dhi < d)) return false;
    // Next to an azeotrope the whole split lies within a few parts in 1e8 of P. Each step is
    // a flash next to the critical point: false position on ln P (Illinois, every third step
    // a bisection, so the bracket closes where the density jumps) reaches the narrow bracket
    // in a handful of flashes where halving alone takes some fifty.
    double glo = dlo - d, ghi = dhi - d;
    int side = 0;
    for (int k = 0; k < 90 && std::fabs(hi - lo) > 1e-15 * hi; ++k) {
        const double llo = std::log(lo), lhi = std::log(hi);
        double mid = std::exp(llo - glo * (lhi - llo) / (ghi - glo));
        if (k % 3 == 2 || !(mid > std::min(lo, hi) && mid < std::max(lo, hi))) mid = std::sqrt(lo * hi);
        double dm = 0;
        if (!density(mid, dm)) return false;
        if ((dm < d) == (dlo < d)) {
            lo = mid;
            dlo = dm;
            glo = dm - d;
            if (side == -1) ghi *= 0.5;
            side = -1;
        } else {
            hi = mid;
            dhi = dm;
            ghi = dm - d;
            if (side == 1) glo *= 0.5;
            side = 1;
        }
    }
    double dd = 0;
    const double pp = std::sqrt(lo * hi);
    if (!density(pp, dd)) return false;
    clearErr(errcode, errmsg);
    if (std::fabs(dd - d) > 1e-6 * d && std::fabs(hi - lo) <= 1e-13 * hi && dhi > d && dlo < d) {
        // The density jumps from vapour to liquid within the bracket: an azeotrope at this T,
        // where both phases have the bulk composition and the split lies at one pressure.
        p = pp;
        dl = dhi;
        dv = dlo;
        q = (1 / d - 1 / dl) / (1 / dv - 1 / dl);
        for (int i = 1; i <= ncomp(); ++i) x[i] = y[i] = z[i];
        return true;
    }
    if (std::fabs(dd - d) > 1e-6 * d || !(q2 > 0 && q2 < 1)) {
        errcode = 226;
        return false;
    }
    p = pp;
    dl = dl2;
    dv = dv2;
    q = q2;
    for (int i = 1; i <= ncomp(); ++i) {
        x[i] = x2[i];
        y[i] = y2[i];
    }
    return true;
}

// Only a two-phase state of a pure fluid takes its quality from the saturated densities here;
// a single-phase quality was settled by its own rules.
void TdpFlash::completion() {
    if (icomp > 0 && twoPhase) QUALSAT(2, t, p, d, tcb, pcb, dcb, d, dl, dv, q);
    if (ppf && twoPhase) pseudoPureState();
    if (errcode != 0 && isblank(errmsg)) errmsg = wk.herr;
}

// The quality of a pseudo-pure fluid follows the pressure between its bubble (p1) and dew
// (p2) pressures; at given P the temperature is settled on its two lines, its quality by the
// given density.
void TdpFlash::pseudoPureState() {
    if (!(std::fabs(p1 - p2) > 1e-12)) return;
    q = 1 - (p - p2) / (p1 - p2);
    if (mode == 3 && q > 0 && q < 1) {
        t = (1 - q) * t1 + q * t2;
        PP2PHASE(t, p, q, d, kInD, dl, dv);
    }
}

void TdpFlash::run() {
    Step s = start();
    for (int guard = 0; guard < 8; ++guard) {
        switch (s) {
        case Step::TwoPhase: s = twoPhaseStep(); break;
        case Step::Single: s = singleStep(); break;
        case Step::Completion: completion(); return;
        case Step::Finish: return;
        }
    }
}

// A mixture at given pressure and density: the state found must have that pressure at its
// temperature and density. Where the iteration failed or ended elsewhere (its start lies far
// off above the bounding pressure, and next to the boundary), the temperature is searched at
// the density from a bracket grown from the ideal-gas temperature: the pressure rises with the
// temperature along an isochore, in one phase and in two. An error when none is found.
void pressureAtDensity(TdpFlash& fl) {
    const double p = fl.p, d = fl.d;
    if (fl.errcode <= 0 && fl.t > 0 && DensityRoot(d, p, kInP, fl.z).holdsAt(fl.t)) return;
    double tmin = 0, tmax = 0, dmax = 0, pmax = 0;
    MODLIMS("EOS", fl.z, tmin, tmax, dmax, pmax);
    const double r = FLUIDK.r > 0 ? FLUIDK.r : kRDefault;
    const double start = std::clamp(p / (r * d), tmin, tmax);
    DensityRoot root(d, p, kInP, fl.z);
    if (!root.solve(start, tmin, 1.5 * tmax)) {
        if (fl.errcode <= 0) {
            double pEnd = 0;
            PRESTD(fl.t, d, fl.z, pEnd);
            RECERR(kErrNoStateAtDensity, 0, "PDFLSH", "P", p, pEnd, 0, fl.errcode, fl.errmsg);
        }
        return;
    }
    clearErr(fl.errcode, fl.errmsg);
    fl.t = root.t;
    fl.dl = root.dl;
    fl.dv = root.dv;
    fl.q = root.q;
    for (int i = 1; i <= ncomp(); ++i) {
        fl.x[i] = root.x[i];
        fl.y[i] = root.y[i];
    }
}

}  // namespace

void TPDFLSH(double& t, double& p, double& d, const double* z, int mode, double& dl, double& dv, double* x, double* y,
             double& q, double& e, double& h, double& s, double& cv, double& cp, double& w, int& errcode,
             std::string& errmsg) {
    if (mode == 2) {
        TPFLSH(t, p, z, d, dl, dv, x, y, q, e, h, s, cv, cp, w, errcode, errmsg);
        return;
    }
    ++ERRSTATE.ierrdepth;
    clearErr(errcode, errmsg);
    TdpFlash fl{t, p, d, z, mode, dl, dv, x, y, q, errcode, errmsg};
    if (mode == 1 || mode == 3) {
        fl.run();
        if (mode == 3 && fl.icomp == 0 && d > 0) pressureAtDensity(fl);
    } else {
        q = kQualNone;
        RECERR(kErrWrongInput, 0, kName, "mode", 0, 0, 0, errcode, errmsg);
    }
    --ERRSTATE.ierrdepth;
    if (ERRSTATE.ierrdepth <= 0) FLSHCHK(mode == 1 ? "TD" : "PD", t, d, p, z, errcode, errmsg);
    PHASEFLG(t, p, d, fl.tcb, fl.pcb, fl.dcb, q);
    double qout = 0;
    MIX2PH(2, errcode, q, t, p, d, dl, dv, z, x, y, qout, e, h, s, cv, cp, w);
}

void TDFLSH(double t, double d, const double* z, double& p, double& dl, double& dv, double* x, double* y, double& q,
            double& e, double& h, double& s, double& cv, double& cp, double& w, int& errcode, std::string& errmsg) {
    if (refuseInputs("TDFLSH", {{"T", t}, {"D", d}}, z, errcode, errmsg)) {
        setNotSet(p, dl, dv, q, e, h, s, cv, cp, w);
        clearCompositions(x, y);
        return;
    }
    double tt = t, dd = d;
    TPDFLSH(tt, p, dd, z, 1, dl, dv, x, y, q, e, h, s, cv, cp, w, errcode, errmsg);
}

void PDFLSH(double p, double d, const double* z, double& t, double& dl, double& dv, double* x, double* y, double& q,
            double& e, double& h, double& s, double& cv, double& cp, double& w, int& errcode, std::string& errmsg) {
    if (refuseInputs("PDFLSH", {{"P", p}, {"D", d}}, z, errcode, errmsg)) {
        setNotSet(t, dl, dv, q, e, h, s, cv, cp, w);
        clearCompositions(x, y);
        return;
    }
    double pp = p, dd = d;
    TPDFLSH(t, pp, dd, z, 3, dl, dv, x, y, q, e, h, s, cv, cp, w, errcode, errmsg);
}

}  // namespace veltrix
