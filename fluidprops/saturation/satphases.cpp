// The two phases of a SATTP point at its T and P: densities, derivatives, the density polish,
// the joint iteration's evaluations and the answer's checks.
#include <algorithm>
#include <cmath>

#include "veltrix.h"
#include "vxphase.h"

#include "core/composition.h"
#include "core/derivbuf.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/inputcheck.h"
#include "core/libstate.h"

#include "eos/ardispatch.h"
#include "eos/phiderv.h"
#include "eos/tdprops.h"

#include "limits/getinputs.h"

#include "density/tprho.h"

#include "saturation/satmix.h"
#include "saturation/sattpwork.h"

namespace veltrix::satsys {

SatPhases::SatPhases(Core& core, const Order& order) : c(core), o(order), scratch(blankText()) {}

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

// The difference-derivative path, for a mixing rule whose reducing functions give no
// composition derivatives (code 191 of the full derivative set). First ln(w_i phi_i) of the
// phase with its exact density and temperature derivatives (all the convergence test needs),
// then, for a step, the derivatives at fixed T and P: those in composition by central
// differences at the phase's own density, carried to fixed pressure through the pressure
// derivatives, (d/dw)_P = (d/dw)_D - (dP/dw)_D / (dP/dD) (d/dD); no density solve per
// perturbed state.
bool SatPhases::numericBase(const double* w, double dens, PhaseDerivs& ph) {
    const int n = o.n;
    const bool byT = c.k == 3 || c.k == 4;
    PerComp<double> lnf{}, dd{}, dt{};
    mixLnFugacity(c.t, dens, w, lnf.data(), dd.data(), byT ? dt.data() : nullptr);
    const double lnp = std::log(c.p);
    for (int a = 1; a <= n; ++a) {
        const int ca = o.c[a];
        ph.lnf[a] = lnf[ca] - lnp;
        ph.byDens[a] = dd[ca];
        ph.byTemp[a] = dt[ca];
    }
    DPDRHO(c.t, dens, w, ph.dpdd);
    if (!(ph.dpdd > 0) || !std::isfinite(ph.dpdd)) return false;  // no root of its own here
    if (byT) DPDTEMP(c.t, dens, w, ph.dpdt);
    return true;
}

bool SatPhases::numericDerivs(const double* w, double dens, int phase, PhaseDerivs& ph) {
    const int n = o.n, cn = o.c[n], nc = ncomp();
    // The phase whose composition is given (the liquid of a bubble point, the vapour of a dew
    // point) enters the system through its pressure or temperature derivative only.
    const bool given = ((c.k == 1 || c.k == 3) && phase == 1) || ((c.k == 2 || c.k == 4) && phase == 2);
    PerComp<double> wp{}, wm{}, lp{}, lm{};
    for (int b = 1; b < n && !given; ++b) {
        const int cb = o.c[b];
        const double h = std::min({1e-5, 0.5 * w[cb], 0.5 * w[cn]});
        if (!(h > 0)) return false;
        for (int i = 1; i <= nc; ++i) wp[i] = wm[i] = w[i];
        wp[cb] += h;
        wp[cn] -= h;
        wm[cb] -= h;
        wm[cn] += h;
        double pp = 0, pm = 0;
        mixLnFugacity(c.t, dens, wp.data(), lp.data(), nullptr, nullptr, &pp);
        mixLnFugacity(c.t, dens, wm.data(), lm.data(), nullptr, nullptr, &pm);
        const double ddens = -(pp - pm) / (2 * h) / ph.dpdd;
        for (int a = 1; a <= n; ++a) {
            const int ca = o.c[a];
            ph.m[a][b] = (lp[ca] - lm[ca]) / (2 * h) + ph.byDens[a] * ddens;
        }
    }
    if (c.k == 1 || c.k == 2) {
        for (int a = 1; a <= n; ++a) ph.dp[a] = ph.byDens[a] / ph.dpdd - 1 / c.p;
    } else if (c.k == 3 || c.k == 4) {
        const double ddens = -ph.dpdt / ph.dpdd;
        for (int a = 1; a <= n; ++a) ph.dt[a] = ph.byTemp[a] + ph.byDens[a] * ddens;
    }
    return true;
}

// The vapour density at (T, P, y). A failure moves the state away from the two-phase region
// and retries; the last resort is the liquid-like root.
bool SatPhases::vapourDensity() {
    int e = 0;
    TPRHO(c.t, c.p, c.y, kphVapour, fv, dvw, e, scratch);
    if (e <= 0) return true;
    const double t0 = c.t, p0 = c.p;
    for (int a = 1; a <= 5; ++a) {
        const int moves = static_cast<int>(0.5 * a - 0.1) + 1;
        for (int j = 0; j < moves; ++j) {
            if (c.k == 1 || c.k == 2) c.p /= 1.2;
            if (c.k == 3 || c.k == 4) c.t += 2;
        }
        TPRHO(c.t, c.p, c.y, kphVapour, fv, dvw, e, scratch);
        if (a == 3) fv = 0;
        if (e <= 0 && dvw <= dlw) return true;
    }
    if (e <= 0) return true;
    c.t = t0;
    c.p = p0;
    TPRHO(c.t, c.p, c.y, kphLiquid, 0, dvw, e, scratch);
    return e <= 0;
}

bool SatPhases::liquidDensity() {
    int e = 0;
    TPRHO(c.t, c.p, c.x, kphLiquid, fl, dlw, e, scratch);
    if (e <= 0 && dlw < c.dc / 10) TPRHO(c.t, c.p, c.x, kphLiquid, 0, dlw, e, scratch);
    if (e <= 0) return true;
    const double t0 = c.t, p0 = c.p;
    for (int a = 1; a <= 10; ++a) {
        const int moves = static_cast<int>(0.5 * a - 0.1) + 1;
        for (int j = 0; j < moves; ++j) {
            if (c.k == 1 || c.k == 2) c.p *= 1.2;
            if (c.k == 3 || c.k == 4) c.t -= 2;
        }
        TPRHO(c.t, c.p, c.x, kphLiquid, fl, dlw, e, scratch);
        if (a == 3) fl = 0;
        if (e <= 0 && dvw <= dlw) return true;
    }
    if (e <= 0) return true;
    c.t = t0;
    c.p = p0;
    TPRHO(c.t, c.p, c.x, kphVapour, 0, dlw, e, scratch);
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
bool SatPhases::polishDensity(const double* w, double& dens, bool evaluated, double* held, bool* formed) const {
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
            pressureAndSlope(c.t, dn, w, OrderIds(kCheckMixIds), held, p, dpdd);
        else
            pressureAndSlope(c.t, dn, w, OrderIds(kPressureIds), own, p, dpdd);
        if (!(dpdd > 0) || !std::isfinite(p)) return false;
        const double step = (p - c.p) / dpdd;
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
Iter SatPhases::finalChecks(int code, const double* heldL, const double* heldV) {
    checked.hl = heldL != nullptr;
    checked.hv = heldV != nullptr;
    for (int id : kCheckMixIds) {
        if (checked.hl) checked.l[id] = heldL[id];
        if (checked.hv) checked.v[id] = heldV[id];
    }
    c.dl = dlw;
    c.dv = dvw;
    switch (c.k) {
    case 1:
    case 3:
        c.q = 0;
        c.d = c.dl;
        break;
    case 2:
    case 4:
        c.q = 1;
        c.d = c.dv;
        break;
    default:
        if (c.dl > 0 && c.dv > 0) c.d = 1 / ((1 - c.q) / c.dl + c.q / c.dv);
        break;
    }
    if (code <= 0) {
        if (c.dv <= 0 || c.dl <= 0 || c.p <= 0) code = 151;
        const double gap = std::fabs(c.dl - c.dv), off = std::fabs(c.dl - c.dc);
        if (c.p >= 20000 ? (gap < 1e-6 && off > 0.1) : (gap < 0.1 && off > 0.1)) code = 151;
    }
    if (code <= 0) {
        double est = 0;
        int e1 = 0, e2 = 0;
        CHECKSTATE(0, 0, c.t, c.dl, c.x, heldL, est, e1, scratch);
        CHECKSTATE(0, 0, c.t, c.dv, c.y, heldV, est, e2, scratch);
        if (e1 > 0 || e2 > 0) code = 151;
    }
    if (code > 0) {
        c.errcode = 0;
        fail151(c);
        return Iter::Failed;
    }
    c.errcode = 0;
    c.errmsg = blankText();
    return Iter::Converged;
}

// One phase evaluated once at its own density: ln(w_i phi_i) carried to the system pressure
// to first order, d ln f_i / dP = d ln phi_i / dP + 1/P, with what the density step needs.
bool SatPhases::jointPhase(bool vapour) {
    const double* w = vapour ? c.y : c.x;
    const double dens = vapour ? dvw : dlw;
    PerComp<double> dadn{}, dnadn{};
    int e = 0;
    PHIDERV(2, c.t, dens, w, dadn.data(), dnadn.data(), e, scratch);
    if (e != 0) return false;
    const DerivbufArea& db = DERIVBUF;
    // Only on the stable side of its own isotherm is the phase the root it was started from.
    if (!(db.p > 0) || !(db.dpdd > 0) || !std::isfinite(db.p) || !std::isfinite(db.dpdd)) return false;
    PhaseDerivs& ph = vapour ? vap : liq;
    copyPhase(o, w, vapour, ph);
    Evaluated& v = vapour ? jv : jl;
    v.p = db.p;
    v.dpdd = db.dpdd;
    v.dpdt = db.dpdt;
    for (int i = 1; i <= ncomp(); ++i) v.dddn[i] = db.dddn[i];
    const double gap = c.p - db.p, lnp = std::log(db.p / c.p);
    for (int a = 1; a <= o.n; ++a) ph.lnf[a] += lnp + (db.dphidp[o.c[a]] + 1 / db.p) * gap;
    if (c.k == kLeverH) {
        // The enthalpy row's value and slope in T, carried to the system pressure to first
        // order as the fugacities are: (dh/dP)_T = 1/D - T (dP/dT)_D / (D^2 dP/dD).
        // PROPTD's h and cp alone: the residual orders they need are those PHIDERV just held.
        HCPTD(c.t, dens, w, v.h, v.cp);
        v.h += (1 / dens - c.t * v.dpdt / (dens * dens * v.dpdd)) * gap;
        if (!std::isfinite(v.h) || !std::isfinite(v.cp)) return false;
    }
    return true;
}

// What the convergence test reads of one phase, as jointPhase forms it, from the first-order
// derivatives alone (a pass that only confirms the state needs no Jacobian): ln(w_i phi_i P(D))
// less ln P, the compressibility factor cancelling between its parts, carried to the system
// pressure by the slopes of the pass before (moved since by the order of the step, while the
// gap they multiply, at densities settled on their roots, is at the polish's tolerance).
bool SatPhases::confirmPhase(bool vapour) {
    const double* w = vapour ? c.y : c.x;
    const double dens = vapour ? dvw : dlw;
    PerComp<double> dadn{}, dnadn{};
    int e = 0;
    PHIDERV(1, c.t, dens, w, dadn.data(), dnadn.data(), e, scratch);
    if (e != 0) return false;
    // Over fractions summing to one the composition parts of the mole-number derivatives
    // cancel: the weighed sum is the residual's density derivative.
    double ar01 = 0;
    for (int a = 1; a <= o.n; ++a) ar01 += w[o.c[a]] * dadn[o.c[a]];
    const double rtd = FLUIDK.r * c.t * dens, pd = (1 + ar01) * rtd;
    if (!(pd > 0) || !std::isfinite(pd)) return false;
    PhaseDerivs& ph = vapour ? vap : liq;
    Evaluated& v = vapour ? jv : jl;
    v.p = pd;
    const double gap = c.p - pd, lnrt = std::log(rtd / c.p);
    for (int a = 1; a <= o.n; ++a) {
        const int ca = o.c[a];
        ph.lnf[a] = SLOG(w[ca]) + dnadn[ca] + lnrt + (ph.dp[a] + 1 / pd) * gap;
    }
    if (c.k == kLeverH) {
        HCPTD(c.t, dens, w, v.h, v.cp);
        v.h += (1 / dens - c.t * v.dpdt / (dens * dens * v.dpdd)) * gap;
        if (!std::isfinite(v.h)) return false;
    }
    return std::isfinite(ph.lnf[1]);
}

// Both densities onto their roots at the system pressure (both unchanged where either fails).
bool SatPhases::polishBoth(Polished& h) {
    double dl = dlw, dv = dvw;
    if (!polishDensity(c.x, dl, true, h.al, &h.hl) || !polishDensity(c.y, dv, true, h.av, &h.hv)) return false;
    dlw = dl;
    dvw = dv;
    return true;
}

// One phase's derivatives at its working density for the full iteration: those of the mixing
// rule, else (code 191, from then on) the difference path's base; 0, or the code to fail with.
int SatPhases::derivatives(bool vapour) {
    const double* w = vapour ? c.y : c.x;
    const double dens = vapour ? dvw : dlw;
    bool& numeric = vapour ? numV : numL;
    PhaseDerivs& ph = vapour ? vap : liq;
    if (!numeric) {
        PerComp<double> dadn{}, dnadn{};
        int e = 0;
        PHIDERV(2, c.t, dens, w, dadn.data(), dnadn.data(), e, scratch);
        if (e == 191)
            numeric = true;
        else if (e > 0)
            return e;
        else
            copyPhase(o, w, vapour, ph);
    }
    if (numeric && !numericBase(w, dens, ph)) return 151;
    return 0;
}

// The densities of the state returned, not of the one before the last step. The step was below
// 1e-10, so Newton steps on the pressure from the last densities reach the roots at once; the
// density solver answers when they do not.
void SatPhases::settleDensities() {
    if (!(c.p > 0)) return;
    int el = 0, ev = 0;
    double l = dlw, v = dvw;
    if (!polishDensity(c.x, l)) TPRHO(c.t, c.p, c.x, kphLiquid, 1, l, el, scratch);
    if (!polishDensity(c.y, v)) TPRHO(c.t, c.p, c.y, kphVapour, 1, v, ev, scratch);
    if (el <= 0 && ev <= 0) {
        dlw = l;
        dvw = v;
    }
}

}  // namespace veltrix::satsys
