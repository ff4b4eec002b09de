// The optimiser's parameter file "orvik.par" read over the defaults, and the mode detection.
#pragma once

#include <string>

namespace orvik {

// Validity code 0 (the run may go on) to 7; reads "orvik.par" of the current folder.
int read_parameters();
// The console message of a nonzero validity code; empty for 0 or an unknown code.
std::string parameter_message(int code);

}  // namespace orvik
