// Conformal states, correction polynomials and mixing rules of corresponding-states
// transport.
#include "transport/conftd.h"

#include <algorithm>
#include <cmath>

#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/keptstate.h"
#include "core/libgen.h"
#include "core/trnlims.h"

#include "eos/ardispatch.h"

#include "fluidfile/trncoef.h"

#include "critical/critp.h"

#include "limits/ranges.h"

#include "transport/etapure.h"
#include "transport/tcxpure.h"
#include "transport/termpow.h"
#include "transport/trnprp.h"

namespace veltrix {

namespace {

// A conformal state of a slot: the reduced state (tau, delta) the solve found for the residual
// energy art and compressibility factor zt, and the Jacobian of (ar, Z) in (tau, delta) there.
// tau 0: none.
struct ConftdStart {
    double tau = 0, delta = 0, art = 0, zt = 0;
    double j11 = 0, j12 = 0, j21 = 0, j22 = 0;
};

// The last conformal state that CONFTD accepted, and the ratios of a component with respect
// to its own reference fluid from the last one-component ECSMAP. start: for each slot and
// density class (liquid-like, gas-like), the last state that CONFTDKEPT solved from the given
// start, kept within the generation gen for the next solve's start.
struct ConftdArea {
    double t0 = 0, rho0 = 0;
    double fk = 0, hk = 0;
    std::uint64_t gen = 0;
    PerSlot<std::array<ConftdStart, 2>> start{};
};
ConftdArea CONFSTATE;

}  // namespace

double lastConformalT0() { return CONFSTATE.t0; }
double lastConformalRho0() { return CONFSTATE.rho0; }
void resetConftd() { CONFSTATE = {}; }
const KeptState keptConftd("CONFSTATE", resetConftd);

namespace {

// The powers of ECSMIX's size terms: the viscosity and conductivity sums of one state take
// the same ones. Each entry stands for its base alone (NaN: none).
struct EcsmixmemoArea {
    struct Kept {
        double base = std::numeric_limits<double>::quiet_NaN();
        double value = 0;
    };
    PerComp<Kept> cbrth{};                                  // h_i^(1/3)
    std::array<PerComp<Kept>, kMaxComp + 1> cube{}, h43{};  // (i, j), i <= j
};
EcsmixmemoArea ECSMIXMEMO;

}  // namespace

void resetEcsmixMemo() { ECSMIXMEMO = {}; }

namespace {

constexpr double kR = 8.3144598;
constexpr int kMaxPasses = 201;
constexpr int kKeptPasses = 20;  // a kept start that needs more is no start near the state
// The largest relative step in tau or delta from a kept start to the new state's root: that
// near a root the given start found, Newton follows the same root.
constexpr double kNearStart = 1e-2;
// The largest relative distance of a root from the given start (the corresponding-states
// estimate) at which the root counts as the given start's own, to be kept or taken from a
// kept start.
constexpr double kShapeBand = 0.1;
// Passes past the residual test while the step still shrinks, and the relative step below
// which the state is the root to round-off.
constexpr int kPolishPasses = 3;
constexpr double kRootStep = 1e-14;
// The largest relative step from which the next shrinks quadratically for the stop estimate.
constexpr double kNewtonStep = 1e-3;

double sgn(double v) { return v < 0 ? -1.0 : 1.0; }

void record558(int r, int& errcode, std::string& errmsg) {
    RECERR(kWarnEcsNoConvergence, r, "CONFTD", "", 0, 0, 0, errcode, errmsg);
}

double polynomial(const EcsCorrTable& tb, double x, double y) {
    if (tb.n < 1) return 1;
    const int n = std::min(tb.n, kMaxEcsRows);
    const int last = std::min(tb.n + tb.m, kMaxEcsRows);
    auto row = [&](int j, bool withDensity) {
        const auto& r = tb.rows[j];
        double v = r[0] * termPow(x, r[1]);
        if (withDensity) v *= termPow(y, r[2]);
        return v;
    };
    if (tb.m >= 2 && n + 1 <= kMaxEcsRows && (x < tb.rows[n + 1][0] || y < tb.rows[n + 1][1])) {
        double s = 0;
        for (int j = n + 2; j <= last; ++j) s += row(j, true);
        return s;
    }
    double s = 0;
    for (int j = 1; j <= n; ++j) s += row(j, y > 0);
    return s;
}

// A background conductivity of closed form: a function of T and D alone, with no status.
bool closedFormConductivity(const std::string& code) {
    const std::string c = fixlen(code, 3);
    return c == "TC1" || c == "TC2";
}

// Takes a private status into the caller's pair while the caller's is still 0.
void takeIfClear(int st, const std::string& msg, int& errcode, std::string& errmsg) {
    if (errcode == 0 && st != 0) {
        errcode = st;
        errmsg = msg;
    }
}

// The conformal-state Newton of slot r in (tau, delta): the state whose residual energy is art
// and compressibility factor zt.
class ConformalNewton {
public:
    enum class End { Converged, NotConverged, Degenerate };
    ConformalNewton(int r, double art, double zt) : r_(r), art_(art), zt_(zt) {}

    // jac: the Jacobian of the last evaluation (j11, j12, j21, j22). Once the residual test
    // passes, a few more passes take the step while it still shrinks, so that every start
    // ends at the same root to round-off and the answer does not depend on the start.
    // startStep: the relative size of the step (a kept state's) that led to the start; 0 none.
    End solve(double& tau, double& delta, double* jac, int passes = kMaxPasses, double startStep = 0) const {
        const FluidkArea& fk = FLUIDK;
        const double rhoz = NZONE(fk.rhoz[r_]);
        // The orders of a pass in one evaluation of the state (each the value ARCOMP gives).
        static constexpr int kOrders[] = {ordId(0, 0), ordId(0, 1), ordId(0, 2), ordId(1, 0), ordId(1, 1)};
        bool converged = false;
        int polish = 0;
        regular_ = true;
        double lastStep = startStep;  // relative size of the last step; 0 none
        for (int pass = 1; pass <= passes; ++pass) {
            double a[16];
            ARCOMPSET(r_, kOrders, tau, delta, a);
            const double a00 = a[ordId(0, 0)], a01 = a[ordId(0, 1)], a02 = a[ordId(0, 2)];
            if (1 + 2 * a01 + a02 < 0) {
                if (converged) return End::Converged;
                regular_ = false;
                if (rhoz * delta > fk.dcrit[r_])
                    delta *= 1.04;
                else
                    tau *= 0.96;
                lastStep = 0;
                continue;
            }
            const double r1 = art_ - a00, r2 = zt_ - 1 - a01;
            const double a10 = a[ordId(1, 0)], a11 = a[ordId(1, 1)];
            const bool small = std::fabs(r1) + std::fabs(r2) < 1e-7;
            if (!small && !converged && (NEARZERO(tau) || NEARZERO(delta))) return End::Degenerate;
            const double j11 = a10 / tau, j12 = a01 / delta, j21 = a11 / tau, j22 = (a01 + a02) / delta;
            jac[0] = j11, jac[1] = j12, jac[2] = j21, jac[3] = j22;
            converged = converged || small;
            // A converged state keeps off the singular Jacobian's fixed step.
            if (converged && std::fabs(j11 * j22 - j12 * j21) < 1e-16) return End::Converged;
            double dtau = 0, ddelta = 0;
            const double tau0 = tau, delta0 = delta;
            regular_ = step(jac, r1, r2, tau, delta, dtau, ddelta) && regular_;
            converged = converged || std::fabs(dtau) + std::fabs(ddelta) < 1e-12;
            const double size = std::max(std::fabs(dtau / tau0), std::fabs(ddelta / delta0));
            const double before = lastStep;
            lastStep = size;
            if (!converged) continue;
            // Newton's error after this step is about size^3 / before^2 (the step shrinks
            // quadratically): below kRootStep the state is the root to round-off, and a
            // further evaluation this close to the last would not resolve it (the Helmholtz
            // cache takes a state that near for the held one). A step that no longer shrinks
            // is not Newton's (round-off, or that cache): it is taken back.
            if (polish > 0 && !(size < 0.5 * before)) {
                tau = tau0, delta = delta0;
                return End::Converged;
            }
            const bool quadratic = before > 0 && before < kNewtonStep;
            if (size < kRootStep || (quadratic && size * (size / before) * (size / before) < kRootStep) ||
                polish == kPolishPasses)
                return End::Converged;
            ++polish;
        }
        return converged ? End::Converged : End::NotConverged;
    }

    // True when the last solve took Newton's own step on every pass: no step cut to its
    // bound, no fixed step, no move off a state where the pressure falls with density.
    bool regular() const { return regular_; }

    // The damped Newton step for the residuals (r1, r2) with Jacobian jac; false when it is
    // not Newton's own (the fixed step of a singular Jacobian, or a step cut to its bound).
    static bool step(const double* jac, double r1, double r2, double& tau, double& delta, double& dtau,
                     double& ddelta) {
        const double j11 = jac[0], j12 = jac[1], j21 = jac[2], j22 = jac[3];
        const double det = j11 * j22 - j12 * j21;
        bool own = true;
        if (std::fabs(det) < 1e-16) {
            dtau = 0.05 * tau;
            ddelta = -0.05 * delta;
            own = false;
        } else {
            dtau = (j22 * r1 - j12 * r2) / det;
            ddelta = (j11 * r2 - j21 * r1) / det;
        }
        own = own && std::fabs(dtau) <= 0.2 * tau && std::fabs(ddelta) <= 0.2 * delta;
        tau += sgn(dtau) * std::min(std::fabs(dtau), 0.2 * tau);
        delta += sgn(ddelta) * std::min(std::fabs(ddelta), 0.2 * delta);
        return own;
    }

private:
    int r_;
    double art_, zt_;
    mutable bool regular_ = true;
};

// The kept start of slot r for the density class of zt (liquid-like up to 0.3, as the gas-like
// test draws it), within the current generation.
ConftdStart& keptStart(int r, double zt) {
    ConftdArea& cs = CONFSTATE;
    keepGeneration(cs.gen, [&] { cs.start = {}; });
    return cs.start[static_cast<std::size_t>(r)][zt > 0.3 ? 1 : 0];
}

void conformalState(const ConformalIn& in, ConformalPoint& out, bool kept) {
    // Named copies, not bindings: the lambda below captures them.
    const int r = in.r, flag = in.flag;
    const double art = in.art, zt = in.zt, t = in.t, d = in.d, b = in.b, c = in.c, d1 = in.d1, d2 = in.d2;
    double &t0 = out.t0, &rho0 = out.rho0, &out1 = out.out1, &out2 = out.out2;
    int& errcode = out.errcode;
    std::string& errmsg = out.errmsg;
    clearErr(errcode, errmsg);
    ConftdArea& last = CONFSTATE;
    if (r < 1 || r > kMaxSlot) return;
    const FluidkArea& fk = FLUIDK;
    auto finish = [&]() {
        if (errcode == 0) {
            last.t0 = t0;
            last.rho0 = rho0;
            return;
        }
        if (std::fabs(d1) < 1e-10 || std::fabs(d2) < 1e-10 || std::fabs((out1 - d1) / d1) > 0.1 ||
            std::fabs((out2 - d2) / d2) > 0.1 || t0 < 1) {
            record558(r, errcode, errmsg);
            return;
        }
        last.t0 = t0;
        last.rho0 = rho0;
    };
    if (t < 1 || d < 0) {
        finish();
        return;
    }
    // A gas-like state needs no iteration: the defaults are close enough.
    if (zt > 0.3 && 1.1 * fk.pcrit[r] > kR * zt * t0 * rho0 && rho0 < fk.dcrit[r]) {
        out1 = d1;
        out2 = d2;
        finish();
        return;
    }
    const double tz = fk.tz[r], rhoz = NZONE(fk.rhoz[r]);
    const ConformalNewton newton(r, art, zt);
    double tau = 0, delta = 0, jac[4] = {};
    auto end = ConformalNewton::End::NotConverged;
    // The conformal state depends on art and zt alone, but where the reference fluid has more
    // than one root (inside its dome) the given start chooses it, and a start from elsewhere
    // may reach another. A root is kept as a start only where it is plainly the given start's:
    // that solve took Newton's own steps throughout and ended near the start. A kept start is
    // used only for art and zt one Jacobian step reaches from it, and its root only where that
    // solve was as plain and ended as near both; any other state, whatever came before, is
    // solved from the given start.
    ConftdStart* ks = kept ? &keptStart(r, zt) : nullptr;
    const double tauGiven = tz / t0, deltaGiven = rho0 / rhoz;
    auto nearGiven = [&] {
        return std::fabs(tau / tauGiven - 1) < kShapeBand && std::fabs(delta / deltaGiven - 1) < kShapeBand;
    };
    bool fromKept = false;
    if (ks && ks->tau > 0) {
        const double kj[4] = {ks->j11, ks->j12, ks->j21, ks->j22};
        double dtau = 0, ddelta = 0;
        tau = ks->tau;
        delta = ks->delta;
        ConformalNewton::step(kj, art - ks->art, zt - ks->zt, tau, delta, dtau, ddelta);
        const double predicted = std::max(std::fabs(dtau / ks->tau), std::fabs(ddelta / ks->delta));
        if (predicted < kNearStart) {
            // That step's error shrinks quadratically with it, as a Newton step's does.
            end = newton.solve(tau, delta, jac, kKeptPasses, predicted);
            fromKept = end == ConformalNewton::End::Converged && newton.regular() && nearGiven() &&
                       std::fabs(tau / ks->tau - 1) < 2 * kNearStart &&
                       std::fabs(delta / ks->delta - 1) < 2 * kNearStart;
        }
    }
    if (!fromKept) {
        tau = tauGiven;
        delta = deltaGiven;
        end = newton.solve(tau, delta, jac);
        if (end == ConformalNewton::End::Degenerate) {
            record558(r, errcode, errmsg);
            return;
        }
        if (end == ConformalNewton::End::NotConverged) record558(r, errcode, errmsg);
    }
    t0 = tz / tau;
    rho0 = rhoz * delta;
    if (ks && !fromKept && end == ConformalNewton::End::Converged && newton.regular() && nearGiven())
        *ks = {tau, delta, art, zt, jac[0], jac[1], jac[2], jac[3]};
    // A reference slot without corresponding-states limits of its own has nothing to test.
    const double tmax = TRNLIMS.ecs[r].tmax;
    if (tmax > 0 && t0 > 2 * (1.1 * tmax)) record558(r, errcode, errmsg);
    if (flag == 0) {
        out1 = t / t0;
        out2 = rho0 / d;
    } else {
        out1 = t0 * b / t;
        out2 = d * c / rho0;
    }
    finish();
}

}  // namespace

void CONFTD(const ConformalIn& in, ConformalPoint& out) { conformalState(in, out, false); }

void CONFTDKEPT(const ConformalIn& in, ConformalPoint& out) { conformalState(in, out, true); }

void ECSMAP(const EcsMapIn& in, EcsMapResult& out) {
    const auto& [mode, k, t, d, x, r, withLam] = in;
    auto& [etar, lamr, errcode, errmsg, t0, rho0, ar, z, f, h] = out;
    clearErr(errcode, errmsg);
    double w[kMaxComp + 1] = {};
    if (mode == 1) {
        for (int i = 1; i <= kMaxComp; ++i) w[i] = x[i];
    } else if (k >= 1 && k <= kMaxComp) {
        w[k] = 1;
    }
    const FluidkArea& fk = FLUIDK;
    double tc = 0, pc = 0, dc = 0;
    {
        int ec = 0;
        CRTAVG(1, w, tc, pc, dc, ec);
    }
    double tred = 0, dred = 0;
    REDPAR(w, tred, dred);
    const double tau = tred / t, delta = d / dred;
    double a[16];
    ARDERVSET({ordId(0, 0), ordId(0, 1)}, tau, delta, w, a);
    ar = a[ordId(0, 0)];
    z = 1 + a[ordId(0, 1)];
    if (std::fabs(ar) > 1e10 || std::fabs(z) > 1e10) {
        errcode = 555;
        return;
    }
    t0 = t * fk.tcrit[r] / tc;
    rho0 = d * fk.dcrit[r] / dc;
    {
        ConformalPoint sys{.t0 = t0, .rho0 = rho0, .out1 = f, .out2 = h};
        CONFTDKEPT({.r = r,
                    .flag = 0,
                    .art = ar,
                    .zt = z,
                    .t = t,
                    .d = d,
                    .b = 0,
                    .c = 0,
                    .d1 = tc / fk.tcrit[r],
                    .d2 = fk.dcrit[r] / dc},
                   sys);
        t0 = sys.t0;
        rho0 = sys.rho0;
        f = sys.out1;
        h = sys.out2;
        errcode = sys.errcode;
        errmsg = sys.errmsg;
    }
    if (std::fabs(f) > 1e20 || mode == 1) return;
    if (k < 1 || k > kMaxComp) return;

    ConftdArea& cs = CONFSTATE;
    // One message buffer for the steps below, each blanking it on entry.
    std::string sm;
    {
        ConformalPoint own{.t0 = t * fk.tcrit[k] / tc, .rho0 = d * fk.dcrit[k] / dc, .out1 = cs.fk, .out2 = cs.hk};
        CONFTD({.r = k,
                .flag = 1,
                .art = ar,
                .zt = z,
                .t = t,
                .d = d,
                .b = f,
                .c = h,
                .d1 = f * fk.tcrit[k] / tc,
                .d2 = h * dc / fk.dcrit[k]},
               own);
        cs.fk = own.out1;
        cs.hk = own.out2;
        sm = own.errmsg;
        takeIfClear(own.errcode, sm, errcode, errmsg);
    }
    double tl = 0, tu = 0, du = 0, pu = 0;
    {
        int st = 0;
        CMPRANGE("ETA", r, 300, 0, 0, tl, tu, du, pu, st, sm);
        takeIfClear(st, sm, errcode, errmsg);
    }
    const double q = fk.wmas[k] / NZONE(fk.wmas[kMaxComp + k]);
    double flam = 0, feta = 0;
    if (NONZERO(cs.hk) && NONZERO(q)) {
        const double h23 = std::pow(cs.hk, 2.0 / 3.0);
        flam = SSQRT(cs.fk / q) / h23;
        feta = SSQRT(q * cs.fk) / h23;
    }
    const double t0c = NONZERO(cs.fk) ? t / cs.fk : t;
    const double dr = NONZERO(cs.hk) ? d * h / (cs.hk * fk.dcrit[k]) : 0;
    const int rk = kMaxComp + k;
    double lam0 = 0, eta0 = 0;
    if (withLam || !closedFormConductivity(MODCODES.tcx[rk])) {
        int st = 0;
        const double chi = ECSCHI(k, t0c, dr);
        TCXKB(rk, t0c, d * h * chi, lam0, st, sm);
        takeIfClear(st, sm, errcode, errmsg);
    }
    {
        int st = 0;
        const double psi = ECSPSI(k, t0c, dr);
        ETAKEX(rk, std::max(tl, t0c), std::min(du, d * h * psi), eta0, st, sm);
        takeIfClear(st, sm, errcode, errmsg);
    }
    etar = feta * eta0;
    lamr = flam * lam0;
}

double ECSPSI(int i, double x, double y) {
    if (i < 1 || i > kMaxSlot) return 1;
    return polynomial(ECSTRN.s[i].visc, x, y);
}

double ECSCHI(int i, double x, double y) {
    if (i < 1 || i > kMaxSlot) return 1;
    return polynomial(ECSTRN.s[i].cond, x, y);
}

double ECSFINT(int i, double t) {
    if (i < 1 || i > kMaxSlot) return 0.00132;
    const EcsTransport& e = ECSTRN.s[i];
    if (e.nfint < 1) return 0.00132;
    double s = 0;
    for (int j = 1; j <= e.nfint && j <= kMaxEcsRows; ++j) s += e.fint[j][0] * termPow(t, e.fint[j][1]);
    return s;
}

void ECSMIX(int mode, int r, int i, double dk, const double* x, double* wmstar, const double* f, const double* h,
            double& p2, const double* eta0, const double* lamtr, const double* lamint, double& s, double& lam0) {
    const FluidkArea& fk = FLUIDK;
    if (mode == 3) {
        if (i < 1 || i > kMaxComp) return;
        const int id = fk.ifluidid[i];
        const double dr = dk / fk.dcrit[i];
        if ((id == 10 || id == 11 || id == 12 || id == 14) && dr <= 1) p2 = 1 + (1 - std::pow(1 - dr, 5.86)) * (p2 - 1);
        wmstar[i] = fk.wmas[r] * p2 * p2;
        return;
    }
    s = 0;
    lam0 = 0;
    const int n = std::clamp(MIXSEL.numcomp, 1, kMaxComp);
    const TrnpairsArea& tp = TRNPAIRS;
    const int tk = mode == 1 ? 3 : 6, tl = mode == 1 ? 4 : 7;
    // A pair's size term and its 4/3 power are the same both ways round (the sum commutes),
    // and the same in both sums of a state: each power is kept with its base and taken again
    // only for another one (another state, or pair parameters that differ).
    EcsmixmemoArea& memo = ECSMIXMEMO;
    auto kept = [](EcsmixmemoArea::Kept& k, double base, auto power) {
        if (!(k.base == base)) k = {base, power(base)};
        return k.value;
    };
    double cbrth[kMaxComp + 1] = {};
    for (int a = 1; a <= n; ++a)
        if (x[a] > 0) cbrth[a] = kept(memo.cbrth[a], h[a], [](double v) { return std::cbrt(v); });
    for (int a = 1; a <= n; ++a) {
        if (!(x[a] > 0)) continue;
        double phisum = 0;
        for (int b = 1; b <= n; ++b) {
            if (!(x[b] > 0)) continue;
            const int lo = std::min(a, b), hi = std::max(a, b);
            double fij = f[a], hij = h[a], mij = wmstar[a], phi = 1;
            if (b != a) {
                mij = 2 * wmstar[a] * wmstar[b] / NZONE(wmstar[a] + wmstar[b]);
                const double cube = kept(memo.cube[lo][hi], cbrth[lo] + cbrth[hi], [](double v) { return v * v * v; });
                hij = (1 - tp.kij[tl][b][a]) * cube / 8;
                fij = std::sqrt(f[a] * f[b]) * (1 - tp.kij[tk][b][a]);
            }
            const double h43 = kept(memo.h43[lo][hi], hij, [](double v) { return std::pow(v, 4.0 / 3.0); });
            if (mode == 1) {
                s += x[a] * x[b] * std::sqrt(fij * mij) * h43;
            } else {
                s += x[a] * x[b] * std::sqrt(fij / NZONE(mij)) * h43;
                if (b != a) {
                    const double ma = fk.wmas[a], mb = fk.wmas[b];
                    const double t5 = tp.kij[5][a][b];
                    double m = mb / ma;
                    if (tp.mixversion < 3 && std::fabs(t5) > 0.001) m = ma / mb;
                    const double root = 1 + std::sqrt(SDIVBIG(eta0[a], eta0[b]) * std::sqrt(m));
                    phi = root * root * (1 - t5) / std::sqrt(8 * (1 + ma / mb));
                }
                phisum += x[b] * phi;
            }
        }
        if (mode == 2 && phisum != 0) lam0 += x[a] * (lamtr[a] + lamint[a]) / phisum;
    }
}

}  // namespace veltrix
