// Sizes and fixed-length text conventions shared by every part of the library.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace veltrix {

inline constexpr int kMaxComp = 20;  // components of one fluid system
inline constexpr int kMaxSlot = 41;  // slots 0..41 (21..40 ECS references, 41 mixture transport reference)
inline constexpr int kNSlot = kMaxSlot + 1;
inline constexpr std::size_t kTextLen = 255;        // messages, file names, model texts
inline constexpr std::size_t kLongTextLen = 10000;  // fluid strings
inline constexpr double kRDefault = 8.3144598;      // J/(mol K)

// A fixed-length text: cut at n or blank-padded to exactly n characters.
inline std::string fixlen(std::string_view s, std::size_t n = kTextLen) {
    std::string out(s.substr(0, n));
    out.resize(n, ' ');
    return out;
}

// The text without its trailing blanks (for display and comparison).
inline std::string_view rtrim(std::string_view s) {
    std::size_t e = s.find_last_not_of(' ');
    return e == std::string_view::npos ? std::string_view{} : s.substr(0, e + 1);
}

inline bool isblank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// Blank-insensitive equality of two fixed texts (trailing blanks do not count).
inline bool sameText(std::string_view a, std::string_view b) { return rtrim(a) == rtrim(b); }

inline std::string blankText(std::size_t n = kTextLen) { return std::string(n, ' '); }

}  // namespace veltrix
