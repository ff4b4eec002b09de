// The unit tables: per unit system and kind the unit code, per code its printed text, per
// property number its dimension code. Process-wide; zero until the first UNITINI fills them,
// and never cleared afterwards, so user unit systems live as long as the process.
#pragma once

#include <array>
#include <string_view>

namespace veltrix {

inline constexpr int kUnitSystems = 41;    // systems 0..40
inline constexpr int kUnitKinds = 40;      // kinds 1..40
inline constexpr int kUnitCodeMax = 1000;  // unit codes 0..1000
inline constexpr int kUnitTextLen = 20;
inline constexpr int kDimProps = 501;  // property numbers 0..500

struct UnittablesArea {
    // Row-major: system s, kind k at s*40 + (k-1); 0 means no unit.
    std::array<int, kUnitSystems * kUnitKinds> UNITCODES{};
    std::array<std::array<char, kUnitTextLen>, kUnitCodeMax + 1> UNITTEXT{};
    std::array<int, kDimProps> DIMCODES{};
};
inline UnittablesArea UNITTABLES;

// The code of kind (1..40) in system (0..40); 0 outside the table.
inline int unitCode(int sys, int kind) {
    if (sys < 0 || sys >= kUnitSystems || kind < 1 || kind > kUnitKinds) return 0;
    return UNITTABLES.UNITCODES[sys * kUnitKinds + (kind - 1)];
}

// The 20-character text of a code; blank for a code outside the table (user systems may hold
// any code).
inline std::string_view unitText(int code) {
    static constexpr std::string_view blank = "                    ";
    if (code < 0 || code > kUnitCodeMax) return blank;
    const auto& t = UNITTABLES.UNITTEXT[code];
    return {t.data(), t.size()};
}

}  // namespace veltrix
