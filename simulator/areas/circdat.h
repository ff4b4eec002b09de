// The refrigerant circuitry of a coil as lists the coil model walks: inlet, outlet and split
// tubes, the tubes each tube feeds, depth rows, the tube in front on the air side and the share
// of the refrigerant flow through each tube; written by CIRSET.
#pragma once

#include <array>

#include "areas/coildat.h"

namespace frimo {

inline constexpr int kMaxSplits = 50;    // split tubes of a coil
inline constexpr int kMaxBranches = 50;  // tubes fed by one tube
inline constexpr int kMaxInlets = 50;
inline constexpr int kMaxOutlets = 100;
// Branches the depth-first walk keeps for later at one time.
inline constexpr int kMaxPending = 20;
// Outlets the flow balancing of the distributor run solves for.
inline constexpr int kMaxBalancedOutlets = 50;
// IFRONT's mark of a row-1 tube: nothing in front of it on the air side.
inline constexpr int kNoTubeInFront = 999;

struct CircdatArea {
    PerCoil<std::array<int, kMaxSplits + 1>> ISPLT{};   // split tubes, ascending
    PerCoil<std::array<int, kMaxSplits + 1>> NBRNCH{};  // tubes fed by the split tube of the slot
    PerCoil<int> NSPLT{};
    PerCoil<std::array<int, kMaxOutlets + 1>> IOUTL{};  // ascending
    PerCoil<int> NOUTL{};
    PerCoil<PerTube<int>> IROW{};     // depth row 1..5
    PerCoil<PerTube<double>> FRAC{};  // share of the coil's refrigerant flow
    // The shares by resistance the circuitry set-up gave; every coil-model pass but the
    // distributor run's starts from them, so that its answer is one of its inputs alone.
    PerCoil<PerTube<double>> FRACSET{};
    PerCoil<PerTube<int>> IFRONT{};  // tube in front on the air side, kNoTubeInFront in row 1
    // Tubes fed by each tube from slot 1; empty slots 0; slot 1 holds -1 for an outlet tube.
    PerCoil<PerTube<std::array<int, kMaxBranches + 1>>> INEXT{};
    PerCoil<std::array<int, kMaxInlets + 1>> IINLT{};  // ascending
    PerCoil<int> NINLT{};
};
inline CircdatArea CIRCDAT;

// True when tube t of coil icoil feeds two or more tubes.
inline bool isSplitTube(int icoil, int t) { return CIRCDAT.INEXT[icoil][t][2] != 0; }

}  // namespace frimo
