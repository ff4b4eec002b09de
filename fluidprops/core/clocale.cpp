/*
 * Parsing is handed to recio; formatting runs std::vsnprintf while a recio scope object is alive,
 * so the scope must come first.
 */
#include "core/clocale.h"

#include <cstdarg>
#include <cstdio>

#include <recio.h>

namespace veltrix {

double strtodC(const char* text, char** end) { return recio::strtodC(text, end); }

int snprintfC(char* buf, std::size_t size, const char* format, ...) {
    const recio::CNumericScope c;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buf, size, format, args);
    va_end(args);
    return n;
}

}  // namespace veltrix
