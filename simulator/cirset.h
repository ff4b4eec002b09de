// The refrigerant circuitry of a coil as lists the coil model walks: inlet, outlet and split
// tubes, the tubes each tube feeds, depth rows, the tube in front on the air side and the share
// of the refrigerant flow through each tube. Every tube has one feeder, so circuits are trees.
#pragma once

#include "coildat.h"

#include <array>

namespace frimo {

inline constexpr int kMaxSplits = 50;    // split tubes of a coil
inline constexpr int kMaxBranches = 50;  // tubes fed by one tube
inline constexpr int kMaxInlets = 50;
inline constexpr int kMaxOutlets = 100;
// Branches the depth-first walk keeps for later at one time.
inline constexpr int kMaxPending = 20;
// Outlets the flow balancing of the distributor run solves for.
inline constexpr int kMaxBalancedOutlets = 50;

struct CircdatArea {
    PerCoil<std::array<int, kMaxSplits + 1>> ISPLT{};   // split tubes, ascending
    PerCoil<std::array<int, kMaxSplits + 1>> NBRNCH{};  // tubes fed by the split tube of the slot
    PerCoil<int> NSPLT{};
    PerCoil<std::array<int, kMaxOutlets + 1>> IOUTL{};  // ascending
    PerCoil<int> NOUTL{};
    PerCoil<PerTube<int>> IROW{};                       // depth row 1..5
    PerCoil<PerTube<double>> FRAC{};                    // share of the coil's refrigerant flow
    PerCoil<PerTube<int>> IFRONT{};                     // tube in front on the air side, 999 in row 1
    // Tubes fed by each tube from slot 1; empty slots 0; slot 1 holds -1 for an outlet tube.
    PerCoil<PerTube<std::array<int, kMaxBranches + 1>>> INEXT{};
    PerCoil<std::array<int, kMaxInlets + 1>> IINLT{};   // ascending
    PerCoil<int> NINLT{};
};
inline CircdatArea CIRCDAT;

// Builds CIRCDAT of coil icoil from NT and ICIRC of COILDAT (and sets NROWS and NTOT there),
// with first flow shares from tube counts as resistances. A circuitry the lists cannot hold
// or walk (feeder outside the coil, fed by an unconnected tube, a loop, more inlets, outlets,
// split tubes, branches or open branches than the tables take; in run type 7 more outlets than
// the balancing solves for) ends the program after a console message and a pause.
void CIRSET(const int& icoil);

// The earlier form of the set-up: clears only 20 split-tube slots and lists a tube that feeds
// nothing as an outlet even when it is unconnected. Nothing calls it.
void SPLIT0(const int& icoil);

// True when tube t of coil icoil feeds two or more tubes.
inline bool isSplitTube(int icoil, int t) { return CIRCDAT.INEXT[icoil][t][2] != 0; }

// Carries the shares from each inlet tube down its circuit: a tube behind a split tube takes
// its own FRAC (its share of the split flow) times the split tube's FRAC, any other tube the
// FRAC of its feeder. Inlet FRAC values are taken as they stand.
void carryShares(int icoil);

}  // namespace frimo
