// Linking primitives, routes and single strands.
#include <linking.h>
#include <single_strand.h>
#include <timer.h>

#include "fixture.h"

namespace {

using namespace orvik_test;

// The strand from a along succ.
std::vector<int> strand_from(int a) {
    std::vector<int> s;
    // Both -1 (end of strand) and -2 (not linked) stop the walk. On a cycle the size bound stops
    // it with one entry more than there are tubes, so a comparison with the expected strand or
    // size still fails.
    for (int t = a; t >= 0 && s.size() <= ORVIK.current.size(); t = ORVIK.current[t].succ) s.push_back(t);
    return s;
}

void clear_links() {
    // Afterwards pred and succ are both -2, meaning not yet set, which the tests tell apart from
    // -1, the mark of a strand's end.
    for (auto& t : ORVIK.current) t = TUBE{-2, -1, 0, 0, -2};
}

TEST(Linking, LinkAndMove) {
    fresh_state(12, 3);
    clear_links();
    // The second argument becomes the pred of the first, and the first the succ of the second. A
    // -1 on either side marks an end and leaves the tube's other link untouched.
    link_tubes(5, -1);
    EXPECT_EQ(ORVIK.current[5].pred, -1);
    EXPECT_EQ(ORVIK.current[5].succ, -2);
    link_tubes(-1, 7);
    EXPECT_EQ(ORVIK.current[7].succ, -1);
    EXPECT_EQ(ORVIK.current[7].pred, -2);
    link_tubes(4, 9);
    // Linking 3 after 9 overwrites the succ of 9 but does not clear the old neighbour: 4 still
    // names 9 as its pred. A caller that relinks has to mend that side itself.
    link_tubes(3, 9);
    EXPECT_EQ(ORVIK.current[9].succ, 3);
    EXPECT_EQ(ORVIK.current[4].pred, 9);

    // Chain 0 1 2 3; moving 1 to the end after 3 closes the gap.
    clear_links();
    link_tubes(0, -1);
    for (int t = 1; t < 4; ++t) link_tubes(t, t - 1);
    link_tubes(-1, 3);
    move_tube_between(3, -1, 1);
    EXPECT_EQ(strand_from(0), (std::vector<int>{0, 2, 3, 1}));
    // The walk above follows succ only, so the closed gap is checked here from the pred side too.
    EXPECT_EQ(ORVIK.current[2].pred, 0);
}

// Counts links that change row and column at once; with width 5 the link 0 to 6 is one. A jump
// along a single row or column is not counted. If there is no such link, last keeps the caller's
// value.
int diagonal_steps(const std::vector<int>& s, int w, int* last = nullptr) {
    int k = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (s[i] / w != s[i - 1] / w && s[i] % w != s[i - 1] % w) {
            ++k;
            if (last) *last = static_cast<int>(i);
        }
    }
    return k;
}

TEST(Routes, CoverTheRectangle) {
    for (int seed = 1; seed <= 1000; ++seed) {
        fresh_state(20, 4);
        ORVIK.random.seed(seed);
        clear_links();
        link_tubes(0, -1);
        link_tubes(-1, 19);
        route_between(0, 19, 5);
        const auto s = strand_from(0);
        ASSERT_EQ(s.size(), 20u);
        ASSERT_EQ(s.back(), 19);
        ASSERT_TRUE(strand_complete(0, 19));
        ASSERT_EQ(diagonal_steps(s, 5), 0) << seed;

        fresh_state(16, 4);
        ORVIK.random.seed(seed);
        clear_links();
        link_tubes(0, -1);
        link_tubes(-1, 15);
        // On a 4 x 4 grid a strand between opposite corners cannot do without a diagonal. Colour
        // the tubes like a chessboard: 0 and 15 share a colour, but 15 straight links would change
        // it an odd number of times. One diagonal keeps the colour once and leaves 14 changes.
        route_between(0, 15, 4);
        const auto q = strand_from(0);
        ASSERT_TRUE(strand_complete(0, 15));
        int last = 0;
        ASSERT_EQ(diagonal_steps(q, 4, &last), 1) << seed;
        ASSERT_GE(last, 13);  // within the last three links
    }
    // Along one row or one column no draw is taken; a route to itself links nothing.
    fresh_state(20, 4);
    clear_links();
    const long before = ORVIK.random.draws();
    route_between(5, 9, 5);
    route_between(1, 16, 5);
    route_between(3, 3, 5);
    EXPECT_EQ(ORVIK.random.draws(), before);
    EXPECT_EQ(ORVIK.current[3].succ, -2);
}

// The draws are the random values queued for the case, and expected is the whole strand from a to
// b in succ order.
struct StrandCase {
    const char* name;
    int rows, width, a, b;
    std::vector<int> draws;
    std::vector<int> expected;
};

TEST(SingleStrand, ToldCases) {
    const StrandCase cases[] = {
        {"D10", 3, 4, 8, 2, {1}, {8, 4, 0, 1, 5, 9, 10, 11, 6, 7, 3, 2}},
        {"D11 column mirror", 4, 6, 23, 4, {0, 1}, {23, 22, 21, 20, 19, 18, 12, 6,  0,  1,  7, 13,
                                                    14, 8,  2,  3,  9,  15, 16, 17, 10, 11, 5, 4}},
        {"D22", 5, 3, 3, 2, {1}, {3, 0, 1, 4, 7, 6, 9, 10, 12, 13, 14, 11, 8, 5, 2}},
        {"S3", 3, 4, 5, 1, {1}, {5, 0, 4, 8, 9, 10, 11, 7, 6, 3, 2, 1}},
        {"S4", 2, 5, 7, 2, {}, {7, 1, 0, 5, 6, 8, 9, 4, 3, 2}},
        {"S5", 4, 6, 18, 0, {0, 0}, {18, 19, 20, 21, 22, 23, 17, 11, 5,  4,  10, 16,
                                     15, 9,  3,  2,  1,  7,  8,  14, 13, 12, 6,  0}},
        {"M3 column mirror", 5, 6, 3, 15, {0, 0, 0, 1, 0}, {3,  9,  10, 4,  5,  11, 17, 16, 22, 23,
                                                            29, 28, 27, 21, 20, 26, 25, 24, 19, 18,
                                                            12, 6,  0,  1,  2,  8,  7,  13, 14, 15}},
        {"S15", 5, 5, 12, 2, {0}, {12, 17, 22, 23, 24, 19, 18, 13, 14, 9, 4, 3, 8,
                                   7,  6,  11, 16, 21, 20, 15, 10, 5,  0, 1, 2}},
        {"W1 0-1", 5, 1, 0, 1, {}, {0, 2, 4, 3, 1}},
        {"W1 0-2", 5, 1, 0, 2, {}, {0, 1, 3, 4, 2}},
        {"W1 1-3", 5, 1, 1, 3, {}, {1, 0, 2, 4, 3}},
        {"W1 2-3", 5, 1, 2, 3, {}, {2, 0, 1, 4, 3}},
        {"W1 3-4", 5, 1, 3, 4, {}, {3, 1, 0, 2, 4}},
        {"W1 R4 0-1", 4, 1, 0, 1, {}, {0, 2, 3, 1}},
        {"W1 mirror 4-3", 5, 1, 4, 3, {}, {4, 2, 0, 1, 3}},
    };
    for (const auto& c : cases) {
        fresh_state(c.rows * c.width, c.rows);
        ORVIK.random.queue(c.draws);
        clear_links();
        const long before = ORVIK.random.draws();
        lay_single_strand(c.a, c.b);
        EXPECT_EQ(strand_from(c.a), c.expected) << c.name;
        // The number of draws is part of the expectation: a change that takes one more or one
        // fewer fails here even if the strand comes out the same.
        EXPECT_EQ(ORVIK.random.draws() - before, static_cast<long>(c.draws.size())) << c.name;
        EXPECT_TRUE(strand_complete(c.a, c.b)) << c.name;
    }
}

TEST(SingleStrand, MiddleRowEndInAnotherColumnLaysOnlyTheEndMarks) {
    fresh_state(15, 3);
    clear_links();
    lay_single_strand(12, 8);
    EXPECT_EQ(ORVIK.current[12].pred, -1);
    EXPECT_EQ(ORVIK.current[8].succ, -1);
    // With width 5 the ends are row 2, column 2 and row 1, column 3. The start's succ is still -2,
    // so nothing was linked between the two marks.
    EXPECT_EQ(ORVIK.current[12].succ, -2);
    // The checked construction finds a strand all the same.
    clear_links();
    EXPECT_TRUE(build_single_strand(12, 8));
    EXPECT_TRUE(strand_complete(12, 8));
}

// Every pair of ends on grids of 1 to 8 columns, one test per row count. The sanitizer build
// takes every fifth pair of the six-row grids, whose searches dominate its run time.
class EveryPairOfEnds : public ::testing::TestWithParam<int> {};

TEST_P(EveryPairOfEnds, GivesAStrandOrAFailure) {
    const int rows = GetParam();
#ifdef NDEBUG
    const int stride = 1;
#else
    const int stride = rows == 6 ? 5 : 1;
#endif
    int failed = 0, k = 0;
    for (int w = 1; w <= 8; ++w) {
        const int n = rows * w;
        for (int a = 0; a < n; ++a) {
            for (int b = 0; b < n; ++b) {
                // The short circuit keeps pairs with a == b out of k, so the stride counts real
                // pairs only. k runs on across widths and is not reset.
                if (a == b || k++ % stride != 0) continue;
                fresh_state(n, rows);
                // Grids here have at most 48 tubes, so b stays below 131 and each pair of ends on
                // a grid gets its own seed.
                ORVIK.random.seed(static_cast<unsigned>(a * 131 + b));
                clear_links();
                const bool ok = build_single_strand(a, b);
                // The return value must agree with the links in both directions. This alone would
                // accept an honest failure; the count after the loops then demands that there was
                // none.
                ASSERT_EQ(ok, strand_complete(a, b)) << rows << "x" << w << " " << a << "->" << b;
                failed += !ok;
            }
        }
    }
    EXPECT_EQ(failed, 0);
}

// The upper bound of Range is exclusive, so the row counts are 2 to 6.
INSTANTIATE_TEST_SUITE_P(Rows, EveryPairOfEnds, ::testing::Range(2, 7));

TEST(Timer, ExpiredOnlyWhenArmedAndPastTheLimit) {
    TIMER t;
    EXPECT_FALSE(t.running);
    EXPECT_EQ(t.limit, 200);
    EXPECT_FALSE(t.expired());
    t.start();
    EXPECT_FALSE(t.expired());
    t.limit = 0;
    // Moving the start back makes the elapsed time exceed the limit of 0 at once, without waiting.
    t.started_at -= 2;
    EXPECT_TRUE(t.expired());
    t.reset();
    EXPECT_FALSE(t.expired());
}

TEST(Timer, LinksThrowOnceExpired) {
    fresh_state(12, 3);
    arm_instantiation_timer(0, 2);
    const TUBE before = ORVIK.current[4];
    EXPECT_THROW(link_tubes(4, 5), TB);
    EXPECT_THROW(route_between(0, 11, 4), TB);
    // The expired timer has to throw before the pred is written, so an interrupted link leaves it
    // as it was.
    EXPECT_EQ(ORVIK.current[4].pred, before.pred);
    // The timer is shared by the linking functions, so leaving it armed would make links in later
    // tests throw. The checks above are EXPECT rather than ASSERT, which lets a failing test still
    // get here.
    reset_instantiation_timer();
}

}  // namespace
