// Testing of rules on the test examples, and the truncation step of a class's rule set.
#pragma once

#include <unordered_map>
#include <vector>

#include "state.h"

namespace lum {

enum Method { WFLEX = 0, FLEX = 1, HGFORM = 2, IGFORM = 3, RFORM = 4 };

void testevents();
// Truncation step for one class of a level; true when it changed the class's rules.
bool trunc(Concept* c, Concept* list);

// Condition weights per rule: normalised precisions of its conditions, 0 where it has none.
using Weights = std::unordered_map<const Node*, std::vector<double>>;
void assignweights(Concept* list, Concept* level, Weights& w, bool recurse = true);
// Degree of match of one rule for an event (flexible: the conditions it satisfies).
double flexdegree(const Node* rule, const Node* ev, int method, const Weights* w, double total);

}  // namespace lum
