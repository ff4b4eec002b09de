// Numbers read from and written to text in the C locale, whatever locale the host program set
// (a Qt program, or any that calls setlocale, may have a decimal comma): the library keeps to
// the point in fluid strings, files and messages. Only the calling thread's locale is switched,
// for the length of one conversion; the process's locale is never changed.
#pragma once

#include <cstddef>

namespace veltrix {

// std::strtod as in the C locale.
double strtodC(const char* text, char** end);

// std::snprintf as in the C locale.
int snprintfC(char* buf, std::size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

}  // namespace veltrix
