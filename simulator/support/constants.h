// The simulator's fixed constants, each named once. The design wrote pi to a few digits, at
// different places differently. Where the result files or the correlations' pinned values show
// those digits, the short value stays, under a name of its own that says where; every other pi,
// pi/4, pi/2, 2 pi or pi^2 of the simulator is the full-precision one (unifying them moved no
// result of the examples and no test).
#pragma once

#include <numbers>

namespace frimo {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kQuarterPi = kPi / 4;  // flow area of a round tube over d^2

// The short values the results depend on; nothing but the places named uses them.
// The air-side correlations' areas (air/airhtc.cpp), the single-phase tube correlations
// (tube/refhtc.cpp), the straight-tube and bend pressure drops (tube/refdp.cpp) and the summary's
// material quantities (io/summary.cpp).
inline constexpr double kPiTo8Digits = 3.1415927;
// The air-side correlations' tube face and the single-phase correlations' mass flux.
inline constexpr double kQuarterPiTo7Digits = 0.7853982;
// The fin annulus surface of the tube-by-tube air balance (tube/tubeair.cpp): pi/4 as the design
// wrote it there, off from the 6th digit (0.78539|75 against 0.78539|82).
inline constexpr double kQuarterPiFinAnnulus = 0.7853975;
// The coil reader's equivalent fin diameter (io/rdcoil.cpp): the reader computes in single
// precision, so pi to 6 digits as a float, widened.
inline constexpr double kPiCoilReader = static_cast<double>(3.14159f);

inline constexpr double kGravity = 9.81;        // m/s2
inline constexpr double kZeroCelsius = 273.15;  // K
// The operating-conditions file's refrigerant temperatures are made kelvin with 273.15 as a
// float, its air temperature with the double (run/runsim.cpp); the drivers' targets show it.
inline constexpr double kZeroCelsiusSingle = static_cast<double>(273.15f);
inline constexpr double kSecondsPerHour = 3600;

}  // namespace frimo
