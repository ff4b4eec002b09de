// The learner's one output stream (standard output in the program, a string in tests).
#pragma once

#include <string>

namespace lum {

void pf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void pc(char c);
void ps(const std::string& s);
void flush_out();

}  // namespace lum
