#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "veltrix.h"
#include "vxphase.h"

#include "core/composition.h"
#include "core/derivbuf.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/inputcheck.h"
#include "core/libstate.h"
#include "core/numutil.h"
#include "core/satstate.h"

#include "eos/aga8.h"
#include "eos/ardispatch.h"
#include "eos/idealgas.h"
#include "eos/phiderv.h"
#include "eos/pressure.h"
#include "eos/tdprops.h"

#include "critical/critp.h"

#include "limits/getinputs.h"
#include "limits/ranges.h"

#include "density/satguess.h"
#include "density/tprho.h"

#include "saturation/satcache.h"
#include "saturation/satmix.h"
#include "saturation/sattpwork.h"
#include "saturation/saturation.h"

namespace veltrix {

namespace satsys {

void fail151(Core& c) { RECERR(kErrNoConvergence, 0, "SATTP", " ", 0, 0, 0, c.errcode, c.errmsg); }

Order componentOrder(const double* z) {
    Order o;
    // By insertion, a tie after those before it: a stable sort of so few needs no buffer.
    for (int i = 1; i <= ncomp(); ++i) {
        if (!(z[i] > 0)) continue;
        int j = ++o.n;
        for (; j > 1 && z[o.c[j - 1]] < z[i]; --j) o.c[j] = o.c[j - 1];
        o.c[j] = i;
    }
    return o;
}

}  // namespace satsys

namespace {

using namespace satsys;

constexpr const char* kName = "SATTP";
constexpr int kPoor = kErrPoorEstimate;

// HOFTD's enthalpy of w at (t, d) over the residual orders held there: PEHSG's expressions term
// for term, the ideal part's one order they read asked alone (each order of a set has the value
// it has alone), so that both give the same bits.
double heldEnthalpy(double t, double d, const double* w, const double* held) {
    double h = 0;
    if (unusableState(t, d)) return h;
    SETRGAS(w);
    double a0[16];
    A0DERVSET({ordId(1, 0)}, t, d, w, a0);
    // The gas constant of w, as the held orders' set left it.
    const double r = FLUIDK.r;
    const double e = r * t * (a0[ordId(1, 0)] + held[ordId(1, 0)]);
    h = e + r * t * (1 + held[ordId(0, 1)]);
    return h;
}

// Each phase's HOFTD enthalpy at the answer: over the orders its polish held, else HOFTD's own.
void phaseEnthalpies(double t, double dl, double dv, const double* x, const double* y, const PhaseOrders& o, double& hl,
                     double& hv) {
    if (o.hl)
        hl = heldEnthalpy(t, dl, x, o.l);
    else
        HOFTD(t, dl, x, hl);
    if (o.hv)
        hv = heldEnthalpy(t, dv, y, o.v);
    else
        HOFTD(t, dv, y, hv);
}

// A start handed in (phases near the answer, densities given) is followed by the joint
// iteration; where it gives up, the full iteration starts again from the same start.
Iter iterate(SatEquations& eq, int kstart, int kst) {
    Core& c = eq.c;
    if (kst == 1 && kstart >= 1 && c.dl > c.dv && c.dv > 1e-100) {
        const int nc = ncomp();
        const double t = c.t, p = c.p, q = c.q, d = c.d, dl = c.dl, dv = c.dv;
        PerComp<double> x{}, y{};
        for (int i = 1; i <= nc; ++i) {
            x[i] = c.x[i];
            y[i] = c.y[i];
        }
        Iter out = Iter::Failed;
        if (jointIteration(eq, out)) return out;
        c.t = t;
        c.p = p;
        c.q = q;
        c.d = d;
        c.dl = dl;
        c.dv = dv;
        for (int i = 1; i <= nc; ++i) {
            c.x[i] = x[i];
            c.y[i] = y[i];
        }
    }
    return fullIteration(eq, kstart, kst);
}

// The answer of SATT, SATP or TPFLSH, and the plausibility checks of what they return.
void fallBack(Core& c) {
    SatstateArea& st = SATSTATE;
    if (c.k == 1 || c.k == 2) {
        st.satcore = 1;
        c.p = std::fabs(c.p);
        if (st.satnest <= 0) SATT(c.t, c.z, c.k, c.p, c.dl, c.dv, c.x, c.y, c.errcode, c.errmsg);
    } else if (c.k == 3 || c.k == 4) {
        st.satcore = 1;
        c.t = std::fabs(c.t);
        if (st.satnest <= 0) SATP(c.p, c.z, c.k - 2, c.t, c.dl, c.dv, c.x, c.y, c.errcode, c.errmsg);
    } else if (st.FLSHNEST <= 0) {
        st.satcore = 1;
        double e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0;
        TPFLSH(c.t, c.p, c.z, c.d, c.dl, c.dv, c.x, c.y, c.q, e, h, s, cv, cp, w, c.errcode, c.errmsg);
        st.satcore = 0;
    }
    if (c.k == 1 || c.k == 3) {
        c.q = 0;
        c.d = c.dl;
    } else if (c.k == 2 || c.k == 4) {
        c.q = 1;
        c.d = c.dv;
    }

    if (c.errcode <= 0) {
        if (MIXSEL.lppf[c.icomp] != 0) return;  // icomp 0 reads the (never set) slot 0
        const bool alike = std::fabs(c.dl - c.dv) < 0.1 && std::fabs(c.dl - c.dc) > 0.1;
        if (alike || c.dl + c.dv < c.dc) {
            c.errcode = kPoor;
            fail151(c);
        }
    } else if (c.errcode == 151 || c.errcode >= 700) {
        fail151(c);
    }
}

void solve(Core& c, int kstart) {
    const int n = ncomp();
    int kst = std::min(kstart, 1);
    // The critical pressure (an equation-of-state call at the estimated point, for a new
    // composition nearly every time) is read only as the start pressure of a point without one.
    CriticalPoint cpt;
    {
        int e = 0;
        std::string m = blankText();
        CRITPDEFER(c.z, cpt, e, m);
        c.tc = cpt.tc;
        c.dc = cpt.dc;
        c.pc = cpt.pcSet ? cpt.pc : 0;
    }
    if (kst == 0) {
        if (c.k == 1 || c.k == 2) c.p = c.pc = cpt.pressure();
        if (c.k == 3 || c.k == 4) c.t = 300;
    }
    SATSTATE.satcore = 0;
    if (c.k > 4) {
        RECERR(kErrWrongInput, 0, kName, "iFlash", 0, 0, 0, c.errcode, c.errmsg);
        return;
    }

    bool recorded = false;  // an error recorded here, to be left to the fall-back
    if (splinesFitted() == 1 && c.k >= 1 && kstart != 2) {
        double tm = 0, pm = 0, dm = 0;
        int et = 0, ep = 0;
        std::string m = blankText();
        MAXT(c.z, tm, pm, dm, et, m);
        double tx = 0, px = 0, dx = 0;
        MAXP(c.z, tx, px, dx, ep, m);
        if ((c.k == 1 || c.k == 2) && et == 0 && c.t > tm + 1 && MIXSEL.mixtyp <= 1) {
            RECERR(kErrTAboveCritical, 0, kName, " ", c.t, tm, 0, c.errcode, c.errmsg);
            recorded = true;
        } else if ((c.k == 3 || c.k == 4) && ep == 0 && c.p > px + 10 && MIXSEL.mixtyp <= 1) {
            RECERR(kErrPAboveCritical, 0, kName, " ", c.p / 1000, px / 1000, 0, c.errcode, c.errmsg);
            recorded = true;
        } else {
            // Start from the fitted phase boundary.
            for (int i = 1; i <= n; ++i) c.x[i] = c.y[i] = c.z[i];
            const int input = c.k <= 2 ? 1 : 2;
            double h = 0, s = 0;
            int e = 0;
            if (c.k == 1 || c.k == 3)
                SATGUESS(kphLiquid, input, 0, 0, c.x, c.t, c.p, c.dl, h, s, c.dv, c.y, e, m);
            else
                SATGUESS(kphVapour, input, 0, 0, c.y, c.t, c.p, c.dv, h, s, c.dl, c.x, e, m);
            if (c.k == 3 && splinePmaxFail() > 0 && c.dl <= c.dv) {
                RECERR(kErrTypeIIINoLiquid, 0, kName, " ", c.p / 1000, 0, 0, c.errcode, c.errmsg);
                recorded = true;
            }
            kst = 1;
        }
    }

    if (!recorded) {
        if (c.icomp > 0 || MIXSEL.kfammix == kFamPR || MIXSEL.kfammix == kFamPR3) {
            // Single components and the cubic mixing models are answered by the fall-back.
            if (!noAnswer(c.errcode)) c.errcode = kPoor;
            fallBack(c);
            return;
        }
        const Order o = componentOrder(c.z);
        Iter res = Iter::Failed;
        if (o.n >= 2) {
            SatPhases ph(c, o);
            SatEquations eq(c, o, ph);
            res = iterate(eq, kstart, kst);
            if (res == Iter::Converged && c.held != nullptr) *c.held = ph.checked;
        } else {
            fail151(c);
        }
        if (res == Iter::Converged) return;
    }
    if (SATSTATE.splnbusy != 0) {
        // The spline fit handles its own failures.
        fail151(c);
        return;
    }
    fallBack(c);
}


// SATTP; hfeed, where given, as the entry with it.
void sattp(double& t, double& p, const double* z, int iflash, int kstart, double& d, double& dl, double& dv, double* x,
           double* y, double& q, double* hfeed, int& errcode, std::string& errmsg) {
    ++ERRSTATE.ierrdepth;
    clearErr(errcode, errmsg);
    const long kabs = std::labs(static_cast<long>(iflash));
    Core c{t, p, z, static_cast<int>(std::min(kabs, 5L)), d, dl, dv, x, y, q, errcode, errmsg};
    c.icomp = PURECMP(z);
    PhaseOrders held;
    if (hfeed != nullptr) c.held = &held;

    int hit = 0;
    SATCACHE(1, c.icomp, c.k, t, p, d, dl, dv, q, x, y, z, 0, hit);
    if (hit == 0) solve(c, kstart);

    SATSTATE.satcore = 0;
    if (errcode == kPoor) fail151(c);
    SATCACHE(2, c.icomp, c.k, t, p, d, dl, dv, q, x, y, z, errcode, hit);
    --ERRSTATE.ierrdepth;
    if (ERRSTATE.ierrdepth <= 0) FLSHCHK("S6", t, d, p, z, errcode, errmsg);
    if (hfeed == nullptr || errcode > 0 || c.k < 1 || c.k > 4) return;
    // The phase of the feed's composition: the liquid of a bubble point, the vapour of a dew
    // point; its orders serve where it is the feed to the bit.
    const bool vapour = c.k == 2 || c.k == 4;
    const double* w = vapour ? y : x;
    bool feed = vapour ? held.hv : held.hl;
    for (int i = 1; feed && i <= ncomp(); ++i) feed = w[i] == z[i];
    const double dens = vapour ? dv : dl;
    if (feed)
        *hfeed = heldEnthalpy(t, dens, z, vapour ? held.v : held.l);
    else
        HOFTD(t, dens, z, *hfeed);
}

}  // namespace

void SATTP(double& t, double& p, const double* z, int iflash, int kstart, double& d, double& dl, double& dv, double* x,
           double* y, double& q, int& errcode, std::string& errmsg) {
    sattp(t, p, z, iflash, kstart, d, dl, dv, x, y, q, nullptr, errcode, errmsg);
}

void SATTP(double& t, double& p, const double* z, int iflash, int kstart, double& d, double& dl, double& dv, double* x,
           double* y, double& q, double& hfeed, int& errcode, std::string& errmsg) {
    sattp(t, p, z, iflash, kstart, d, dl, dv, x, y, q, &hfeed, errcode, errmsg);
}

namespace {

// What the kLever and kLeverH entries ask for: the kind and its target, as Core holds them.
struct LeverTarget {
    int k = kLever, kq = 0;
    double qv = 0, ht = 0, hspan = 0;
};

// The kLever and kLeverH entries' common part: the iteration on copies of the caller's start,
// which it takes only where the iteration settles (false: 226 is the caller's to record); held
// receives the orders the answer's checks read.
bool leverSplit(const LeverTarget& in, double p, const double* z, double& t, double& dl, double& dv, double* x,
                double* y, double& q, PhaseOrders& held) {
    const int n = ncomp();
    // Single components and the cubic mixing models have no joint iteration; nor has a call
    // nested in the core's own fall-backs or the spline fit.
    bool found = n >= 2 && PURECMP(z) == 0 && MIXSEL.kfammix != kFamPR && MIXSEL.kfammix != kFamPR3 &&
                 MIXSEL.mixtyp <= 1 && AGA8STATE.laga8 == 0 && SATSTATE.satnest == 0 && SATSTATE.satcore == 0 &&
                 SATSTATE.splnbusy == 0 && p > 0;
    // The iteration works on copies: where it gives up, the caller's start stays as it was.
    double tt = t, pp = p, d = 0, l = dl, v = dv, qq = q;
    PerComp<double> xs{}, ys{};
    for (int i = 1; i <= n; ++i) {
        xs[i] = x[i];
        ys[i] = y[i];
    }
    std::string msg = blankText();
    int code = 0;
    Core c{tt, pp, z, in.k, d, l, v, xs.data(), ys.data(), qq, code, msg};
    c.kq = in.kq;
    c.qv = in.qv;
    c.ht = in.ht;
    c.hspan = in.hspan;
    if (found) {
        CriticalPoint cpt;
        int e = 0;
        std::string m = blankText();
        CRITPDEFER(z, cpt, e, m);
        c.tc = cpt.tc;
        c.dc = cpt.dc;
        const Order o = componentOrder(z);
        SatPhases ph(c, o);
        SatEquations eq(c, o, ph);
        Iter res = Iter::Failed;
        found = o.n >= 2 && leverIteration(eq, res) && res == Iter::Converged && pp == p;
        if (found) held = ph.checked;
    }
    if (!found) return false;
    t = tt;
    dl = l;
    dv = v;
    q = qq;
    for (int i = 1; i <= n; ++i) {
        x[i] = xs[i];
        y[i] = ys[i];
    }
    return true;
}

// PQSPLIT and PHSPLIT: the inputs' checks, the split, and where hl and hv are asked for and
// the split is found, each phase's enthalpy at it (left as on entry otherwise).
void leverEntry(double p, const double* z, const LeverTarget& in, double& t, double& dl, double& dv, double* x,
                double* y, double& q, double* hl, double* hv, int& errcode, std::string& errmsg) {
    const bool enthalpy = in.k == kLeverH;
    const char* name = enthalpy ? "PHSPLIT" : "PQSPLIT";
    const bool refused =
        enthalpy ? refuseInputs(name, {{"P", p}, {"T", t, InputRule::Temperature}, {"h", in.ht}, {"span", in.hspan}}, z,
                                errcode, errmsg)
                 : refuseInputs(name, {{"P", p}, {"T", t, InputRule::Temperature}, {"q", in.qv}}, z, errcode, errmsg);
    if (refused) {
        setNotSet(t, dl, dv, q);
        for (double* h : {hl, hv})
            if (h != nullptr) *h = units::kNotSet;
        clearCompositions(x, y);
        return;
    }
    ++ERRSTATE.ierrdepth;
    clearErr(errcode, errmsg);
    PhaseOrders held;
    const bool usable = enthalpy ? in.hspan > 0 : in.kq == 1 || in.kq == 2;
    const bool found = usable && leverSplit(in, p, z, t, dl, dv, x, y, q, held);
    --ERRSTATE.ierrdepth;
    if (!found) {
        RECERR(kErrTwoPhaseNoConvergence, 0, name, " ", 0, 0, 0, errcode, errmsg);
        return;
    }
    if (ERRSTATE.ierrdepth <= 0) FLSHCHK(enthalpy ? "PH" : "PQ", t, dl, p, z, errcode, errmsg);
    if (hl != nullptr && hv != nullptr) phaseEnthalpies(t, dl, dv, x, y, held, *hl, *hv);
}

}  // namespace

void PQSPLIT(double p, const double* z, int kq, double qv, double& t, double& dl, double& dv, double* x, double* y,
             double& q, int& errcode, std::string& errmsg) {
    leverEntry(p, z, LeverTarget{kLever, kq, qv}, t, dl, dv, x, y, q, nullptr, nullptr, errcode, errmsg);
}

void PQSPLIT(double p, const double* z, int kq, double qv, double& t, double& dl, double& dv, double* x, double* y,
             double& q, double& hl, double& hv, int& errcode, std::string& errmsg) {
    leverEntry(p, z, LeverTarget{kLever, kq, qv}, t, dl, dv, x, y, q, &hl, &hv, errcode, errmsg);
}

void PHSPLIT(double p, const double* z, double h, double hspan, double& t, double& dl, double& dv, double* x, double* y,
             double& q, int& errcode, std::string& errmsg) {
    leverEntry(p, z, LeverTarget{kLeverH, 0, 0, h, hspan}, t, dl, dv, x, y, q, nullptr, nullptr, errcode, errmsg);
}

void PHSPLIT(double p, const double* z, double h, double hspan, double& t, double& dl, double& dv, double* x, double* y,
             double& q, double& hl, double& hv, int& errcode, std::string& errmsg) {
    leverEntry(p, z, LeverTarget{kLeverH, 0, 0, h, hspan}, t, dl, dv, x, y, q, &hl, &hv, errcode, errmsg);
}

}  // namespace veltrix
