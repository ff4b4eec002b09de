// The design-rule check: codes 0 (valid) to 8.
#pragma once

#include "orvik_state.h"

namespace orvik {

int check_constraints(int first, int depth, int top, int count, int& side, TubeArray& tubes);

}  // namespace orvik
