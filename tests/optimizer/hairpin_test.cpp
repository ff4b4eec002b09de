// Hairpin designs: orientation, pair grids, expansion, reduction and the hairpin checks; and
// the user-designated ends.
#include "circuitry/fixture.h"

#include <evaluation.h>
#include <hairpin.h>
#include <hairpin_setup.h>
#include <user_ends.h>

namespace {

using namespace orvik_test;

// A grid of n0 tubes in r0 rows reduced to the pairs of the given orientation.
void pair_grid(int n0, int r0, int orientation) {
    fresh_state(n0, r0);
    PARAMS.full_tube_count = n0;
    PARAMS.full_row_count = r0;
    PARAMS.ENABLE_HAIRPIN_PATTERN_DESIGN = 1;
    PARAMS.hairpin_orientation = orientation;
    int n = n0, r = r0;
    if (orientation == 0) n = n0 / 2;
    if (orientation == 1) n = (n0 + r0) / 2;
    if (orientation == 2) n = n0 / 2, r = r0 / 2;
    PARAMS.NUMBEROFTUBES = n;
    PARAMS.NUMBEROFROWS = r;
    size_design_arrays(n);
    ORVIK.expanded.assign(n0, TUBE{});
    clear_expanded();
}

int odd_draw() { return 7; }
int even_draw() { return 8; }

TEST(Hairpin, OrientationAndPairCounts) {
    EXPECT_EQ(choose_hairpin_orientation(16, 3, -1, odd_draw), 0);
    EXPECT_EQ(choose_hairpin_orientation(15, 4, -1, odd_draw), 2);
    EXPECT_EQ(choose_hairpin_orientation(15, 4, -1, even_draw), 1);
    EXPECT_EQ(choose_hairpin_orientation(15, 4, 1, odd_draw), 1);  // the seed decides
    EXPECT_EQ(choose_hairpin_orientation(16, 3, 1, odd_draw), 0);  // a row pairing needs an odd width
    EXPECT_EQ(choose_hairpin_orientation(2, 3, -1, odd_draw), 0);
    EXPECT_EQ(choose_hairpin_orientation(3, 3, -1, odd_draw), -1);  // no pairing fits

    const struct {
        int n, r, draw, pairs, rows, orientation;
    } cases[] = {{48, 3, 1, 24, 3, 0}, {60, 4, 1, 30, 2, 2}, {60, 4, 2, 32, 4, 1}};
    for (const auto& c : cases) {
        fresh_state(c.n, c.r);
        PARAMS.full_tube_count = c.n;
        PARAMS.full_row_count = c.r;
        PARAMS.INITPOPFILE = "none";
        PARAMS.ENABLE_HAIRPIN_PATTERN_DESIGN = 1;
        ORVIK.random.queue({c.draw});
        ASSERT_EQ(hairpin_and_user_setup(), 0);
        EXPECT_EQ(PARAMS.hairpin_orientation, c.orientation) << c.n;
        EXPECT_EQ(PARAMS.NUMBEROFTUBES, c.pairs) << c.n;
        EXPECT_EQ(PARAMS.NUMBEROFROWS, c.rows) << c.n;
        EXPECT_EQ(PARAMS.construction_tube_count, c.pairs);
    }
}

TEST(Hairpin, PairsOfEachOrientation) {
    pair_grid(10, 2, 1);  // W0 = 5: 3 pairs per row
    EXPECT_EQ(PARAMS.NUMBEROFTUBES, 6);
    ORVIK.work[2].pred = -1;
    EXPECT_EQ(pair_first_tube(2), 4);
    EXPECT_EQ(pair_second_tube(2), 9);
    ORVIK.work[2].pred = 3;  // fed from the odd pair row: the end pair runs up
    EXPECT_EQ(pair_first_tube(2), 9);
    EXPECT_EQ(pair_second_tube(2), 4);
    EXPECT_EQ(tube_to_pair(9), 2);
    EXPECT_EQ(pair_first_tube(3), 5);
    EXPECT_EQ(pair_second_tube(3), 6);

    pair_grid(12, 4, 2);  // W0 = 3
    EXPECT_EQ(pair_first_tube(4), 7);
    EXPECT_EQ(pair_second_tube(4), 10);
    EXPECT_EQ(tube_to_pair(10), 4);

    pair_grid(48, 3, 0);
    EXPECT_EQ(pair_first_tube(5), 10);
    EXPECT_EQ(tube_to_pair(11), 5);
    EXPECT_EQ(tube_to_pair(-1), -1);
}

TEST(Hairpin, ReduceAndConsistency) {
    pair_grid(6, 1, 0);
    const int tube_preds[] = {-1, 0, 3, 1, -1, 4};  // 0 -> 1 -> 3 -> 2 and 4 -> 5
    for (int t = 0; t < 6; ++t) ORVIK.expanded[t].pred = tube_preds[t];
    EXPECT_EQ(pairs_consistent(), 1);
    EXPECT_EQ(reduce_to_pairs(), 3);
    EXPECT_EQ(preds(), (std::vector<int>{-1, 0, -1}));
    ORVIK.expanded[3].pred = 0;  // pair 1 no longer a hairpin
    ORVIK.expanded[2].pred = 1;
    EXPECT_EQ(pairs_consistent(), 0);
}

TEST(Hairpin, ExpansionSerpentineDownOneColumn) {
    // Orientation 0 on 3 rows of 4 tubes: pairs 0, 2, 4 stacked in pair column 0. The look-ahead
    // of pair 2 ends undefined after one step: pair 0 runs first -> second, pair 2 is entered at
    // its second tube, pair 4 at its first.
    pair_grid(12, 3, 0);
    set_design(chains(6, {{0, 2, 4}, {1, 3, 5}}));
    copy_tubes(ORVIK.work, ORVIK.current);
    expand_work_copy();
    const auto& e = ORVIK.expanded;
    EXPECT_EQ(e[0].pred, -1);
    EXPECT_EQ(e[1].pred, 0);
    EXPECT_EQ(e[5].pred, 1);
    EXPECT_EQ(e[4].pred, 5);
    EXPECT_EQ(e[8].pred, 4);
    EXPECT_EQ(e[9].pred, 8);
    // The printout and the coil file show the real tubes.
    const std::string line = design_line(1, 0, 0);
    EXPECT_EQ(line.substr(0, line.find(':')), "I 1 I 3 6 2 8 4 5 9 7 11");
}

TEST(Hairpin, ChainChecks) {
    fresh_state(12, 3);  // 4 tubes per row
    set_design(chains(12, {{0, 2, 3}}));
    EXPECT_EQ(hairpin_chain_ok(0, 0), 0);  // the first hairpin spans two columns
    // 0 -> 1 | 1 -> 5 splits at depth 1 into 5 -> 9 and 2 -> 3, both hairpins.
    set_design(chains(12, {{0, 1, 5, 9}, {1, 2, 3}}));
    EXPECT_EQ(hairpin_chain_ok(0, 0), 1);
    EXPECT_EQ(chain_adjacent(0), 1);
    EXPECT_EQ(hairpin_adjacent(0, 5), 1);
    EXPECT_EQ(hairpin_adjacent(0, 2), 0);
    EXPECT_EQ(hairpin_adjacent(0, 0), 0);
    // A diagonal crossing a hairpin that starts at an even depth.
    set_design(chains(12, {{1, 4}, {0, 5}}));
    EXPECT_EQ(hairpin_adjacent(0, 5), 0);
    EXPECT_EQ(even_depth(1), 1);
    EXPECT_EQ(even_depth(4), 0);
}

TEST(Hairpin, FirstSeedLine) {
    ScratchFolder folder;
    fresh_state(4, 2);
    folder.write("SEEDS.TXT", "I 1 3 O :1\n");
    std::vector<int> preds;
    EXPECT_EQ(read_first_seed(4, &preds), 1);
    EXPECT_EQ(preds, (std::vector<int>{-1, 0, 2, -1}));
    // As a Windows editor leaves the file: the same design.
    for (const char* text : {"I 1 3 O :1\r\n\x1a", "I\t1 3 O :1\r\n", "\x1aI 4 1 O :1\n"}) {
        folder.write("SEEDS.TXT", text);
        preds.clear();
        EXPECT_EQ(read_first_seed(4, &preds), text[0] == '\x1a' ? -1 : 1) << text;
        if (text[0] != '\x1a') {
            EXPECT_EQ(preds, (std::vector<int>{-1, 0, 2, -1})) << text;
        }
    }
    folder.write("SEEDS.TXT", "I 4 1 O :1\n");
    EXPECT_EQ(read_first_seed(4), 2);
    PARAMS.INITPOPFILE = "none";
    EXPECT_EQ(read_first_seed(4), -1);
}

TEST(UserEnds, ClashOfTwoInletsInOnePair) {
    TubeList in, out;
    in.fill(-1);
    in[0] = 3;
    in[1] = 2;
    std::vector<int> clashes;
    EXPECT_EQ(map_user_inlets(out, in, 0, 16, clashes), 2);
    EXPECT_EQ(clashes, std::vector<int>{2});
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], -1);

    fresh_state(48, 3);
    PARAMS.full_tube_count = 48;
    PARAMS.full_row_count = 3;
    PARAMS.ENABLE_HAIRPIN_PATTERN_DESIGN = 1;
    PARAMS.ENABLE_USER_DESIGNED_IN_OUT = 1;
    PARAMS.INITPOPFILE = "none";
    PARAMS.work_inlets[0] = 3;
    PARAMS.work_inlets[1] = 2;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(hairpin_and_user_setup(), 1);
    const std::string said = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(said, "ERROR: Inlets are so close. They should be chosen conforming the hairpin connection rules\n2 \n");
}

void designate(const std::vector<int>& inlets, const std::vector<int>& outlets) {
    PARAMS.ENABLE_USER_DESIGNED_IN_OUT = 1;
    for (std::size_t k = 0; k < inlets.size(); ++k) PARAMS.work_inlets[k] = PARAMS.USER_DESIGNED_INLETS[k] = inlets[k];
    for (std::size_t k = 0; k < outlets.size(); ++k)
        PARAMS.work_outlets[k] = PARAMS.USER_DESIGNED_OUTLETS[k] = outlets[k];
    PARAMS.user_inlet_count = PARAMS.current_inlet_count = static_cast<int>(inlets.size());
    PARAMS.user_outlet_count = PARAMS.work_outlet_count = static_cast<int>(outlets.size());
}

TEST(UserEnds, ImposedOnTheWorkCopy) {
    fresh_state(12, 3);
    designate({8, 9}, {0, 1});
    // Already meeting the lists: unchanged.
    const auto good = chains(12, {{8, 4, 5, 0}, {9, 10, 11, 7, 3, 2, 6, 1}});
    set_design(good);
    EXPECT_EQ(meets_user_ends(), 1);
    copy_tubes(ORVIK.work, ORVIK.current);
    impose_user_inlets();
    for (int t = 0; t < 12; ++t) EXPECT_EQ(ORVIK.work[t].pred, good[t]) << t;

    // Roots 4 and 10 are not designated: each hands its place to the neighbouring inlet.
    set_design(chains(12, {{4, 8, 5, 0}, {10, 9, 11, 7, 3, 2, 6, 1}}));
    copy_tubes(ORVIK.work, ORVIK.current);
    impose_user_inlets();
    copy_tubes(ORVIK.current, ORVIK.work);
    std::vector<std::uint8_t> b;
    pack_design(b);
    unpack_design(b);
    EXPECT_EQ(ORVIK.current[8].pred, -1);
    EXPECT_EQ(ORVIK.current[9].pred, -1);
    EXPECT_EQ(meets_user_ends(), 1);

    // A chain that never reaches a designated outlet.
    set_design(chains(12, {{8, 4, 5}, {9, 10, 11, 7, 3, 2, 6, 1, 0}}));
    EXPECT_EQ(meets_user_ends(), 0);
}

TEST(UserEnds, CrossRowEnds) {
    pair_grid(12, 4, 2);  // 6 pairs in 2 pair rows of 3
    set_design(chains(6, {{2, 5}, {0, 1, 4, 3}}));
    EXPECT_EQ(cross_row_ends_ok(), 0);
    set_design(chains(6, {{2, 5, 4}, {0, 1, 3}}));
    EXPECT_EQ(cross_row_ends_ok(), 1);
}

}  // namespace

namespace {

using namespace orvik_test;

// The last hairpin of a circuit is turned round so that the designated outlet ends it, when
// the design has no more circuit ends than designated outlets.
TEST(UserEnds, OutletsTurnTheLastHairpin) {
    for (const bool both : {false, true}) {
        fresh_state(6, 2);
        PARAMS.full_tube_count = 6;
        PARAMS.full_row_count = 2;
        PARAMS.current_inlet_count = 2;
        PARAMS.USER_DESIGNED_OUTLETS[0] = PARAMS.work_outlets[0] = 1;
        if (both) PARAMS.USER_DESIGNED_OUTLETS[1] = PARAMS.work_outlets[1] = 4;
        PARAMS.work_outlet_count = both ? 2 : 1;
        ORVIK.expanded.assign(6, TUBE{});
        const std::vector<int> p = chains(6, {{0, 1, 2}, {3, 4, 5}});
        for (int t = 0; t < 6; ++t) ORVIK.expanded[t].pred = p[t];
        relink(ORVIK.expanded, 6);
        EXPECT_EQ(impose_user_outlets(), 2);
        std::vector<int> got;
        for (int t = 0; t < 6; ++t) got.push_back(ORVIK.expanded[t].pred);
        EXPECT_EQ(got, both ? chains(6, {{0, 2, 1}, {3, 5, 4}}) : p) << both;
    }
}

}  // namespace
