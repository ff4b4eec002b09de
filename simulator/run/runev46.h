// Run type 4 (exit saturation temperature and exit quality given) and run type 6 (inlet
// saturation temperature and inlet quality given, one model pass at the given mass flow).
// Units: K, kPa, kJ/kg, kg/s, kW; qualities on mass basis.
#pragma once

#include "support/compqual.h"

namespace frimo {

// Finds the exit pressure at which the target exit quality X2X has the temperature TX, then
// runs RUNEV2T with it. Other arguments as RUNEV2.
void RUNEV4(const MoleFractions& XMOLE, const double& WM, const double& X1, const double& TX, const double& X2X,
            double& AMREF, const double& TAI, const double& PAIR, const double& RHI, double& Q);

// Finds the inlet pressure at which quality X1 has the temperature TIN (for a mixture TIN is
// then overwritten with the temperature reached) and runs the coil model once for coil ICOIL
// with the mass flow AMREF of one slab. Q is left as it is; HXRES holds the pass. A mixture
// whose inlet pressure does not settle ends the interactive build.
void RUNEV6(const int& ICOIL, const MoleFractions& XMOLE, const double& WM, double& TIN, const double& X1,
            const double& AMREF, const double& TAI, const double& PAIR, const double& RHI, double& Q);

}  // namespace frimo
