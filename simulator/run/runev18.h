// Run type 1 (exit pressure and exit superheat given) and run type 8 (exit saturation
// temperature and a minimum superheat of every circuit outlet given). Units: K, kPa, kJ/kg,
// kg/s, kW; qualities on mass basis.
#pragma once

#include "support/compqual.h"

namespace frimo {

// Composition XMOLE, molar mass WM (g/mol), target exit pressure P2X, inlet quality X1, target
// exit superheat TSUPX, mass flow of one slab AMREF (in/out), air inlet TAI, PAIR, RHI, Q out.
// Hands the run to RUNEV3X at the dew-point temperature of P2X; air colder than that ends the
// program after its message.
void RUNEV1(const MoleFractions& XMOLE, const double& WM, const double& P2X, const double& X1, const double& TSUPX,
            double& AMREF, const double& TAI, const double& PAIR, const double& RHI, double& Q);

// Coil ICOIL; inlet quality X1, target exit saturation temperature TX and the minimum superheat
// SHMIN of the least superheated circuit outlet; other arguments as RUNEV1. Q is 0 when the
// superheat loop did not converge.
void RUNEV8(const int& ICOIL, const MoleFractions& XMOLE, const double& WM, const double& X1, const double& TX,
            const double& SHMIN, double& AMREF, const double& TAI, const double& PAIR, const double& RHI, double& Q);

}  // namespace frimo
