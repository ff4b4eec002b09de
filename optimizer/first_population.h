// The first population: seed designs from the seed file, then designs built from random
// specifications, each evaluated; ends with the sum of fitness and the best list filled.
#pragma once

#include <string>

namespace orvik {

// Returns the sum of fitness; -1 when no design could be created.
double first_population();
// Reads one seed line into the current design; false with a reason when it is unusable.
bool parse_seed_line(const std::string& line, std::string& why);

}  // namespace orvik
