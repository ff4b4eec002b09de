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
#include "saturation/saturation.h"

namespace veltrix {

namespace {

constexpr const char* kName = "SATTP";
constexpr int kPoor = kErrPoorEstimate;
// The Newton system is held in a fixed array of this leading dimension.
constexpr int kLd = 50;
// The split at P and a given vapour quality, T an unknown (PQSPLIT's kind; never an iflash).
constexpr int kLever = 6;
// The split at P and a given bulk enthalpy, T and the quality unknowns (PHSPLIT's kind).
constexpr int kLeverH = 7;


// The residual orders (kCheckMixIds) the answer's checks read at the liquid's state (T, Dl, x)
// and the vapour's (T, Dv, y), where the density polish formed them there.
struct PhaseOrders {
    double l[16] = {}, v[16] = {};
    bool hl = false, hv = false;
};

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

struct Core {
    double& t;
    double& p;
    const double* z;
    int k;
    double& d;
    double& dl;
    double& dv;
    double* x;
    double* y;
    double& q;
    int& errcode;
    std::string& errmsg;
    int icomp = 0;
    double tc = 0, pc = 0, dc = 0;
    // kLever: the quality given, molar (kq 1) or mass (kq 2).
    int kq = 0;
    double qv = 0;
    // kLeverH: the bulk enthalpy given and the span its row is scaled by.
    double ht = 0, hspan = 0;
    // Where given, receives the orders of the answer's checks.
    PhaseOrders* held = nullptr;
};

void fail151(Core& c) { RECERR(kErrNoConvergence, 0, kName, " ", 0, 0, 0, c.errcode, c.errmsg); }

// Components by decreasing overall fraction (ties in slot order). Only the present ones
// carry unknowns: an absent component's fugacity row and column would be identically zero
// and leave the Newton system singular. The last entry is the dependent component.
struct Order {
    int n = 0;
    std::array<int, kMaxComp + 1> c{};
};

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

// What the iteration needs of one phase, in component order (1..n).
struct PhaseDerivs {
    std::array<double, kMaxComp + 1> lnf{}, dt{}, dp{};
    std::array<std::array<double, kMaxComp + 1>, kMaxComp + 1> m{};
    // Difference-derivative path only: d ln f / dD at fixed T and x, d ln f / dT at fixed D
    // and x, and the pressure derivatives at the phase's state.
    std::array<double, kMaxComp + 1> byDens{}, byTemp{};
    double dpdd = 0, dpdt = 0;
};

// Row a, column b: d ln f(c_a) / d w(c_b) with w(c_n) = 1 - the others, at fixed T and P.
void copyPhase(const Order& o, const double* w, bool vapour, PhaseDerivs& ph) {
    const int n = o.n, cn = o.c[n];
    const bool lastPresent = vapour ? w[cn] > 1e-50 : w[cn] > 0;
    for (int a = 1; a <= n; ++a) {
        const int ca = o.c[a];
        ph.lnf[a] = DERIVBUFMORE.xlnfi[ca];
        ph.dt[a] = DERIVBUF.dphidt[ca];
        ph.dp[a] = DERIVBUF.dphidp[ca];
        for (int b = 1; b <= n; ++b) {
            double v = DERIVBUF.dphidxj[o.c[b]][ca] - DERIVBUFMORE.dlnphiidxj[cn][ca];
            if (a == n && lastPresent) v -= 1 / w[cn];
            ph.m[a][b] = v;
        }
    }
}

// The outcome of the Newton iteration: a state, or a failure (error 151 recorded).
enum class Iter { Converged, Failed };

class Newton {
public:
    Newton(Core& c, const Order& o)
        : c_(c), o_(o), n_(o.n), m_(c.k == 0         ? 2 * o.n - 2
                                    : c.k == kLeverH ? o.n + 1
                                                     : o.n) {}
    Iter run(int kstart, int kst);
    // The kLever or kLeverH iteration from the start in c (T, densities and phases near the
    // answer, for kLeverH the quality too); false where it gives up, the state in c then not
    // to be used.
    bool runLever(Iter& out);
    // The orders finalChecks was last given at the answer's phases.
    const PhaseOrders& held() const { return held_; }

private:
    Iter runFull(int kstart, int kst);
    bool runJoint(Iter& out);
    bool jointPhase(bool vapour);
    bool confirmPhase(bool vapour);
    bool settleJoint(Iter& out);
    // The orders each density polish formed for CHECKSTATE, and whether it formed them.
    struct Polished {
        double al[16], av[16];
        bool hl = false, hv = false;
    };
    bool polishJoint(Polished& h);
    double residual(std::array<double, kLd>& rhs) const;
    bool newtonStep(std::array<double, kLd>& rhs, std::array<double, kLd + 1>& d, double& s);
    void startBubbleDew(bool restart);
    void startSplit();
    bool vapourDensity();
    bool numericBase(const double* w, double dens, PhaseDerivs& ph);
    bool numericDerivs(const double* w, double dens, int phase, PhaseDerivs& ph);
    bool liquidDensity();
    bool polishDensity(const double* w, double& dens, bool evaluated = false, double* held = nullptr,
                       bool* formed = nullptr) const;
    Iter finalChecks(int code, const double* heldL = nullptr, const double* heldV = nullptr);
    bool applyStep(std::array<double, kLd + 1>& d);
    bool lever(const double* u, double* o, double& b, double& q) const;
    void leverJacobian(double* jac) const;
    bool leverStep(std::array<double, kLd + 1>& d);

    Core& c_;
    const Order& o_;
    const int n_, m_;
    int fl_ = 0, fv_ = 0;  // density start flags
    // The mixing rule gives no composition derivatives (code 191): difference derivatives,
    // and no further asking.
    bool numV_ = false, numL_ = false;
    double dlw_ = 0, dvw_ = 0;
    PhaseDerivs vap_, liq_;
    // The joint iteration's phase at the density it was evaluated at: its own pressure, the
    // pressure's derivatives, n dD/dn_i at fixed T and P; for kLeverH its molar enthalpy and
    // heat capacity at fixed P.
    struct Evaluated {
        double p = 0, dpdd = 0, dpdt = 0, h = 0, cp = 0;
        PerComp<double> dddn{};
    };
    Evaluated jv_, jl_;
    // kLever: whether the vapour carries the unknowns (else the liquid), the feed's molar mass.
    bool vapU_ = false;
    double mz_ = 0;
    PhaseOrders held_;
    std::string scratch_ = blankText();
};

void Newton::startBubbleDew(bool restart) {
    const int k = c_.k;
    c_.dl = c_.dv = c_.dc;
    if (k >= 3) c_.t = 300;
    int e = 0;
    KSATEST(k, c_.t, c_.p, c_.z, c_.x, c_.y, e, scratch_);
    if (!restart) return;
    // A diverged first attempt: push the incipient phase away from the feed.
    double* w = (k == 2 || k == 4) ? c_.x : c_.y;
    double big = 0;
    for (int a = 1; a <= n_; ++a) big = std::max(big, w[o_.c[a]]);
    for (int a = 1; a <= n_; ++a) {
        double& v = w[o_.c[a]];
        if (v > 0.99 * big) v = (k == 2 || k == 4) ? 10 * v : v + 0.9 * (1 - v);
    }
    double sum = 0;
    for (int a = 1; a <= n_; ++a) sum += w[o_.c[a]];
    for (int a = 1; a <= n_; ++a) w[o_.c[a]] /= NZONE(sum);
}

void Newton::startSplit() {
    const int nc = ncomp();
    const double* z = c_.z;
    double* x = c_.x;
    double* y = c_.y;
    c_.dl = c_.dv = c_.dc;
    c_.errmsg = blankText();
    c_.errcode = 0;
    int e = 0;
    double t = c_.t, p1 = c_.p, p2 = c_.p, t1 = 300, t2 = 300, p = c_.p;
    KSATEST(1, t, p1, z, x, y, e, scratch_);
    t = c_.t;
    KSATEST(2, t, p2, z, x, y, e, scratch_);
    KSATEST(3, t1, p, z, x, y, e, scratch_);
    p = c_.p;
    KSATESTD(4, t2, p, z, x, y, e, scratch_);
    for (int i = 1; i <= nc; ++i) x[i] = y[i] = z[i];
    const double T = c_.t, P = c_.p;
    if ((T - t1) * (T - t2) > 0 || (P - p2) * (P - p1) > 0) {
        // Outside the estimated two-phase region: the iteration starts from z itself.
        RECERR(kErrNoSolution, 0, "SAT0EST", " ", 0, 0, 0, c_.errcode, c_.errmsg);
        return;
    }
    PerComp<double> w{};
    auto resid = [&](double b) {
        double f = 0;
        KVALEST(4, T, P, b, z, f, w.data(), e, scratch_);
        return f;
    };
    double hi = 0.999999999, lo = 0, fhi = resid(hi), b = 0.5;
    for (int r = 1; r <= 5; ++r) {
        const double fb = resid(b);
        if (fhi * fb > 0) {
            hi = b;
            fhi = fb;
            if (r == 1) lo = 0;
        } else {
            lo = b;
        }
        b = (lo + hi) / 2;
    }
    double f = resid(b);
    bool done = false;
    for (int it = 1; it <= 100 && !done; ++it) {
        const double bold = b;
        double dummy = 0;
        KVALEST(-1, T, P, b, z, dummy, w.data(), e, scratch_);
        double fp = 0;
        for (int i = 1; i <= nc; ++i) {
            const double ki = w[i] / P;
            const double dv = b * ki + 1 - b;
            if (dv != 0) fp += z[i] * (ki - 1) / (dv * dv);
        }
        if (NONZERO(fp)) b = bold - f / fp;
        if (b > 1) b = (bold + 1) / 2;
        f = resid(b);
        done = std::fabs(f) < 1e-8 && 100 * std::fabs(bold - b) / bold < 1;
    }
    if (!done) c_.errcode = kPoor;  // the iteration clears it
    double dummy = 0;
    KVALEST(6, T, P, b, z, dummy, x, e, scratch_);
    for (int i = 1; i <= nc; ++i) y[i] = (z[i] - (1 - b) * x[i]) / b;
    auto repair = [&](double* v) {
        bool bad = false;
        for (int i = 1; i <= nc; ++i)
            if (z[i] > 0 && ((v[i] != 0 && v[i] < 1e-50) || v[i] > 1)) bad = true;
        if (!bad) return;
        double s = 0;
        for (int i = 1; i <= nc; ++i) s += std::fabs(v[i]);
        for (int i = 1; i <= nc; ++i) v[i] = std::fabs(v[i]) / NZONE(s);
    };
    repair(y);
    repair(x);
}

// The difference-derivative path, for a mixing rule whose reducing functions give no
// composition derivatives (code 191 of the full derivative set). First ln(w_i phi_i) of the
// phase with its exact density and temperature derivatives (all the convergence test needs),
// then, for a step, the derivatives at fixed T and P: those in composition by central
// differences at the phase's own density, carried to fixed pressure through the pressure
// derivatives, (d/dw)_P = (d/dw)_D - (dP/dw)_D / (dP/dD) (d/dD); no density solve per
// perturbed state.
bool Newton::numericBase(const double* w, double dens, PhaseDerivs& ph) {
    const int n = n_;
    const bool byT = c_.k == 3 || c_.k == 4;
    PerComp<double> lnf{}, dd{}, dt{};
    mixLnFugacity(c_.t, dens, w, lnf.data(), dd.data(), byT ? dt.data() : nullptr);
    const double lnp = std::log(c_.p);
    for (int a = 1; a <= n; ++a) {
        const int ca = o_.c[a];
        ph.lnf[a] = lnf[ca] - lnp;
        ph.byDens[a] = dd[ca];
        ph.byTemp[a] = dt[ca];
    }
    DPDRHO(c_.t, dens, w, ph.dpdd);
    if (!(ph.dpdd > 0) || !std::isfinite(ph.dpdd)) return false;  // no root of its own here
    if (byT) DPDTEMP(c_.t, dens, w, ph.dpdt);
    return true;
}

bool Newton::numericDerivs(const double* w, double dens, int phase, PhaseDerivs& ph) {
    const int n = n_, cn = o_.c[n], nc = ncomp();
    // The phase whose composition is given (the liquid of a bubble point, the vapour of a dew
    // point) enters the system through its pressure or temperature derivative only.
    const bool given = ((c_.k == 1 || c_.k == 3) && phase == 1) || ((c_.k == 2 || c_.k == 4) && phase == 2);
    PerComp<double> wp{}, wm{}, lp{}, lm{};
    for (int b = 1; b < n && !given; ++b) {
        const int cb = o_.c[b];
        const double h = std::min({1e-5, 0.5 * w[cb], 0.5 * w[cn]});
        if (!(h > 0)) return false;
        for (int i = 1; i <= nc; ++i) wp[i] = wm[i] = w[i];
        wp[cb] += h;
        wp[cn] -= h;
        wm[cb] -= h;
        wm[cn] += h;
        double pp = 0, pm = 0;
        mixLnFugacity(c_.t, dens, wp.data(), lp.data(), nullptr, nullptr, &pp);
        mixLnFugacity(c_.t, dens, wm.data(), lm.data(), nullptr, nullptr, &pm);
        const double ddens = -(pp - pm) / (2 * h) / ph.dpdd;
        for (int a = 1; a <= n; ++a) {
            const int ca = o_.c[a];
            ph.m[a][b] = (lp[ca] - lm[ca]) / (2 * h) + ph.byDens[a] * ddens;
        }
    }
    if (c_.k == 1 || c_.k == 2) {
        for (int a = 1; a <= n; ++a) ph.dp[a] = ph.byDens[a] / ph.dpdd - 1 / c_.p;
    } else if (c_.k == 3 || c_.k == 4) {
        const double ddens = -ph.dpdt / ph.dpdd;
        for (int a = 1; a <= n; ++a) ph.dt[a] = ph.byTemp[a] + ph.byDens[a] * ddens;
    }
    return true;
}

// The vapour density at (T, P, y). A failure moves the state away from the two-phase region
// and retries; the last resort is the liquid-like root.
bool Newton::vapourDensity() {
    int e = 0;
    TPRHO(c_.t, c_.p, c_.y, kphVapour, fv_, dvw_, e, scratch_);
    if (e <= 0) return true;
    const double t0 = c_.t, p0 = c_.p;
    for (int a = 1; a <= 5; ++a) {
        const int moves = static_cast<int>(0.5 * a - 0.1) + 1;
        for (int j = 0; j < moves; ++j) {
            if (c_.k == 1 || c_.k == 2) c_.p /= 1.2;
            if (c_.k == 3 || c_.k == 4) c_.t += 2;
        }
        TPRHO(c_.t, c_.p, c_.y, kphVapour, fv_, dvw_, e, scratch_);
        if (a == 3) fv_ = 0;
        if (e <= 0 && dvw_ <= dlw_) return true;
    }
    if (e <= 0) return true;
    c_.t = t0;
    c_.p = p0;
    TPRHO(c_.t, c_.p, c_.y, kphLiquid, 0, dvw_, e, scratch_);
    return e <= 0;
}

bool Newton::liquidDensity() {
    int e = 0;
    TPRHO(c_.t, c_.p, c_.x, kphLiquid, fl_, dlw_, e, scratch_);
    if (e <= 0 && dlw_ < c_.dc / 10) TPRHO(c_.t, c_.p, c_.x, kphLiquid, 0, dlw_, e, scratch_);
    if (e <= 0) return true;
    const double t0 = c_.t, p0 = c_.p;
    for (int a = 1; a <= 10; ++a) {
        const int moves = static_cast<int>(0.5 * a - 0.1) + 1;
        for (int j = 0; j < moves; ++j) {
            if (c_.k == 1 || c_.k == 2) c_.p *= 1.2;
            if (c_.k == 3 || c_.k == 4) c_.t -= 2;
        }
        TPRHO(c_.t, c_.p, c_.x, kphLiquid, fl_, dlw_, e, scratch_);
        if (a == 3) fl_ = 0;
        if (e <= 0 && dvw_ <= dlw_) return true;
    }
    if (e <= 0) return true;
    c_.t = t0;
    c_.p = p0;
    TPRHO(c_.t, c_.p, c_.x, kphVapour, 0, dlw_, e, scratch_);
    return e <= 0;
}

// PRESTD and DPDRHO at one state, each as they form it, from one evaluation of the orders ids
// (the two they read among them) into a.
void pressureAndSlope(double t, double d, const double* w, OrderIds ids, double* a, double& p, double& dpdd) {
    if (unusableState(t, d)) {
        p = dpdd = 0;
        return;
    }
    double tred = 0, dred = 0;
    REDPAR(w, tred, dred);
    ARDERVSET(ids, tred / t, d / dred, w, a);
    p = d * FLUIDK.r * t * (1 + a[ordId(0, 1)]);
    dpdd = FLUIDK.r * t * (1 + 2 * a[ordId(0, 1)] + a[ordId(0, 2)]);
}

constexpr int kPressureIds[] = {ordId(0, 1), ordId(0, 2)};

// Newton steps in D on P(T, D, w) = P from a density already close to the root; false (dens
// unchanged) unless they settle within three steps on the stable side of the isotherm. With
// evaluated, the answer is the last density evaluated (its step below 1e-13 of it), so that the
// checks and properties of the state that follow find it held. held (with evaluated): where a
// multi-fluid mixture of Helmholtz equations is asked, each evaluation forms the orders of
// CHECKSTATE too, and *formed says whether held has them at the answer.
bool Newton::polishDensity(const double* w, double& dens, bool evaluated, double* held, bool* formed) const {
    // Only the set whose side effects CHECKSTATE's held orders repeat (the gas constant of w).
    bool setWide = held != nullptr && evaluated && PURECMP(w) == 0 && MIXSEL.kfammix == kFamHMX;
    const int nc = ncomp();
    for (int i = 1; setWide && i <= nc; ++i) setWide = !(w[i] > 1e-12) || MIXSEL.kfamk[i] == kFamFEQ;
    if (formed != nullptr) *formed = false;
    double dn = dens;
    for (int i = 0; i < 3; ++i) {
        double p = 0, dpdd = 0;
        // The wider set gives each order the value it has alone.
        double own[16];
        if (setWide)
            pressureAndSlope(c_.t, dn, w, OrderIds(kCheckMixIds), held, p, dpdd);
        else
            pressureAndSlope(c_.t, dn, w, OrderIds(kPressureIds), own, p, dpdd);
        if (!(dpdd > 0) || !std::isfinite(p)) return false;
        const double step = (p - c_.p) / dpdd;
        if (!(std::fabs(step) < 1e-6 * dn)) return false;  // not close: leave it to the solver
        if (evaluated && std::fabs(step) <= 1e-13 * dn) {
            dens = dn;
            if (formed != nullptr) *formed = setWide;
            return true;
        }
        dn -= step;
        if (std::fabs(step) <= 1e-13 * dn) {
            dens = dn;
            return true;
        }
    }
    return false;
}

// The iteration's result, or the failure that a callee's positive code means.
Iter Newton::finalChecks(int code, const double* heldL, const double* heldV) {
    held_.hl = heldL != nullptr;
    held_.hv = heldV != nullptr;
    for (int id : kCheckMixIds) {
        if (held_.hl) held_.l[id] = heldL[id];
        if (held_.hv) held_.v[id] = heldV[id];
    }
    c_.dl = dlw_;
    c_.dv = dvw_;
    switch (c_.k) {
    case 1:
    case 3:
        c_.q = 0;
        c_.d = c_.dl;
        break;
    case 2:
    case 4:
        c_.q = 1;
        c_.d = c_.dv;
        break;
    default:
        if (c_.dl > 0 && c_.dv > 0) c_.d = 1 / ((1 - c_.q) / c_.dl + c_.q / c_.dv);
        break;
    }
    if (code <= 0) {
        if (c_.dv <= 0 || c_.dl <= 0 || c_.p <= 0) code = 151;
        const double gap = std::fabs(c_.dl - c_.dv), off = std::fabs(c_.dl - c_.dc);
        if (c_.p >= 20000 ? (gap < 1e-6 && off > 0.1) : (gap < 0.1 && off > 0.1)) code = 151;
    }
    if (code <= 0) {
        double est = 0;
        int e1 = 0, e2 = 0;
        CHECKSTATE(0, 0, c_.t, c_.dl, c_.x, heldL, est, e1, scratch_);
        CHECKSTATE(0, 0, c_.t, c_.dv, c_.y, heldV, est, e2, scratch_);
        if (e1 > 0 || e2 > 0) code = 151;
    }
    if (code > 0) {
        c_.errcode = 0;
        fail151(c_);
        return Iter::Failed;
    }
    c_.errcode = 0;
    c_.errmsg = blankText();
    return Iter::Converged;
}

// Applies the Newton step d (1..m), halving it until every new fraction is admissible.
// false: the step shrank below 1e-10 without becoming admissible.
bool Newton::applyStep(std::array<double, kLd + 1>& d) {
    const int k = c_.k, n = n_, cn = o_.c[n];
    const double* z = c_.z;
    auto largest = [&] {
        double s = 0;
        for (int i = 1; i <= m_; ++i) s = std::max(s, std::fabs(d[i]));
        return s;
    };
    PerComp<double> xn{}, yn{};
    for (;;) {
        for (int i = 1; i <= ncomp(); ++i) {
            xn[i] = c_.x[i];
            yn[i] = c_.y[i];
        }
        double xbig = 0, xsmall = 0, ybig = 0, ysmall = 0;
        for (int j = 1; j < n; ++j) {
            const int cj = o_.c[j];
            yn[cj] = c_.y[cj] + d[j];
            xn[cj] = c_.x[cj] + (k == 0 ? d[n - 1 + j] : d[j]);
            (yn[cj] >= 1e-10 ? ybig : ysmall) += yn[cj];
            (xn[cj] >= 1e-10 ? xbig : xsmall) += xn[cj];
        }
        xn[cn] = (1 - xbig) - xsmall;
        yn[cn] = (1 - ybig) - ysmall;
        if (yn[cn] < 0 && std::fabs(c_.y[cn]) < 1e-12) yn[cn] = c_.y[cn];
        const double dn = k == 0 ? 0 : d[n];
        const double tn = c_.t + dn, pn = c_.p + dn;
        const double dmax = largest();
        bool reject = k != 0 && std::fabs(dn) > c_.p / 50 && c_.p > 10000;
        // The unknown itself must stay positive (the pressure of kinds 1, 2, the temperature
        // of kinds 3, 4).
        if ((k == 1 || k == 2) && pn < 0) reject = true;
        if ((k == 3 || k == 4) && tn < 0) reject = true;
        for (int a = 1; a <= n && !reject; ++a) {
            const int ca = o_.c[a];
            const double xa = xn[ca], ya = yn[ca];
            if (k == 1 || k == 3)
                reject = ya <= 0 || ya >= 1 || std::fabs(ya - c_.y[ca]) >= 0.03;
            else if (k == 2 || k == 4)
                reject = xa <= 0 || xa >= 1 || std::fabs(xa - c_.x[ca]) >= 0.03;
            else
                reject = ((xa - z[ca]) * (ya - z[ca]) > 0 && dmax > 0.01) || xa <= 0 || xa >= 1 || ya <= 0 || ya >= 1;
        }
        double q = 0;
        if (!reject) {
            if (dlw_ <= 0) dlw_ = 3 * c_.dc;
            if (dvw_ <= 0) dvw_ = c_.dc / 3;
            c_.dl = dlw_;
            c_.dv = dvw_;
            if (k == 0) {
                if (dlw_ < dvw_) {
                    // The phases changed places: so do their compositions and steps.
                    SWAPD(dlw_, dvw_);
                    SWAPD(c_.dl, c_.dv);
                    std::swap(xn, yn);
                    SWAPX(c_.x, c_.y);
                    for (int j = 1; j < n; ++j) std::swap(d[j], d[n - 1 + j]);
                }
                // The lever rule over all components (least squares): the most abundant
                // component alone can have nearly equal fractions in the two phases, and its
                // quotient is then meaningless (taken as 1 when the phases differ by < 1e-5).
                double num = 0, den = 0;
                for (int a = 1; a <= n; ++a) {
                    const int ca = o_.c[a];
                    const double dxy = yn[ca] - xn[ca];
                    num += (z[ca] - xn[ca]) * dxy;
                    den += dxy * dxy;
                }
                q = std::sqrt(den) > 1e-5 ? num / den : 1.0;
                if (q > 1 || q < 0) reject = true;
            }
        }
        if (reject) {
            for (int i = 1; i <= m_; ++i) d[i] *= 0.5;
            if (largest() < 1e-10) return false;
            continue;
        }
        switch (k) {
        case 0:
            for (int i = 1; i <= ncomp(); ++i) {
                c_.x[i] = xn[i];
                c_.y[i] = yn[i];
            }
            c_.q = q;
            c_.d = 1 / ((1 - q) / c_.dl + q / c_.dv);
            break;
        case 1:
        case 3:
            for (int i = 1; i <= ncomp(); ++i) c_.y[i] = yn[i];
            (k == 1 ? c_.p : c_.t) = k == 1 ? pn : tn;
            c_.q = 0;
            c_.d = c_.dl;
            break;
        default:
            for (int i = 1; i <= ncomp(); ++i) c_.x[i] = xn[i];
            (k == 2 ? c_.p : c_.t) = k == 2 ? pn : tn;
            c_.q = 1;
            c_.d = c_.dv;
            break;
        }
        return true;
    }
}

// A start handed in (phases near the answer, densities given) is followed by the joint
// iteration; where it gives up, the full iteration starts again from the same start.
Iter Newton::run(int kstart, int kst) {
    if (kst == 1 && kstart >= 1 && c_.dl > c_.dv && c_.dv > 1e-100) {
        const int nc = ncomp();
        const double t = c_.t, p = c_.p, q = c_.q, d = c_.d, dl = c_.dl, dv = c_.dv;
        PerComp<double> x{}, y{};
        for (int i = 1; i <= nc; ++i) {
            x[i] = c_.x[i];
            y[i] = c_.y[i];
        }
        Iter out = Iter::Failed;
        if (runJoint(out)) return out;
        c_.t = t;
        c_.p = p;
        c_.q = q;
        c_.d = d;
        c_.dl = dl;
        c_.dv = dv;
        for (int i = 1; i <= nc; ++i) {
            c_.x[i] = x[i];
            c_.y[i] = y[i];
        }
    }
    return runFull(kstart, kst);
}

// One phase evaluated once at its own density: ln(w_i phi_i) carried to the system pressure
// to first order, d ln f_i / dP = d ln phi_i / dP + 1/P, with what the density step needs.
bool Newton::jointPhase(bool vapour) {
    const double* w = vapour ? c_.y : c_.x;
    const double dens = vapour ? dvw_ : dlw_;
    PerComp<double> dadn{}, dnadn{};
    int e = 0;
    PHIDERV(2, c_.t, dens, w, dadn.data(), dnadn.data(), e, scratch_);
    if (e != 0) return false;
    const DerivbufArea& db = DERIVBUF;
    // Only on the stable side of its own isotherm is the phase the root it was started from.
    if (!(db.p > 0) || !(db.dpdd > 0) || !std::isfinite(db.p) || !std::isfinite(db.dpdd)) return false;
    PhaseDerivs& ph = vapour ? vap_ : liq_;
    copyPhase(o_, w, vapour, ph);
    Evaluated& v = vapour ? jv_ : jl_;
    v.p = db.p;
    v.dpdd = db.dpdd;
    v.dpdt = db.dpdt;
    for (int i = 1; i <= ncomp(); ++i) v.dddn[i] = db.dddn[i];
    const double gap = c_.p - db.p, lnp = std::log(db.p / c_.p);
    for (int a = 1; a <= n_; ++a) ph.lnf[a] += lnp + (db.dphidp[o_.c[a]] + 1 / db.p) * gap;
    if (c_.k == kLeverH) {
        // The enthalpy row's value and slope in T, carried to the system pressure to first
        // order as the fugacities are: (dh/dP)_T = 1/D - T (dP/dT)_D / (D^2 dP/dD).
        // PROPTD's h and cp alone: the residual orders they need are those PHIDERV just held.
        HCPTD(c_.t, dens, w, v.h, v.cp);
        v.h += (1 / dens - c_.t * v.dpdt / (dens * dens * v.dpdd)) * gap;
        if (!std::isfinite(v.h) || !std::isfinite(v.cp)) return false;
    }
    return true;
}

// What the convergence test reads of one phase, as jointPhase forms it, from the first-order
// derivatives alone (a pass that only confirms the state needs no Jacobian): ln(w_i phi_i P(D))
// less ln P, the compressibility factor cancelling between its parts, carried to the system
// pressure by the slopes of the pass before (moved since by the order of the step, while the
// gap they multiply, at densities settled on their roots, is at the polish's tolerance).
bool Newton::confirmPhase(bool vapour) {
    const double* w = vapour ? c_.y : c_.x;
    const double dens = vapour ? dvw_ : dlw_;
    PerComp<double> dadn{}, dnadn{};
    int e = 0;
    PHIDERV(1, c_.t, dens, w, dadn.data(), dnadn.data(), e, scratch_);
    if (e != 0) return false;
    // Over fractions summing to one the composition parts of the mole-number derivatives
    // cancel: the weighed sum is the residual's density derivative.
    double ar01 = 0;
    for (int a = 1; a <= n_; ++a) ar01 += w[o_.c[a]] * dadn[o_.c[a]];
    const double rtd = FLUIDK.r * c_.t * dens, pd = (1 + ar01) * rtd;
    if (!(pd > 0) || !std::isfinite(pd)) return false;
    PhaseDerivs& ph = vapour ? vap_ : liq_;
    Evaluated& v = vapour ? jv_ : jl_;
    v.p = pd;
    const double gap = c_.p - pd, lnrt = std::log(rtd / c_.p);
    for (int a = 1; a <= n_; ++a) {
        const int ca = o_.c[a];
        ph.lnf[a] = SLOG(w[ca]) + dnadn[ca] + lnrt + (ph.dp[a] + 1 / pd) * gap;
    }
    if (c_.k == kLeverH) {
        HCPTD(c_.t, dens, w, v.h, v.cp);
        v.h += (1 / dens - c_.t * v.dpdt / (dens * dens * v.dpdd)) * gap;
        if (!std::isfinite(v.h)) return false;
    }
    return std::isfinite(ph.lnf[1]);
}

// The lever rule of kLever: the phase carrying the unknowns u (the vapour below a quality of
// one half, where the lever would magnify the liquid's steps by 1/q, else the liquid), its molar
// share b and the other phase o from the feed; q the molar quality. A mass quality fixes the
// unknown phase's mass share: b M(u) = w M(z). kLeverH takes q as given, an unknown of its own.
// false where a phase leaves (0, 1).
bool Newton::lever(const double* u, double* o, double& b, double& q) const {
    const double* z = c_.z;
    if (c_.k == kLeverH) {
        b = vapU_ ? q : 1 - q;
    } else if (c_.kq == 2) {
        double mu = 0;
        for (int a = 1; a <= n_; ++a) mu += u[o_.c[a]] * CMPMM(o_.c[a]);
        b = (vapU_ ? c_.qv : 1 - c_.qv) * mz_ / mu;
        q = vapU_ ? b : 1 - b;
    } else {
        q = c_.qv;
        b = vapU_ ? q : 1 - q;
    }
    if (!(b > 0 && b < 1)) return false;
    for (int a = 1; a <= n_; ++a) {
        const int ca = o_.c[a];
        o[ca] = (z[ca] - b * u[ca]) / (1 - b);
        if (!(o[ca] > 0 && o[ca] < 1)) return false;
    }
    return true;
}

// The fugacity rows' derivatives in the unknown phase's independent fractions (the other
// phase following by the lever rule) and in T, at fixed P.
void Newton::leverJacobian(double* jac) const {
    const int n = n_, cn = o_.c[n];
    auto J = [&](int i, int j) -> double& { return matAt(jac, kLd, i, j); };
    const PhaseDerivs &pu = vapU_ ? vap_ : liq_, &po = vapU_ ? liq_ : vap_;
    const double* u = vapU_ ? c_.y : c_.x;
    const double* o = vapU_ ? c_.x : c_.y;
    const double su = vapU_ ? 1 : -1, b = vapU_ ? c_.q : 1 - c_.q;
    // d o_i / d u_b = -b / (1 - b) [i = b] + (o_i - u_i) / (1 - b) db/du_b, b fixed unless
    // by a mass quality: db/du_b = -b (M_b - M_n) / M(u).
    PerComp<double> dbdu{};
    if (c_.kq == 2) {
        double mu = 0;
        for (int a = 1; a <= n; ++a) mu += u[o_.c[a]] * CMPMM(o_.c[a]);
        for (int bb = 1; bb < n; ++bb) dbdu[bb] = -b * (CMPMM(o_.c[bb]) - CMPMM(cn)) / mu;
    }
    for (int a = 1; a <= n; ++a) {
        double tie = 0;  // sum over i of d ln f_a^o / d o_i (o_i - u_i) / (1 - b)
        for (int i = 1; i < n; ++i) tie += po.m[a][i] * (o[o_.c[i]] - u[o_.c[i]]) / (1 - b);
        for (int bb = 1; bb < n; ++bb) J(a, bb) = su * (pu.m[a][bb] - (-b / (1 - b) * po.m[a][bb] + tie * dbdu[bb]));
        J(a, n) = vap_.dt[a] - liq_.dt[a];
        // kLeverH: the slope in q, d b / d q = su whichever phase carries the unknowns.
        if (c_.k == kLeverH) J(a, n + 1) = -tie;
    }
    if (c_.k != kLeverH) return;
    // The enthalpy row h = b h_u + (1 - b) h_o, over the span, at fixed P: partial molar
    // enthalpies H_i = H_i(ideal gas) - R T^2 (d ln phi_i / dT)_P,x, whose ideal-gas parts cancel
    // between the phases at one T; in the fractions b (H^u_j - H^u_n - H^o_j + H^o_n), in T the
    // phases' heat capacities, in b h_u - sum u_i H^o_i = -R T^2 sum u_i (d ln phi_i / dT)^u-o.
    const Evaluated &eu = vapU_ ? jv_ : jl_, &eo = vapU_ ? jl_ : jv_;
    const double rt2 = FLUIDK.r * c_.t * c_.t, sc = 1 / c_.hspan;
    for (int j = 1; j < n; ++j) J(n + 1, j) = -sc * b * rt2 * ((pu.dt[j] - pu.dt[n]) - (po.dt[j] - po.dt[n]));
    J(n + 1, n) = sc * (b * eu.cp + (1 - b) * eo.cp);
    double dhdb = 0;
    for (int a = 1; a <= n; ++a) dhdb -= rt2 * u[o_.c[a]] * (pu.dt[a] - po.dt[a]);
    J(n + 1, n + 1) = sc * su * dhdb;
}

// Applies the kLever step d (1..n: the unknown phase's independent fractions, then T; kLeverH
// then q), halving it until both phases are admissible. false: the step shrank below 1e-10
// without becoming so.
bool Newton::leverStep(std::array<double, kLd + 1>& d) {
    const int n = n_, cn = o_.c[n];
    double* u = vapU_ ? c_.y : c_.x;
    double* o = vapU_ ? c_.x : c_.y;
    PerComp<double> un{}, on{};
    for (;;) {
        double sum = 0, dmax = 0;
        bool ok = true;
        for (int j = 1; j < n; ++j) {
            const int cj = o_.c[j];
            un[cj] = u[cj] + d[j];
            sum += un[cj];
            ok = ok && un[cj] > 0 && un[cj] < 1;
        }
        un[cn] = 1 - sum;
        ok = ok && un[cn] > 0 && un[cn] < 1;
        const double tn = c_.t + d[n];
        double b = 0, q = c_.k == kLeverH ? c_.q + d[n + 1] : 0;
        ok = ok && tn > 0 && lever(un.data(), on.data(), b, q);
        if (ok) {
            for (int a = 1; a <= n; ++a) {
                const int ca = o_.c[a];
                u[ca] = un[ca];
                o[ca] = on[ca];
            }
            c_.t = tn;
            c_.q = q;
            return true;
        }
        for (int i = 1; i <= m_; ++i) {
            d[i] *= 0.5;
            dmax = std::max(dmax, std::fabs(d[i]));
        }
        if (dmax < 1e-10) return false;
    }
}

bool Newton::runLever(Iter& out) {
    if (c_.k == kLeverH) {
        if (!(c_.hspan > 0)) return false;
        // The quality on the start's own tie-line (least squares over the components, as the
        // full iteration's), so that the phase the lever forms is the start's and its density
        // fits it; the caller's where the phases hardly differ.
        double num = 0, den = 0;
        for (int a = 1; a <= n_; ++a) {
            const int ca = o_.c[a];
            const double dxy = c_.y[ca] - c_.x[ca];
            num += (c_.z[ca] - c_.x[ca]) * dxy;
            den += dxy * dxy;
        }
        const double ql = std::sqrt(den) > 1e-5 ? num / den : -1;
        if (ql > 0 && ql < 1) c_.q = ql;
    }
    const double q0 = c_.k == kLeverH ? c_.q : c_.qv;
    if (!(c_.t > 0 && c_.dl > c_.dv && c_.dv > 0 && q0 > 0 && q0 < 1)) return false;
    vapU_ = q0 < 0.5;
    mz_ = 0;
    for (int a = 1; a <= n_; ++a) mz_ += c_.z[o_.c[a]] * CMPMM(o_.c[a]);
    // The start's unknown phase, normalised over the present components; the other from it.
    double* u = vapU_ ? c_.y : c_.x;
    double* o = vapU_ ? c_.x : c_.y;
    double sum = 0;
    for (int a = 1; a <= n_; ++a) sum += u[o_.c[a]];
    if (!(sum > 0)) return false;
    for (int i = 1; i <= ncomp(); ++i) {
        u[i] = c_.z[i] > 0 ? u[i] / sum : 0;
        if (c_.z[i] <= 0) o[i] = 0;
        if (c_.z[i] > 0 && !(u[i] > 0 && u[i] < 1)) return false;
    }
    double b = 0;
    if (!lever(u, o, b, c_.q)) return false;
    return runJoint(out);
}

// The Newton iteration of the whole system, each phase's density an unknown with the
// compositions (and T or P): the density rows are eliminated, leaving the fixed-T,P system of
// the full iteration with first-order fugacities, and each density follows its own step
// dD = (P - P(D)) / (dP/dD) + sum (n dD/dn_i) dw_i + (dD/dT)_P dT. One evaluation per phase
// and pass, where the full iteration solves both densities at every pass. false: it left the
// ground it is sure on (a failed evaluation, a density leaving its side, no quick
// convergence); the caller then restores the start.
bool Newton::runJoint(Iter& out) {
    constexpr int kPasses = 10;
    constexpr double kGap = 1e-8;      // relative pressure gap of a settled phase
    constexpr double kDensMove = 0.1;  // largest relative density step on the branch started on
    constexpr double kQuadStep = 1e-6, kQuadError = 1e-15, kQuadGap = 1e-7;
    const int k = c_.k, nc = ncomp();
    c_.errcode = 0;
    c_.errmsg = blankText();
    dlw_ = c_.dl;
    dvw_ = c_.dv;
    double tol1 = 1e-12, tol2 = 1e-10, sprev = 0;  // sprev: the step of the pass before
    int rising = 0;
    std::array<double, kLd + 1> d{};
    std::array<double, kLd> rhs{};
    PerComp<double> xo{}, yo{};
    // kLever, kLeverH: after a step this small (and a gap the step's density part all but
    // closes) the next pass is expected only to confirm the state, and forms first what the
    // convergence test reads; the full pass follows where the test fails. Below 4e-7 the
    // blends' splits pass the test after the step some 97 times in 100, above 5e-7 hardly ever.
    constexpr double kConfirmStep = 4e-7, kConfirmGap = 1e-4;
    // kLever, kLeverH: after a larger step, still this small, the next pass keeps the Jacobian
    // of the pass before (off by the order of the step) and forms only the residual, as the
    // confirming pass does: a chord step, its error shrinking by the order of the step, which
    // from here mostly lands below the step tolerance (from 3e-5 it mostly needs another pass).
    // Its convergence is linear: no quadratic estimate after it, and no second one in a row.
    constexpr double kChordStep = 3e-6;
    bool confirm = false, chord = false;
    for (int p = 1; p <= kPasses; ++p) {
        TOLRELAX(tol1, p, 8, 12, 16, 20, 0);
        TOLRELAX(tol2, p, 8, 12, 16, 20, 0);
        // The densities are first settled as the answer's would be: the test then reads the
        // states the settling evaluated, and an answer needs no settling of its own.
        Polished h;
        if (confirm && polishJoint(h) && confirmPhase(true) && confirmPhase(false)) {
            const double gap = std::max(std::fabs(c_.p - jv_.p), std::fabs(c_.p - jl_.p)) / c_.p;
            if (residual(rhs) < tol1 && gap < kGap) {
                out = finalChecks(0, h.hl ? h.al : nullptr, h.hv ? h.av : nullptr);
                return out == Iter::Converged;
            }
        }
        confirm = false;
        const bool chordPass = chord && confirmPhase(true) && confirmPhase(false);
        chord = false;
        if (!chordPass && (!jointPhase(true) || !jointPhase(false))) return false;
        const double fmax = residual(rhs);
        const double gap = std::max(std::fabs(c_.p - jv_.p), std::fabs(c_.p - jl_.p)) / c_.p;
        if (fmax < tol1 && p > 1 && gap < kGap) return settleJoint(out);
        double s = 0;
        if (!newtonStep(rhs, d, s)) return false;
        if (p > 1 && s > sprev && ++rising > 2) return false;
        if (s < sprev) rising = 0;
        for (int i = 1; i <= nc; ++i) {
            xo[i] = c_.x[i];
            yo[i] = c_.y[i];
        }
        const double t0 = c_.t;
        if (!(k == kLever || k == kLeverH ? leverStep(d) : applyStep(d))) return false;
        if (!(c_.p > 0)) return false;
        auto move = [&](const Evaluated& v, const double* wo, const double* wn, double& dens) {
            double dd = (c_.p - v.p) / v.dpdd - v.dpdt / v.dpdd * (c_.t - t0);
            for (int i = 1; i <= nc; ++i) dd += v.dddn[i] * (wn[i] - wo[i]);
            if (!(std::fabs(dd) < kDensMove * dens)) return false;
            dens += dd;
            return true;
        };
        if (!move(jv_, yo.data(), c_.y, dvw_) || !move(jl_, xo.data(), c_.x, dlw_)) return false;
        if (!(dlw_ > dvw_)) return false;
        if (k == 0) c_.d = 1 / ((1 - c_.q) / dlw_ + c_.q / dvw_);
        if (s < tol2 && gap < kGap) return settleJoint(out);
        // Converging quadratically (e' = C e^2, C from the last two steps), the state after
        // this step is off by about s^3 / sprev^2: far below the residual tolerance, the pass
        // that would only confirm it is spared.
        if (!chordPass && p > 1 && s < kQuadStep && gap < kQuadGap && s * s * s < kQuadError * sprev * sprev)
            return settleJoint(out);
        confirm = (k == kLever || k == kLeverH) && s < kConfirmStep && gap < kConfirmGap;
        chord = (k == kLever || k == kLeverH) && !confirm && !chordPass && s < kChordStep && gap < kConfirmGap;
        sprev = s;
    }
    return false;
}

// The joint iteration's answer: each density brought onto its root at the system pressure,
// then the full iteration's checks, over the orders the polish formed at those densities;
// false where either fails.
bool Newton::settleJoint(Iter& out) {
    Polished h;
    if (!polishJoint(h)) return false;
    out = finalChecks(0, h.hl ? h.al : nullptr, h.hv ? h.av : nullptr);
    return out == Iter::Converged;
}

// Both densities onto their roots at the system pressure (both unchanged where either fails).
bool Newton::polishJoint(Polished& h) {
    double dl = dlw_, dv = dvw_;
    if (!polishDensity(c_.x, dl, true, h.al, &h.hl) || !polishDensity(c_.y, dv, true, h.av, &h.hv)) return false;
    dlw_ = dl;
    dvw_ = dv;
    return true;
}

// Residual rows, negated, into rhs: the fugacity rows, then (split) the lever rows; their
// largest size.
double Newton::residual(std::array<double, kLd>& rhs) const {
    const int k = c_.k, n = n_;
    rhs.fill(0);
    double fmax = 0;
    for (int a = 1; a <= n; ++a) {
        const double f = vap_.lnf[a] - liq_.lnf[a];
        rhs[a - 1] = -f;
        fmax = std::max(fmax, std::fabs(f));
    }
    if (k == kLeverH) {
        const double f = ((1 - c_.q) * jl_.h + c_.q * jv_.h - c_.ht) / c_.hspan;
        rhs[n] = -f;
        fmax = std::max(fmax, std::fabs(f));
    }
    const int r = n >= 2 ? o_.c[n - 1] : 0;
    auto quot = [](double a, double b) { return b == 0 ? 0.0 : a / b; };
    if (k == 0) {
        for (int kk = 1; kk <= n - 2; ++kk) {
            const int ck = o_.c[kk];
            const double g = quot(c_.y[r] - c_.z[r], c_.y[ck] - c_.z[ck]) -
                             quot(c_.x[r] - c_.z[r], c_.x[ck] - c_.z[ck]);
            rhs[n + kk - 1] = -g;
            // Equal fugacities alone leave the tie-line free: the split has converged
            // only when it also passes through the feed.
            fmax = std::max(fmax, std::fabs(g));
        }
    }
    return fmax;
}

// The Newton step d (1..m) of the residuals rhs from the phases' derivatives at fixed T and P,
// and its largest size s; false when the system is singular or the step not finite.
bool Newton::newtonStep(std::array<double, kLd>& rhs, std::array<double, kLd + 1>& d, double& s) {
    const int k = c_.k, n = n_;
    const int r = n >= 2 ? o_.c[n - 1] : 0;
    // Only the leading m x m block is used: it alone is cleared.
    std::array<double, kLd * kLd> jac;
    auto J = [&](int i, int j) -> double& { return matAt(jac.data(), kLd, i, j); };
    for (int j = 1; j <= m_; ++j)
        for (int i = 1; i <= m_; ++i) J(i, j) = 0;
    const bool lev = k == kLever || k == kLeverH;
    if (lev) leverJacobian(jac.data());
    for (int a = 1; a <= n && !lev; ++a) {
        for (int b = 1; b < n; ++b) {
            if (k == 0) {
                J(a, b) = vap_.m[a][b];
                J(a, n - 1 + b) = -liq_.m[a][b];
            } else if (k == 1 || k == 3) {
                J(a, b) = vap_.m[a][b];
            } else {
                J(a, b) = -liq_.m[a][b];
            }
        }
        if (k == 1 || k == 2) J(a, n) = vap_.dp[a] - liq_.dp[a];
        if (k == 3 || k == 4) J(a, n) = vap_.dt[a] - liq_.dt[a];
    }
    if (k == 0) {
        for (int kk = 1; kk <= n - 2; ++kk) {
            const int ck = o_.c[kk], row = n + kk;
            const double dy = c_.y[ck] - c_.z[ck], dx = c_.x[ck] - c_.z[ck];
            if (dy != 0) {
                J(row, kk) = -(c_.y[r] - c_.z[r]) / (dy * dy);
                J(row, n - 1) = 1 / dy;
            }
            if (dx != 0) {
                J(row, n - 1 + kk) = (c_.x[r] - c_.z[r]) / (dx * dx);
                J(row, 2 * n - 2) = -1 / dx;
            }
        }
    }
    int e = 0;
    LINSOLVE(m_, kLd, jac.data(), rhs.data(), e, scratch_);
    if (e > 0) return false;
    s = 0;
    for (int i = 1; i <= m_; ++i) {
        d[i] = rhs[i - 1];
        // kLever, kLeverH: T's step relative to T, as the fractions' (and the quality's) are;
        // in kelvin its rounding (near an azeotrope the system is nearly singular in T) would
        // stay above the step tolerance.
        s = std::max(s, std::fabs((k == kLever || k == kLeverH) && i == n ? d[i] / c_.t : d[i]));
    }
    return std::isfinite(s);
}

Iter Newton::runFull(int kstart, int kst) {
    const int k = c_.k;
    fl_ = kstart < 0 ? kstart : kst;
    fv_ = fl_;
    if (c_.dl < 1e-100) fl_ = 0;
    if (c_.dv < 1e-100) fv_ = 0;
    if (kst == 0) {
        if (k == 0)
            startSplit();
        else
            startBubbleDew(false);
    }
    double tol1 = 1e-12, tol2 = 1e-10;
    c_.errcode = 0;
    c_.errmsg = blankText();
    dlw_ = c_.dl;
    dvw_ = c_.dv;
    bool restarted = false;
    int rising = 0;
    double sprev = 0;
    std::array<double, kLd + 1> d{};
    std::array<double, kLd> rhs{};
    PerComp<double> dadn{}, dnadn{};
    for (int p = 1;; ++p) {
        if (p > 30) return finalChecks(151);
        if (!vapourDensity()) return finalChecks(151);
        int e = 0;
        if (!numV_) {
            PHIDERV(2, c_.t, dvw_, c_.y, dadn.data(), dnadn.data(), e, scratch_);
            if (e == 191)
                numV_ = true;
            else if (e > 0)
                return finalChecks(e);
            else
                copyPhase(o_, c_.y, true, vap_);
        }
        if (numV_ && !numericBase(c_.y, dvw_, vap_)) return finalChecks(151);
        fv_ = 1;
        if (!liquidDensity()) return finalChecks(151);
        if (!numL_) {
            PHIDERV(2, c_.t, dlw_, c_.x, dadn.data(), dnadn.data(), e, scratch_);
            if (e == 191)
                numL_ = true;
            else if (e > 0)
                return finalChecks(e);
            else
                copyPhase(o_, c_.x, false, liq_);
        }
        if (numL_ && !numericBase(c_.x, dlw_, liq_)) return finalChecks(151);
        fl_ = 1;

        const double fmax = residual(rhs);
        TOLRELAX(tol1, p, 8, 12, 16, 20, 0);
        TOLRELAX(tol2, p, 8, 12, 16, 20, 0);
        if (fmax < tol1 && p > 1) return finalChecks(0);
        if (numV_ && !numericDerivs(c_.y, dvw_, 2, vap_)) return finalChecks(151);
        if (numL_ && !numericDerivs(c_.x, dlw_, 1, liq_)) return finalChecks(151);

        double s = 0;
        if (!newtonStep(rhs, d, s)) return finalChecks(151);

        // Divergence watch: one restart from perturbed estimates.
        if (p > 1) {
            if (s > sprev) {
                ++rising;
                if (rising > 4 && !restarted && k != 0 && (s / tol2 > 1000 || rising > 10)) {
                    restarted = true;
                    rising = 0;
                    sprev = 0;
                    startBubbleDew(true);
                    dlw_ = c_.dl;
                    dvw_ = c_.dv;
                    fl_ = fv_ = 0;  // the estimates carry no densities
                    continue;
                }
            } else if (s < sprev) {
                rising = 0;
            }
        }
        sprev = s;

        if (!applyStep(d)) return finalChecks(151);
        if (s < tol2 || c_.p <= 0) {
            // The densities of the state returned, not of the one before the last step. The
            // step was below 1e-10, so Newton steps on the pressure from the last densities
            // reach the roots at once; the density solver answers when they do not.
            if (c_.p > 0) {
                int el = 0, ev = 0;
                double dl = dlw_, dv = dvw_;
                if (!polishDensity(c_.x, dl)) TPRHO(c_.t, c_.p, c_.x, kphLiquid, 1, dl, el, scratch_);
                if (!polishDensity(c_.y, dv)) TPRHO(c_.t, c_.p, c_.y, kphVapour, 1, dv, ev, scratch_);
                if (el <= 0 && ev <= 0) {
                    dlw_ = dl;
                    dvw_ = dv;
                }
            }
            return finalChecks(0);
        }
        if (c_.t > 1e10 || p + 1 > 30) return finalChecks(151);
    }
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
            Newton nw(c, o);
            res = nw.run(kstart, kst);
            if (res == Iter::Converged && c.held != nullptr) *c.held = nw.held();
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
        Newton nw(c, o);
        Iter res = Iter::Failed;
        found = o.n >= 2 && nw.runLever(res) && res == Iter::Converged && pp == p;
        if (found) held = nw.held();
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
