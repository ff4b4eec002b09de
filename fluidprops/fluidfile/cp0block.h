// Reader of the ideal-gas block of a fluid file into the slot's fields of CP0COEF.
#pragma once

#include <string>

#include "recio.h"

namespace veltrix {

inline constexpr int kCp0BlockCpp = 1;  // heat-capacity form ("CP..." codes)
inline constexpr int kCp0BlockPh0 = 2;  // Helmholtz form
inline constexpr int kCp0BlockPx0 = 3;  // Helmholtz form given with cp0-style parameters

// The file is positioned after the block's model line. Sets errcode 102 when the block cannot
// be read, holds more terms than a slot takes, or has a Planck-Einstein term of the Helmholtz
// form that is not decaying. kcp0mod is left to the caller.
void RDCP0(recio::InFile& unit, int icomp, int kind, int& errcode, std::string& errmsg);

}  // namespace veltrix
