#include "eos/prmodel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/composition.h"
#include "core/cubick.h"
#include "core/guarded.h"
#include "core/numutil.h"

#include "eos/ardispatch.h"

namespace veltrix {

namespace {

constexpr double kTwoSqrt2 = 2.8284271247461903;
constexpr double kSqrt2 = std::numbers::sqrt2;
constexpr double kFloor = 1e-9;

double volumeShift(int kpure, const double* z) {
    if (MIXSEL.kfammix == kFamPR3) return 0;
    if (kpure > 0) return CUBICK.prcoef[kpure][1];
    double c = 0;
    for (int j = 1; j <= ncomp(); ++j) c += z[j] * CUBICK.prcoef[j][1];
    return c;
}

struct Mixed {
    double a = 0, b = 0, dadt = 0, d2adt2 = 0;
};

// a and b of the composition (and the temperature derivatives of a when asked for).
Mixed mixParameters(int kpure, const double* z, double t, bool derivs) {
    Mixed m;
    if (kpure > 0) {
        const PrComponent p = prComponent(kpure, t);
        m.a = p.a;
        m.b = p.b;
        m.dadt = p.dadt;
        m.d2adt2 = p.d2adt2;
        return m;
    }
    const int n = ncomp();
    PerComp<PrComponent> pc{};
    for (int j = 1; j <= n; ++j)
        if (z[j] > 0) pc[j] = prComponent(j, t);
    for (int j = 1; j <= n; ++j) {
        if (!(z[j] > 0)) continue;
        m.b += z[j] * pc[j].b;
        for (int k = 1; k <= n; ++k) {
            if (!(z[k] > 0)) continue;
            const double w = z[j] * z[k] * (1 - CUBICK.kij[1][j][k]);
            const PrComponent& p = pc[j];
            const PrComponent& q = pc[k];
            m.a += w * p.sqrta * q.sqrta;
            if (derivs) {
                m.dadt += w * (p.dsqrta * q.sqrta + p.sqrta * q.dsqrta);
                m.d2adt2 += w * (p.d2sqrta * q.sqrta + 2 * p.dsqrta * q.dsqrta + p.sqrta * q.d2sqrta);
            }
        }
    }
    return m;
}

double residual(int itau, int idel, double tau, double delta, const double* z) {
    if (delta <= 1e-10 || tau <= 0) return 0;
    const int kpure = PURECMP(z);
    double tr = 0, dr = 0;
    if (kpure > 0) {
        tr = FLUIDK.tz[kpure];
        dr = FLUIDK.rhoz[kpure];
    } else {
        REDPAR(z, tr, dr);
    }
    const double t = tr / tau;
    const double d = dr * delta;
    const double v = SDIVBIG(1, d);
    const double c = volumeShift(kpure, z);
    const Mixed m = mixParameters(kpure, z, t, itau >= 1);
    const double a = m.a, b = m.b;
    if (std::fabs(a) > 100000) return 0;

    const double r = FLUIDK.r;
    const double rt = r * t;
    const double w = std::max(kFloor, kTwoSqrt2 * b);
    const auto lambda = [&] { return SLOG(std::max(kFloor, SDIVBIG(v + c + b - kSqrt2 * b, v + c + b + kSqrt2 * b))); };
    const double e = SDIVBIG(-(c - b) * d, 1 + c * d - b * d);
    const double q = SDIVBIG((1 + c * d) * (1 + (c + 2 * b) * d) - b * b * d * d, d);
    const double nn = 2 * b + 2 * (c * d * (c + 2 * b) + c - b * b * d);
    const double s = c * (c + 2 * b) - b * b;

    switch (itau * 10 + idel) {
    case 0:
        return SLOG(std::max(kFloor, v)) - SLOG(std::max(kFloor, v + c - b)) + SDIVBIG(a, rt) * SDIVBIG(lambda(), w);
    case 1: return e - SDIVBIG(a, rt * q);
    case 2: return e * e + SDIVBIG(nn * a, rt * q * q);
    case 3: return 2 * e * e * e - SDIVBIG(2 * nn * nn * a, rt * q * q * q) + SDIVBIG(2 * s * d * a, rt * q * q);
    case 10: return SDIVBIG(lambda() * (SDIVBIG(a, t) - m.dadt), r * w);
    case 11: {
        const double vv = 2 * ((c + b) * d + 1);
        return SDIVBIG(4 * d * (m.dadt - SDIVBIG(a, t)), r * (vv - w * d) * (vv + w * d));
    }
    case 20: return SDIVBIG(t * lambda() * m.d2adt2, r * w);
    default: return 0;
    }
}

// d(a_ij)/dT and d2(a_ij)/dT2 without the factor sqrt(ac_i ac_j)(1 - k_ij).
double pairSlope(int i, int j, double t, const double* kappa) {
    const double si = std::sqrt(CUBICK.tcpr[i]), sj = std::sqrt(CUBICK.tcpr[j]);
    return SDIVBIG(kappa[i] * kappa[j], si * sj) -
           0.5 / std::sqrt(t) * (SDIVBIG(kappa[i] * (1 + kappa[j]), si) + SDIVBIG(kappa[j] * (1 + kappa[i]), sj));
}
double pairCurvature(int i, int j, double t, const double* kappa) {
    const double si = std::sqrt(CUBICK.tcpr[i]), sj = std::sqrt(CUBICK.tcpr[j]);
    return 0.25 / (t * std::sqrt(t)) *
           (SDIVBIG(kappa[i] * (1 + kappa[j]), si) + SDIVBIG(kappa[j] * (1 + kappa[i]), sj));
}
double pairFactor(int i, int j, const double* ac) { return std::sqrt(ac[i] * ac[j]) * (1 - CUBICK.kij[1][i][j]); }

}  // namespace

PrComponent prComponent(int i, double t) {
    const CubickArea& ck = CUBICK;
    const double r = FLUIDK.r;
    const double tc = ck.tcpr[i];
    const double w = ck.acnpr[i];
    PrComponent p;
    p.b = 0.0778 * r * SDIVBIG(tc, ck.pcpr[i]);
    p.ac = 0.45724 * r * r * SDIVBIG(tc * tc, ck.pcpr[i]);
    p.kappa = 0.37464 + 1.54226 * w - 0.26992 * w * w;
    const double u = 1 + p.kappa * (1 - std::sqrt(SDIVBIG(t, tc)));
    const double rtc = std::sqrt(t * tc);
    p.a = p.ac * u * u;
    p.dadt = -p.ac * p.kappa * u * SDIVBIG(1, rtc);
    p.d2adt2 = p.ac * p.kappa * (1 + p.kappa) * SDIVBIG(1, 2 * std::sqrt(tc) * t * std::sqrt(t));
    // sqrt(a) = sqrt(ac) |u|: the pair terms stay finite where a_i(T) passes through zero.
    const double sac = std::sqrt(p.ac);
    const double sg = u < 0 ? -1.0 : 1.0;
    p.sqrta = sac * std::fabs(u);
    p.dsqrta = -sg * sac * p.kappa * SDIVBIG(0.5, rtc);
    p.d2sqrta = sg * sac * p.kappa * SDIVBIG(0.25, t * rtc);
    return p;
}

double ARPRK(int icomp, int itau, int idel, double tau, double delta) {
    if (icomp < 1 || icomp > kMaxComp) return 0;
    PerComp<double> z{};
    z[icomp] = 1;
    return residual(itau, idel, tau, delta, z.data());
}

double ARPRMX(int itau, int idel, double tau, double delta, const double* x) {
    return residual(itau, idel, tau, delta, x);
}

void REDPR(const double* x, double& tr, double& dr) {
    const int k = PURECMP(x);
    if (k > 0) {
        tr = FLUIDK.tz[k];
        dr = FLUIDK.rhoz[k];
        return;
    }
    double t = 0, v = 0;
    for (int i = 1; i <= ncomp(); ++i) {
        t += x[i] * FLUIDK.tz[i];
        v += x[i] * FLUIDK.vz[i];
    }
    if (std::fabs(t) > 5e-13 && std::fabs(v) > 5e-13) {
        tr = t;
        dr = 1 / v;
    } else {
        tr = 100;
        dr = 10;
    }
}

void PRVSHFT(int icomp) {
    if (icomp < 1 || icomp > kMaxComp) return;
    CubickArea& ck = CUBICK;
    if (ck.ivtrans[icomp] > 0 || ck.pcpr[icomp] <= 0) return;
    const double w = ck.acnpr[icomp];
    ck.prcoef[icomp][1] = FLUIDK.r * ck.tcpr[icomp] / ck.pcpr[icomp] *
                          (0.067498 * w - 0.014471 + w * w * (0.067298 * w - 0.084852 - 0.017366 * w * w));
}

void PRROOTS(double t, double p, const double* x, double& dl, double& dv) {
    dl = dv = 0;
    if (t <= 0 || p <= 0 || t > 1e20 || p > 1e20) return;
    const int kpure = PURECMP(x);
    if (kpure > 0) FLUIDK.r = kRDefault;
    const double r = FLUIDK.r;
    const double c = volumeShift(kpure, x);
    const Mixed m = mixParameters(kpure, x, t, false);
    const double rt = r * t;
    const double aa = m.a * p / (rt * rt);
    const double bb = m.b * p / rt;
    const double coef[3] = {bb * bb * bb + bb * bb - aa * bb, aa - 3 * bb * bb - 2 * bb, bb - 1};
    double z[3];
    CUBICRT(coef, z);
    dl = SDIVBIG(1, 1 / SDIVBIG(p, rt * z[0]) - c);
    dv = SDIVBIG(1, 1 / SDIVBIG(p, rt * z[1]) - c);
}

double DADTDXPR(const double* x, int i, double t, const double* ac, const double* kappa) {
    const int n = ncomp();
    if (n < 1) return 0;
    double s = 0;
    for (int j = 1; j <= n; ++j) s += x[j] * pairFactor(i, j, ac) * pairSlope(i, j, t, kappa);
    return 2 * s;
}

double D2ADT2PR(const double* x, int /*k*/, double t, const double* ac, const double* kappa) {
    const int n = ncomp();
    double s = 0;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) s += x[i] * x[j] * pairFactor(i, j, ac) * pairCurvature(i, j, t, kappa);
    return s;
}

double DADTPR(const double* x, int /*k*/, double t, const double* ac, const double* kappa) {
    const int n = ncomp();
    double s = 0;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) s += x[i] * x[j] * pairFactor(i, j, ac) * pairSlope(i, j, t, kappa);
    return s;
}

}  // namespace veltrix
