// Saturated state of the current fluid or mixture whose liquid or vapour density is given.
// Compositions are 1-based.
#pragma once

#include "veltrix.h"

#include <string>

namespace veltrix {}  // namespace veltrix
