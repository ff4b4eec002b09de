// The fixed constants of the simulator, each named once. The design wrote several of them to a
// few digits, at different places differently; where a result file shows those digits, the short
// value stays under a name of its own, with why, and nothing else uses it.
#pragma once

#include <numbers>

namespace frimo {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kQuarterPi = kPi / 4;  // flow area of a round tube over d^2

inline constexpr double kGravity = 9.81;        // m/s2
inline constexpr double kZeroCelsius = 273.15;  // K
inline constexpr double kSecondsPerHour = 3600;

}  // namespace frimo
