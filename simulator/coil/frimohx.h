// The evaporator coil model: one slab of the finned-tube coil for a given refrigerant flow and
// inlet state, sweep by sweep until the outlet state and the tube pressures settle. Units: kg/s,
// K, kPa, kJ/kg (mass basis), kW.
#pragma once

#include "areas/coildat.h"
#include "areas/hxcall.h"

namespace frimo {

inline constexpr int kFirstConvergenceSweep = 10;

// The inlet of one pass: the refrigerant flow of one slab and its inlet state, the pressure in
// front of the distributor (read in run type 7 alone) and the air inlet.
struct FrimohxIn {
    int ICOIL = 1;
    double AMREF = 0;
    double T1 = 0;  // an estimate of the inlet temperature: it only shapes the first air guess
    double p1 = 0, h1 = 0;
    double PDIST = 0;
    double TAI = 0, PAIR = 0, RHI = 0;
};

// What a pass gives back besides HXRES, TUBERES and ICONVG (frimohxConverged).
struct FrimohxResult {
    double T1 = 0, p1 = 0, X1 = 0;          // inlet; p1 in run type 7 the mean inlet-tube pressure, else in.p1
    double T2 = 0, p2 = 0, h2 = 0, X2 = 0;  // outlet
};

// Runs the model for coil in.ICOIL. X1 is on the mass basis, X2 on the molar basis (1 from 0.999
// on). The inlet temperature is written first: a pass that throws leaves it in out.
// A negative refrigerant pressure ends the program (Stop) after its messages, or, while a
// NegativePressureToCaller lives, throws PressureBelowZero to the driver without a message.
void FRIMOHX(const FrimohxIn& in, FrimohxResult& out);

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

// ICONVG of the last call: 1 when its normal return passed the settling test (outlets at one
// pressure, outlet enthalpy and row air still), 0 after kMaxSweeps sweeps without (0 before
// any call, -1 after forgetFrimohxCall).
int frimohxConverged();
// The area of the last call as it ended, for tests and diagnostics.
const HxcallArea& lastFrimohxCall();
// Forgets the last call (ICONVG -1, an empty area).
void forgetFrimohxCall();
// The distributor run's routines every later call hands down (connectDistributorRun sets them).
FrimohxLinkArea& frimohxLink();

}  // namespace frimo
