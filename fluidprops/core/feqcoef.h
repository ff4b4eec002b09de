// Helmholtz equation-of-state terms of every slot (filled by the equation-of-state block readers).
// Terms of a slot are indexed 1..ntermf (index 0 unused) in this order: power terms 1..npowf,
// then ngaussf Gaussian, nnonanf non-analytic and nrgaussf reciprocal-Gaussian terms.
#pragma once

#include <array>

#include "core/libstate.h"

namespace veltrix {

inline constexpr int kMaxFeqTerms = 56;
// Largest integer part of l the evaluator's table of powers of delta can hold.
inline constexpr int kMaxFeqDeltaPow = 23;

template <class T> using PerFeqTerm = PerSlot<std::array<T, kMaxFeqTerms + 1>>;

struct FeqcoefArea {
    PerSlot<int> ntermf{};  // npowf + ncrt + nrgaussf
    PerSlot<int> npowf{};
    PerSlot<int> ncrt{};  // rows of the critical group: ngaussf + nnonanf
    PerSlot<int> ngaussf{};
    PerSlot<int> nnonanf{};
    PerSlot<int> nrgaussf{};
    PerSlot<int> maxlfeq{};   // largest ilfeq of the slot, never below 0
    PerSlot<bool> lgenfeq{};  // some 12-value row has l or m other than 2

    // Columns of a term. Power term: n tau^t delta^d exp(-g delta^l), no exponential when l = 0.
    // 12-value rows (gfeq 0): tlifeq = m, then columns 6..12 in alphafeq .. x3feq:
    //   Gaussian             alpha, beta, gamma, epsilon
    //   non-analytic         b, beta, A, C, D, B, a
    //   reciprocal-Gaussian  alpha, beta, gamma, epsilon, c
    PerFeqTerm<double> afeq{}, tifeq{}, difeq{}, dlifeq{}, gfeq{}, tlifeq{};
    PerFeqTerm<double> alphafeq{}, betafeq{}, gammafeq{}, deltafeq{};
    PerFeqTerm<double> x1feq{}, x2feq{}, x3feq{};
    PerFeqTerm<int> ilfeq{};  // integer part of l, 0..kMaxFeqDeltaPow

    int lrfile = 0;  // on when a loaded equation keeps a gas constant of its own
};
inline FeqcoefArea FEQCOEF;

}  // namespace veltrix
