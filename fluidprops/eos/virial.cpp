// Virial coefficients: zero-density limits of the density derivatives of the residual
// Helmholtz energy, summed term by term for a pure Helmholtz fluid, else evaluated at small
// fixed densities.
#include "eos/virial.h"

#include <cmath>

#include "core/composition.h"
#include "core/feqcoef.h"
#include "core/guarded.h"
#include "core/inputcheck.h"
#include "core/libstate.h"

#include "eos/ardispatch.h"
#include "eos/idealgas.h"

namespace veltrix {

namespace {

// x^e with x^0 = 1 (also for x = 0), and 0 for a negative base under a fractional power.
double powz(double x, double e) {
    if (e == 0) return 1;
    return SPOW(x, e);
}

// Zero-density sums of one component's terms: S[k] is the k-th delta derivative of alphar at
// delta = 0 (B rhoz, C rhoz^2, 2 D rhoz^3); dS and d2S their first and second T derivatives.
struct VirialSums {
    double s[4] = {}, ds[4] = {}, d2s[4] = {};
};

// Adds a term L delta^d exp(psi(delta) - psi(0)) whose delta exponent has the derivatives
// p1..p3 at zero density. q1, q2: the term's -dL/dT / L and d2L/dT2 / L (withDeriv only).
void addTerm(VirialSums& v, double L, double d, double p1, double p2, double p3, bool withDeriv, double q1, double q2) {
    // Derivatives 0..3 of exp(psi - psi(0)) at zero density.
    const double g[4] = {1, p1, p1 * p1 + p2, p1 * p1 * p1 + 3 * p1 * p2 + p3};
    if (d != std::trunc(d) || d < 0 || d > 3) return;
    const int id = static_cast<int>(d);
    for (int k = std::max(id, 1); k <= 3; ++k) {
        double fall = 1;  // k! / (k - d)!
        for (int j = 0; j < id; ++j) fall *= k - j;
        const double c = L * fall * g[k - id];
        v.s[k] += c;
        if (withDeriv) {
            v.ds[k] -= q1 * c;
            v.d2s[k] += q2 * c;
        }
    }
}

// Derivatives at zero density of alpha (delta - eps)^l.
void bellParts(double alpha, double eps, double l, double& p1, double& p2, double& p3) {
    p1 = alpha * l * powz(-eps, l - 1);
    p2 = alpha * l * (l - 1) * powz(-eps, l - 2);
    p3 = alpha * l * (l - 1) * (l - 2) * powz(-eps, l - 3);
}

VirialSums analyticSums(int k, double t) {
    const FeqcoefArea& q = FEQCOEF;
    VirialSums v;
    const double tau = FLUIDK.tz[k] / t;
    const double lntau = SLOG(tau);
    const int c1 = q.npowf[k], ncrt = q.ncrt[k], c3 = q.nrgaussf[k];
    const int cg = ncrt - q.nnonanf[k];
    const int nt = std::min(q.ntermf[k], kMaxFeqTerms);
    for (int i = 1; i <= nt; ++i) {
        const double n = q.afeq[k][i], ti = q.tifeq[k][i], di = q.difeq[k][i];
        const double li = q.dlifeq[k][i];
        if (i <= c1) {
            // n tau^t delta^d exp(-g delta^l); no exponential when l = 0
            const double gg = li == 0 ? 0 : q.gfeq[k][i];
            const double p1 = li == 1 ? -gg : 0, p2 = li == 2 ? -2 * gg : 0;
            const double p3 = li == 3 ? -6 * gg : 0;
            const double L = n * SEXP100(ti * lntau);
            addTerm(v, L, di, p1, p2, p3, true, ti / t, ti * (ti + 1) / (t * t));
            continue;
        }
        const double m = q.tlifeq[k][i], alpha = q.alphafeq[k][i], beta = q.betafeq[k][i];
        const double gamma = q.gammafeq[k][i], eps = q.deltafeq[k][i];
        double xg = tau - gamma;
        if (xg == 0) xg = 1e-40;
        const double xm = SPOW(xg, m);
        double p1 = 0, p2 = 0, p3 = 0;
        bellParts(alpha, eps, li, p1, p2, p3);
        if (i <= c1 + cg) {
            const double L = n * SEXP100(ti * lntau + beta * xm + alpha * powz(-eps, li));
            // u = tau dE/dtau of the exponent E = t ln tau + beta (tau - gamma)^m
            const double u = ti + m * beta * xm / xg * tau;
            const double tu = m * beta * tau * ((m - 1) * xm / (xg * xg) * tau + xm / xg);
            addTerm(v, L, di, p1, p2, p3, true, u / t, (u * u + u + tu) / (t * t));
            continue;
        }
        // The reciprocal-Gaussian rows follow the whole critical group.
        if (c3 <= 0 || i <= c1 + ncrt) continue;
        const int kind = static_cast<int>(q.x3feq[k][i]);
        const double w = q.x1feq[k][i] + beta * xm;
        const double vv = q.x2feq[k][i] + alpha * powz(-eps, li);
        if (kind == 0 || kind == 1) {
            // The library's evaluator takes every such row in this form (kind 0 as written
            // by the fluid-file tool).
            const double L = n * SEXP100(ti * lntau + 1 / w + vv);
            const double w1 = m * beta * xm / xg, w2 = m * (m - 1) * beta * xm / (xg * xg);
            const double u = ti - tau * w1 / (w * w);
            const double tu = -tau * w1 / (w * w) - tau * tau * (w2 / (w * w) - 2 * w1 * w1 / (w * w * w));
            addTerm(v, L, di, p1, p2, p3, true, u / t, (u * u + u + tu) / (t * t));
        } else if (kind == 2) {
            const double s = vv + w;
            const double L = n * SEXP100(ti * lntau + 1 / s);
            const double g1 = 2 * alpha * eps / (s * s);
            const double g2 = 8 * alpha * alpha * eps * eps / (s * s * s) - 2 * alpha / (s * s);
            addTerm(v, L, di, g1, g2, 0, false, 0, 0);
        } else if (kind == 3) {
            const double L = n * SEXP100(ti * lntau + 1 / (vv * w));
            const double g1 = 2 * alpha * eps / (vv * vv * w);
            const double g2 = (8 * alpha * alpha * eps * eps / (vv * vv * vv) - 2 * alpha / (vv * vv)) / w;
            addTerm(v, L, di, g1, g2, 0, false, 0, 0);
        }
    }
    return v;
}

// The single Helmholtz component whose terms give the coefficients, or 0 for the numeric way.
int analyticComponent(const double* x) {
    const int k = PURECMP(x);
    if (k <= 0) return 0;
    for (int i = 1; i <= MIXSEL.numcomp; ++i)
        if (MIXSEL.kfamk[i] != kFamFEQ) return 0;
    return k;
}

// alpha_ij at the fixed density rho.
double alphaAt(int itau, int idel, double rho, double t, const double* x) {
    double tr = 0, dr = 0;
    REDPAR(x, tr, dr);
    return ARDERV(itau, idel, tr / t, rho / dr, x);
}

struct Numeric {
    double b, c, d, db, d2b, dc, d2c;
};

double numB(double t, const double* x) { return alphaAt(0, 1, 1e-8, t, x) / 1e-8; }
double numC(double t, const double* x) { return alphaAt(0, 2, 1e-6, t, x) / 1e-12; }
double numD(double t, const double* x) { return 0.5 * alphaAt(0, 3, 1e-4, t, x) / 1e-12; }
double numDB(double t, const double* x) { return -alphaAt(1, 1, 1e-8, t, x) / 1e-8 / t; }
double numD2B(double t, const double* x) {
    const double a21 = alphaAt(2, 1, 1e-8, t, x), a11 = alphaAt(1, 1, 1e-8, t, x);
    return (a21 + 2 * a11) / 1e-8 / (t * t);
}
double numDC(double t, const double* x) { return -alphaAt(1, 2, 1e-8, t, x) / 1e-16 / t; }
double numD2C(double t, const double* x) {
    const double a22 = alphaAt(2, 2, 1e-8, t, x), a12 = alphaAt(1, 2, 1e-8, t, x);
    return (a22 + 2 * a12) / 1e-16 / (t * t);
}

double acousticB(double b, double db, double d2b, double t, double g0) {
    return 2 * b + t * (2 * (g0 - 1) * db + ((g0 - 1) * (g0 - 1) / g0) * t * d2b);
}

double acousticCnum(double b, double db, double d2b, double c, double dc, double d2c, double t, double g0) {
    const double qq = b + t * ((2 * g0 - 1) * db + (g0 - 1) * t * d2b);
    return t * ((g0 * g0 - 1) * dc + 0.5 * (g0 - 1) * (g0 - 1) * t * d2c) + (g0 - 1) * qq * qq + (2 * g0 + 1) * c;
}

double numericGamma0(double t, const double* x) {
    const double cp0 = CP0MIX(t, x);
    return cp0 / (cp0 - FLUIDK.r);
}

double viracbBody(double t, const double* x) {
    if (unusableTemperature(t)) return 0;
    const double b = numB(t, x), db = numDB(t, x), d2b = numD2B(t, x);
    const double g0 = numericGamma0(t, x);
    return NONZERO(g0) ? acousticB(b, db, d2b, t, g0) : 0;
}

double viraccBody(double t, const double* x) {
    if (unusableTemperature(t)) return 0;
    const double b = numB(t, x), db = numDB(t, x), d2b = numD2B(t, x);
    const double c = numC(t, x), dc = numDC(t, x), d2c = numD2C(t, x);
    const double g0 = numericGamma0(t, x);
    return SDIVBIG(acousticCnum(b, db, d2b, c, dc, d2c, t, g0), g0);
}

}  // namespace

void VIRBCD(double t, const double* x, double& b, double& c, double& d, double& e) {
    b = c = d = e = 0;
    // A zero temperature has no limit on either way (the term sums would take ln of infinity).
    if (unusableTemperature(t)) return;
    if (const int k = analyticComponent(x)) {
        const VirialSums v = analyticSums(k, t);
        const double rr = FLUIDK.vz[k];
        b = v.s[1] * rr;
        c = v.s[2] * rr * rr;
        d = 0.5 * v.s[3] * rr * rr * rr;
        return;
    }
    b = numB(t, x);
    c = numC(t, x);
    d = numD(t, x);
}

void VIRSET(double t, const double* x, VirialSet& out) {
    out = {};
    if (t <= 1e-10 || unusableTemperature(t)) return;
    if (const int k = analyticComponent(x)) {
        const VirialSums v = analyticSums(k, t);
        const double rr = FLUIDK.vz[k], rr2 = rr * rr, rr3 = 0.5 * rr2 * rr;
        out.b = v.s[1] * rr;
        out.c = v.s[2] * rr2;
        out.d = v.s[3] * rr3;
        out.dbdt = v.ds[1] * rr;
        out.d2bdt2 = v.d2s[1] * rr;
        out.dcdt = v.ds[2] * rr2;
        out.d2cdt2 = v.d2s[2] * rr2;
        // D carries 0.5 rr^3, and so do its temperature derivatives.
        out.dddt = v.ds[3] * rr3;
        out.d2ddt2 = v.d2s[3] * rr3;
        SETRGAS(x);
        const double rg = FLUIDK.r;
        const double cp0 = rg * (1 - A0DERV(2, 0, t, 0, x));
        if (cp0 <= 0) return;
        const double g0 = SDIVBIG(cp0, cp0 - rg);
        out.ba = acousticB(out.b, out.dbdt, out.d2bdt2, t, g0);
        out.ca = acousticCnum(out.b, out.dbdt, out.d2bdt2, out.c, out.dcdt, out.d2cdt2, t, g0) / g0;
        return;
    }
    out.b = numB(t, x);
    out.c = numC(t, x);
    out.d = numD(t, x);
    out.dbdt = numDB(t, x);
    out.d2bdt2 = numD2B(t, x);
    out.dcdt = numDC(t, x);
    out.d2cdt2 = numD2C(t, x);
    out.ba = viracbBody(t, x);
    out.ca = viraccBody(t, x);
}

void VIRSET(double t, const double* x, double& b, double& c, double& d, double& e, double& dbdt, double& d2bdt2,
            double& dcdt, double& d2cdt2, double& dddt, double& d2ddt2, double& ba, double& ca) {
    VirialSet v;
    VIRSET(t, x, v);
    b = v.b;
    c = v.c;
    d = v.d;
    e = v.e;
    dbdt = v.dbdt;
    d2bdt2 = v.d2bdt2;
    dcdt = v.dcdt;
    d2cdt2 = v.d2cdt2;
    dddt = v.dddt;
    d2ddt2 = v.d2ddt2;
    ba = v.ba;
    ca = v.ca;
}

void VIRCNUM(double t, const double* x, double& c) { c = !unusableTemperature(t) ? numC(t, x) : 0; }
void VIRDNUM(double t, const double* x, double& d) { d = !unusableTemperature(t) ? numD(t, x) : 0; }
void VIRDCT(double t, const double* x, double& dcdt) { dcdt = !unusableTemperature(t) ? numDC(t, x) : 0; }
void VIRD2CT(double t, const double* x, double& d2cdt2) { d2cdt2 = !unusableTemperature(t) ? numD2C(t, x) : 0; }
void VIRD2BT(double t, const double* x, double& d2bdt2) { d2bdt2 = !unusableTemperature(t) ? numD2B(t, x) : 0; }
void VIRACB(double t, const double* x, double& ba) { ba = viracbBody(t, x); }
void VIRACC(double t, const double* x, double& ca) { ca = viraccBody(t, x); }

}  // namespace veltrix
