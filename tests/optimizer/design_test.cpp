// Packed designs, the tree helpers and the design-rule check.
#include <random>

#include "circuitry/fixture.h"

#include <constraints.h>

namespace {

using namespace orvik_test;

TEST(PackedDesign, BitsPerTubeAndLength) {
    struct Case {
        int n, bits, bytes;
    };
    // A root is stored as the value n, so a field must hold 0 to n and not just n - 1: 16 tubes
    // need 5 bits and 64 need 7. The length rounds up to whole bytes: 2 tubes of 2 bits take 1
    // byte, 48 of 6 bits take 36.
    for (const Case c : {Case{2, 2, 1}, Case{16, 5, 10}, Case{48, 6, 36}, Case{64, 7, 56}, Case{130, 8, 130}}) {
        fresh_state(c.n, 2);
        EXPECT_EQ(ORVIK.bits_per_tube, c.bits) << c.n;
        EXPECT_EQ(ORVIK.packed_length, c.bytes) << c.n;
    }
}

TEST(PackedDesign, PackUnpackIsTheIdentityOverRandomForests) {
    std::mt19937 gen(7);
    for (int n : {2, 16, 48, 64, 130}) {
        fresh_state(n, 2);
        for (int round = 0; round < 50; ++round) {
            std::vector<int> p(n, -1);
            for (int t = 0; t < n; ++t) {
                // Any tube may hang from any earlier tube of a random order: always a forest.
                if (t > 0 && gen() % 4 != 0) p[t] = static_cast<int>(gen() % t);
            }
            std::vector<int> order(n);
            for (int t = 0; t < n; ++t) order[t] = t;
            std::shuffle(order.begin(), order.end(), gen);
            std::vector<int> q(n, -1);
            // Relabels the forest through the shuffle, so a pred may have a higher number than its
            // tube. With order {2, 0, 1} and p[1] = 0, tube 0 hangs from tube 2.
            for (int t = 0; t < n; ++t) q[order[t]] = p[t] < 0 ? -1 : order[p[t]];
            set_design(q);
            ASSERT_EQ(preds(), q);
            std::vector<std::uint8_t> a, b;
            pack_design(a);
            // Rebuilds the current design from its packed form, so the list checks below also test
            // the links that unpacking makes.
            unpack_design(a);
            pack_design(b);
            ASSERT_EQ(a, b);
            EXPECT_EQ(same_design(a.data(), b.data()), 1);
            // Successor lists and the root list ascend and agree with the preds.
            int prev = -1, roots = 0;
            for (int t = ORVIK.current_roots; t >= 0; t = ORVIK.current[t].sibling) {
                // Strict ascent also ends the walk if the list runs in a circle, since a failed
                // ASSERT leaves the test.
                ASSERT_GT(t, prev);
                ASSERT_EQ(ORVIK.current[t].pred, -1);
                prev = t;
                ++roots;
            }
            EXPECT_EQ(roots, count_roots());
            for (int t = 0; t < n; ++t) {
                int k = 0, last = -1;
                for (int s = ORVIK.current[t].succ; s >= 0; s = ORVIK.current[s].sibling, ++k) {
                    ASSERT_EQ(ORVIK.current[s].pred, t);
                    ASSERT_GT(s, last);
                    last = s;
                }
                ASSERT_EQ(k, ORVIK.current[t].nsucc);
            }
        }
    }
}

TEST(PackedDesign, ValuesOfNOrMoreAreRootsAndRootsAreWrittenAsN) {
    fresh_state(48, 3);
    std::vector<std::uint8_t> buf(ORVIK.packed_length, 0);
    // Fields run from the high bit down, so tube 0 fills the upper six bits and the lower two
    // begin tube 1. The value 63 is no tube of 48 and reads as a root; the zero fields after it
    // hang the other tubes from tube 0.
    buf[0] = 63 << 2;  // tube 0: 111111
    unpack_design(buf);
    EXPECT_EQ(ORVIK.current[0].pred, -1);
    EXPECT_EQ(ORVIK.current[1].pred, 0);
    pack_design(buf);
    EXPECT_EQ(buf[0], 48 << 2);  // 110000
    std::vector<std::uint8_t> other(buf);
    // 48 fields of 6 bits fill the 36 bytes exactly, so this bit belongs to tube 47 and the
    // comparison has to reach the last byte.
    other[35] ^= 1;
    EXPECT_EQ(same_design(buf.data(), other.data()), 0);
    EXPECT_EQ(copy_design(other.data(), buf.data()), 36);
    EXPECT_EQ(other, buf);
}

TEST(TreeHelpers, RelativePositionLoopsAndSubtrees) {
    fresh_state(8, 2);
    // 0 -> 1 -> {2 -> 3, 5 -> 4}; 6 -> 7
    set_design({-1, 0, 1, 2, 5, 1, -1, 6});
    // The result places the second tube relative to the first: -1 for the same tube or one above
    // it on the pred path, 1 for one below it, 0 for neither.
    EXPECT_EQ(relative_position(3, 3), -1);
    EXPECT_EQ(relative_position(3, 1), -1);
    EXPECT_EQ(relative_position(1, 3), 1);
    EXPECT_EQ(relative_position(3, 4), 0);
    EXPECT_EQ(relative_position(7, 3), 0);
    EXPECT_FALSE(has_loop(3));
    // Index -1 returns the number of tubes below the given one, not counting itself. Indexes from
    // 1 walk the subtree depth first, so 2 and its 3 come before 5 and its 4.
    EXPECT_EQ(subtree_tube(0, -1), 5);
    EXPECT_EQ(subtree_tube(3, -1), 0);
    const int order[] = {1, 2, 3, 5, 4};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(subtree_tube(0, k + 1), order[k]);
    // Eight tubes in two rows make four per row, so 5 lies one row and one column from 0.
    EXPECT_DOUBLE_EQ(tube_distance(0, 5), std::sqrt(2.0));

    // 6 and 7 feed each other; walks through them run out of steps.
    ORVIK.current[6].pred = 7;
    EXPECT_TRUE(has_loop(6));
    EXPECT_TRUE(has_loop(7));
    EXPECT_EQ(relative_position(7, 3), 2);
    EXPECT_EQ(relative_position(3, 7), 2);  // the first walk's steps count toward the second's
    ORVIK.current[6].pred = 8;              // N or more ends a path
    EXPECT_FALSE(has_loop(7));
}

// Checks only the circuit of root r (its root-list sibling cut), the rest of the grid as set.
int check_circuit(int r) {
    TubeArray copy = ORVIK.current;
    // Roots are linked through sibling, so without the cut the check would go on to the next
    // circuits. The copy keeps the design's own list whole.
    copy[r].sibling = -1;
    int side = 0;
    return check_constraints(r, 0, 1, 0, side, copy);
}

int check_all() {
    TubeArray copy = ORVIK.current;
    int side = 0;
    return check_constraints(ORVIK.current_roots, 0, 1, 0, side, copy);
}

TEST(Constraints, RuleCodes) {
    struct Case {
        const char* what;
        int n, rows;
        std::vector<std::vector<int>> circuits;
        int ssm, iea, pea, condenser, exit_front, exit_adjacent, max_fed;
        int root;  // -1: the whole design
        int code;
    };
    // With SINGLE_SIDED_MANIFOLD on, a circuit of three tubes gives 6. With it off, lengths 3 and
    // 5 pass together but 3 and 4 give 6. In condenser mode leaves 5 and 7 in the last row pass,
    // while leaf 0 in the front row gives 2.
    const Case cases[] = {
        {"one valid circuit", 8, 2, {{0, 4, 5, 1, 2, 6, 7, 3}}, 1, 1, 1, 0, 0, 0, 2, -1, 0},
        {"three in a row", 8, 2, {{0, 1, 2}, {4, 5, 6, 7, 3}}, 1, 0, 0, 0, 0, 0, 2, -1, 6},
        {"four in a row", 8, 2, {{0, 1, 2, 3}, {4, 5, 6, 7}}, 1, 0, 0, 0, 0, 0, 2, -1, 2},
        {"3 and 5, side free", 8, 2, {{0, 1, 2}, {4, 5, 6, 7, 3}}, 0, 0, 0, 0, 0, 0, 2, -1, 0},
        {"3 and 4, side free", 8, 2, {{0, 1, 2}, {4, 5, 6, 3}, {7}}, 0, 0, 0, 0, 0, 0, 2, -1, 6},
        {"leaf beside a root", 12, 2, {{1, 7, 6, 0}, {2, 3, 4, 5, 11, 10, 9, 8}}, 1, 1, 0, 0, 0, 0, 2, -1, 3},
        {"previous row end is no neighbour", 9, 3, {{2, 1, 0, 3}, {8, 7, 6, 5, 4}}, 1, 1, 1, 0, 0, 0, 2, 2, 2},
        {"diagonal root is no neighbour", 9, 3, {{4, 5, 2, 1, 0}, {8, 7, 6, 3}}, 0, 1, 1, 0, 0, 0, 2, 4, 0},
        {"leaf far from its pred", 8, 2, {{1, 5, 4, 0, 2}}, 0, 0, 1, 0, 0, 0, 2, 1, 1},
        {"condenser leaf outside last row", 8, 2, {{4, 0, 1, 5}, {6, 2, 3, 7}}, 1, 0, 0, 1, 0, 0, 2, -1, 0},
        {"condenser leaf in front row", 8, 2, {{4, 5, 1, 0}, {6, 2, 3, 7}}, 1, 0, 0, 1, 0, 0, 2, -1, 2},
        {"condenser exit front", 8, 2, {{4, 0, 1, 5}, {6, 2, 3, 7}}, 1, 0, 0, 1, 1, 0, 2, -1, 2},
        {"condenser exit near its successor", 8, 2, {{0, 5, 4}}, 0, 0, 0, 1, 0, 1, 2, 0, 0},
        {"condenser exit far from its successor", 8, 2, {{0, 6, 7}}, 0, 0, 0, 1, 0, 1, 2, 0, 1},
    };
    for (const auto& c : cases) {
        fresh_state(c.n, c.rows);
        // Each case sets all seven switches, so none carries over from the case before.
        PARAMS.SINGLE_SIDED_MANIFOLD = c.ssm;
        PARAMS.INLET_EXIT_ADJACENT = c.iea;
        PARAMS.PREDECESSOR_EXIT_ADJACENT = c.pea;
        PARAMS.condenser_mode = c.condenser;
        PARAMS.TORVO_EXIT_FRONT = c.exit_front;
        PARAMS.TORVO_EXIT_ADJACENT = c.exit_adjacent;
        PARAMS.MAX_FED = c.max_fed;
        set_design(chains(c.n, c.circuits));
        EXPECT_EQ(c.root < 0 ? check_all() : check_circuit(c.root), c.code) << c.what;
    }
}

TEST(Constraints, SplitsLoopsAndCounts) {
    fresh_state(8, 2);
    PARAMS.INLET_EXIT_ADJACENT = PARAMS.PREDECESSOR_EXIT_ADJACENT = 0;
    // Root 0, split at 1 into 2 -> 3 and 5 -> 4: one split per path, leaves at depth 4.
    set_design({-1, 0, 1, 2, 5, 1, -1, 6});
    EXPECT_EQ(check_all(), 2);  // only the row rule for the leaves 4 and 7
    PARAMS.MAX_FED = 1;
    // Tube 1 feeds two successors, over the limit of 1. The leaves still break the row rule, so 7
    // is reported ahead of 2.
    EXPECT_EQ(check_all(), 7);
    PARAMS.MAX_FED = 2;
    // A root that splits directly.
    set_design({-1, 0, 0, 2, 5, 1, -1, 6});
    EXPECT_EQ(check_all(), 5);
    // Its own pred.
    set_design({-1, 0, 1, 2, 5, 5, -1, 6});
    // Tube 5 hangs from itself and 4 from 5, so neither can be reached from the roots 0 and 6, yet
    // the check must still report the loop.
    EXPECT_EQ(check_all(), 8);

    // 3 x 3: root 0 -> 1 splits into 2 -> 5 and 4, and 4 splits again into 3 and 7.
    fresh_state(9, 3);
    PARAMS.INLET_EXIT_ADJACENT = PARAMS.PREDECESSOR_EXIT_ADJACENT = 0;
    set_design({-1, 0, 1, 4, 1, 2, -1, 4, 6});
    // The path 0, 1, 4, 7 passes two splits, at 1 and at 4, where the first design above had one
    // per path.
    EXPECT_EQ(check_all(), 4);

    // A successor chain that comes back to a tube it has passed.
    fresh_state(8, 2);
    set_design(chains(8, {{0, 4, 5, 1, 2, 6, 7, 3}}));
    // Only the successor link changes: the preds still describe one straight circuit, so the loop
    // shows only when walking down from the root.
    ORVIK.current[3].succ = 4;
    EXPECT_EQ(check_all(), 8);
}

}  // namespace
