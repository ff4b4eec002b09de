// Single-class characterization.
#pragma once

#include "state.h"

namespace lum {

void uniclass(Concept* c);

}  // namespace lum
