// States built on the property table's look-ups: specific volumes at a temperature, pressure
// and mass quality, the state at a pressure and mass quality, the entropy at a pressure and
// enthalpy. No run uses them; they sit above
// the look-ups (lookupsat, lookuphp), which sit above the library fallbacks (directlib, libwrap).
#pragma once

#include "support/compqual.h"

namespace frimo {

// Specific enthalpy (per g/mol of WM) and specific vapour and liquid volumes at T, P and mass
// quality QW; at QW <= 1e-4 the state at T and P, whose quality then replaces QW.
void VOLQTB(double T, double P, double& QW, const MoleFractions& Z, const MoleFractions& WM, double WMIX, double& H,
            double& VVS, double& VLS);

// The state at P and mass quality QW (as PXQWTB) by iterating the enthalpy of the
// pressure-enthalpy look-up (the fourth argument is not used).
void PXQWTT(double P, double QW, const MoleFractions& Z, double spare, double& H, double& T, MoleFractions& X,
            MoleFractions& Y, double& V, double& VL, double& VV, double& HL, double& HV);

// Specific entropy (kJ/(kg K)) of the run's refrigerant at P and specific enthalpy H (kJ/kg).
void SPHTB(double P, double H, double& S);

}  // namespace frimo
