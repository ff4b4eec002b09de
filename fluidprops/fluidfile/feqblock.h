// Readers of the equation-of-state blocks of a fluid file that fill a slot's Helmholtz terms.
// Both are called with the file positioned on the block's first value line; slot is 1..41.
#pragma once

#include <string>

#include "recio.h"

namespace veltrix {

// A Helmholtz-equation block: limits, constants, reducing values, gas constant, term rows.
void SETFEQ(recio::InFile& unit, int slot, int& errcode, std::string& errmsg);

// A 32-coefficient MBWR block, converted once into Helmholtz power terms of the same table.
void RDBWR32(recio::InFile& unit, int slot, int& errcode, std::string& errmsg);

}  // namespace veltrix
