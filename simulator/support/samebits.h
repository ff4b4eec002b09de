// Equality of two doubles bit for bit, for answers kept by their exact inputs: a signed zero
// is not taken for the other, and a NaN matches only the same NaN.
#pragma once

#include <bit>
#include <cstdint>

namespace frimo {

inline bool sameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

}  // namespace frimo
