// Circuit structure analysis: the block file, lengths and the segment geometry.
#include <structure.h>

#include "fixture.h"

namespace {

using namespace orvik_test;

std::string golden(const std::string& name) {
    std::ifstream f(std::string(KORVEX_REFERENCE_DIR) + "/../circuitry/data/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

TEST(Structure, WritesTheCircuitryBlockAndMeasuresLengths) {
    ScratchFolder folder;
    fresh_state(48, 3);
    std::vector<std::vector<int>> cs;
    for (int c = 0; c < 16; c += 2) cs.push_back({c, c + 16, c + 32, c + 33, c + 17, c + 1});
    set_design(chains(48, cs));
    STRUCTURE s(ORVIK.current);
    const std::string written = folder.read("structure.dat");
    EXPECT_EQ(written, golden("structure.dat"));
    EXPECT_EQ(s.roots.size(), 8u);
    EXPECT_EQ(s.leaves.size(), 8u);
    EXPECT_DOUBLE_EQ(s.total_length(), 40.0);
    EXPECT_DOUBLE_EQ(s.total_length(), 80.0);  // a second call adds the lengths again
    int root = -1;
    EXPECT_DOUBLE_EQ(s.length_to_root(1, root), 5.0);
    EXPECT_EQ(root, 0);
    EXPECT_DOUBLE_EQ(s.lengths_to_root(2), 5.0);
}

TEST(Structure, SegmentGeometry) {
    float m1, q1, m2, q2, x, y;
    // A vertical first segment never lies strictly inside its own box.
    EXPECT_EQ(STRUCTURE::inside_box(1, 0, 1, 2, 1, 1), 0);
    EXPECT_EQ(STRUCTURE::segment_crossing(1, 0, 1, 2, 0, 1, 2, 1, m1, q1, m2, q2, x, y), 0);
    // Two diagonals of a square cross in its centre.
    EXPECT_EQ(STRUCTURE::segment_crossing(0, 0, 2, 2, 0, 2, 2, 0, m1, q1, m2, q2, x, y), 1);
    EXPECT_FLOAT_EQ(x, 1);
    EXPECT_FLOAT_EQ(y, 1);
    // Shared end points do not count.
    EXPECT_EQ(STRUCTURE::segment_crossing(0, 0, 2, 2, 2, 2, 3, 0, m1, q1, m2, q2, x, y), 0);
    // Collinear overlapping segments: the midpoint of their inner ends.
    EXPECT_EQ(STRUCTURE::segment_crossing(0, 0, 3, 3, 1, 1, 4, 4, m1, q1, m2, q2, x, y), 1);
    EXPECT_FLOAT_EQ(x, 2);
    EXPECT_FLOAT_EQ(y, 2);
    EXPECT_EQ(STRUCTURE::segment_crossing(0, 0, 1, 1, 2, 2, 3, 3, m1, q1, m2, q2, x, y), 0);
    // Parallel lines have no intersection.
    EXPECT_FALSE(STRUCTURE::line_intersection(0, 0, 1, 1, 0, 1, 1, 2, m1, q1, m2, q2, x, y));
}

TEST(Structure, StrandWalkWritesItsDesign) {
    ScratchFolder folder;
    fresh_state(8, 2);
    set_design(chains(8, {{0, 4, 5, 1, 2, 6, 7, 3}}));
    STRUCTURE s(ORVIK.current);
    s.strand_walk(4, 3);
    const std::string out = folder.read("shortest_design.dat");
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 13);
    EXPECT_EQ(out.substr(0, 2), "0,");  // tube 0 stays the root
}

}  // namespace
