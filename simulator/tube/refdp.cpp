// Refrigerant pressure drops: Blasius-type single-phase friction, the Mueller-Steinhagen and
// Heck two-phase gradient, return bends and acceleration.
#include "tube/refdp.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "areas/hxareas.h"

#include "support/compqual.h"
#include "support/constants.h"

#include "properties/lookuphp.h"

namespace frimo {

namespace {

RefdpLookupArea REFDPLOOKUP;

FricselArea FRICSEL;

// The default is written back through the reference, so the family's stored code reads 501 from
// then on; a nonzero code passes untouched, even one fanning does not list.
int& selected(int& kode) {
    if (kode == 0) kode = 501;
    return kode;
}

// The factors divide by Re or take its logarithm; at Re of 1 or less (no flow) they are taken
// at Re = 1, so a drop goes to 0 with the flow instead of becoming undefined.
double fanning(int kode, double Re) {
    Re = std::max(Re, 1.0);
    switch (kode) {
    case 502: {
        // The bracket is the inverse root of a Darcy factor and 0.25 makes it Fanning. At Re =
        // 69000, d is 1.8 * 4 = 7.2 and the factor about 0.0048.
        const double d = 1.8 * std::log10(Re / 6.9);
        return 0.25 / (d * d);
    }
    case 503: {
        const double d = 0.79 * std::log(Re) - 1.64;
        return 0.25 / (d * d);
    }
    case 504:
        // Not continuous at 1e5: the constant is added after the division by 4.
        return Re < 100000.0 ? 0.25 * 0.3164 * std::pow(Re, -0.25) : 0.25 * 0.221 * std::pow(Re, -0.237) + 0.0032;
    default: return 0.079 * std::pow(Re, -0.25);
    }
}

// Rifled-tube ratio from the diameter and a reference diameter fitted in millimetres.
double rifledRatio(double D) {
    // D is in metres. For D = 0.008, Dr is about 0.0050 m, so the ratio is 1.60 to the power 1.25,
    // about 1.80.
    const double Dr = ((D + 0.0002) * 0.629 * 1000.0 - 0.162) / 1000.0;
    return std::pow(D / Dr, 1.25);
}

template <class F> const F& connected(const F& f, const char* name) {
    if (!f) throw std::logic_error(std::string("property look-up ") + name + " is not connected");
    return f;
}

void hpintb(double P, double H, const MoleFractions& Z, double& T, double& Q, MoleFractions& X, MoleFractions& Y,
            double& VL, double& VV) {
    double HL = 0.0, HV = 0.0;
    connected(REFDPLOOKUP.HPINTB, "HPINTB")(P, H, Z, T, Q, X, Y, VL, VV, HL, HV);
}

double viscosity(double T, double P, double V, const MoleFractions& Z, int IPH, double& ETA, double& TCX) {
    connected(REFDPLOOKUP.TRNTB, "TRNTB")(0.0, T, P, V, Z, ETA, TCX, IPH);
    return ETA;
}

// Two-phase friction gradient over L, before any surface factor.
double mullerSteinhagenHeck(double G, const MoleFractions& MI, const MoleFractions& XL, const MoleFractions& XV,
                            double P, double T, double x, double VL, double VV, double D, double L, int kode) {
    const double ML = SUMXY(XL, MI), MV = SUMXY(XV, MI);
    const double rhoL = ML / VL, rhoV = MV / VV;
    double eta = 0.0, tcx = 0.0;
    double muL = 0.0, muV = 0.0;
    using Transport = void (*)(double, double, double, double, const MoleFractions&, double&, double&, int);
    // target gives a pointer only when the stored callable is a plain function of exactly this
    // type. A lambda yields null and is consulted phase by phase below.
    const Transport* own = REFDPLOOKUP.TRNTB.target<Transport>();
    if (own && *own == &frimo::TRNTB) {
        // The program's own look-up: both phases at one T and P in one pass over the table; the
        // friction reads no conductivity.
        ETATB2(T, P, XL, XV, muL, muV);
    } else {
        muL = viscosity(T, P, VL, XL, 0, eta, tcx);
        muV = viscosity(T, P, VV, XV, 1, eta, tcx);
    }
    const double fL = fanning(kode, G * D / muL), fV = fanning(kode, G * D / muV);
    const double A = 2.0 * fL * G * G / (rhoL * D);
    const double B = 2.0 * fV * G * G / (rhoV * D);
    // Runs from A, all liquid, at x = 0 to B, all vapour, at x = 1. At x = 0.5 the bracket is
    // 0.125 B + 0.794 B, about 0.92 B. Dividing by 1000 turns Pa into kPa.
    return (B * x * x * x + (A + 2.0 * (B - A) * x) * std::pow(1.0 - x, 1.0 / 3.0)) * L / 1000.0;
}

// Bend multiplier on the straight-tube two-phase drop over half the bend circumference.
double bendTwoPhase(double G, const MoleFractions& MI, const MoleFractions& Z, const MoleFractions& XL,
                    const MoleFractions& XV, double MMOL, double P, double T, double X, double VM, double VL, double VV,
                    double D, double PB, double& OUT1, double& OUT2) {
    const double Lb = kPiTo8Digits / 2 * PB;
    double dps = 0.0;
    // Both qualities are X, so their mean is X. Surface code 1 keeps the rifled ratio out of
    // DPTPFR, so lambda multiplies a smooth-tube drop.
    DPTPFR(110, G, MI, Z, XL, XV, MMOL, P, T, X, X, VM, VL, VV, D, Lb, 1, dps);
    const double muV = viscosity(T, P, VV, XV, 1, OUT1, OUT2);
    // Holds 1/xc - 1 between about 0.005 and 99; without the clip that term would be infinite at X
    // = 0 and zero at X = 1.
    const double xc = std::max(0.01, std::min(X, 0.995));
    // The Reynolds-number term takes X itself, not the clipped quality.
    const double lambda = 0.0065 * std::pow(G * X * D / muV, 0.54) * std::pow(1.0 / xc - 1.0, 0.21) *
                          std::pow(VV / VL, 0.34) * std::pow(PB / D, -0.67);
    return lambda * dps;
}

// Darcy factor, four times the Fanning one, so the bend formulas use it without a 4. Re = 2000
// gives the laminar 0.032, Re = 10000 about 0.0315.
double darcyBend(double Re) {
    Re = std::max(Re, 1.0);
    if (Re <= 2000.0) return 64.0 / Re;
    const double d = 1.58 * std::log(Re) - 3.28;
    return 4.0 / (d * d);
}

}  // namespace

double FFCODE(double RE, int& KODE) { return fanning(selected(KODE), RE); }

void DPFRIC(double G, double L, double D, double MU, double VMOL, double MMOL, int ISUR, double& DP) {
    const double Re = G * D / MU;
    const double f = fanning(selected(FRICSEL.KODEA), Re);
    const double rho = MMOL / VMOL;
    DP = 4.0 * f * (L / D) * G * G / (2.0 * rho) / 1000.0;
    if (ISUR == kSurfRifled) DP *= std::max(1.0, 0.83 * rifledRatio(D));
}

void DPTPFR(int ICORR, double G, const MoleFractions& MI, const MoleFractions&, const MoleFractions& XL,
            const MoleFractions& XV, double, double P, double T, double X1, double X2, double, double VL, double VV,
            double D, double L, int ISUR, double& DP) {
    const int kode = selected(FRICSEL.KODEB);
    if (ICORR != 110) {
        DP = 0.0;
        return;
    }
    DP = mullerSteinhagenHeck(G, MI, XL, XV, P, T, 0.5 * (X1 + X2), VL, VV, D, L, kode);
    // Unlike DPFRIC, the full ratio applies here, with neither the 0.83 nor the floor of 1.
    if (ISUR == kSurfRifled) DP *= rifledRatio(D);
}

void DP2PH(int, int ITUBE, double G, double D, double PB, int ISUR, const PerTube<int>& ICIRC, int NTOT, double P,
           double H, double& DP) {
    const RefmixArea& mix = REFMIX;
    const double MMOL = mix.WMMIX;
    BendState s{.G = G, .P = P, .D = D, .PB = PB};
    double xm = 0.0;
    // H is per kg and the look-up works per kmol, hence the molar mass. It returns a molar
    // quality, which QMOMAS turns into the mass quality PHI2PH expects.
    hpintb(P, MMOL * H, mix.XMOLE, s.T, xm, s.XL, s.XV, s.VL, s.VV);

    // Bends after the odd-numbered tubes of a rifled circuit count as rifled. A walk that finds
    // no circuit inlet (a loop in the circuitry) leaves the bend smooth.
    int kbend = kSurfSmooth;
    if (ISUR == kSurfRifled && NTOT > 0) {
        // k counts tubes back to the circuit inlet, whose ICIRC is 0. Tube 7 fed by tube 4, fed by
        // inlet tube 2, stops at k = 3, odd, so the bend is rifled. The NTOT limit ends a circular
        // walk, and t is checked before it indexes.
        int t = ITUBE, k = 1;
        for (int step = 0; step < NTOT && t >= 1 && t <= kMaxTubes; ++step) {
            if (ICIRC[t] == 0) {
                kbend = k % 2 == 1 ? kSurfRifled : kSurfSmooth;
                break;
            }
            t = ICIRC[t];
            ++k;
        }
    }

    s.X = QMOMAS(xm, s.XL, s.XV);
    BendResult r;
    PHI2PH(s, mix, kbend, r);
    DP = r.DP;
}

void PHI2PH(const BendState& s, const RefmixArea& mix, int KBEND, BendResult& out) {
    // Nearly pure phases go through single-phase friction, as do qualities below 0 or above 1,
    // which the fractional powers in bendTwoPhase could not take. KBEND counts only in these two
    // branches.
    if (s.X < 1e-5) {
        const double mu = viscosity(s.T, s.P, s.VL, s.XL, 0, out.OUT1, out.OUT2);
        DPFRIC(s.G, s.PB, s.D, mu, s.VL, mix.WMMIX, KBEND, out.DP);
    } else if (s.X > 0.99999) {
        const double mu = viscosity(s.T, s.P, s.VV, s.XV, 1, out.OUT1, out.OUT2);
        DPFRIC(s.G, s.PB, s.D, mu, s.VV, mix.WMMIX, KBEND, out.DP);
    } else {
        // The bulk molar volume (0 here) is not read by the two-phase drop.
        out.DP = bendTwoPhase(s.G, mix.WMCOMP, mix.XMOLE, s.XL, s.XV, mix.WMMIX, s.P, s.T, s.X, 0.0, s.VL, s.VV, s.D,
                              s.PB, out.OUT1, out.OUT2);
    }
}

void DPACC(double G, double VPREV, double MMOL, double X, double VL, double VV, double& DP) {
    double v;
    if (X < 1e-5)
        v = VL / MMOL;
    else if (X < 0.99999)
        v = ((1.0 - X) * VL + X * VV) / MMOL;
    else
        v = VV / MMOL;
    // With X = 0.5, VL = 0.05, VV = 1.05 and MMOL = 100, v is 0.0055; from VPREV = 0.0005 at G =
    // 200 the drop is 0.2 kPa. A shrinking volume, as in condensation, gives a negative value, a
    // pressure gain.
    DP = G * G * (v - VPREV) / 1000.0;
}

void DPSPFR(double G, double L, double D, int ISUR, double, double T1, double P1, double, double T2, double P2,
            double& DP) {
    const RefmixArea& mix = REFMIX;
    const double T = 0.5 * (T1 + T2), P = 0.5 * (P1 + P2);
    double VL = 0.0, VV = 0.0;
    connected(REFDPLOOKUP.TPVTB, "TPVTB")(P, T, mix.XMOLE, VL, VV);
    double eta = 0.0, tcx = 0.0;
    // The liquid volume and phase index 0 make this a liquid drop, evaluated once at the mean of
    // the end states.
    const double mu = viscosity(T, P, VL, mix.XMOLE, 0, eta, tcx);
    DPFRIC(G, L, D, mu, VL, mix.WMMIX, ISUR, DP);
}

void DPTPF2(double G, double L, double D, int ISUR, double X1, double X2, double HMOL, double P, double& DP) {
    const RefmixArea& mix = REFMIX;
    double T = 0.0, xm = 0.0, VL = 0.0, VV = 0.0;
    MoleFractions XL{}, XV{};
    hpintb(P, HMOL, mix.XMOLE, T, xm, XL, XV, VL, VV);
    const int kode = selected(FRICSEL.KODEB);
    DP = mullerSteinhagenHeck(G, mix.WMCOMP, XL, XV, P, T, 0.5 * (X1 + X2), VL, VV, D, L, kode);
    if (ISUR == kSurfRifled) DP *= rifledRatio(D);
}

void PHI2PX(const BendState& s, const RefmixArea& mix, double& DP) {
    double out1 = 0.0, out2 = 0.0;
    DP = bendTwoPhase(s.G, mix.WMCOMP, mix.XMOLE, s.XL, s.XV, mix.WMMIX, s.P, s.T, s.X, 0.0, s.VL, s.VV, s.D, s.PB,
                      out1, out2);
}

void DPBEND(double G, double D, double PB, double MU, double VMOL, double MMOL, double, double& DP) {
    const double Re = G * D / MU;
    const double f = FFCODE(Re, FRICSEL.KODEC);
    // r is the bend radius over the tube diameter. The 0.294/r term grows as the bend tightens,
    // while 3.15 r f is about the friction along the half circle, whose length is pi r diameters.
    const double r = 0.5 * PB / D;
    const double rho = MMOL / VMOL;
    DP = (0.294 / r + 3.15 * r * f) * 2.0 * G * G / rho / 1000.0;
}

void BEND1P(double LB, double D, double G, double MU, double V, double& DP) {
    const double fD = darcyBend(G * D / MU);
    // G * G * V * 0.5 is the velocity head in Pa; the bend adds 0.15 of it to the friction along
    // LB, and 0.001 gives kPa.
    DP = G * G * V * 0.5 * 0.001 * (fD * LB / D + 0.15);
}

void BEND2P(double M, double D, double PB, double X, double VL, double VV, double MUL, double MUV, double& DP) {
    const double G = M / (kPiTo8Digits * D * D / 4.0);
    const double Lb = kPiTo8Digits * PB / 2.0;
    auto loss = [&](double g, double v, double mu) {
        return g * g * v * 0.5 * 0.001 * (darcyBend(D * g / mu) * Lb / D + 0.15);
    };
    // The single-phase ends leave first because Xtt below divides by X and is itself a divisor
    // that reaches 0 at X = 1.
    if (X <= 0.0) {
        DP = loss(G, VL, MUL);
        return;
    }
    if (X >= 1.0) {
        DP = loss(G, VV, MUV);
        return;
    }
    const double s = PB / (2.0 * D);
    // The two lines meet at s = 1, both giving 3.145, so Bc has no jump.
    const double Bc = s <= 1.0 ? 1.445 * s + 1.7 : 3.4975 - 0.3525 * s;
    const double Xtt = std::pow(MUL / MUV, 0.1) * std::sqrt(VL / VV) * std::pow((1.0 - X) / X, 0.9);
    const double phi = ((Bc - 1.0) * std::sqrt((VV - VL) / VV) + 1.0) * (std::sqrt(VV / VL) + std::sqrt(VL / VV)) /
                           Xtt +
                       1.0 + 1.0 / (Xtt * Xtt);
    double E = loss(G * (1.0 - X), VL, MUL) * phi * (1.0 - X) * (1.0 - X);
    // Above 0.8 the result slides to the all-vapour loss: X = 0.8 would leave E as it is, 0.9
    // gives half of each.
    if (X > 0.8) E = (E * (1.0 - X) + (X - 0.8) * loss(G, VV, MUV)) / 0.2;
    // Below 0.3 a similar blend runs toward the all-liquid loss, with equal shares at X = 0.15.
    DP = X < 0.3 ? ((0.3 - X) * loss(G, VL, MUL) + X * E) / 0.3 : E;
}

void DPSEG2(double M, double P1, double P2, double V1, double V2, double FL, double MU, double RHO, double D, int ISUR,
            double& DPF, double& DPA, double& DPT, double& RE, double& HEAD) {
    const double G = M / (kPiTo8Digits * D * D / 4.0);
    RE = D * G / MU;
    HEAD = (P2 - P1) * 1000.0 / (kGravity * RHO);
    // The floor of 1 also covers a negative HEAD (P2 below P1), whose ratio the fractional power
    // could not take.
    const double y = std::max(1.0, RE / HEAD);
    double fs = 0.0185 / std::pow(y, 0.25) * RHO / D;
    if (ISUR == kSurfRifled) fs *= 1.4;
    if (ISUR == kSurfTape) fs *= ISURGM.GF4;
    const double Vm = 0.5 * (V1 + V2);
    DPF = fs * G * G * FL * Vm / 1000.0;
    DPA = std::abs(V2 - V1) / Vm * G * G * FL * Vm / 1000.0;
    DPT = DPF + DPA;
}

double PHIXTT(double P, double X, double T, const MoleFractions& XL, const MoleFractions& XV, double VL, double VV,
              double& XTT) {
    // Written as a negated range so that a NaN quality also returns 1; XTT is then left as the
    // caller had it.
    if (!(X > 0.0 && X <= 1.0)) return 1.0;
    double eta = 0.0, tcx = 0.0;
    const double muL = viscosity(T, P, VL, XL, 0, eta, tcx);
    const double muV = viscosity(T, P, VV, XV, 1, eta, tcx);
    const double ML = SUMXY(XL, REFMIX.WMCOMP), MV = SUMXY(XV, REFMIX.WMCOMP);
    XTT = std::pow((1.0 - X) / X, 0.9) * std::sqrt((VL / ML) / (VV / MV)) * std::pow(muL / muV, 0.1);
    // At XTT = 1, z is 1, the exponent sums to about 1.443 and the squared exponential gives a
    // multiplier of about 17.9.
    const double z = std::pow(1.0 / XTT, 0.25);
    const double e = std::exp(1.4733 * z - 0.321168 * z * z * z + 0.668583 * z * z + 0.0408167 / XTT - 0.418956);
    return e * e;
}

FricselArea& fricsel() { return FRICSEL; }

RefdpLookupArea& refdpLookup() { return REFDPLOOKUP; }

}  // namespace frimo
