// Ideal-gas coefficients of every component slot (filled by the ideal-gas block reader).
#pragma once

#include <array>
#include <cstdint>

#include "core/libstate.h"

namespace veltrix {

inline constexpr int kCp0Model = 101;  // heat-capacity form
inline constexpr int kPh0Model = 102;  // Helmholtz form
inline constexpr int kMaxCp0Terms = 20;

struct Cp0coefArea {
    PerSlot<int> kcp0mod{};
    PerSlot<double> tredcp0{}, credCp0{}, credCp0std{}, credCp0file{}, rcp0{};
    PerSlot<int> ncp0poly{}, ncp0exp{}, ncp0cosh{}, ncp0sinh{};
    PerSlot<std::array<double, kMaxCp0Terms + 1>> acp0{}, ticp0{}, ccp0{}, qcp0{}, mcp0{};
    PerSlot<int> nph0log{}, nph0pow{}, nph0pe{}, nph0cosh{}, nph0sinh{};
    PerSlot<std::array<double, kMaxCp0Terms + 1>> aph0{}, tph0{};

    int heatCapacityTerms(int i) const { return ncp0poly[i] + ncp0exp[i] + ncp0cosh[i] + ncp0sinh[i]; }
    int helmholtzTerms(int i) const { return nph0log[i] + nph0pow[i] + nph0pe[i] + nph0cosh[i] + nph0sinh[i]; }
};
inline Cp0coefArea CP0COEF;

// Last ideal-gas evaluation of each slot. A key of 0 never matches a valid state, so clearing
// the keys forces the next evaluation to recompute.
struct Cp0cacheArea {
    PerSlot<double> cp0tlast{}, cp0val{}, cp0hint{}, cp0sint{}, cp0tdcp{};
    PerSlot<double> ph0tlast{}, ph0dlast{}, ph0a00{}, ph0a10{}, ph0a20{}, ph0a30{};
    // alpha0_00 of the held temperature without its density term: a new density at the held
    // temperature only adds its own logarithm (keyed on ph0tlast as the other values are).
    PerSlot<double> ph0s0{};
    // The mixing term's logarithm of the last mole fraction of each component (0: none).
    PerSlot<double> xlast{}, xslog{};
    std::uint64_t gen = 0;  // generation the held values belong to
};
inline Cp0cacheArea CP0CACHE;

}  // namespace veltrix
