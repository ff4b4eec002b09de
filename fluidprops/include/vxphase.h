// Phase flags: the values a quality takes when the state has no two-phase quality. Public, as
// every caller that reads a quality tells the flags from qualities with them. Values ride in
// result files and tables, so they never change.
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

}  // namespace veltrix
