// The other side of the dome, for the routines that retry a failed root on the opposite
// branch. Library-private, as no program outside the library flips a side.
#pragma once

#include "vxphase.h"

namespace veltrix {

// kphLiquid <-> kphVapour. Plain arithmetic, so a caller holding any other value gets what
// 3 - kph always gave it.
constexpr int otherSide(int kph) { return kphLiquid + kphVapour - kph; }

}  // namespace veltrix
