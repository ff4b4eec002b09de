// Lexicographic selection of complexes by the run's criteria list, and star trimming.
#pragma once

#include "state.h"

namespace lum {

Node* applycriteria(Node*& list, const CritTable* table, const Node* negs, int index);
int criterionvalue(const Node* c, const Node* negs, int code, double classsize, double negcount);
Node* trimcpxset(Node* star);

}  // namespace lum
