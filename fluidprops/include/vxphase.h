// Phase flags: the values a quality takes when the state has no two-phase quality, and the
// phase selector kph of the saturation routines and flashes. Public, as every caller that reads
// a quality tells the flags from qualities with them, and every caller of SATT, SATP, TPRHO ...
// chooses a side. Values ride in result files and tables, so they never change.
#pragma once

namespace veltrix {

// No side to tell: P >= Pc and T >= Tc, or no state (or phase) was found.
inline constexpr double kQualNone = 999.0;
inline constexpr double kQualVapour = 998.0;   // single phase, the vapour side of the bound
inline constexpr double kQualLiquid = -998.0;  // single phase, the liquid side of the bound
// Only worded (PHASE of the extra outputs), never produced by the flashes.
inline constexpr double kQualSaturated = 997.0;
inline constexpr double kQualSupercritical = -997.0;
inline constexpr double kQualMetastable = 920.0;

// kph: which side of the phase boundary a call asks for. Plain ints, as the entry points take
// int kph. Some routines also read the negated values (TPRHO: -kphLiquid forces that side) or
// 0 (the routine chooses); their comments in veltrix.h say which.
inline constexpr int kphLiquid = 1;       // saturated liquid, a mixture's bubble point; liquid root
inline constexpr int kphVapour = 2;       // saturated vapour, a mixture's dew point; vapour root
inline constexpr int kphMelting = 3;      // the melting line
inline constexpr int kphSublimation = 4;  // the sublimation line

}  // namespace veltrix
