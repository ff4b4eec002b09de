// Named switches of the library and the routine that sets and reports them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "veltrix.h"

namespace veltrix {}  // namespace veltrix
