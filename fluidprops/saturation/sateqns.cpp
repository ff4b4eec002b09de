// The equations of a SATTP point over its phases, the Newton step over them and its
// admissibility.
#include <algorithm>
#include <array>
#include <cmath>

#include "core/composition.h"
#include "core/guarded.h"
#include "core/libstate.h"
#include "core/numutil.h"

#include "saturation/sattpwork.h"

namespace veltrix::satsys {

// Applies the Newton step d (1..m), halving it until every new fraction is admissible.
// false: the step shrank below 1e-10 without becoming admissible.
bool SatEquations::applyStep(std::array<double, kLd + 1>& d) {
    const int k = c.k, n = o.n, cn = o.c[n];
    const double* z = c.z;
    auto largest = [&] {
        double s = 0;
        for (int i = 1; i <= m; ++i) s = std::max(s, std::fabs(d[i]));
        return s;
    };
    PerComp<double> xn{}, yn{};
    for (;;) {
        for (int i = 1; i <= ncomp(); ++i) {
            xn[i] = c.x[i];
            yn[i] = c.y[i];
        }
        double xbig = 0, xsmall = 0, ybig = 0, ysmall = 0;
        for (int j = 1; j < n; ++j) {
            const int cj = o.c[j];
            yn[cj] = c.y[cj] + d[j];
            xn[cj] = c.x[cj] + (k == 0 ? d[n - 1 + j] : d[j]);
            (yn[cj] >= 1e-10 ? ybig : ysmall) += yn[cj];
            (xn[cj] >= 1e-10 ? xbig : xsmall) += xn[cj];
        }
        xn[cn] = (1 - xbig) - xsmall;
        yn[cn] = (1 - ybig) - ysmall;
        if (yn[cn] < 0 && std::fabs(c.y[cn]) < 1e-12) yn[cn] = c.y[cn];
        const double dn = k == 0 ? 0 : d[n];
        const double tn = c.t + dn, pn = c.p + dn;
        const double dmax = largest();
        bool reject = k != 0 && std::fabs(dn) > c.p / 50 && c.p > 10000;
        // The unknown itself must stay positive (the pressure of kinds 1, 2, the temperature
        // of kinds 3, 4).
        if ((k == 1 || k == 2) && pn < 0) reject = true;
        if ((k == 3 || k == 4) && tn < 0) reject = true;
        for (int a = 1; a <= n && !reject; ++a) {
            const int ca = o.c[a];
            const double xa = xn[ca], ya = yn[ca];
            if (k == 1 || k == 3)
                reject = ya <= 0 || ya >= 1 || std::fabs(ya - c.y[ca]) >= 0.03;
            else if (k == 2 || k == 4)
                reject = xa <= 0 || xa >= 1 || std::fabs(xa - c.x[ca]) >= 0.03;
            else
                reject = ((xa - z[ca]) * (ya - z[ca]) > 0 && dmax > 0.01) || xa <= 0 || xa >= 1 || ya <= 0 || ya >= 1;
        }
        double q = 0;
        if (!reject) {
            if (ph.dlw <= 0) ph.dlw = 3 * c.dc;
            if (ph.dvw <= 0) ph.dvw = c.dc / 3;
            c.dl = ph.dlw;
            c.dv = ph.dvw;
            if (k == 0) {
                if (ph.dlw < ph.dvw) {
                    // The phases changed places: so do their compositions and steps.
                    SWAPD(ph.dlw, ph.dvw);
                    SWAPD(c.dl, c.dv);
                    std::swap(xn, yn);
                    SWAPX(c.x, c.y);
                    for (int j = 1; j < n; ++j) std::swap(d[j], d[n - 1 + j]);
                }
                // The lever rule over all components (least squares): the most abundant
                // component alone can have nearly equal fractions in the two phases, and its
                // quotient is then meaningless (taken as 1 when the phases differ by < 1e-5).
                double num = 0, den = 0;
                for (int a = 1; a <= n; ++a) {
                    const int ca = o.c[a];
                    const double dxy = yn[ca] - xn[ca];
                    num += (z[ca] - xn[ca]) * dxy;
                    den += dxy * dxy;
                }
                q = std::sqrt(den) > 1e-5 ? num / den : 1.0;
                if (q > 1 || q < 0) reject = true;
            }
        }
        if (reject) {
            for (int i = 1; i <= m; ++i) d[i] *= 0.5;
            if (largest() < 1e-10) return false;
            continue;
        }
        switch (k) {
        case 0:
            for (int i = 1; i <= ncomp(); ++i) {
                c.x[i] = xn[i];
                c.y[i] = yn[i];
            }
            c.q = q;
            c.d = 1 / ((1 - q) / c.dl + q / c.dv);
            break;
        case 1:
        case 3:
            for (int i = 1; i <= ncomp(); ++i) c.y[i] = yn[i];
            (k == 1 ? c.p : c.t) = k == 1 ? pn : tn;
            c.q = 0;
            c.d = c.dl;
            break;
        default:
            for (int i = 1; i <= ncomp(); ++i) c.x[i] = xn[i];
            (k == 2 ? c.p : c.t) = k == 2 ? pn : tn;
            c.q = 1;
            c.d = c.dv;
            break;
        }
        return true;
    }
}

// The lever rule of kLever: the phase carrying the unknowns u (the vapour below a quality of
// one half, where the lever would magnify the liquid's steps by 1/q, else the liquid), its molar
// share b and the other phase o from the feed; q the molar quality. A mass quality fixes the
// unknown phase's mass share: b M(u) = w M(z). kLeverH takes q as given, an unknown of its own.
// false where a phase leaves (0, 1).
bool SatEquations::lever(const double* u, double* other, double& b, double& q) const {
    const double* z = c.z;
    if (c.k == kLeverH) {
        b = vapU ? q : 1 - q;
    } else if (c.kq == 2) {
        double mu = 0;
        for (int a = 1; a <= o.n; ++a) mu += u[o.c[a]] * CMPMM(o.c[a]);
        b = (vapU ? c.qv : 1 - c.qv) * mz / mu;
        q = vapU ? b : 1 - b;
    } else {
        q = c.qv;
        b = vapU ? q : 1 - q;
    }
    if (!(b > 0 && b < 1)) return false;
    for (int a = 1; a <= o.n; ++a) {
        const int ca = o.c[a];
        other[ca] = (z[ca] - b * u[ca]) / (1 - b);
        if (!(other[ca] > 0 && other[ca] < 1)) return false;
    }
    return true;
}

// The fugacity rows' derivatives in the unknown phase's independent fractions (the other
// phase following by the lever rule) and in T, at fixed P.
void SatEquations::leverJacobian(double* jac) const {
    const int n = o.n, cn = o.c[n];
    auto J = [&](int i, int j) -> double& { return matAt(jac, kLd, i, j); };
    const PhaseDerivs &pu = vapU ? ph.vap : ph.liq, &po = vapU ? ph.liq : ph.vap;
    const double* u = vapU ? c.y : c.x;
    const double* other = vapU ? c.x : c.y;
    const double su = vapU ? 1 : -1, b = vapU ? c.q : 1 - c.q;
    // d o_i / d u_b = -b / (1 - b) [i = b] + (o_i - u_i) / (1 - b) db/du_b, b fixed unless
    // by a mass quality: db/du_b = -b (M_b - M_n) / M(u).
    PerComp<double> dbdu{};
    if (c.kq == 2) {
        double mu = 0;
        for (int a = 1; a <= n; ++a) mu += u[o.c[a]] * CMPMM(o.c[a]);
        for (int bb = 1; bb < n; ++bb) dbdu[bb] = -b * (CMPMM(o.c[bb]) - CMPMM(cn)) / mu;
    }
    for (int a = 1; a <= n; ++a) {
        double tie = 0;  // sum over i of d ln f_a^o / d o_i (o_i - u_i) / (1 - b)
        for (int i = 1; i < n; ++i) tie += po.m[a][i] * (other[o.c[i]] - u[o.c[i]]) / (1 - b);
        for (int bb = 1; bb < n; ++bb) J(a, bb) = su * (pu.m[a][bb] - (-b / (1 - b) * po.m[a][bb] + tie * dbdu[bb]));
        J(a, n) = ph.vap.dt[a] - ph.liq.dt[a];
        // kLeverH: the slope in q, d b / d q = su whichever phase carries the unknowns.
        if (c.k == kLeverH) J(a, n + 1) = -tie;
    }
    if (c.k != kLeverH) return;
    // The enthalpy row h = b h_u + (1 - b) h_o, over the span, at fixed P: partial molar
    // enthalpies H_i = H_i(ideal gas) - R T^2 (d ln phi_i / dT)_P,x, whose ideal-gas parts cancel
    // between the phases at one T; in the fractions b (H^u_j - H^u_n - H^o_j + H^o_n), in T the
    // phases' heat capacities, in b h_u - sum u_i H^o_i = -R T^2 sum u_i (d ln phi_i / dT)^u-o.
    const SatPhases::Evaluated &eu = vapU ? ph.jv : ph.jl, &eo = vapU ? ph.jl : ph.jv;
    const double rt2 = FLUIDK.r * c.t * c.t, sc = 1 / c.hspan;
    for (int j = 1; j < n; ++j) J(n + 1, j) = -sc * b * rt2 * ((pu.dt[j] - pu.dt[n]) - (po.dt[j] - po.dt[n]));
    J(n + 1, n) = sc * (b * eu.cp + (1 - b) * eo.cp);
    double dhdb = 0;
    for (int a = 1; a <= n; ++a) dhdb -= rt2 * u[o.c[a]] * (pu.dt[a] - po.dt[a]);
    J(n + 1, n + 1) = sc * su * dhdb;
}

// Applies the kLever step d (1..n: the unknown phase's independent fractions, then T; kLeverH
// then q), halving it until both phases are admissible. false: the step shrank below 1e-10
// without becoming so.
bool SatEquations::leverStep(std::array<double, kLd + 1>& d) {
    const int n = o.n, cn = o.c[n];
    double* u = vapU ? c.y : c.x;
    double* other = vapU ? c.x : c.y;
    PerComp<double> un{}, on{};
    for (;;) {
        double sum = 0, dmax = 0;
        bool ok = true;
        for (int j = 1; j < n; ++j) {
            const int cj = o.c[j];
            un[cj] = u[cj] + d[j];
            sum += un[cj];
            ok = ok && un[cj] > 0 && un[cj] < 1;
        }
        un[cn] = 1 - sum;
        ok = ok && un[cn] > 0 && un[cn] < 1;
        const double tn = c.t + d[n];
        double b = 0, q = c.k == kLeverH ? c.q + d[n + 1] : 0;
        ok = ok && tn > 0 && lever(un.data(), on.data(), b, q);
        if (ok) {
            for (int a = 1; a <= n; ++a) {
                const int ca = o.c[a];
                u[ca] = un[ca];
                other[ca] = on[ca];
            }
            c.t = tn;
            c.q = q;
            return true;
        }
        for (int i = 1; i <= m; ++i) {
            d[i] *= 0.5;
            dmax = std::max(dmax, std::fabs(d[i]));
        }
        if (dmax < 1e-10) return false;
    }
}

// Residual rows, negated, into rhs: the fugacity rows, then (split) the lever rows; their
// largest size.
double SatEquations::residual(std::array<double, kLd>& rhs) const {
    const int k = c.k, n = o.n;
    rhs.fill(0);
    double fmax = 0;
    for (int a = 1; a <= n; ++a) {
        const double f = ph.vap.lnf[a] - ph.liq.lnf[a];
        rhs[a - 1] = -f;
        fmax = std::max(fmax, std::fabs(f));
    }
    if (k == kLeverH) {
        const double f = ((1 - c.q) * ph.jl.h + c.q * ph.jv.h - c.ht) / c.hspan;
        rhs[n] = -f;
        fmax = std::max(fmax, std::fabs(f));
    }
    const int r = n >= 2 ? o.c[n - 1] : 0;
    auto quot = [](double a, double b) { return b == 0 ? 0.0 : a / b; };
    if (k == 0) {
        for (int kk = 1; kk <= n - 2; ++kk) {
            const int ck = o.c[kk];
            const double g = quot(c.y[r] - c.z[r], c.y[ck] - c.z[ck]) - quot(c.x[r] - c.z[r], c.x[ck] - c.z[ck]);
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
bool SatEquations::newtonStep(std::array<double, kLd>& rhs, std::array<double, kLd + 1>& d, double& s) {
    const int k = c.k, n = o.n;
    const int r = n >= 2 ? o.c[n - 1] : 0;
    // Only the leading m x m block is used: it alone is cleared.
    std::array<double, kLd * kLd> jac;
    auto J = [&](int i, int j) -> double& { return matAt(jac.data(), kLd, i, j); };
    for (int j = 1; j <= m; ++j)
        for (int i = 1; i <= m; ++i) J(i, j) = 0;
    const bool lev = k == kLever || k == kLeverH;
    if (lev) leverJacobian(jac.data());
    for (int a = 1; a <= n && !lev; ++a) {
        for (int b = 1; b < n; ++b) {
            if (k == 0) {
                J(a, b) = ph.vap.m[a][b];
                J(a, n - 1 + b) = -ph.liq.m[a][b];
            } else if (k == 1 || k == 3) {
                J(a, b) = ph.vap.m[a][b];
            } else {
                J(a, b) = -ph.liq.m[a][b];
            }
        }
        if (k == 1 || k == 2) J(a, n) = ph.vap.dp[a] - ph.liq.dp[a];
        if (k == 3 || k == 4) J(a, n) = ph.vap.dt[a] - ph.liq.dt[a];
    }
    if (k == 0) {
        for (int kk = 1; kk <= n - 2; ++kk) {
            const int ck = o.c[kk], row = n + kk;
            const double dy = c.y[ck] - c.z[ck], dx = c.x[ck] - c.z[ck];
            if (dy != 0) {
                J(row, kk) = -(c.y[r] - c.z[r]) / (dy * dy);
                J(row, n - 1) = 1 / dy;
            }
            if (dx != 0) {
                J(row, n - 1 + kk) = (c.x[r] - c.z[r]) / (dx * dx);
                J(row, 2 * n - 2) = -1 / dx;
            }
        }
    }
    int e = 0;
    LINSOLVE(m, kLd, jac.data(), rhs.data(), e, ph.scratch);
    if (e > 0) return false;
    s = 0;
    for (int i = 1; i <= m; ++i) {
        d[i] = rhs[i - 1];
        // kLever, kLeverH: T's step relative to T, as the fractions' (and the quality's) are;
        // in kelvin its rounding (near an azeotrope the system is nearly singular in T) would
        // stay above the step tolerance.
        s = std::max(s, std::fabs((k == kLever || k == kLeverH) && i == n ? d[i] / c.t : d[i]));
    }
    return std::isfinite(s);
}

}  // namespace veltrix::satsys
