// Instantiation of every design kind: the counts after packing, the split tubes and the traces.
#include <double_strand.h>
#include <instantiate.h>

#include "fixture.h"

namespace {

using namespace orvik_test;

// Runs instantiate_design over a table of design kinds and checks roots, leaves, split tubes and
// the last trace entry, then compares its random draws with those of a direct build_double_strand
// from the same seed. Each table row starts from a fresh state and writes its log into a scratch
// folder, which must be current before the log is opened. Tubes count from 0 in the table and from
// 1 in the traces.
struct Kind {
    const char* name;
    int rows, width, condenser, ssm;
    // The first incnt entries of inl are the roots, and outl holds one end for each leaf. With two
    // roots, entry incnt + k of inl starts a further strand that leaves split tube spls[k]; when
    // the two are equal, the strand starts at the split tube itself.
    std::vector<int> inl, outl, spls;
    // The split count passed on is outbp - incnt, for example 5 - 2 = 3 for the shared split tube,
    // which matches its three entries in spls.
    int outbp, incnt;
    bool builds;
    // Only the beginning of the entry, since the ends that follow can depend on the construction.
    // In condenser mode the trace reverses the flow: the tubes of outl are printed as inlets and
    // the roots as outlets.
    const char* trace_start;
};

TEST(InstantiateKinds, Table) {
    // clang-format off
    const Kind kinds[] = {
        {"multi-strand", 4, 8, 0, 1, {24, 26, 29, 31}, {1, 3, 5, 7}, {}, 4, 4, true,
         "/* generating multi-strand design from inlet tubes 25, 27, 30, and 32\n"
         "   to outlet tubes 2, 4, 6, and 8 */\n"},
        {"multi-strand condenser", 4, 8, 1, 1, {0, 2, 5, 7}, {25, 27, 29, 31}, {}, 4, 4, true,
         "/* generating multi-strand design from inlet tubes 26, 28, 30, and 32\n"
         "   to outlet tubes 1, 3, 6, and 8 */\n"},
        {"single root, four leaves", 4, 8, 0, 1, {24, 26, 29, 31}, {1, 3, 5, 7}, {}, 4, 1, true,
         "/* generating split design from tube 25 to tubes "},
        {"two roots, two splits", 4, 8, 0, 1, {24, 31, 26, 29}, {1, 3, 5, 7}, {26, 29}, 4, 2, true,
         "/* generating double-strand design from inlet tubes 25 and 32\n   to outlet tubes "},
        {"shared split tube", 4, 8, 0, 1, {24, 31, 7, 20, 9}, {0, 2, 3, 5, 6}, {7, 7, 9}, 5, 2, true,
         "/* generating double-strand design from inlet tubes 25 and 32\n   to outlet tubes "},
        {"double strand condenser", 4, 8, 1, 0, {0, 7}, {25, 30}, {}, 2, 2, true,
         "/* generating double strand design from inlet tubes 26 and 31\n   to outlet tubes 1 and 8 */\n"},
        {"single root condenser", 4, 8, 1, 1, {0, 2, 5, 7}, {25, 27, 29, 31}, {}, 4, 1, true,
         "/* generating merging design from tubes "},
        {"two roots, two merges", 4, 8, 1, 1, {0, 7, 2, 5}, {25, 27, 29, 31}, {2, 5}, 4, 2, true,
         "/* generating double-strand design from inlet tubes "},
        {"more split tubes than roots", 3, 6, 0, 1, {12, 17, 7, 14, 9}, {0, 1, 2, 4, 5}, {7, 14, 9}, 5, 2, false, ""},
    };
    // clang-format on
    for (const auto& k : kinds) {
        ScratchFolder folder;
        fresh_state(k.rows * k.width, k.rows);
        PARAMS.condenser_mode = k.condenser;
        PARAMS.SINGLE_SIDED_MANIFOLD = k.ssm;
        PARAMS.TRACE = 1;
        ORVIK.trace.open_new("orviktrace.log");
        ORVIK.random.seed(3);
        // Copies, because instantiation writes the strand ends it finds into outl and the table is
        // constant. The random stream is not reseeded between attempts, so a retry can take
        // another route.
        auto inl = k.inl, outl = k.outl;
        int r = 0;
        for (int attempt = 0; attempt < 10 && !r; ++attempt)  // as the main program retries
            r = instantiate_design(inl, outl, k.spls, k.outbp, k.incnt, k.outbp - k.incnt, 1, 0);
        ORVIK.trace.close();
        const std::string trace = folder.read("orviktrace.log");
        if (!k.builds) {
            // Zero here means that all ten attempts failed.
            EXPECT_EQ(r, 0) << k.name;
            continue;
        }
        ASSERT_NE(r, 0) << k.name << "\n" << trace;
        std::vector<std::uint8_t> buf;
        pack_design(buf);
        unpack_design(buf);
        EXPECT_EQ(count_roots(), k.incnt) << k.name;
        EXPECT_EQ(count_leaves(), k.outbp) << k.name;
        // Failed attempts may have left entries of their own; the last one belongs to the design
        // that was built.
        const auto last = trace.rfind("/* generating ");
        ASSERT_NE(last, std::string::npos) << k.name;
        EXPECT_EQ(trace.substr(last, std::string(k.trace_start).size()), k.trace_start) << k.name << "\n" << trace;
        if (k.incnt == 1) {
            EXPECT_EQ(ORVIK.current[k.inl[1]].nsucc, k.outbp)
                << k.name;  // its own branch, the crossing's and the further strands
        }
        // The conversion to std::string makes this a comparison of text; two char pointers would
        // be compared by address.
        if (std::string(k.name) == "two roots, two merges") {
            EXPECT_NE(trace.find("   to outlet tubes 1 and 8, with merges at tubes 3 and 6 */\n"), std::string::npos)
                << trace;
        }
        if (std::string(k.name) == "single root condenser") {
            EXPECT_NE(trace.find(" to tube 1, merging before tube 3 */\n"), std::string::npos) << trace;
        }
        if (std::string(k.name) == "shared split tube") {
            EXPECT_EQ(ORVIK.current[20].pred, 7);  // strand incnt + 1 hangs directly on tube 7
            // Tube 7 stands twice in spls and tube 9 once. Each entry adds a branch to the tube's
            // own continuation, giving 3 and 2 successors, while the trace names each split tube
            // once.
            EXPECT_EQ(ORVIK.current[7].nsucc, 3);  // a multisplit
            EXPECT_EQ(ORVIK.current[9].nsucc, 2);
            EXPECT_NE(trace.find("with splits after tubes 8 and 10 */\n"), std::string::npos) << trace;
        }
    }
}

}  // namespace

namespace {

using namespace orvik_test;

// A random side flag is the one draw the instantiation adds to those of its constructions.
TEST(InstantiateKinds, OnlyRandomSideFlagsDraw) {
    // extra is the number of draws expected for the side flag itself: one for a single root with
    // SINGLE_SIDED_MANIFOLD 0, otherwise none.
    struct Case {
        int ssm, incnt;
        long extra;
    };
    for (const Case c : {Case{1, 2, 0}, Case{0, 2, 0}, Case{1, 1, 0}, Case{0, 1, 1}}) {
        fresh_state(18, 3);
        PARAMS.SINGLE_SIDED_MANIFOLD = c.ssm;
        ORVIK.random.seed(9);
        int side = c.incnt == 2 ? c.ssm : 1;
        // Takes the flag's draw at the same place in the stream, so that the build after it sees
        // the same numbers. Remainders 0 and 1 become -1 and +1.
        if (c.extra) side = 2 * (ORVIK.random.next() % 2) - 1;
        // Read after the flag's draw, which is therefore not in the difference and is added back
        // through extra.
        const long before = ORVIK.random.draws();
        // For a single root the flag goes in negated; with two roots it is SINGLE_SIDED_MANIFOLD
        // unchanged.
        ASSERT_TRUE(build_double_strand(13, 2, 10, 5, c.incnt == 2 ? side : -side));
        const long direct = ORVIK.random.draws() - before + c.extra;

        fresh_state(18, 3);
        PARAMS.SINGLE_SIDED_MANIFOLD = c.ssm;
        ORVIK.random.seed(9);
        std::vector<int> inl{13, 10}, outl{2, 5};
        const long start = ORVIK.random.draws();
        ASSERT_NE(instantiate_design(inl, outl, {}, 2, c.incnt, 2 - c.incnt, 1, 0), 0);
        EXPECT_EQ(ORVIK.random.draws() - start, direct) << c.ssm << " " << c.incnt;
    }
}

}  // namespace
