// Refrigerant states from the property table at a pressure and enthalpy, at a temperature and
// pressure, and the phase volumes and transport properties at a temperature and pressure; the
// library answers where the table cannot. Library units (K, kPa, J/mol, L/mol), molar quality.
#pragma once

#include "support/compqual.h"

namespace frimo {

// State at P and H of bulk Z: T, quality (0..1 from the table; the library's below 0 for a
// subcooled state outside it), phase compositions and volumes, saturated enthalpies at P (not
// set from the table at or above the critical pressure).
void HPINTB(double P, double H, const MoleFractions& Z, double& T, double& Q, MoleFractions& X, MoleFractions& Y,
            double& VL, double& VV, double& HL, double& HV);

// State at T and P.
void TPINTB(double T, double P, const MoleFractions& Z, double& Q, MoleFractions& X, MoleFractions& Y, double& V,
            double& VL, double& VV, double& H, double& HL, double& HV);

// Liquid and vapour molar volumes at T and P.
void TPVTB(double P, double T, const MoleFractions& Z, double& VL, double& VV);
// TPVTB's vapour volume alone, for a caller that reads no liquid volume: the same VV, the
// library's root started from its latest vapour root.
void TPVVTB(double P, double T, const MoleFractions& Z, double& VV);

// Viscosity (Pa s) and conductivity (kW/(m K)) at T and P of the liquid (IPH 0) or the vapour
// (otherwise). The first and fourth arguments are not used.
void TRNTB(double spare1, double T, double P, double spare2, const MoleFractions& Z, double& ETA, double& TCX, int IPH);
// TRNTB for the liquid X and then the vapour Y at one T and P, with the same results and the
// same effects as the two calls; the table is searched once when both compositions have the
// same critical pressure.
void TRNTB2(double T, double P, const MoleFractions& X, const MoleFractions& Y, double& ETAL, double& TCXL,
            double& ETAV, double& TCXV);
// TRNTB2 for a caller that reads no vapour conductivity: where the library answers the vapour it
// forms its viscosity alone; every value given is TRNTB2's.
void TRNTB2(double T, double P, const MoleFractions& X, const MoleFractions& Y, double& ETAL, double& TCXL,
            double& ETAV);
// The two viscosities of TRNTB2 alone, for a caller that reads neither conductivity.
void ETATB2(double T, double P, const MoleFractions& X, const MoleFractions& Y, double& ETAL, double& ETAV);

// Liquid and vapour molar volumes and the isobaric heat capacity (J/(mol K)) at T and P; in
// the two-phase band outside the table CP is 0, as the table holds it. No run uses it.
void TPCPTB(double P, double T, const MoleFractions& Z, double& VL, double& VV, double& CP);
// The liquid-phase molar volume (the saturated liquid's once T reaches the bubble point) and
// the isobaric heat capacity at T and P. No run uses it.
void TPFLTB(double P, double T, const MoleFractions& Z, double& V, double& CP);

}  // namespace frimo
