// Refrigerant states built from the fluid-property library through the wrappers, for states the
// property table does not hold: state at a pressure and quality, phase and state at a
// temperature and pressure, transport at a temperature and pressure, and the pressure at an
// entropy and temperature. Library units (K, kPa, J/mol, J/(mol K), L/mol), molar qualities.
#pragma once

#include "support/compqual.h"

#include "properties/memos.h"

namespace frimo {

// The bounds of PXQIN's two-phase range, in molar quality; the design wrote them in single
// precision.
inline constexpr double kQLow = static_cast<double>(0.001f);
inline constexpr double kQHigh = static_cast<double>(0.999f);

// State at P and molar quality Q; below quality 0.001 the bubble point (HV not set), above
// 0.999 the dew point.
void PXQIN(double P, double Q, const MoleFractions& Z, double& H, double& T, MoleFractions& X, MoleFractions& Y,
           double& V, double& VL, double& VV, double& HL, double& HV);

// State of a mixture at P and mass quality QW, from the library's flash at pressure and
// quality; false (nothing set) for a pure fluid, a failed flash, or a molar quality below
// 0.001 or above 0.999, where PXQIN gives the saturated state instead. HL, HV as PXQIN's.
bool PXQWFL(double P, double QW, const MoleFractions& Z, double& H, double& T, MoleFractions& X, MoleFractions& Y,
            double& V, double& VL, double& VV, double& HL, double& HV);

// Phase of (T, P): IPHASE 2 at or above the critical temperature, 1 superheated, -1
// subcooled, 0 two-phase (a mixture's split refined in SRCHIT / 2 passes).
void PHIN(double T, double P, const MoleFractions& Z, int& IPHASE, double& Q, MoleFractions& X, MoleFractions& Y,
          double& VL, double& VV);

// State at T and P. Subcooled: Q = -1e-5 with VL, HL, X, Y set; superheated: Q = 1.00001 with
// VV, HV, X, Y set; the outputs a path does not set keep their values.
void TPIN(double T, double P, const MoleFractions& Z, double& Q, MoleFractions& X, MoleFractions& Y, double& V,
          double& VL, double& VV, double& H, double& HL, double& HV);

// Viscosity (Pa s) and conductivity (kW/(m K)) at T and P; IPH 0 liquid root, 1 vapour root,
// otherwise the flash decides. The first and fourth arguments are not used.
void TRNTP(double spare1, double T, double P, double spare2, const MoleFractions& Z, double& ETA, double& TCX, int IPH);
// TRNTP's viscosity alone (no conductivity is formed), with TRNTP's effects otherwise.
void ETATP(double T, double P, const MoleFractions& Z, double& ETA, int IPH);

// Pressure (and the enthalpy there) at entropy S and temperature T, by a secant search from
// (P0, V0, S0); on failure a console message and P, H unchanged.
void TSSRCH(double S, double T, const MoleFractions& Z, double P0, double V0, double S0, double& P, double& V,
            double& H);

// The states below are used by no run.

// State at P and mass quality QW, by secant steps on the pressure-enthalpy state.
void PXQWIN(double P, double QW, const MoleFractions& Z, double& H, double& T, MoleFractions& X, MoleFractions& Y,
            double& V, double& VL, double& VV, double& HL, double& HV);

// Two-phase state at entropy S (J/(mol K)) and temperature T; SL, SV the phase entropies.
// Stops the program when the bubble pressure at T is below 10 kPa.
void STIN(double S, double T, const MoleFractions& Z, double& P, double& H, double& V, double& Q, MoleFractions& X,
          MoleFractions& Y, double& VL, double& VV, double& SL, double& SV);
// The same in any phase: a single-phase S is answered by the pressure search (Q 1 superheated,
// -1 subcooled, as PHIN marks them). Stops the program unless T < TCRIT - 10 K.
void STIN2(double S, double T, const MoleFractions& Z, double& P, double& H, double& V, double& Q, MoleFractions& X,
           MoleFractions& Y, double& VL, double& VV, double& SL, double& SV);

}  // namespace frimo
