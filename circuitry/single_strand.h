// One strand over the whole current grid from a start tube to an end tube.
#pragma once

namespace orvik {

// Lays the strand a -> b over tubes 0..N-1 (N = NUMBEROFTUBES, NUMBEROFROWS rows).
// True when the strand covers every tube once from a to b; where the told cases leave tubes
// out, a bounded search takes over, and false means that no strand was found.
bool build_single_strand(int a, int b);

// The told cases only (no check, no search); used by the double-strand construction as well.
void lay_single_strand(int a, int b);
// Cases with both ends in one column, grid at least two tubes wide.
void lay_same_column(int a, int b);
// One column (W = 1).
void lay_single_column(int a, int b);

// The strand from a along succ covers every tube of the grid once, ends at b and its pred
// links mirror its succ links.
bool strand_complete(int a, int b);
// Bounded backtracking search for a strand a -> b over every tube (neighbour steps, diagonal
// steps allowed, jumps over one tube last). Writes the strand and returns true when found.
bool search_single_strand(int a, int b, long step_limit = 200000);

}  // namespace orvik
