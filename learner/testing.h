// Testing of rules on the test examples, and the truncation step of a class's rule set.
#pragma once

#include "state.h"

namespace lum {

void testevents();
// Truncation step for one class of a level; true when it changed the class's rules.
bool trunc(Concept* c, Concept* list);

}  // namespace lum
