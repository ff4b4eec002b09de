// SATTP's joint iteration from a close start, and the lever splits of PQSPLIT and PHSPLIT on it.
#include <algorithm>
#include <array>
#include <cmath>

#include "core/composition.h"
#include "core/errors.h"
#include "core/libstate.h"
#include "core/numutil.h"

#include "saturation/sattpwork.h"

namespace veltrix::satsys {

bool leverIteration(SatEquations& eq, Iter& out) {
    Core& c = eq.c;
    const Order& o = eq.o;
    if (c.k == kLeverH) {
        if (!(c.hspan > 0)) return false;
        // The quality on the start's own tie-line (least squares over the components, as the
        // full iteration's), so that the phase the lever forms is the start's and its density
        // fits it; the caller's where the phases hardly differ.
        double num = 0, den = 0;
        for (int a = 1; a <= o.n; ++a) {
            const int ca = o.c[a];
            const double dxy = c.y[ca] - c.x[ca];
            num += (c.z[ca] - c.x[ca]) * dxy;
            den += dxy * dxy;
        }
        const double ql = std::sqrt(den) > 1e-5 ? num / den : -1;
        if (ql > 0 && ql < 1) c.q = ql;
    }
    const double q0 = c.k == kLeverH ? c.q : c.qv;
    if (!(c.t > 0 && c.dl > c.dv && c.dv > 0 && q0 > 0 && q0 < 1)) return false;
    eq.vapU = q0 < 0.5;
    eq.mz = 0;
    for (int a = 1; a <= o.n; ++a) eq.mz += c.z[o.c[a]] * CMPMM(o.c[a]);
    // The start's unknown phase, normalised over the present components; the other from it.
    double* u = eq.vapU ? c.y : c.x;
    double* other = eq.vapU ? c.x : c.y;
    double sum = 0;
    for (int a = 1; a <= o.n; ++a) sum += u[o.c[a]];
    if (!(sum > 0)) return false;
    for (int i = 1; i <= ncomp(); ++i) {
        u[i] = c.z[i] > 0 ? u[i] / sum : 0;
        if (c.z[i] <= 0) other[i] = 0;
        if (c.z[i] > 0 && !(u[i] > 0 && u[i] < 1)) return false;
    }
    double b = 0;
    if (!eq.lever(u, other, b, c.q)) return false;
    return jointIteration(eq, out);
}

namespace {

// The joint iteration's answer: each density brought onto its root at the system pressure,
// then the full iteration's checks, over the orders the polish formed at those densities;
// false where either fails.
bool settle(SatPhases& ph, Iter& out) {
    SatPhases::Polished h;
    if (!ph.polishBoth(h)) return false;
    out = ph.finalChecks(0, h.hl ? h.al : nullptr, h.hv ? h.av : nullptr);
    return out == Iter::Converged;
}

}  // namespace

// The Newton iteration of the whole system, each phase's density an unknown with the
// compositions (and T or P): the density rows are eliminated, leaving the fixed-T,P system of
// the full iteration with first-order fugacities, and each density follows its own step
// dD = (P - P(D)) / (dP/dD) + sum (n dD/dn_i) dw_i + (dD/dT)_P dT. One evaluation per phase
// and pass, where the full iteration solves both densities at every pass. false: it left the
// ground it is sure on (a failed evaluation, a density leaving its side, no quick
// convergence); the caller then restores the start.
bool jointIteration(SatEquations& eq, Iter& out) {
    Core& c = eq.c;
    SatPhases& ph = eq.ph;
    constexpr int kPasses = 10;
    constexpr double kGap = 1e-8;      // relative pressure gap of a settled phase
    constexpr double kDensMove = 0.1;  // largest relative density step on the branch started on
    constexpr double kQuadStep = 1e-6, kQuadError = 1e-15, kQuadGap = 1e-7;
    const int k = c.k, nc = ncomp();
    c.errcode = 0;
    c.errmsg = blankText();
    ph.dlw = c.dl;
    ph.dvw = c.dv;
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
        SatPhases::Polished h;
        if (confirm && ph.polishBoth(h) && ph.confirmPhase(true) && ph.confirmPhase(false)) {
            const double gap = std::max(std::fabs(c.p - ph.jv.p), std::fabs(c.p - ph.jl.p)) / c.p;
            if (eq.residual(rhs) < tol1 && gap < kGap) {
                out = ph.finalChecks(0, h.hl ? h.al : nullptr, h.hv ? h.av : nullptr);
                return out == Iter::Converged;
            }
        }
        confirm = false;
        const bool chordPass = chord && ph.confirmPhase(true) && ph.confirmPhase(false);
        chord = false;
        if (!chordPass && (!ph.jointPhase(true) || !ph.jointPhase(false))) return false;
        const double fmax = eq.residual(rhs);
        const double gap = std::max(std::fabs(c.p - ph.jv.p), std::fabs(c.p - ph.jl.p)) / c.p;
        if (fmax < tol1 && p > 1 && gap < kGap) return settle(ph, out);
        double s = 0;
        if (!eq.newtonStep(rhs, d, s)) return false;
        if (p > 1 && s > sprev && ++rising > 2) return false;
        if (s < sprev) rising = 0;
        for (int i = 1; i <= nc; ++i) {
            xo[i] = c.x[i];
            yo[i] = c.y[i];
        }
        const double t0 = c.t;
        if (!(k == kLever || k == kLeverH ? eq.leverStep(d) : eq.applyStep(d))) return false;
        if (!(c.p > 0)) return false;
        auto move = [&](const SatPhases::Evaluated& v, const double* wo, const double* wn, double& dens) {
            double dd = (c.p - v.p) / v.dpdd - v.dpdt / v.dpdd * (c.t - t0);
            for (int i = 1; i <= nc; ++i) dd += v.dddn[i] * (wn[i] - wo[i]);
            if (!(std::fabs(dd) < kDensMove * dens)) return false;
            dens += dd;
            return true;
        };
        if (!move(ph.jv, yo.data(), c.y, ph.dvw) || !move(ph.jl, xo.data(), c.x, ph.dlw)) return false;
        if (!(ph.dlw > ph.dvw)) return false;
        if (k == 0) c.d = 1 / ((1 - c.q) / ph.dlw + c.q / ph.dvw);
        if (s < tol2 && gap < kGap) return settle(ph, out);
        // Converging quadratically (e' = C e^2, C from the last two steps), the state after
        // this step is off by about s^3 / sprev^2: far below the residual tolerance, the pass
        // that would only confirm it is spared.
        if (!chordPass && p > 1 && s < kQuadStep && gap < kQuadGap && s * s * s < kQuadError * sprev * sprev)
            return settle(ph, out);
        confirm = (k == kLever || k == kLeverH) && s < kConfirmStep && gap < kConfirmGap;
        chord = (k == kLever || k == kLeverH) && !confirm && !chordPass && s < kChordStep && gap < kConfirmGap;
        sprev = s;
    }
    return false;
}

}  // namespace veltrix::satsys
