// Powers of the table terms of the transport models.
#pragma once

#include <cmath>

#include "core/guarded.h"

namespace veltrix {

// std::pow(x, e); the exponents 0 and 1, which most tables hold, without the call: pow's
// result for them is exact (1 and x), so the value is the same bit for bit.
inline double termPow(double x, double e) {
    if (e == 0) return 1.0;
    if (e == 1) return x;
    return std::pow(x, e);
}

// SPOW(a, b) with the same shortcut: b = 1 gives a, b = 0 gives 1 but at a = 0 (SPOW's 0).
inline double termSpow(double a, double b) {
    if (b == 1) return a;
    if (b == 0) return a == 0 ? 0.0 : 1.0;
    return SPOW(a, b);
}

}  // namespace veltrix
