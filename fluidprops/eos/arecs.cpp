// Residual Helmholtz energy of an extended-corresponding-states component: the reference
// fluid's Helmholtz equation at the conformal state tau0 = (tz0/Tc0) tau theta,
// delta0 = (rhoc0/rhoz0) delta phi, with the shape functions theta and phi of (tau, delta).
//
// The conformal state and the reference's energy are carried as bivariate Taylor jets in the
// caller's tau and delta to third order, so every derivative of total order up to 3 is the
// exact chain rule through both shape functions.
#include <cmath>

#include "core/ecscoef.h"
#include "core/guarded.h"
#include "core/libstate.h"

#include "eos/ardispatch.h"
#include "eos/arfeq.h"

namespace veltrix {

namespace {

constexpr int kOrder = 3;  // highest total order served
constexpr double kFact[4] = {1, 1, 2, 6};

// Truncated Taylor series sum c[p][q] u^p v^q, p + q <= 3 (u, v: steps in tau and delta).
struct Jet {
    double c[4][4] = {};

    static Jet constant(double a) {
        Jet j;
        j.c[0][0] = a;
        return j;
    }
    // A function of tau alone (dir 0) or delta alone (dir 1) from its derivatives g0..g3.
    static Jet of(int dir, const double (&g)[4]) {
        Jet j;
        for (int k = 0; k <= kOrder; ++k) (dir == 0 ? j.c[k][0] : j.c[0][k]) = g[k] / kFact[k];
        return j;
    }
    Jet& operator+=(const Jet& o) {
        for (int p = 0; p <= kOrder; ++p)
            for (int q = 0; p + q <= kOrder; ++q) c[p][q] += o.c[p][q];
        return *this;
    }
    Jet operator*(double s) const {
        Jet j = *this;
        for (int p = 0; p <= kOrder; ++p)
            for (int q = 0; p + q <= kOrder; ++q) j.c[p][q] *= s;
        return j;
    }
    Jet operator*(const Jet& o) const {
        Jet j;
        for (int p1 = 0; p1 <= kOrder; ++p1)
            for (int q1 = 0; p1 + q1 <= kOrder; ++q1) {
                if (c[p1][q1] == 0) continue;
                for (int p2 = 0; p1 + q1 + p2 <= kOrder; ++p2)
                    for (int q2 = 0; p1 + q1 + p2 + q2 <= kOrder; ++q2)
                        j.c[p1 + p2][q1 + q2] += c[p1][q1] * o.c[p2][q2];
            }
        return j;
    }
};

// x^m at x0 with its first three derivatives.
void powerDerivs(double x0, double m, double (&g)[4]) {
    double fall = 1;
    for (int k = 0; k <= kOrder; ++k) {
        g[k] = fall == 0 ? 0 : fall * std::pow(x0, m - k);
        fall *= m - k;
    }
}

// Sum over terms first..n of a_l x^(sign e_l) as a jet of x (tau for dir 0, delta for dir 1).
Jet powerSum(int dir, double x0, int n, int first, const std::array<double, kMaxEcsTerms + 1>& a,
             const std::array<double, kMaxEcsTerms + 1>& e, double sign) {
    Jet s;
    const int last = n < kMaxEcsTerms ? n : kMaxEcsTerms;
    for (int l = first; l <= last; ++l) {
        double g[4];
        powerDerivs(x0, sign * e[l], g);
        s += Jet::of(dir, g) * a[l];
    }
    return s;
}

// a + b ln Tr with Tr = 1/tau: a - b ln tau.
Jet logPart(double tau, double a, double b) {
    const double g[4] = {std::log(tau), 1 / tau, -1 / (tau * tau), 2 / (tau * tau * tau)};
    return Jet::constant(a) += Jet::of(0, g) * -b;
}

}  // namespace

double ARECS(int icomp, int itau, int idel, double tau, double delta) {
    if (itau < 0 || idel < 0) return 0;
    // Higher orders would need reference derivatives the Helmholtz core does not give: they
    // are refused with the no-model value rather than answered 0.
    if (itau + idel > kOrder) return kNoModel;
    if (!(delta > 1e-10) || !(tau <= 1000) || icomp < 1 || icomp > kMaxComp) return 0;
    const int ref = icomp + kMaxComp;
    const FluidkArea& fk = FLUIDK;
    const EcscoefArea& c = ECSCOEF;
    const int i = icomp;
    if (MIXSEL.kfamk[ref] != kFamFEQ) return 0;

    const double dw = c.accenecs[i] - c.accenref[i];
    const double zc = SDIVBIG(fk.pcrit[i], fk.reos[i] * fk.tcrit[i] * fk.dcrit[i]);
    const double zratio = SDIVBIG(c.zcref[i], zc);

    // theta and phi as jets in (tau, delta); Tr = 1/tau and delta_r = delta.
    Jet theta = logPart(tau, 1 + dw * c.athetat[i][1], dw * c.athetat[i][2]);
    theta += powerSum(0, tau, c.nthetat[i], 3, c.athetat[i], c.tthetat[i], -1);
    theta += powerSum(1, delta, c.nthetad[i], 1, c.athetad[i], c.tthetad[i], 1);
    Jet phi = logPart(tau, zratio * (1 + dw * c.aphit[i][1]), zratio * dw * c.aphit[i][2]);
    phi += powerSum(0, tau, c.nphit[i], 3, c.aphit[i], c.tphit[i], -1);
    phi += powerSum(1, delta, c.nphid[i], 1, c.aphid[i], c.tphid[i], 1);

    const double h = SDIVBIG(fk.dcrit[ref], fk.dcrit[i]) * phi.c[0][0];
    if (std::fabs(h) < 1e-10) return 0;

    Jet tauVar = Jet::constant(tau), delVar = Jet::constant(delta);
    tauVar.c[1][0] = 1;
    delVar.c[0][1] = 1;
    const Jet tau0 = tauVar * theta * SDIVBIG(fk.tz[ref], NZONE(fk.tcrit[ref]));
    const Jet del0 = delVar * phi * SDIVBIG(fk.dcrit[ref], fk.rhoz[ref]);
    const double t0 = tau0.c[0][0], d0 = del0.c[0][0];
    if (!(t0 > 0) || !(d0 > 0)) return 0;

    // alpha0 at the conformal state expanded in its steps U, V; only the reference
    // derivatives up to the order asked for reach that order's coefficient.
    const int order = itau + idel < 2 ? 2 : itau + idel;
    Jet u = tau0, v = del0;
    u.c[0][0] = v.c[0][0] = 0;
    Jet upow[4], vpow[4];
    upow[0] = vpow[0] = Jet::constant(1);
    for (int k = 1; k <= order; ++k) {
        upow[k] = upow[k - 1] * u;
        vpow[k] = vpow[k - 1] * v;
    }
    Jet alpha;
    for (int a = 0; a <= order; ++a)
        for (int b = 0; a + b <= order; ++b) {
            const double fab = ARFEQ(ref, a, b, t0, d0) / (std::pow(t0, a) * std::pow(d0, b));
            alpha += upow[a] * vpow[b] * (fab / (kFact[a] * kFact[b]));
        }
    return alpha.c[itau][idel] * kFact[itau] * kFact[idel] * std::pow(tau, itau) * std::pow(delta, idel);
}

}  // namespace veltrix
