// The first population: seed designs from the seed file, then designs built from random
// specifications, each evaluated; ends with the sum of fitness and the best list filled.
#pragma once

#include <string>

namespace orvik {

struct RunArea;

// Returns the sum of fitness; -1 when no design could be created, -2 after an instantiation error.
double first_population(RunArea& run);
// Reads one seed line into the current design (or, with read_tokens false, checks the design
// already there); false with a reason when it is unusable.
bool parse_seed_line(const std::string& line, std::string& why, bool read_tokens = true);
// The tube entries of a seed line: "I", "O" or a number before the copy count's colon; a 1000
// (a slot beyond the tube count of the coil the seed was cut from) is not a tube.
int seed_tube_entries(const std::string& line);
// A message naming the first seed line whose design is of another tube count than the
// parameters' (the seeds are cut from the user's coil); empty when all agree or there are none.
std::string seed_coil_mismatch();
// The current design has a root and no loop.
bool design_checks(std::string& why);
// Thrown by nothing the system has; a random specification with splits that raises it ends
// the run.
struct IE {};

}  // namespace orvik
