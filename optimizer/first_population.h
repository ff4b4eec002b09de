// The first population: seed designs from the seed file, then designs built from random
// specifications, each evaluated; ends with the sum of fitness and the best list filled.
#pragma once

#include <string>

namespace orvik {

// Returns the sum of fitness; -1 when no design could be created, -2 after an instantiation error.
double first_population();
// Reads one seed line into the current design (or, with read_tokens false, checks the design
// already there); false with a reason when it is unusable.
bool parse_seed_line(const std::string& line, std::string& why, bool read_tokens = true);
// The current design has a root and no loop.
bool design_checks(std::string& why);
// Thrown by nothing the system has; a random specification with splits that raises it ends
// the run.
struct IE {};

}  // namespace orvik
