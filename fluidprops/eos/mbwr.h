// Conversion of the 32-coefficient MBWR pressure equation into Helmholtz terms (internal).
#pragma once

#include <array>

namespace veltrix {

// b[1..32] in kPa-based units. Replaces the slot's term table with the converted terms; uses the
// slot's tcrit, dcrit and reos. False, with the table left untouched, when the block lies outside
// what the conversion handles (exponential density too far from dcrit, non-finite coefficients
// or more terms than the table holds).
bool convertMbwr32(int slot, const std::array<double, 33>& b, double rhog);

}  // namespace veltrix
