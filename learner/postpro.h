// Post-processing of a class's learned rules before they are printed.
#pragma once

#include "state.h"

namespace lum {

void finishclass(Concept* c);
void dropredundant(Concept* c);
void countrule(Concept* c);
void countunique(Concept* c);
void applygenlevel(Concept* c);
void genmask(const std::vector<Node*>& events, Bits& m);
void climbstructure(Bits& rule, Bits& mask, int attr);

}  // namespace lum
