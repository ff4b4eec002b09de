// Peng-Robinson constants of the component slots and the cubic model's pair parameters.
#pragma once

#include <array>

#include "core/libstate.h"

namespace veltrix {

inline constexpr int kPrCoef = 20;
inline constexpr int kPrPairPar = 6;

struct CubickArea {
    PerComp<double> tcpr{}, pcpr{}, acnpr{};
    PerComp<std::array<double, kPrCoef + 1>> prcoef{};  // prcoef[i][1]: volume translation, l/mol
    PerComp<int> ivtrans{};
    // kij[k][i][j], k = 1..6: working pair parameters; fprkij the file values kept to restore them.
    // Every writer of kij or fprkij sets pairset: clearCubicPairs clears them only when it is set.
    std::array<std::array<std::array<double, kMaxComp + 1>, kMaxComp + 1>, kPrPairPar + 1> kij{}, fprkij{};
    bool pairset = false;
};
inline CubickArea CUBICK;

// kij and fprkij all zero.
inline void clearCubicPairs() {
    CubickArea& c = CUBICK;
    if (!c.pairset) return;
    c.kij = {};
    c.fprkij = {};
    c.pairset = false;
}

}  // namespace veltrix
