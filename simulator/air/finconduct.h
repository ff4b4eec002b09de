// Heat the continuous fins conduct between neighbouring tubes. Only built: the coil model
// computes it when the fin-conduction switch is 1, which the run routine never allows.
#pragma once

#include <array>

#include "areas/coildat.h"

namespace frimo {

inline constexpr int kMaxNeighbours = 6;
inline constexpr int kNoNeighbour = 999;

struct FincndArea {
    std::array<PerTube<int>, kMaxNeighbours + 1> NBR{};  // [slot][tube]: neighbour or 999
    PerTube<int> NNBR{};                                 // neighbours found so far
    PerTube<double> TTUBE{};                             // tube temperatures, K
    PerTube<double> QFIN{};                              // heat conducted into each tube, kW
};
// The neighbour table and the tube temperatures and fin heats (tests set and read them).
FincndArea& fincondState();
// Clears the fin heats at the start of a coil-model call.
void clearFinHeat();

// Neighbour table of coil icoil: neighbours in the same row and, staggered, in the rows before
// and behind, in the order found.
void NBRTAB(const int& icoil);

// QFIN of the tubes of coil icoil from TTUBE over the neighbour table. Tubes of one row lie a
// tube pitch apart; neighbours in adjacent rows sqrt(PL^2 + (PT/2)^2).
void FINCND(const int& icoil);

using Matrix20 = std::array<std::array<double, 21>, 21>;  // [1..20][1..20]

// Clears both matrices; the first argument is not read.
void CLRMAT2(const int& unused, Matrix20& a, Matrix20& b);
// Clears value; the first two arguments are not read.
void CLRVAL(const int& unused1, const int& unused2, double& value);

}  // namespace frimo
