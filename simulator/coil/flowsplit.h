// Division of the refrigerant flow over parallel paths (circuits behind the distributor, the
// branches behind a split tube) so that their pressure drops agree, taking the drop of a path
// of resistance R and share m as R m^1.75.
#pragma once

#include <array>

#include "areas/circdat.h"
#include "areas/coildat.h"

namespace frimo {

using BranchReals = std::array<double, kMaxBranches + 1>;  // slots 1..50

// Shares f(1..nsplit) proportional to r^-0.571 (adding up to 1; slots beyond nsplit 0) and the
// parallel combination rcomb of the linear resistances. More than 50 branches: a console
// message and nothing written.
void FRACT2(const int& nsplit, const BranchReals& r, BranchReals& f, double& rcomb);

// The share rule of FRACT2 alone (f(1..n) from r(1..n), nothing else written), for callers
// that check the count themselves.
void shareRule(int n, const BranchReals& r, BranchReals& f);

// Re-divides FRAC of coil icoil from the tube pressures of the last sweep (TUBERES.PRT; in run
// type 7 with the distributor drop in front of each circuit). A group of parallel paths of
// which one has a share of 0 or a pressure drop that is not positive keeps its shares.
void SPLIT5(const int& icoil);

// The earlier re-split: ncoil 1 treats coil icoil, otherwise coils 1..ncoil; paths measured
// from the tubes' own inlet or outlet pressures, no distributor; with ncoil 1 the shares end
// scaled by SPLIT6AREA.FACTOR and divided by MULT. Nothing calls it.
void SPLIT6(const int& ncoil, const int& icoil);

}  // namespace frimo
