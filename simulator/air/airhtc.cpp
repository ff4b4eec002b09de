// Air-side heat-transfer correlations of the finned coil (j-factor forms for plain, wavy,
// slit and louvered fin-and-tube surfaces).
#include "air/airhtc.h"

#include <algorithm>
#include <cmath>

#include "areas/coildat.h"

#include "support/constants.h"

namespace frimo {

namespace {

// Not 2/3: the coefficients were fitted with this literal.
constexpr double kPrandtlExponent = 0.66667;

// The flow quantities every fin correlation starts from.
struct FinFlow {
    double Dc;    // collar diameter
    double Lf;    // free tube length
    double Amin;  // minimum free-flow area
    double G;     // mass flux through it
    double Re;    // collar-diameter Reynolds number
};

// Works on the slice of coil that belongs to one tube: one pitch Pt high and L long, so MAIR must
// be that tube's share of the air, not the coil's. FINSF shrinks the area for a tube with a
// partial fin strip. At 0.5 the same air gives twice the G and twice the Re. Pt must exceed the
// collar diameter, and Fp, FINSF and MUA must be above zero.
FinFlow finFlow(double OD, double Pt, double Fp, double te, double L, double MAIR, double MUA, double FINSF) {
    FinFlow f{};
    f.Dc = OD + 2.0 * te;
    // L / Fp fins, each te thick, cover part of the tube. With L = 1, Fp = 0.002 and te = 0.0001,
    // 500 fins take 0.05 and leave 0.95.
    f.Lf = L - te * L / Fp;
    f.Amin = (Pt - f.Dc) * f.Lf * FINSF;
    f.G = MAIR / f.Amin;
    f.Re = f.Dc * f.G / MUA;
    return f;
}

// Without air flow the forms divide by ln Re or take logarithms of nothing; no flow carries no heat.
bool noFlow(const FinFlow& f) { return !(f.Re > 1.0); }

// Turns the j-factor into a heat-transfer coefficient by j = h / (G cp) * Pr^(2/3), solved for h.
// MUA, CPA and KA must be in units that cancel in Pr. For Pr = 0.7 the divisor is about 0.79.
double coefficient(double j, const FinFlow& f, double MUA, double CPA, double KA) {
    const double Pr = MUA * CPA / KA;
    return j * f.G * CPA / std::pow(Pr, kPrandtlExponent);
}

}  // namespace

// Four times the flow volume over the wetted surface, for the whole coil rather than one tube. It
// uses the bare diameter OD, while the correlations below work from the collar.
double HYDDIA(int icoil) {
    const CoildatArea& c = COILDAT;
    const auto& nt = c.NT[icoil];
    // Rows count from 1, so the search starts past element 0.
    const int nmax = *std::max_element(nt.begin() + 1, nt.end());
    const int nmin = *std::min_element(nt.begin() + 1, nt.end());
    const double Pt = c.PT[icoil], Pl = c.PL[icoil], L = c.TLEN[icoil], Fp = c.FPITCH[icoil];
    const double t = c.FTHK[icoil], OD = c.DO[icoil];
    const double N = c.NROWS[icoil], ntot = c.NTOT[icoil];

    double Hf = (nmax - 1 + 0.75) * Pt;
    // Rows of equal length, set half a pitch against each other, reach half a pitch further than a
    // long row beside a shorter one. Ten tubes in the longest row give 10.25 Pt when the rows are
    // equal and 9.75 Pt otherwise.
    if (nmax == nmin) Hf += 0.5 * Pt;
    const double Lf = L - t * L / Fp;
    // Both faces of L / Fp fins, less the holes the tubes make in them. The tube surface between
    // the fins is added in the return.
    const double Af = 2.0 * (L / Fp) * (N * Pl * Hf - kQuarterPiTo7Digits * OD * OD * ntot);
    const double Amin = Hf * Lf - nmax * OD * Lf;
    return 4.0 * N * Pl * Amin / (Af + kPiTo8Digits * OD * ntot * Lf);
}

// Pl cancels out of Dg, so the factor depends on the pitch across the flow, the fin gap and the
// air flow. It is 0.57 at the floor of Re = 1, about 0.92 at Re = 1000, and passes 1 near Re =
// 3070.
double AIRCOR(double OD, double Pt, double Fp, double t, double Pl, double L, double MAIR, double MUA) {
    const double Gc = MAIR * Fp / (L * (Pt - OD) * (Fp - t));
    const double Dg = 4.0 * (Pt - OD) * (Fp - t) * Pl / (2.0 * Pt * Pl);
    // The caller divides by the factor: a tube without air must not make it 0.
    const double Re = std::max(Gc * Dg / MUA, 1.0);
    return 0.57 * std::pow(Re, 0.07);
}

// Picks the correlation by fin type. The wave, lance and louver dimensions are constants filled in
// here, so they are the same for all coils. Dh goes to the flat form alone; the wavy and louvered
// forms work out their own from the tube's slice, and the lanced form needs none.
double AIRHTC(int IROWT, double OD, double Pt, double Pl, double Fp, double te, double L, double Dh, int N, int IFIN,
              double MAIR, double MUA, double CPA, double KA, double FINSF) {
    switch (IFIN) {
    case kFinFlat: return FLATHT(IROWT, OD, Pt, Pl, Fp, te, L, Dh, N, MAIR, MUA, CPA, KA, FINSF);
    case kFinWavy:
        return WAVYHT(IROWT, OD, Pt, Pl, Fp, te, L, kWavyDepth, kWavyHalfLength, N, MAIR, MUA, CPA, KA, FINSF);
    case kFinLanced:
        return LANCHT(IROWT, OD, Pt, Pl, Fp, te, L, kLanceStripWidth, kLanceStripHeight, N, MAIR, MUA, CPA, KA, FINSF);
    case kFinLouvered:
        return LOUVHT(IROWT, OD, Pt, Pl, Fp, te, L, kLouverPitch, kLouverHeight, N, MAIR, MUA, CPA, KA, FINSF);
    // An unknown fin type gives the same 0 as a tube without air.
    default: return 0.0;
    }
}

double FLATHT(int, double OD, double Pt, double Pl, double Fp, double te, double L, double Dh, int N, double MAIR,
              double MUA, double CPA, double KA, double FINSF) {
    const FinFlow f = finFlow(OD, Pt, Fp, te, L, MAIR, MUA, FINSF);
    // Has to come before the logarithm: past it Re is above 1, so ln Re is positive and can be
    // divided by. The negated comparison in noFlow also stops a Re that is not a number.
    if (noFlow(f)) return 0.0;
    const double Re = f.Re, lnRe = std::log(Re), n = N;
    double j;
    if (N == 1) {
        // The published one-row constant: 0.018 rated one row at a sixth of what the two-row
        // form gives, where the two forms meet.
        j = 0.108 * std::pow(Re, -0.29) * std::pow(Pt / Pl, 1.9 - 0.23 * lnRe) * std::pow(Fp / f.Dc, -1.084) *
            std::pow(Fp / Dh, -0.786) * std::pow(Fp / Pt, -0.236 + 0.126 * lnRe);
    } else {
        const double P3 = -0.361 - 0.042 * n / lnRe + 0.158 * std::log(n * std::pow(Fp / f.Dc, 0.41));
        const double P4 = -1.224 - 0.076 * std::pow(Pl / Dh, 1.42) / lnRe;
        const double P5 = -0.083 + 0.058 * n / lnRe;
        // The exponent of Fp / Dh changes sign where Re / n is about 114. Two rows at Re = 1000
        // give -5.735 + 1.21 ln 500, about 1.78.
        const double P6 = -5.735 + 1.21 * std::log(Re / n);
        j = 0.086 * std::pow(Re, P3) * std::pow(n, P4) * std::pow(Fp / f.Dc, P5) * std::pow(Fp / Dh, P6) *
            std::pow(Fp / Pt, -0.93);
    }
    return coefficient(j, f, MUA, CPA, KA);
}

double WAVYHT(int, double OD, double Pt, double Pl, double Fp, double te, double L, double Pd, double Xf, int N,
              double MAIR, double MUA, double CPA, double KA, double FINSF) {
    const FinFlow f = finFlow(OD, Pt, Fp, te, L, MAIR, MUA, FINSF);
    if (noFlow(f)) return 0.0;
    const double Re = f.Re, lnRe = std::log(Re), n = N;
    const double tanT = Pd / Xf;
    // The wave stretches the fin, so its flat area Pt * Pl is divided by this cosine. A Pd / Xf of
    // 0.3 adds about 4 percent.
    const double cosT = std::cos(std::atan(tanT));
    const double Ao = kPiTo8Digits * OD * f.Lf + 2.0 * (L / Fp) * (Pt * Pl / cosT - kPiTo8Digits * f.Dc * f.Dc / 4.0);
    const double Dh = 4.0 * f.Amin * Pl / Ao;

    // The logarithm needs a wave depth above zero, so a flat fin cannot be run through this form
    // as a wave of depth 0.
    const double J1 = -0.229 + 0.115 * std::pow(Fp / f.Dc, 0.6) * std::pow(Pl / Dh, 0.54) * std::pow(n, -0.284) *
                                   std::log(0.5 * tanT);
    const double J2 = -0.251 + 0.232 * std::pow(n, 1.37) / (lnRe - 2.303);
    const double J3 = -0.439 * std::pow(Fp / Dh, 0.09) * std::pow(Pl / Pt, -1.75) * std::pow(n, -0.93);
    const double J4 = 0.502 * (lnRe - 2.54);
    const double j = 0.324 * std::pow(Re, J1) * std::pow(Fp / Pl, J2) * std::pow(tanT, J3) * std::pow(Pl / Pt, J4) *
                     std::pow(n, 0.428);
    return coefficient(j, f, MUA, CPA, KA);
}

double LANCHT(int, double OD, double Pt, double Pl, double Fp, double te, double L, double Ss, double Sh, int N,
              double MAIR, double MUA, double CPA, double KA, double FINSF) {
    const FinFlow f = finFlow(OD, Pt, Fp, te, L, MAIR, MUA, FINSF);
    if (noFlow(f)) return 0.0;
    const double Re = f.Re, n = N;
    // The clear gap between neighbouring fins, not the pitch, scales this form. It must stay
    // positive because it is raised to fractional powers.
    const double Fs = Fp - te;
    const double sDc = Fs / f.Dc, ss = Ss / Sh;
    double j;
    // Three or more rows up to and including Re = 700 take the first fit. One or two rows take the
    // second at any Re, as do deeper coils above 700: four rows at Re = 500 use the first, two
    // rows at 500 the second.
    if (N > 2 && Re <= 700.0) {
        const double J1 = -0.2555 - 0.0487 * n - 0.0312 / sDc;
        const double lnPtl = std::log(Pt / Pl);
        const double J2 = 0.9703 - 0.0455 * std::sqrt(Re) - 0.4986 * lnPtl * lnPtl;
        // Reynolds number of the bare tube here, not of the collar.
        const double J3 = 0.2405 + 5.5349 * sDc - 0.003 * (OD * f.G / MUA);
        j = 0.9047 * std::pow(Re, J1) * std::pow(sDc, J2) * std::pow(Pt / Pl, J3) * std::pow(ss, -0.0305) *
            std::pow(n, 0.0782);
    } else {
        const double J4 = -0.535 + 0.017 * (Pt / Pl) - 0.0107 * n;
        const double nRe = n / Re;
        // For two rows at Re = 1000, nRe is 0.002 and J5 comes to about -0.056.
        const double J5 = 0.4115 + (24.2028 + 5.5756 * std::log(nRe)) * std::sqrt(nRe);
        const double J6 = 0.2646 + (1.0491 * std::log(ss) - 0.216 * ss * ss) * ss;
        const double J7 = 0.3749 + (-0.0433 + 0.0046 * std::log(Re)) * std::sqrt(Re);
        j = 1.0691 * std::pow(Re, J4) * std::pow(sDc, J5) * std::pow(ss, J6) * std::pow(n, J7);
    }
    return coefficient(j, f, MUA, CPA, KA);
}

double LOUVHT(int, double OD, double Pt, double Pl, double Fp, double te, double L, double Lp, double Lh, int N,
              double MAIR, double MUA, double CPA, double KA, double FINSF) {
    const FinFlow f = finFlow(OD, Pt, Fp, te, L, MAIR, MUA, FINSF);
    if (noFlow(f)) return 0.0;
    const double Re = f.Re, lnRe = std::log(Re), n = N;
    const double Ao = kPiTo8Digits * OD * f.Lf + 2.0 * (L / Fp) * (Pt * Pl - kPiTo8Digits * f.Dc * f.Dc / 4.0);
    const double Dh = 4.0 * f.Amin * Pl / Ao;
    // lpt is Pl / Pt, the inverse of the ratio in the flat and lanced forms. Swapping it would
    // turn the sign of its exponents.
    const double hp = Lh / Lp, lpt = Pl / Pt;
    double j;
    if (Re < 1000.0) {
        const double J1 = -0.991 - 0.1055 * std::pow(lpt, 3.1) * std::log(hp);
        const double J2 = -0.7344 + 2.1059 * std::pow(n, 0.55) / (lnRe - 3.2);
        const double J3 = 0.08485 * std::pow(lpt, -4.4) * std::pow(n, -0.68);
        // Zero for a single row, which takes Fp / Pl out of the low-Re product.
        const double J4 = -0.1741 * std::log(n);
        j = 14.3117 * std::pow(Re, J1) * std::pow(Fp / f.Dc, J2) * std::pow(hp, J3) * std::pow(Fp / Pl, J4) *
            std::pow(lpt, -1.724);
    } else {
        const double J5 = -0.6027 + 0.02593 * std::pow(Pl / Dh, 0.52) * std::pow(n, -0.5) * std::log(hp);
        // This branch starts at Re = 1000, where ln Re is about 6.9, so the denominator stays
        // above 2.5.
        const double J6 = -0.4776 + 0.40774 * std::pow(n, 0.7) / (lnRe - 4.4);
        const double J7 = -0.58655 * std::pow(Fp / Dh, 2.3) * std::pow(lpt, -1.6) * std::pow(n, -0.65);
        const double J8 = 0.0814 * (lnRe - 3.0);
        j = 1.1373 * std::pow(Re, J5) * std::pow(Fp / Pl, J6) * std::pow(hp, J7) * std::pow(lpt, J8) *
            std::pow(n, 0.3545);
    }
    return coefficient(j, f, MUA, CPA, KA);
}

// P1 and P2 enter only as their ratio, so they need the same unit but no particular one.
double FINHT2(int, double OD, double Pt, double Pl, double Fp, double te, double L, double P1, double P2, int N,
              double MAIR, double MUA, double CPA, double KA, double FINSF) {
    const FinFlow f = finFlow(OD, Pt, Fp, te, L, MAIR, MUA, FINSF);
    if (noFlow(f)) return 0.0;
    const double Re = f.Re, lnRe = std::log(Re), n = N;
    const double fDc = Fp / f.Dc;
    const double eRe = -0.674 - 0.3769 * fDc + 0.1316 * n / lnRe - 1.8857 * n / Re;
    const double eF = 0.996 * n / lnRe - 0.0178 + 26.7 * n / Re;
    // With one row this exponent has no effect, since 1 to any power is 1. For Fp / Dc = 0.2 at Re
    // = 1000 it is about 0.03.
    const double eN = 1.865 - 14.37 / lnRe + 1244.03 * Fp / (f.Dc * Re);
    const double j = 1.6409 * std::pow(Re, eRe) * std::pow(P1 / P2, 1.16) * std::pow(Pt / Pl, 1.37) *
                     std::pow(fDc, eF) * std::pow(n, eN);
    return coefficient(j, f, MUA, CPA, KA);
}

// Takes lengths in metres and fits them in inches. The conversion matters for a, which divides by
// an area; b is a pure ratio. X1 and X2 must be above zero and X3 not negative. The product a * b
// goes with 1 / x2 squared, so halving X2 makes it four times as large, inside an exponential.
double HCFIT(double X1, double X2, double X3) {
    constexpr double kInch = 0.0254;
    const double x1 = X1 / kInch, x2 = X2 / kInch, x3 = X3 / kInch;
    const double a = std::pow(0.009 * 44.2 / (x1 * x2), 0.75);
    const double b = std::pow(x3 / x2, 1.25);
    const double h = std::exp(6.902 + 2.889 * a * b) * 0.005678263;
    // Works out to 1.6 h. At X3 = 0 the exponential is at its smallest and the result is about
    // 9.03.
    return 1.0 / ((10.0 / h) * 0.0625);
}

}  // namespace frimo
