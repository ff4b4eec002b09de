// The learning driver.
#pragma once

#include "state.h"

namespace lum {

// Learns the rules of every class of the concept list for the current run.
void learnrun(Concept* concepts);

}  // namespace lum
