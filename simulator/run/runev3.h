// Drivers that fix the refrigerant state at the coil exit (saturation temperature and
// superheat) and iterate the inlet pressure and the mass flow of one slab until the coil model
// delivers it. RUNEV3 serves run type 3, RUNEV3X run type 1 (its exit pressure turned into a
// saturation temperature), RUNEV3D the first solution of run type 7.
#pragma once

#include <recio.h>

#include "support/compqual.h"

namespace frimo {

// Arguments: composition and molar mass (g/mol) of the refrigerant, inlet mass quality X1,
// target exit saturation temperature TSATX (K) and superheat TSUPX (K), the mass flow of one
// slab AMREF (kg/s: start value in, last value out), air inlet TAI (K), PAIR (kPa), RHI, and
// the capacity Q (kW) out. HXRES holds the last model pass on return. The quiet build writes
// the capacity file (0 when the superheat loop did not converge).
void RUNEV3(const MoleFractions& XMOLE, const double& WMMIX, const double& X1, const double& TSATX, const double& TSUPX,
            double& AMREF, const double& TAI, const double& PAIR, const double& RHI, double& Q);
void RUNEV3X(const MoleFractions& XMOLE, const double& WMMIX, const double& X1, const double& TSATX,
             const double& TSUPX, double& AMREF, const double& TAI, const double& PAIR, const double& RHI, double& Q);
void RUNEV3D(const MoleFractions& XMOLE, const double& WMMIX, const double& X1, const double& TSATX,
             const double& TSUPX, double& AMREF, const double& TAI, const double& PAIR, const double& RHI, double& Q);

inline constexpr const char* kRunTraceFile = "diag\\diag85.txt";

// Closes the run trace (end of the program, or a test that reads it).
void RUN3TRACECLOSE();

}  // namespace frimo
