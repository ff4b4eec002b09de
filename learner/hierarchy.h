// Queries on the value hierarchy of a structured domain: descendants and ancestors of a set of
// values, each in time linear in the values and the hierarchy's links.
#pragma once

#include "state.h"

namespace lum {

// The domain's hierarchy, made afresh when its structure nodes or its size have changed.
const Hierarchy& hierarchy(const Domain* d);

// Within attribute attr of v: every value of a node whose own value is present brings in its
// sub-values, repeatedly.
void closedown(Bits& v, int attr);
// Within attribute attr of v: a node's own value joins when any of its sub-values is present,
// repeatedly.
void closeup(Bits& v, int attr);
// Adds node k's sub-values that v lacks, each with the values below it; a sub-value already
// present is not descended into.
void addsubtree(Bits& v, int attr, int k);

}  // namespace lum
