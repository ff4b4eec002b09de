// The Peng-Robinson block of a fluid file.
#pragma once

#include <string>

#include "recio.h"

namespace veltrix {

// mode 0: the block is the slot's equation of state (limits and constants go into FLUIDK too);
// mode 1: an alternative model, only the cubic constants are kept; mode 2: no block in the
// file, the cubic constants are copied from the slot's critical constants (nothing is read).
// The file is positioned on the block's first value line. Component slots 1..20.
void RDPRBLK(int mode, recio::InFile& unit, int i, int& errcode, std::string& errmsg);

}  // namespace veltrix
