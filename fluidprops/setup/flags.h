// Named switches of the library and the routine that sets and reports them.
#pragma once

#include "veltrix.h"

#include <string>
#include <string_view>
#include <vector>

namespace veltrix {}  // namespace veltrix
