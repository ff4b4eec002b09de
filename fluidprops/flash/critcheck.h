// The last word on a blend's answer next to its estimated critical point: there the routes can
// end on a state that gives its inputs back but is no equilibrium state (a single phase inside
// the envelope, the split iteration's trivial solution, a phase past its spinodal).
#pragma once

#include <string>

namespace veltrix {

// How far from the estimated critical point a mixture's state is checked: within this many
// kelvin of Tc and above this fraction of pc. Elsewhere the routes' own tests are sound.
inline constexpr double kCritCheckSpanT = 10.0;
inline constexpr double kCritCheckFromP = 0.8;

// Empty when the state stands: a pure fluid or pseudo-pure blend, outside the window, or
// confirmed by the flash at its own T and P (which gives its density back, and whose phases,
// for a split, have the pressure). Otherwise the reason, for the message of the refusal.
std::string criticalMismatch(double t, double p, double d, double dl, double dv, const double* x, const double* y,
                             double q, const double* z);

}  // namespace veltrix
