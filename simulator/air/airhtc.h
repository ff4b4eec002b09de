// Air-side heat transfer of the finned coil: hydraulic diameter, the wet-surface correction
// factor and the air-side coefficient by fin type. Lengths m, mass flows kg/s, viscosity
// kg/(m s), specific heat kJ/(kg K), conductivity kW/(m K), coefficients kW/(m2 K).
// Stateless.
#pragma once

namespace frimo {

// Fin-type codes of the coil data.
inline constexpr int kFinFlat = 1, kFinWavy = 2, kFinLanced = 3, kFinLouvered = 4;

// Fin pattern lengths, the coil data carries none (m).
inline constexpr double kWavyDepth = 0.00108, kWavyHalfLength = 0.00458;
inline constexpr double kLanceStripWidth = 0.0022, kLanceStripHeight = 0.00099;
inline constexpr double kLouverPitch = 0.0024, kLouverHeight = 0.0014;

// Hydraulic diameter of coil icoil of COILDAT.
double HYDDIA(int icoil);

// Factor dividing the air-side coefficient in the wet-surface calculation.
double AIRCOR(double OD, double Pt, double Fp, double t, double Pl, double L, double MAIR, double MUA);

// Air-side coefficient of one tube; te is the effective fin thickness, FINSF the fin-strip
// fraction. IROWT is handed on and not used. A fin type outside 1..4 gives 0.
double AIRHTC(int IROWT, double OD, double Pt, double Pl, double Fp, double te, double L, double Dh, int N, int IFIN,
              double MAIR, double MUA, double CPA, double KA, double FINSF);

// The fin correlations. A Reynolds number of 1 or less (no air flow) gives 0.
double FLATHT(int IROWT, double OD, double Pt, double Pl, double Fp, double te, double L, double Dh, int N, double MAIR,
              double MUA, double CPA, double KA, double FINSF);
double WAVYHT(int IROWT, double OD, double Pt, double Pl, double Fp, double te, double L, double Pd, double Xf, int N,
              double MAIR, double MUA, double CPA, double KA, double FINSF);
double LANCHT(int IROWT, double OD, double Pt, double Pl, double Fp, double te, double L, double Ss, double Sh, int N,
              double MAIR, double MUA, double CPA, double KA, double FINSF);
double LOUVHT(int IROWT, double OD, double Pt, double Pl, double Fp, double te, double L, double Lp, double Lh, int N,
              double MAIR, double MUA, double CPA, double KA, double FINSF);
// A fifth fin correlation that AIRHTC does not select.
double FINHT2(int IROWT, double OD, double Pt, double Pl, double Fp, double te, double L, double P1, double P2, int N,
              double MAIR, double MUA, double CPA, double KA, double FINSF);

// A fitted coefficient from three lengths (m).
double HCFIT(double X1, double X2, double X3);

}  // namespace frimo
