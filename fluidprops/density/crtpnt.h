// True critical point of a mixture from its equation of state (limit of stability where the
// cubic term of the tangent-plane expansion vanishes). Compositions are 1-based (z[1..numcomp]).
#pragma once

#include <string>

#include "veltrix.h"

namespace veltrix {}  // namespace veltrix
