// A unit switch is a view of the values, not an edit of them. A conversion in place keeps, for
// each value, what it showed and what the value was before, so the switch back gives the value
// as it was typed, to the digit; a value edited in between is converted as it is.
#pragma once

#include <array>
#include <cstddef>

namespace korvex {

template <std::size_t N> class UnitMemo {
public:
    // The value for slot i in the other unit system; converted is v in that system.
    float Convert(std::size_t i, float v, float converted) {
        const float out = m_known[i] && v == m_shown[i] ? m_before[i] : converted;
        m_before[i] = v;
        m_shown[i] = out;
        m_known[i] = true;
        return out;
    }

private:
    std::array<float, N> m_before{}, m_shown{};
    std::array<bool, N> m_known{};
};

}  // namespace korvex
