// Single-class characterization: the concentrated attributes of a class that has no negatives.
#pragma once

#include <vector>

#include "state.h"

namespace lum {

void uniclass(Concept* c);
// Degree of coverage of attribute i by the values set in m (m is adjusted as the degree says).
double degree_of(Bits& m, int i);

}  // namespace lum
