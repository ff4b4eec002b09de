// The learner's program spine: reading, the runs with their timing lines, the exit status.
#pragma once

#include <cstddef>
#include <cstdio>
#include <istream>
#include <string>

namespace lum {

// Runs the learner on an input text. The output goes to sink when given (flushed before each
// run's learning), else it stays in the state's output buffer. Returns the exit status.
int run_learner(const std::string& input, FILE* sink);

// The longest input line taken: far beyond any table's, it keeps an endless input (/dev/zero)
// from being read until memory runs out.
constexpr std::size_t kLongestInputLine = 1 << 20;
// Reads the whole input stream as run_learner takes it, up to its first Ctrl-Z (nothing after it
// is text). False, with the message to print in refusal, at a line longer than
// kLongestInputLine; std::bad_alloc when the input outgrows memory.
bool read_input(std::istream& in, std::string& input, std::string& refusal);

}  // namespace lum
