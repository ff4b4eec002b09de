// Design representation: the tube grid, packed designs and the small design helpers.
#pragma once

#include <cstdint>

#include "orvik_state.h"

namespace orvik {

// Grid of the current tube and row counts.
inline int grid_width() { return PARAMS.NUMBEROFROWS > 0 ? PARAMS.NUMBEROFTUBES / PARAMS.NUMBEROFROWS : 0; }
double tube_distance(int a, int b);

void pack_design(std::uint8_t* buffer);
void unpack_design(const std::uint8_t* packed);
inline void pack_design(std::vector<std::uint8_t>& b) {
    b.resize(ORVIK.packed_length);
    pack_design(b.data());
}
inline void unpack_design(const std::vector<std::uint8_t>& b) { unpack_design(b.data()); }

int copy_tubes(TubeArray& dst, const TubeArray& src);
int same_design(const std::uint8_t* a, const std::uint8_t* b);
int copy_design(std::uint8_t* dst, const std::uint8_t* src);

bool has_loop(int t);
int relative_position(int a, int b);
int subtree_tube(int t, int n);
void count_member_ends(int m);
int count_roots();

}  // namespace orvik
