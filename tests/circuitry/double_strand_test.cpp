// Double strands: the two-band construction with its split column and fix-up, and the checked
// search for the other positions.
#include <random>

#include <double_strand.h>
#include <instantiate.h>

#include "fixture.h"

namespace {

using namespace orvik_test;

// Lays pairs of strands on small grids, through build_double_strand, through the layer for one
// arrangement of starts, or through instantiate_design, and reads the result back from the links
// in ORVIK.current. Tubes are numbered row * width + column from 0. The walks along succ end at a
// negative link and are bounded by NUMBEROFTUBES, so a cycle cannot hang a test: its length comes
// out one above the tube count. PARAMS and ORVIK are global, so fresh_state has to precede each
// new construction.
int strand_length(int s) {
    int k = 0;
    for (int t = s; t >= 0 && k <= PARAMS.NUMBEROFTUBES; t = ORVIK.current[t].succ) ++k;
    return k;
}

// Gives s itself when it has no successor. On a cycle the bound stops the walk at some tube of it,
// so the result is a true end only for a strand that ends.
int end_of(int s) {
    int t = s;
    for (int k = 0; ORVIK.current[t].succ >= 0 && k <= PARAMS.NUMBEROFTUBES; ++k) t = ORVIK.current[t].succ;
    return t;
}

TEST(DoubleStrand, TwoBandSplitColumnAndFixUp) {
    struct Case {
        const char* name;
        int rows, width, t, u, v, w, side, len_t, len_v;
    };
    // The two lengths of a row add up to the grid. On 3 x 6, side 0 gives the left strand three
    // columns of 3, so 9 tubes, and side +1 four columns, so 12 against 6. On 2 x 8, side -1 gives
    // five columns of 2, so 10 against 6. Swapping the starts swaps the lengths.
    const Case cases[] = {
        {"3x6 s=0", 3, 6, 13, 2, 10, 5, 0, 9, 9},           {"3x6 s=-1", 3, 6, 13, 2, 10, 5, -1, 9, 9},
        {"3x6 s=+1", 3, 6, 13, 2, 10, 5, 1, 12, 6},         {"3x6 starts swapped", 3, 6, 10, 5, 13, 2, 1, 6, 12},
        {"3x6 ends swapped", 3, 6, 13, 5, 10, 2, 1, 12, 6}, {"2x8 s=-1", 2, 8, 0, 1, 7, 6, -1, 10, 6},
        {"3x8 fix-up", 3, 8, 10, 1, 11, 6, 1, 10, 14},
    };
    for (const auto& c : cases) {
        fresh_state(c.rows * c.width, c.rows);
        ASSERT_TRUE(build_double_strand(c.t, c.u, c.v, c.w, c.side)) << c.name;
        EXPECT_TRUE(double_strand_complete(c.t, c.u, c.v, c.w, 0)) << c.name;
        EXPECT_EQ(strand_length(c.t), c.len_t) << c.name;
        EXPECT_EQ(strand_length(c.v), c.len_v) << c.name;
        // The build has to leave the grid dimensions as they were; strand_length takes its bound
        // from them.
        EXPECT_EQ(PARAMS.NUMBEROFTUBES, c.rows * c.width) << c.name;
        EXPECT_EQ(PARAMS.NUMBEROFROWS, c.rows) << c.name;
    }
    // The left band ends at the left end column.
    fresh_state(18, 3);
    // The ends are passed crossed, 13 with 5 and 10 with 2. Start 13 in column 1 still gets end 2,
    // and start 10 in column 4 gets end 5: the columns decide the pairing, not the argument order.
    build_double_strand(13, 5, 10, 2, 0);
    EXPECT_EQ(end_of(13), 2);
    EXPECT_EQ(end_of(10), 5);
}

TEST(DoubleStrand, SameColumnCases) {
    struct Case {
        const char* name;
        int rows, width, t, u, v, w, side, len_t, len_v;
    };
    const Case cases[] = {
        {"2x6 both sides", 2, 6, 3, 0, 9, 5, 0, 7, 5},   {"2x6 both sides s=+1", 2, 6, 2, 0, 8, 4, 1, 6, 6},
        {"3x2 first column", 3, 2, 2, 0, 4, 1, 0, 2, 4}, {"5x2 s=+1", 5, 2, 2, 0, 4, 1, 1, 2, 8},
        {"5x2 s=-1", 5, 2, 2, 0, 4, 1, -1, 3, 7},        {"5x2 starts swapped", 5, 2, 4, 1, 2, 0, -1, 7, 3},
    };
    for (const auto& c : cases) {
        fresh_state(c.rows * c.width, c.rows);
        // The layer is called directly below, so the test itself hands it a grid without links.
        for (int j = 0; j < c.rows * c.width; ++j) ORVIK.current[j] = TUBE{-1, -1, 0, 0, -1};
        const int W = c.width;
        const int lower = c.t < c.v ? c.t : c.v, upper = c.t < c.v ? c.v : c.t;
        // The layer is given the start with the smaller tube number first and the end columns in
        // ascending order, whatever order the table has. In the 3x2 row, tubes 2 and 0 form one
        // strand and leave 4, 5, 3 and 1 to the other, hence lengths 2 and 4.
        ASSERT_TRUE(
            lay_same_column_double(lower, upper, std::min(c.u % W, c.w % W), std::max(c.u % W, c.w % W), c.side))
            << c.name;
        EXPECT_TRUE(double_strand_complete(c.t, c.u, c.v, c.w, 0)) << c.name;
        EXPECT_EQ(strand_length(c.t), c.len_t) << c.name;
        EXPECT_EQ(strand_length(c.v), c.len_v) << c.name;
        EXPECT_EQ(end_of(c.t), c.u) << c.name;
        // The whole construction gives the same strands.
        fresh_state(c.rows * c.width, c.rows);
        ASSERT_TRUE(build_double_strand(c.t, c.u, c.v, c.w, c.side)) << c.name;
        EXPECT_EQ(strand_length(c.t), c.len_t) << c.name;
    }
    // The condenser's row mirror, with the first-column exception's own leg order.
    fresh_state(6, 3);
    PARAMS.condenser_mode = 1;
    // Mirroring row r to 2 - r turns starts 2 and 0 into 2 and 4, and ends 4 and 5 into 0 and 1.
    // That is the "3x2 first column" case, so the lengths are again 2 and 4.
    ASSERT_TRUE(build_double_strand(2, 4, 0, 5, 0));
    EXPECT_EQ(strand_length(2), 2);
    EXPECT_EQ(strand_length(0), 4);
    EXPECT_EQ(end_of(0), 5);
    // 2 x 6 with s = +1: (0, 3) goes between (0, 2) and (0, 1).
    fresh_state(12, 2);
    build_double_strand(2, 0, 8, 4, 1);
    EXPECT_EQ(ORVIK.current[3].pred, 2);
    EXPECT_EQ(ORVIK.current[1].pred, 3);
}

TEST(DoubleStrand, OneSideCases) {
    struct Case {
        const char* name;
        int rows, width, condenser, t, u, v, w, side, len_t, len_v;
    };
    // In these rows both ends lie at or to the right of the right-hand start, so no column
    // separates the strands into two bands. In 6x4 the starts are in columns 0 and 1 and the ends
    // in columns 1 and 2.
    const Case cases[] = {
        {"6x4 A s=0", 6, 4, 0, 20, 1, 21, 2, 0, 7, 17},        {"6x4 A s=-1", 6, 4, 0, 20, 1, 21, 2, -1, 7, 17},
        {"6x4 A s=+1", 6, 4, 0, 20, 1, 21, 2, 1, 8, 16},       {"4x9 A s=0", 4, 9, 0, 27, 1, 28, 8, 0, 5, 31},
        {"4x9 A s=+1", 4, 9, 0, 27, 1, 28, 8, 1, 6, 30},       {"2x6 B", 2, 6, 0, 7, 2, 8, 3, 0, 5, 7},
        {"4x6 condenser D", 4, 6, 1, 7, 22, 2, 23, -1, 17, 7}, {"4x6 first-row D", 4, 6, 0, 13, 4, 20, 5, -1, 17, 7},
    };
    for (const auto& c : cases) {
        fresh_state(c.rows * c.width, c.rows);
        PARAMS.condenser_mode = c.condenser;
        const int W = c.width;
        const bool t_left = c.t % W < c.v % W;
        ASSERT_TRUE(lay_one_side_double(t_left ? c.t : c.v, t_left ? c.v : c.t, std::min(c.u % W, c.w % W),
                                        std::max(c.u % W, c.w % W), c.side))
            << c.name;
        EXPECT_TRUE(double_strand_complete(c.t, c.u, c.v, c.w, 0)) << c.name;
        EXPECT_EQ(strand_length(c.t), c.len_t) << c.name;
        EXPECT_EQ(strand_length(c.v), c.len_v) << c.name;
        fresh_state(c.rows * c.width, c.rows);
        // fresh_state replaces PARAMS as a whole, so the condenser flag has to be set again before
        // the second build.
        PARAMS.condenser_mode = c.condenser;
        ASSERT_TRUE(build_double_strand(c.t, c.u, c.v, c.w, c.side)) << c.name;
        EXPECT_EQ(strand_length(c.t), c.len_t) << c.name;
    }
}

TEST(DoubleStrand, StartAndEndOrderDoNotMatter) {
    fresh_state(18, 3);
    ORVIK.random.seed(4);
    ASSERT_TRUE(build_double_strand(13, 2, 10, 5, 1));
    const auto first = preds();
    // With the first call these are the four ways to order two starts and two ends. Comparing all
    // preds, not just lengths, shows that the layout is identical.
    for (auto order : {std::array<int, 4>{10, 5, 13, 2}, {13, 5, 10, 2}, {10, 2, 13, 5}}) {
        fresh_state(18, 3);
        // The seed must follow fresh_state, which puts its own seed of 1. Equal layouts can only
        // be expected from equal random draws.
        ORVIK.random.seed(4);
        ASSERT_TRUE(build_double_strand(order[0], order[1], order[2], order[3], 1));
        EXPECT_EQ(preds(), first);
    }
}

TEST(DoubleStrand, EveryConfigurationGivesTwoStrandsOrAFailure) {
    // A fixed seed and plain remainders instead of library distributions give the same
    // configurations on every run.
    std::mt19937 gen(17);
    int built = 0, tried = 0;
    for (int cond = 0; cond <= 1; ++cond) {
        for (int rows = 2; rows <= 6; ++rows) {
            // Width 2 is the least possible: both ends lie in one row and must differ, so with
            // width 1 the loop drawing w would never finish. The smallest grid, 2 x 2, has just
            // the four distinct tubes needed.
            for (int width = 2; width <= 8; ++width) {
                const int n = rows * width;
                const int end_row = cond ? rows - 1 : 0;
                for (int k = 0; k < 12; ++k) {
                    const int u = end_row * width + static_cast<int>(gen() % width);
                    int w = u;
                    while (w == u) w = end_row * width + static_cast<int>(gen() % width);
                    int t = u, v = u;
                    while (t == u || t == w) t = static_cast<int>(gen() % n);
                    while (v == u || v == w || v == t) v = static_cast<int>(gen() % n);
                    // The cast comes before the subtraction, so that a remainder of 0 becomes -1
                    // in signed arithmetic.
                    const int side = static_cast<int>(gen() % 3) - 1;
                    fresh_state(n, rows);
                    PARAMS.condenser_mode = cond;
                    ++tried;
                    const bool ok = build_double_strand(t, u, v, w, side);
                    // Checked before the result is looked at, because a failed build must keep the
                    // dimensions too.
                    ASSERT_EQ(PARAMS.NUMBEROFTUBES, n);
                    ASSERT_EQ(PARAMS.NUMBEROFROWS, rows);
                    if (!ok) continue;
                    ++built;
                    ASSERT_TRUE(double_strand_complete(t, u, v, w, 0))
                        << rows << "x" << width << " " << t << "," << u << " " << v << "," << w << " s" << side;
                    // Where the bands do not serve, the strands also keep the side flag's parity.
                    const int cl = std::min(t % width, v % width), cr = std::max(t % width, v % width);
                    const int a = std::min(u % width, w % width), b = std::max(u % width, w % width);
                    // Bands hold to columns, not to the parity of the lengths: 2 x 8 with side -1
                    // gives 10 and 6. In the other arrangements tabled above, +1 gives even
                    // lengths such as 2 and 8, and -1 odd ones such as 3 and 7.
                    if (!(cl != cr && cl < b && a < cr)) {
                        ASSERT_TRUE(double_strand_complete(t, u, v, w, side))
                            << rows << "x" << width << " " << t << "," << u << " " << v << "," << w << " s" << side;
                    }
                }
            }
        }
    }
    std::cout << built << " of " << tried << " configurations built\n";
    // There are 2 * 5 * 7 * 12 = 840 tries, so more than 756 must build. Without this bound a
    // construction that always failed would pass.
    EXPECT_GT(built, tried * 9 / 10);
}

TEST(DoubleStrand, InstantiationOfDoubleAndSingleRootDesigns) {
    ScratchFolder folder;
    struct Case {
        int ssm, incnt;
    };
    // There are two leaves in each case. Two roots need no split; with one root the split count 2
    // - incnt is 1, and the second entry of inl is the split tube instead of a root.
    for (const Case c : {Case{0, 2}, Case{1, 2}, Case{1, 1}, Case{0, 1}}) {
        fresh_state(18, 3);
        PARAMS.SINGLE_SIDED_MANIFOLD = c.ssm;
        PARAMS.TRACE = 1;
        ORVIK.trace.open_new("orviktrace.log");
        std::vector<int> inl{13, 10}, outl{2, 5};
        const int r = instantiate_design(inl, outl, {}, 2, c.incnt, 2 - c.incnt, 1, 0);
        ORVIK.trace.close();
        const std::string trace = folder.read("orviktrace.log");
        ASSERT_NE(r, 0) << c.ssm << " " << c.incnt << " " << trace;
        // Packing and unpacking rebuilds succ, sibling and nsucc from pred, so the counts below
        // describe the design as it is stored.
        std::vector<std::uint8_t> buf;
        pack_design(buf);
        unpack_design(buf);
        EXPECT_EQ(count_roots(), c.incnt);
        EXPECT_EQ(count_leaves(), 2);
        if (c.incnt == 2) {
            // The side flag is SINGLE_SIDED_MANIFOLD: even strands split the grid at column 4.
            EXPECT_EQ(strand_length(13), c.ssm ? 12 : 9);
            EXPECT_EQ(trace,
                      "/* generating double strand design from inlet tubes 14 and 11\n"
                      "   to outlet tubes 3 and 6 */\n");
        } else {
            EXPECT_EQ(ORVIK.current[10].nsucc, 2);  // the split tube
            // Trace texts number tubes from 1, so split tube 10 appears as 11. The outlets in
            // between are not compared.
            EXPECT_EQ(trace.find("/* generating split design from tube 14 to tubes "), 0u) << trace;
            EXPECT_NE(trace.find(", splitting after tube 11 */\n"), std::string::npos) << trace;
            // outl holds the strand ends found.
            EXPECT_EQ(ORVIK.current[outl[0]].nsucc, 0);
            EXPECT_EQ(ORVIK.current[outl[1]].nsucc, 0);
        }
    }
}

}  // namespace
