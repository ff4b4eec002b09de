// The evaporator coil model: one slab of the finned-tube coil for a given refrigerant flow and
// inlet state, sweep by sweep until the outlet state and the tube pressures settle. Units: kg/s,
// K, kPa, kJ/kg (mass basis), kW.
#pragma once

#include "areas/coildat.h"
#include "areas/hxcall.h"

namespace frimo {

inline constexpr int kFirstConvergenceSweep = 10;

// Runs the model for coil ICOIL. In: AMREF the refrigerant flow of one slab, T1 an estimate of
// the inlet temperature (it only shapes the first air guess), p1 and h1 the inlet state, PDIST
// the pressure in front of the distributor (run type 7 only), the air inlet TAI, PAIR, RHI.
// Out: T1 and X1 (mass basis) at the inlet, in run type 7 also p1 (mean inlet-tube pressure);
// T2, p2, h2 and X2 (molar basis, 1 from 0.999 on) at the outlet; HXRES, TUBERES and ICONVG
// (frimohxConverged).
// A negative refrigerant pressure ends the program (Stop) after its messages, or, while a
// NegativePressureToCaller lives, throws PressureBelowZero to the driver without a message.
void FRIMOHX(const int& ICOIL, const double& AMREF, double& T1, double& p1, const double& h1, double& X1,
             const double& PDIST, const double& TAI, const double& PAIR, const double& RHI, double& T2, double& p2,
             double& h2, double& X2);

// While one lives, a pass whose march meets a negative pressure throws PressureBelowZero
// (support/stops.h) instead of ending the run: a driver that can lower the flow goes on.
class NegativePressureToCaller {
public:
    NegativePressureToCaller();
    ~NegativePressureToCaller();
    NegativePressureToCaller(const NegativePressureToCaller&) = delete;
    NegativePressureToCaller& operator=(const NegativePressureToCaller&) = delete;
};
// The messages of a negative pressure and the end of the run, for a driver that found no flow
// that keeps the pressure above zero.
[[noreturn]] void negativePressureStop();

// ICONVG of the last call: 1 when its normal return passed the convergence test, 0 after 20
// sweeps (0 before any call, -1 after forgetFrimohxCall).
int frimohxConverged();
// The area of the last call as it ended, for tests and diagnostics.
const HxcallArea& lastFrimohxCall();
// Forgets the last call (ICONVG -1, an empty area).
void forgetFrimohxCall();
// The distributor run's routines every later call hands down (connectDistributorRun sets them).
FrimohxLinkArea& frimohxLink();

}  // namespace frimo
