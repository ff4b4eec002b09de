// Drivers that fix the refrigerant state at the coil exit (saturation temperature and
// superheat) and iterate the inlet pressure and the mass flow of one slab until the coil model
// delivers it. RUNEV3 serves run type 3, RUNEV3X run type 1 (its exit pressure turned into a
// saturation temperature), RUNEV3D the first solution of run type 7; the same iteration serves
// run types 2, 4 and 8 (runev:: below).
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

namespace runev {

// RUNEV8's iteration, RUNEV3's holding the least superheated circuit outlet of coil 1 to SHMIN
// (K) at the exit saturation temperature TX: composition, molar mass (g/mol), inlet quality, the
// slab's mass flow (kg/s, start in, last out), the air inlet. Returns the capacity (kW; 0 when it
// did not converge), writes the messages, closing records and capacity file of run type 8.
double leastOutletRun(const MoleFractions& XMOLE, double WM, double X1, double TX, double SHMIN, double& AMREF,
                      double TAI, double PAIR, double RHI);
// RUNEV2's iteration, RUNEV3's holding the exit quality to X2X at the exit pressure P2X (kPa);
// fromTemperature: P2X stands for an exit saturation temperature (run type 4). Otherwise as above.
double exitQualityRun(bool fromTemperature, const MoleFractions& XMOLE, double WM, double X1, double P2X, double X2X,
                      double& AMREF, double TAI, double PAIR, double RHI);

}  // namespace runev

}  // namespace frimo
