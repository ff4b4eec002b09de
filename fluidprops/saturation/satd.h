// Saturated state of the current fluid or mixture whose liquid or vapour density is given.
// Compositions are 1-based.
#pragma once

#include <string>

#include "veltrix.h"

namespace veltrix {}  // namespace veltrix
