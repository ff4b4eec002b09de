// Saturated states at given entropy, and the extremes of the saturated-vapour entropy and
// enthalpy that sort their roots. Compositions are 1-based.
#pragma once

#include "veltrix.h"

namespace veltrix {

// Extremes of the saturation entropy: point 1 the saturated-vapour extreme nearest the
// critical point (entropy stored 1.00001 times the found value), point 2 a second one at lower
// temperature (0.99999 times), point 0 the extreme of the liquid entropy along the melting
// line (for water and heavy water the triple point). t[1] = 0: point 1 not computed or absent.
// Filled on first use and cleared with the library state (CLRSTATE).
struct SatsmaxArea {
    double t[3] = {0, 0, 0}, d[3] = {0, 0, 0}, s[3] = {0, 0, 0};
};
inline SatsmaxArea SATSMAX;

}  // namespace veltrix
