// Testing of rules on the test examples, and the truncation step of a class's rule set.
#pragma once

#include <unordered_map>
#include <vector>

#include "state.h"

namespace lum {

enum Method { WFLEX = 0, FLEX = 1, HGFORM = 2, IGFORM = 3, RFORM = 4 };

void testevents();
// Condition weights per rule: normalised precisions of its conditions, 0 where it has none.
using Weights = std::unordered_map<const Node*, std::vector<double>>;

// Truncation step for one class of a level; true when it changed the class's rules.
bool trunc(Concept* c, Concept* list);
// The same over a truncation pass of the level: a rule's weights depend only on its
// conditions and the level's training events, which truncation leaves as they are, so they
// are worked out once per rule of the pass and kept in `pass_weights`.
bool trunc(Concept* c, Concept* list, Weights& pass_weights);
void assignweights(Concept* list, Concept* level, Weights& w, bool recurse = true);
// Degree of match of one rule for an event (flexible: the conditions it satisfies).
double flexdegree(const Node* rule, const Node* ev, int method, const Weights* w, double total);

}  // namespace lum
