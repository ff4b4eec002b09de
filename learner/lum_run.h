// The learner's program spine: reading, the runs with their timing lines, the exit status.
#pragma once

#include <cstdio>
#include <string>

namespace lum {

// Runs the learner on an input text. The output goes to sink when given (flushed before each
// run's learning), else it stays in the state's output buffer. Returns the exit status.
int run_learner(const std::string& input, FILE* sink);

}  // namespace lum
