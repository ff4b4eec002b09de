// The hairpin routines no caller uses: fixed and random pair layouts, the bias curve and
// the text dumps.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "circuitry/fixture.h"

#include <hairpin.h>
#include <hairpin_patterns.h>

namespace {

using namespace orvik_test;
namespace fs = std::filesystem;

// The folders and templates a member's evaluation writes into.
void lay_out(const ScratchFolder& folder) {
    folder.write("tubeset.dt1", "head\n");
    folder.write("tubeset.dt3", "tail\n");
    folder.write("COILS/FRIMO/HX/keep", "");
    folder.write("COILS/HX/HIST/keep", "");
}

// The circuitry block of a coil file as pred values (file value - 1) of the first n tubes.
std::vector<int> coil_preds(const std::string& text, int n) {
    std::vector<int> out;
    std::size_t line = 0, p = 0;
    for (; line < 2 && p != std::string::npos; ++line) p = text.find('\n', p) + 1;  // head, counts
    for (const char* s = text.c_str() + p; static_cast<int>(out.size()) < n && *s;) {
        char* end = nullptr;
        const long v = std::strtol(s, &end, 10);
        if (end == s) break;
        out.push_back(static_cast<int>(v) - 1);
        s = *end ? end + 1 : end;
    }
    return out;
}

TEST(HairpinInspection, FixedPairLayoutsAreWrittenAsAMemberIs) {
    ScratchFolder folder;
    lay_out(folder);
    struct Case {
        int n, rows;
        std::vector<int> draws;  // empty: the consecutive layout
        std::vector<int> want;
    };
    const Case cases[] = {
        // 2 x 3 grid: 0 1 2 / 3 4 5.
        {6, 2, {}, {-1, 0, -1, 2, -1, 4}},
        {7, 1, {}, {-1, 0, -1, 2, -1, 4, -1}},  // an odd count leaves the last tube alone
        // Odd draw: pairs along the rows, the odd width's last tubes paired across two rows.
        {6, 2, {7}, {-1, 0, -1, -1, 3, 2}},
        // Even draw: each tube of an even row over the tube of the next row.
        {6, 2, {4}, {-1, -1, -1, 0, 1, 2}},
        // Three rows of two: rows 0 and 1 paired across, row 2 left as single tubes.
        {6, 3, {0}, {-1, -1, 0, 1, -1, -1}},
        {6, 3, {1}, {-1, 0, -1, 2, -1, 4}},
    };
    int copies = 0;
    for (const auto& c : cases) {
        fresh_state(c.n, c.rows);
        PARAMS.STORE_SIMULATOR_FILES = 1;
        PARAMS.evaluation_count = copies;
        if (c.draws.empty()) {
            pattern_consecutive_pairs();
        } else {
            ORVIK.random.queue(c.draws);
            pattern_row_pairs();
        }
        ++copies;
        EXPECT_EQ(preds(), c.want) << c.n << " tubes, " << c.rows << " rows";
        const std::string coil = folder.read("COILS/FRIMO/HX/frimo.dat");
        EXPECT_EQ(coil.rfind("head\n", 0), 0u);
        EXPECT_EQ(coil_preds(coil, c.n), c.want);
        // The evaluation copy is the member's numbered history copy.
        EXPECT_EQ(folder.read("COILS/HX/HIST/frimo" + std::to_string(copies) + ".dat"), coil);
    }
}

// Every tube ends with a grid neighbour, or with the fallback tube when none was free; a
// diagonal choice across a pair already made turns the four tubes into two row pairs.
TEST(HairpinInspection, RandomPairsAreNeighbours) {
    struct Case {
        int n, rows;
        std::vector<int> draws;
        std::vector<int> partner;
    };
    const Case cases[] = {
        // 2 x 2: tube 0 takes the diagonal 3; tube 1's only free neighbour 2 is diagonal across
        // the pair (0, 3), so the four are paired along the rows.
        {4, 2, {2, 0}, {1, 0, 3, 2}},
        // 2 x 3: 0 takes 1, 2 takes the diagonal 4; 3 has no free neighbour, takes the next
        // tube 4, and the displaced 2 is paired again with 5.
        {6, 2, {0, 0, 0}, {1, 0, 5, 4, 3, 2}},
        // One row of three: 0 takes 1, 2 has no free neighbour and no next tube.
        {3, 1, {0}, {1, 0, -1}},
    };
    for (const auto& c : cases) {
        fresh_state(c.n, c.rows);
        ORVIK.random.queue(c.draws);
        EXPECT_EQ(pattern_random_pairs(), c.partner) << c.n << " tubes";
        for (int t = 0; t < c.n; ++t) EXPECT_EQ(ORVIK.current[t].pred, c.partner[t] < t ? c.partner[t] : -1);
    }
    // Whatever the draws, every tube of a larger grid is paired with a neighbour, a tube one
    // further on, or one a row count further on (16 x 3: 3), and pairs are mutual.
    for (int seed = 1; seed <= 20; ++seed) {
        fresh_state(48, 3);
        ORVIK.random.seed(seed);
        const std::vector<int> partner = pattern_random_pairs();
        const int w = 16;
        for (int t = 0; t < 48; ++t) {
            const int u = partner[t];
            if (u < 0) {  // only a tube whose fallback lies beyond the grid stays alone
                EXPECT_GE(t % w == w - 1 ? t + 3 : t + 1, 48) << "seed " << seed << ", tube " << t;
                continue;
            }
            EXPECT_EQ(partner[u], t);
            const bool neighbour = std::abs(t / w - u / w) <= 1 && std::abs(t % w - u % w) <= 1;
            const bool fallback = std::abs(t - u) == 1 || std::abs(t - u) == 3;
            EXPECT_TRUE(neighbour || fallback) << "seed " << seed << ": " << t << " with " << u;
        }
    }
}

TEST(HairpinInspection, BiasCurvePeaksAtTwoThirds) {
    EXPECT_NEAR(bias_curve(2.0 / 3.0), 0.25, 1e-12);
    EXPECT_LT(bias_curve(0.62), 0.25);
    EXPECT_LT(bias_curve(0.71), 0.25);
    EXPECT_DOUBLE_EQ(bias_curve(0), 0);
    EXPECT_DOUBLE_EQ(bias_curve(1), 0);
}

std::string dumped(void (*dump)(std::FILE*)) {
    std::FILE* f = std::tmpfile();
    dump(f);
    std::rewind(f);
    std::string s;
    for (int c; (c = std::fgetc(f)) != EOF;) s += static_cast<char>(c);
    std::fclose(f);
    return s;
}

TEST(HairpinInspection, DumpsFollowTheChainAndStopAfter130Steps) {
    fresh_state(6, 2);
    // 0 -> 1 -> 2, and 3 a second successor of 1 (sibling of 2); 4 and 5 roots.
    set_design({-1, 0, 1, 1, -1, -1});
    EXPECT_EQ(dumped([](std::FILE* f) { dump_sibling_tree(1, ORVIK.current, f); }),
              "\n1->2,2->-1,\n3 is Sibling of 2, the pred of sibling is 1 \n \n3->-1,");
    // A root's sibling is the next root: named, not followed.
    EXPECT_EQ(dumped([](std::FILE* f) { dump_sibling_tree(4, ORVIK.current, f); }),
              "\n4->-1,\n5 is Sibling of 4, the pred of sibling is -1 \n ");
    ORVIK.expanded = ORVIK.current;
    EXPECT_EQ(dumped([](std::FILE* f) { dump_chain(0, f); }), "\n0->1,1->2,2->-1,");

    // A looped chain: both dumps stop after 130 steps.
    ORVIK.expanded.assign(6, TUBE{});
    for (int t : {0, 1, 2}) ORVIK.expanded[t].succ = (t + 1) % 3;
    auto steps = [](const std::string& s) {
        int k = 0;
        for (auto p = s.find("->"); p != std::string::npos; p = s.find("->", p + 2)) ++k;
        return k;
    };
    const std::string chain = dumped([](std::FILE* f) { dump_chain(0, f); });
    EXPECT_EQ(steps(chain), 130);
    EXPECT_EQ(chain.rfind("0->1,1->2,2->0,", 1), 1u);
    ORVIK.work = ORVIK.expanded;
    ORVIK.work[1].sibling = 4;
    ORVIK.work[4].pred = 0;
    ORVIK.work[4].succ = 1;  // the sibling's chain runs back into the loop
    EXPECT_EQ(steps(dumped([](std::FILE* f) { dump_sibling_tree(0, ORVIK.work, f); })), 130);
}

TEST(HairpinInspection, PrintPredsWritesOneLine) {
    fresh_state(5, 1);
    set_design({-1, 0, 1, -1, 3});
    ::testing::internal::CaptureStdout();
    print_preds();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "-1 0 1 -1 3 \n");
}

}  // namespace
