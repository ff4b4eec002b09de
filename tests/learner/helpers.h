// Running the learner in-process on an input text.
#pragma once

#include <string>

#include "state.h"

namespace lumtest {

struct Result {
    int status = -1;
    std::string out;
};

// Reads the input only (no runs); the records stay in the state for inspection.
Result parse(const std::string& input);
// The whole program on the input.
Result run(const std::string& input);
// A golden file of tests/learner/data (rewritten when KORVEX_UPDATE_GOLDEN is set).
std::string golden(const std::string& name, const std::string& actual);
std::string read_file(const std::string& path);

// Value v of attribute i is set in the vector.
bool has(const lum::Bits& v, int attr, int value);
std::string values(const lum::Bits& v, int attr);  // "0,2,3"

// Domains letters (a..e), steps (lin, 5 numbered values), ring (cyc, 5) and attributes
// x1.letters x2.steps x3.letters x4.ring.
extern const char* const kBase;

}  // namespace lumtest
