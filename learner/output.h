// The learned rule tables: rule rows with their weights and the events comments.
#pragma once

#include "state.h"

namespace lum {

// The rows of the current class's learned rules (LearnedRuleset body).
void print_ruleset();
void prtevents(const Node* rule);
// For every count k from the most rules covering one event of the current class down to 2,
// the events covered by exactly k of its rules, listed as prtevents lists them. Nothing calls it.
void prtmulticover();
Node* splitcpx(const Node* rule);
int coveredweight(const Node* cpx, const EventRef* refs);
double rule_q(const Node* rule, int P, int N);

}  // namespace lum
