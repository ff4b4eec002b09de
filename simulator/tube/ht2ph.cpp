#include "tube/ht2ph.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <veltrix.h>

#include "areas/hxareas.h"

#include "support/constants.h"
#include "support/samebits.h"

#include "properties/directlib.h"
#include "properties/libwrap.h"
#include "properties/lookuphp.h"
#include "properties/lookupsat.h"

namespace frimo {

namespace {

// Logarithms and powers of the latest arguments of the terms that stay put while a zone
// converges: a pure fluid's stretch keeps its density and viscosity ratios, its liquid Prandtl
// number and mostly its temperature from pass to pass, and the surface tension's volume term
// is the fluid's. Keyed on the exact argument and exponent.
struct Ht2phKeptArea {
    struct Kept {
        double a = std::numeric_limits<double>::quiet_NaN(), b = a, value = 0;
    };
    Kept rho, pr, mu, volume, distance;
    // The Martinelli parameter, its logarithm and ln(0.29 + 1/Xtt) by the exact mean quality and
    // logarithms of the density and viscosity ratios: the dry-out zone keeps its mean quality.
    struct Martinelli {
        double xm = std::numeric_limits<double>::quiet_NaN(), lnRho = xm, lnMu = xm;
        double Xtt = 0, lnXtt = 0, lnSum = 0;
    } xtt;
    // The bubble departure diameter of the pure form by its exact inputs (the surface tension's
    // temperature and critical point, the phase densities).
    struct Bubble {
        double T = std::numeric_limits<double>::quiet_NaN(), tc = T, vc = T, rhoL = T, rhoV = T;
        double db = 0;
    } bubble;
};
Ht2phKeptArea HT2PHKEPT;

// Keeps a logarithm finite when rounding drives its argument to zero or below.
double clampedLog(double a) { return std::log(std::max(a, std::numeric_limits<double>::min())); }

// log(a) and pow(a, b), from the kept one when the arguments are the kept ones bit for bit.
double keptLog(double a, Ht2phKeptArea::Kept& k) {
    if (!sameBits(a, k.a)) k = {a, 0.0, std::log(a)};
    return k.value;
}
double keptPow(double a, double b, Ht2phKeptArea::Kept& k) {
    if (!sameBits(a, k.a) || !sameBits(b, k.b)) k = {a, b, std::pow(a, b)};
    return k.value;
}

double bubbleDiameter(double sigma, double rhoL, double rhoV) {
    return 0.0146 * 35.0 * std::sqrt(2.0 * sigma / ((rhoL - rhoV) * kGravity));
}

enum class Form { Mixture, Pure };

// State of the stretch that both forms share.
struct Stretch {
    double xm = 0, dx = 0, G = 0, Bo = 0, q = 0;
    double rhoL = 0, rhoV = 0, muL = 0, muV = 0, kL = 0, cpL = 0, PrL = 0, ReLo = 0, Xtt = 0;
    // Logarithms of rho_v/rho_l, Pr_l and Xtt, shared by the products of powers below.
    double lnRho = 0, lnPr = 0, lnXtt = 0, lnSum = 0;  // lnSum: ln(0.29 + 1/Xtt)
    MoleFractions X{}, Y{};
};

Stretch stretchState(double T, double P, double X1, double X2, double M, double DI, double L, Form form) {
    Stretch s;
    s.xm = (X1 + X2) / 2.0;
    s.dx = std::fabs(X2 - X1);
    s.G = M / (kPi * DI * DI / 4.0);
    s.Bo = s.dx * DI / (4.0 * L);

    double H = 0, Tsat = 0, V = 0, VL = 0, VV = 0, HL = 0, HV = 0;
    PXQTB(P, s.xm, REFMIX.XMOLE, H, Tsat, s.X, s.Y, V, VL, VV, HL, HV);
    const double ML = SUMXY(s.X, REFMIX.WMCOMP), MV = SUMXY(s.Y, REFMIX.WMCOMP);
    s.rhoL = ML / VL;
    s.rhoV = MV / VV;
    const double hfg = HV / MV - HL / ML;
    s.q = s.dx * hfg * M / (kPi * DI * L);

    double h = 0, cv = 0, cp = 0, w = 0;
    TVPROP(5, T, VL, s.X, h, cv, cp, w);
    s.cpL = cp / ML;
    // A pure fluid's transport follows its own saturation temperature; a glide uses the mean.
    const double Ttr = form == Form::Pure ? Tsat : T;
    // The vapour's conductivity enters neither form.
    TRNTB2(Ttr, P, s.X, s.Y, s.muL, s.kL, s.muV);
    s.PrL = s.cpL * s.muL / s.kL;
    s.ReLo = s.G * DI / s.muL;
    s.lnRho = keptLog(s.rhoV / s.rhoL, HT2PHKEPT.rho);
    s.lnPr = keptLog(s.PrL, HT2PHKEPT.pr);
    const double lnMu = keptLog(s.muL / s.muV, HT2PHKEPT.mu);
    Ht2phKeptArea::Martinelli& k = HT2PHKEPT.xtt;
    if (!sameBits(s.xm, k.xm) || !sameBits(s.lnRho, k.lnRho) || !sameBits(lnMu, k.lnMu)) {
        const double Xtt = std::exp(0.9 * std::log((1.0 - s.xm) / s.xm) + 0.5 * s.lnRho + 0.1 * lnMu);
        k = {s.xm, s.lnRho, lnMu, Xtt, std::log(Xtt), std::log(0.29 + 1.0 / Xtt)};
    }
    s.Xtt = k.Xtt;
    s.lnXtt = k.lnXtt;
    s.lnSum = k.lnSum;
    return s;
}

double surfaceFactor(const Stretch& s, int ISUR) {
    if (ISUR == kSurfRifled) return 1.9 * std::pow(s.G / 350.0, -0.32);
    if (ISUR == kSurfTape && std::fabs(s.Bo) >= 1e-8) {
        const double f = 0.001877 * std::pow(s.ReLo * ISURGM.GF3, 2.228) * std::pow(s.Bo, 1.615) /
                         std::pow(ISURGM.GA, 0.3565);
        return std::max(1.0, f);
    }
    return 1.0;
}

double boilingCoefficient(double T, double P, double X1, double X2, double M, double DI, double L, int ISUR,
                          Form form) {
    const Stretch s = stretchState(T, P, X1, X2, M, DI, L, form);
    double h = 0;
    // "No evaporation" is judged on the quality change the stretch's heat flux would make over
    // a whole tube: a section's own change shrinks as the tube is divided more finely, and the
    // coefficient would then depend on the section length.
    const double tube = SEGCOM.LTUBE > L ? SEGCOM.LTUBE : L;
    if (s.dx * tube / L < 0.001) {
        // No evaporation over the stretch: convection alone.
        h = 0.023 * 3.22 * std::pow(s.ReLo, 0.8) * std::pow(s.PrL, 0.4) * (s.kL / DI) / std::pow(s.Xtt, 0.3);
        return h * surfaceFactor(s, ISUR);
    }
    const double ReL = s.G * (1.0 - s.xm) * DI / s.muL;
    // Products of powers as one exponential of the summed logarithms.
    const double hc = 0.023 * 2.37 * std::exp(0.8 * std::log(ReL) + 0.4 * s.lnPr + 0.85 * s.lnSum) * (s.kL / DI);
    const double lnBo = std::log(s.Bo);
    const double N = s.Xtt < 1.0 ? 4048.0 * std::exp(1.22 * s.lnXtt + 1.13 * lnBo)
                                 : 2.0 - 0.1 * std::exp(-0.28 * s.lnXtt - 0.33 * lnBo);

    if (form == Form::Pure) {
        Ht2phKeptArea::Bubble& kb = HT2PHKEPT.bubble;
        const double tc = REFMIX.TCRIT, vc = REFMIX.VCRIT;
        if (!sameBits(T, kb.T) || !sameBits(s.rhoL, kb.rhoL) || !sameBits(s.rhoV, kb.rhoV) || !sameBits(tc, kb.tc) ||
            !sameBits(vc, kb.vc)) {
            double sigma = 0;
            SIGCS(T, tc, vc, sigma);
            kb = {T, tc, vc, s.rhoL, s.rhoV, bubbleDiameter(sigma, s.rhoL, s.rhoV)};
        }
        const double db = kb.db;
        h = hc + N * 207.0 * (s.kL / db) *
                     std::exp(0.745 * std::log(s.q * db / (s.kL * T)) + 0.581 * s.lnRho + 0.533 * s.lnPr);
        return h * surfaceFactor(s, ISUR);
    }

    const int k = POOLCF.IMV;
    const double x = s.X[k], y = s.Y[k];
    const double r = (std::fabs(x) < 1e-8 || std::fabs(y) < 1e-8) ? 1.0 : x / y;
    // Without the component in the vapour the quotient is unbounded; the term is dropped.
    const double b3 = (x < 0.01 && std::fabs(y) >= 1e-8) ? std::pow(x / y, 0.1) : 0.0;
    const double pr = P / POOLCF.PCMV;
    const double dyx = std::fabs(y - x);
    const double C = (1.0 + 0.92 * std::pow(dyx, 0.001) * std::pow(pr, 0.66)) *
                     (1.0 + (1.0 + 152.0 * std::pow(pr, 3.9)) *
                                (std::pow(dyx, 1.5) + (1.0 - x) * clampedLog((1.01 - x) / (1.01 - y)) +
                                 x * clampedLog(r) + b3));
    double S = 0;
    for (int i = 1; i <= REFMIX.NCOMP; ++i) S += s.X[i] / POOLCF.POOLC[i];
    const double hid = std::pow(s.q / T, 0.745) / S;
    h = hc * (1.0 - 0.35 * std::pow(dyx, 1.56)) + N * hid / (C * C);
    return h * surfaceFactor(s, ISUR);
}

}  // namespace

void HT2PH(const double& T, const double& P, const double& X1, const double& X2, const double& M, const double& DI,
           const double& L, const int& ISUR, double& H) {
    H = boilingCoefficient(T, P, X1, X2, M, DI, L, ISUR, REFMIX.NCOMP == 1 ? Form::Pure : Form::Mixture);
}

void HT2PHM(const double& T, const double& P, const double& X1, const double& X2, const double& M, const double& DI,
            const double& L, const int& ISUR, double& H) {
    H = boilingCoefficient(T, P, X1, X2, M, DI, L, ISUR, Form::Mixture);
}

void HT2PHP(const double& T, const double& P, const double& X1, const double& X2, const double& M, const double& DI,
            const double& L, const int& ISUR, double& H) {
    H = boilingCoefficient(T, P, X1, X2, M, DI, L, ISUR, Form::Pure);
}

void POOLBL() {
    const double T = kZeroCelsius;
    double lowestTnb = 10000.0;
    for (int i = 1; i <= REFMIX.NCOMP; ++i) {
        veltrix::SELPURE(i);
        MoleFractions X{}, Y{};
        X[i] = 1.0;
        double wmm = 0, ttrp = 0, tnbp = 0, tc = 0, pc = 0, dc = 0, zc = 0, acf = 0, dip = 0, rgas = 0;
        veltrix::CMPINFO(i, wmm, ttrp, tnbp, tc, pc, dc, zc, acf, dip, rgas);
        REFMIX.WMCOMP[i] = wmm;
        if (tnbp < lowestTnb) {
            lowestTnb = tnbp;
            POOLCF.IMV = i;
            POOLCF.PCMV = pc;
        }
        double Psat = 0, VL = 0, VV = 0;
        int ierr = 0;
        SATTW(T, X, Y, Psat, VL, VV, true, ierr);
        const double rhoL = SUMXY(X, REFMIX.WMCOMP) / VL, rhoV = SUMXY(Y, REFMIX.WMCOMP) / VV;
        const double Vc = 1.0 / dc;
        double sigma = 0, muL = 0, kL = 0, muV = 0, kV = 0;
        SIGCS(T, tc, Vc, sigma);
        TRNTP(0.0, T, Psat, 0.0, X, muL, kL, 0);
        TRNTP(0.0, T, Psat, 0.0, Y, muV, kV, 1);
        double h = 0, cv = 0, cp = 0, w = 0;
        TVPROP(5, T, VL, X, h, cv, cp, w);
        const double db = bubbleDiameter(sigma, rhoL, rhoV);
        const double Pr = (cp / SUMXY(X, REFMIX.WMCOMP)) * muL / kL;
        POOLCF.POOLC[i] = 207.0 * std::pow(kL / db, 0.255) * std::pow(rhoV / rhoL, 0.581) * std::pow(Pr, 0.533);
    }
    veltrix::SELPURE(0);
}

void ENHF3(const double& BO, const double& G, const double& DI, const double& MU, double& F) {
    if (std::fabs(BO) < 1e-8) {
        F = 1.0;
        return;
    }
    F = std::max(1.0, 0.001877 * std::pow(G * DI / MU * ISURGM.GF3, 2.228) * std::pow(BO, 1.615) /
                          std::pow(ISURGM.GA, 0.3565));
}

void SIGCS(const double& T, const double& TC, const double& VC, double& SIGMA) {
    SIGMA = 5.7 * 1.381e-23 * TC * keptPow(6.022e26 / VC, 2.0 / 3.0, HT2PHKEPT.volume) *
            keptPow(std::fabs((TC - T) / TC), 1.26, HT2PHKEPT.distance);
}

void TQUAD(const double& T, const double& A, double& F) {
    const double f1 = 1.44 + 1.04 * A - 0.32 * A * A;
    const double f2 = 1.43 + 0.96 * A - 0.32 * A * A;
    const double f3 = 1.67 + 0.12 * A;
    F = f1 + (f2 - f1) * (T - 223.5) / 154.5 +
        (f3 / 66797.5 + f1 / 53611.5 - f2 / 29741.25) * (T - 223.5) * (T - 378.0);
    F = std::max(F, 1.6);
}

void resetHt2phKept() { HT2PHKEPT = Ht2phKeptArea{}; }

}  // namespace frimo
