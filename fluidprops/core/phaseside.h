// The other side of the dome, for the routines that retry a failed root on the opposite
// branch. Library-private, as no program outside the library flips a side.
#pragma once

#include "vxphase.h"

namespace veltrix {

// kphLiquid <-> kphVapour. Any other value maps by the same arithmetic: the retries pass on
// whatever kph they were given.
constexpr int otherSide(int kph) { return kphLiquid + kphVapour - kph; }

}  // namespace veltrix
