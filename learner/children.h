// Events of the Children hierarchy: the Examples pickers of a Children row and the merging of
// identical training events.
#pragma once

#include <vector>

#include "state.h"

namespace lum {

// Examples cell: the n-th training events (from 1) of the table's class become training
// events of the current child concept.
void pickexamples(const std::vector<long>& numbers);
// Its twin over the class's test list: the picked events become the child's test events.
// Nothing calls it.
void picktestexamples(const std::vector<long>& numbers);

// Merges every later training event of a top-level class whose vector equals an earlier one's,
// when the sub-concepts hold both alike (each as many times): repetitions added, the later
// event taken out of the class's and its concepts' training events and released. Events keep
// their numbers: the run loop numbers them afresh. Nothing calls it.
void mergeevents();

}  // namespace lum
