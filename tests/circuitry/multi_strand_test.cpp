// Multi-strand construction: the band cases, the sequence growing and select_extend.
#include <algorithm>
#include <set>

#include <multi_strand.h>

#include "fixture.h"

namespace {

using namespace orvik_test;

// Positions are {row, column} pairs, so one case fits several grids; the test turns them into tube
// numbers with row * W + column.
struct Config {
    char kind;
    std::vector<std::array<int, 2>> starts, ends;
};

// Starts lie in the last two rows and ends in row 0. The width must be at least 5, because case D
// puts an end in column 4. With R = 2 the row R - 2 is row 0 as well, so on the 2 x 6 grid case C
// names tube 5 both as a start and as an end.
std::vector<Config> configs(int R, int W) {
    return {
        {'A', {{R - 1, 0}, {R - 1, 2}, {R - 1, W - 1}}, {{0, 1}, {0, 2}, {0, W - 1}}},
        {'B', {{R - 1, 0}, {R - 2, 0}, {R - 1, W - 1}}, {{0, 1}, {0, 2}, {0, W - 1}}},
        {'C', {{R - 1, 0}, {R - 2, 0}, {R - 1, W - 1}, {R - 2, W - 1}}, {{0, 1}, {0, 2}, {0, W - 2}, {0, W - 1}}},
        {'D', {{R - 1, 0}, {R - 2, 0}, {R - 1, 1}}, {{0, 2}, {0, 3}, {0, 4}}},
    };
}

// Every tube on exactly one strand from a start; starts with pred -1, ends with succ -1.
::testing::AssertionResult strands_sound(const std::vector<int>& starts, const std::vector<int>& ends) {
    const int n = PARAMS.NUMBEROFTUBES;
    std::vector<char> seen(n, 0);
    std::set<int> reached;
    int covered = 0;
    for (int s : starts) {
        if (ORVIK.current[s].pred != -1) return ::testing::AssertionFailure() << "start " << s << " has a pred";
        int t = s;
        for (int k = 0;; ++k) {
            // The seen marks are shared by the walks from all starts, so this catches a cycle and
            // also a strand that runs into one walked earlier. The test on k only bounds the loop.
            if (k > n || seen[t]) return ::testing::AssertionFailure() << "cycle or tube twice at " << t;
            seen[t] = 1;
            ++covered;
            const int u = ORVIK.current[t].succ;
            if (u == -1) break;
            // A negative succ other than the end mark -1 fails here before it can index the tubes,
            // and the pred test demands that the link reads the same from both sides.
            if (u < 0 || u >= n || ORVIK.current[u].pred != t)
                return ::testing::AssertionFailure() << "broken at " << t;
            t = u;
        }
        reached.insert(t);
    }
    if (covered != n) return ::testing::AssertionFailure() << covered << " of " << n << " tubes covered";
    // No tube was counted twice, so the count above proves full cover. The ends are compared as
    // sets, which leaves open which start leads to which end.
    if (reached != std::set<int>(ends.begin(), ends.end())) return ::testing::AssertionFailure() << "ends differ";
    return ::testing::AssertionSuccess();
}

TEST(MultiStrand, GridsCasesSidesAndRepair) {
    const std::array<int, 2> grids[] = {{2, 6}, {3, 5}, {4, 8}, {6, 10}};
    int built = 0, tried = 0;
    for (const auto& g : grids) {
        const int R = g[0], W = g[1];
        for (const auto& c : configs(R, W)) {
            for (int side : {1, -1, 0}) {
                for (int repair : {0, 1}) {
                    fresh_state(R * W, R);
                    // The seed follows from grid, side and repair, so a failing combination can be
                    // repeated: 2 x 6 with side -1 and repair 1 gives 212.
                    ORVIK.random.seed(static_cast<unsigned>(R * 100 + W + side + 7 * repair));
                    std::vector<int> starts, ends;
                    for (auto p : c.starts) starts.push_back(p[0] * W + p[1]);
                    for (auto p : c.ends) ends.push_back(p[0] * W + p[1]);
                    const auto s0 = starts, e0 = ends;
                    ++tried;
                    const int r = build_multi_strand(starts, ends, static_cast<int>(starts.size()), repair, side);
                    // These three checks come before the skip below, because a refused
                    // construction must also leave the tube count and both lists as they were.
                    EXPECT_EQ(PARAMS.NUMBEROFTUBES, R * W);
                    EXPECT_EQ(starts, s0);
                    EXPECT_EQ(ends, e0);
                    if (!r) continue;
                    ++built;
                    EXPECT_TRUE(strands_sound(starts, ends))
                        << R << "x" << W << " case " << c.kind << " side " << side << " repair " << repair;
                }
            }
        }
    }
    std::cout << built << " of " << tried << " built\n";
    // Four grids, four cases, three sides and two repair settings make 96 tries, so at least 72
    // must succeed. A single refusal is tolerated.
    EXPECT_GE(built, tried * 3 / 4);
}

TEST(MultiStrand, ThreeStrandsWithTheFirstSeparable) {
    // 3 x 6: strand 0 in the first columns, the other two to the right: one single-strand
    // band and one double-strand band.
    fresh_state(18, 3);
    std::vector<int> starts{12, 14, 17}, ends{1, 2, 5};
    ASSERT_EQ(build_multi_strand(starts, ends, 3, 1, 0), 1);
    EXPECT_TRUE(strands_sound(starts, ends));
}

TEST(MultiStrand, TooFewTubesAndCycles) {
    fresh_state(10, 2);
    std::vector<int> starts{5, 6, 7, 8, 9, 0}, ends{1, 2, 3, 4, 0, 1};
    EXPECT_EQ(build_multi_strand(starts, ends, 6, 1, 0), 0);  // N < 2 count
    EXPECT_EQ(PARAMS.NUMBEROFTUBES, 10);
    // A strand walk that meets a 3-cycle stops with -1.
    fresh_state(8, 2);
    // Followed along pred from 7, the walk runs 7, 4, 5, 6, 4 and so on, without meeting a -1.
    ORVIK.current[7].pred = 4;
    ORVIK.current[4].pred = 5;
    ORVIK.current[5].pred = 6;
    ORVIK.current[6].pred = 4;
    std::vector<int> interior;
    EXPECT_EQ(strand_interior(7, interior), -1);
    // Asked to report, the walk stopped at the tube count says so once.
    testing::internal::CaptureStdout();
    EXPECT_EQ(strand_interior(7, interior, true), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "warning:  search out of range\n");
    // A plain strand 0 -> 1 -> 2 -> 3 has length 4 and interior 2, 1.
    for (int t = 0; t < 8; ++t) ORVIK.current[t].pred = t == 0 ? -1 : t < 4 ? t - 1 : -1;
    // The length counts both ends while the interior leaves them out, listed in walking order from
    // 3 back towards 0.
    EXPECT_EQ(strand_interior(3, interior), 4);
    EXPECT_EQ(interior, (std::vector<int>{2, 1}));
}

TEST(SelectExtend, TiesAndNoFreeTube) {
    fresh_state(9, 3);
    for (auto& t : ORVIK.current) t.mark = 1;
    // 1, 3 and 5 lie one step from 4; 7 too, but it stays marked.
    ORVIK.current[1].mark = ORVIK.current[3].mark = ORVIK.current[5].mark = 0;
    const int expected[] = {1, 3, 5};
    for (int m = 0; m < 3; ++m) {
        // The queued value replaces the random draw. It indexes the free neighbours in ascending
        // tube number, so a draw of 1 picks tube 3.
        ORVIK.random.queue({m});
        EXPECT_EQ(select_extend(4), expected[m]);
    }
    for (auto& t : ORVIK.current) t.mark = 1;
    EXPECT_EQ(select_extend(4), -1);
    EXPECT_DOUBLE_EQ(real_abs(-2.5), 2.5);
}

}  // namespace
