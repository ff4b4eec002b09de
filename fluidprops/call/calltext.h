// Text tests of the call's fixed-length strings, where the end of a word is the first run of
// blanks of some length rather than the last non-blank character.
#pragma once

#include <string>
#include <string_view>

namespace veltrix {

// 0-based start of the first run of n blanks in s; npos when there is none.
inline std::size_t blankRun(std::string_view s, std::size_t n) { return s.find(std::string(n, ' ')); }

// The text of s up to its first run of n blanks (all of s without trailing blanks when there
// is none).
inline std::string_view upToRun(std::string_view s, std::size_t n) {
    const std::size_t p = blankRun(s, n);
    if (p != std::string_view::npos) return s.substr(0, p);
    const std::size_t e = s.find_last_not_of(' ');
    return e == std::string_view::npos ? std::string_view{} : s.substr(0, e + 1);
}

}  // namespace veltrix
