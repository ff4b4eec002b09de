// The design-rule check: codes 0 (valid) to 8.
#pragma once

#include <string>

#include "orvik_state.h"

namespace orvik {

int check_constraints(int first, int depth, int top, int count, int& side, TubeArray& tubes);
// The checks a design built without the operators must pass before it is evaluated: the
// operators' rule check with no tolerance, every link shorter than MAX_DIST (the operators'
// bound on a new link), MIN_INLETS to MAX_INLETS circuits, and the user-designated and hairpin
// ends. Empty when the current design passes, else what it breaks.
std::string design_rule_fault();

}  // namespace orvik
