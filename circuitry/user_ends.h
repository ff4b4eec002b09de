// User-designated inlets and outlets: the lists mapped onto hairpin pairs, imposed on designs
// before they are written, and the feasibility of a design against them.
#pragma once

#include <array>
#include <vector>

#include "orvik_state.h"

namespace orvik {

using TubeList = std::array<int, kMaxTubes>;

// Maps the tubes of `in` (up to its first -1) onto pairs of `out`; two tubes in one pair are
// clashes, listed in `clashes`. Returns the number of entries read.
int map_user_inlets(TubeList& out, const TubeList& in, int orientation, int full_width, std::vector<int>& clashes);
int pair_inlet_end(int p);
int user_outlet_end(int t);
void impose_user_inlets();
int impose_user_outlets();
int chain_meets_user_ends(int r);
int meets_user_ends();
int cross_row_ends_ok();

}  // namespace orvik
