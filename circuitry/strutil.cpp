/*
 * Turns text views, integers and reals into strings; reals get six decimals, so 0.5 becomes
 * 0.500000.
 */
#include "strutil.h"

#include <cstdio>

namespace orvik {

std::string copy_path(std::string_view text) { return std::string(text); }

std::string int_to_string(int v) { return std::to_string(v); }

std::string int_to_string2(int v) { return std::to_string(v); }

std::string real_to_string(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%f", v);
    return buf;
}

}  // namespace orvik
