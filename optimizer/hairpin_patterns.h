// Fixed and random hairpin layouts of the current design, kept for inspection: no command or
// caller of the optimiser invokes them. The fixed layouts are written through a member's
// evaluation files, so they sit above design construction.
#pragma once

#include <vector>

namespace orvik {

// Fixed hairpin layouts of the current design, each pair a separate two-tube circuit (its
// lower tube the root), then the coil files and evaluation copy as a member's evaluation
// writes them. Consecutive: pairs (2k, 2k + 1). Row: on an odd draw pairs (j, j + 1) along each
// row for even columns j and, with an odd row width, the last tubes of each two rows paired
// across; on an even draw each tube of an even row paired with the tube of the next row.
void pattern_consecutive_pairs();
void pattern_row_pairs();
// Pairs every tube, in ascending order, with a random free grid neighbour (pair_with_neighbour)
// and links the pairs into the current design; nothing is written. The result is each tube's
// partner, -1 for a tube left alone.
std::vector<int> pattern_random_pairs();
// Pairs tube t: with a random free neighbour (a diagonal partner whose crossing tubes are
// paired with each other turns the four into two pairs along the rows), else with the next
// tube (at a row end the tube NUMBEROFROWS further on), whose old partner is paired again.
void pair_with_neighbour(int t, std::vector<int>& partner);
// A random free tube among t's up to eight grid neighbours, or -1 when none is free.
int free_neighbour(int t, const std::vector<int>& partner);
// b (1 - b) with b = x ^ (ln 0.5 / ln(2/3)): 0 at 0 and 1, its peak 0.25 at x = 2/3.
double bias_curve(double x);

}  // namespace orvik
