// Multi-fluid mixture model: residual part of the mixture (ARHMX), the departure function of
// one pair with its cache (ARFIJ, FIJCACHE) and the reducing functions with their composition
// derivatives (RDXHMX, declared with the dispatch in ardispatch.h).
// Compositions are 1-based (x[1..numcomp]).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "vxtypes.h"

#include "core/bncpairs.h"

#include "eos/ardispatch.h"

namespace veltrix {

// Every pair a 20-component system can have gets its own departure slot.
inline constexpr int kFijSlots = kMaxPairs;  // 190
// Highest power of delta the shared table holds; a pair's lmax above it is bounded.
inline constexpr int kMaxDeltaPow = 23;

// Cached departure-function state of one slot.
struct FijSlot {
    double tlast = 0, dlast = 0;               // state the term values belong to
    int lstate = 0;                            // 1 while tlast/dlast describe the stored terms
    std::array<double, 16> val{};              // [itau + 4 idel] reduced derivatives
    unsigned kept = 0;                         // bit itau + 4 idel: val holds that order
    std::array<double, kTermRows + 1> term{};  // term values without derivative factor, 1..N
    std::array<double, kTermRows + 1> dl{};    // delta^l of each power term, 1..n1
};

// What the fills and the order sums of a pair take from its term table once: the row counts,
// the columns n, t and d, the whole-number exponent l of each power term and the tau factors
// of orders 2 and 3, which no state changes. Built from the table at the pair's first fill and
// again whenever the table may have changed (key): another pair, other counts or lmax, or a
// write access to any term table since (BNCPAIRS.termwrites).
struct FijTermPrep {
    bool ready = false;
    int i = 0, j = 0, n1 = 0, n2 = 0, n3 = 0, lmax = 0;  // key
    std::uint64_t writes = 0;
    int np = 0, ng = 0, nt = 0;  // last power row, last row of the second kind, last row
    int lm = 1;                  // powers of delta tabulated: 1..lm
    bool beyond = false;         // a power term's l exceeds lm: its power is formed directly
    std::array<int, kTermRows + 2> li{};
    std::array<double, kTermRows + 2> n{}, t{}, d{}, l{}, ll{}, t2{}, t3{};  // ll = l l
};

// Two held states per pair: slot for delta >= 1, light for delta < 1, each matched only by its
// exact (tau, delta). Every writer of slot[u], light[u] or prep[u] sets used[u]: a clear resets
// only the pairs so marked (an unused slot holds no state and keeps no order).
struct FijcacheArea {
    std::array<FijSlot, kFijSlots + 1> slot{};   // 1..kFijSlots, states of delta >= 1
    std::array<FijSlot, kFijSlots + 1> light{};  // 1..kFijSlots, states of delta < 1
    std::array<bool, kFijSlots + 1> used{};
    std::array<FijTermPrep, kFijSlots + 1> prep{};  // of the pair of each slot
    std::array<double, kMaxDeltaPow + 1> dpow{};    // delta^k, k = 0..lmax; entry 0 is 0
    std::uint64_t gen = 0;                          // generation the slots belong to
    // log2 of the last tau and delta a fill used, with the exact values they belong to.
    double logTau = 0, ltau = 0, logDelta = 0, ldel = 0;
};
inline FijcacheArea FIJCACHE;

// Invalidates every slot: last tau and delta 0, marks blank, cached values cleared. Called by
// the mixing-rule setup and by the library reset.
void clearFijCache();

// x_i x_j F_ij times the reduced derivative of order (itau, idel) of the departure function
// of the pair (i, j), i < j. May set the current gas constant.
double ARFIJ(int i, int j, int itau, int idel, double tau, double delta, const double* x);

// RDXHMX(mode, k, l, x, out1, out2, errcode, errmsg): mode 0 T_r and rho_r; mode 1 dT_r/dx_k
// and dv_r/dx_k; mode 2 the second derivatives in x_k; mode 11 the cross derivatives in x_k
// and x_l (v_r = 1/rho_r, the other mole fractions held). Declared in ardispatch.h.

}  // namespace veltrix
