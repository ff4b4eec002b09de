// Design instantiation: dispatch, traces, the hairpin verdict and the time limit.
#include <hairpin_hooks.h>
#include <instantiate.h>
#include <single_strand.h>
#include <timer.h>

#include "fixture.h"

namespace {

using namespace orvik_test;

class Instantiate : public ::testing::Test {
protected:
    void SetUp() override {
        fresh_state(12, 3);
        reset_instantiation_timer();
    }
    void TearDown() override {
        reset_instantiation_timer();
        set_hairpin_hooks(nullptr);
        ORVIK.trace.close();
    }
    void open_trace() {
        PARAMS.TRACE = 1;
        ORVIK.trace.open_new("orviktrace.log");
    }
    std::string trace() {
        ORVIK.trace.close();
        return folder.read("orviktrace.log");
    }
    ScratchFolder folder;
};

TEST_F(Instantiate, SingleStrandCoversTheGridWithTheTrace) {
    struct Case {
        int condenser, mode;
        const char* text;
    };
    const Case cases[] = {
        {0, 1, "/* generating single strand design from tube 9 to tube 3 */\n"},
        {0, 0, "/* instantiating single strand design from tube 9 to tube 3 */\n"},
        {1, 1, "/* generating single strand design from tube 3 to tube 9 */\n"},
    };
    for (const auto& c : cases) {
        fresh_state(12, 3);
        PARAMS.condenser_mode = c.condenser;
        open_trace();
        std::vector<int> inl{8}, outl{2};
        const long before = ORVIK.random.draws();
        ASSERT_NE(instantiate_design(inl, outl, {}, 1, 1, 0, c.mode, 0), 0);
        EXPECT_EQ(ORVIK.random.draws() - before, 1);  // the one closing square of the strand's routes
        EXPECT_TRUE(strand_complete(8, 2));
        EXPECT_EQ(trace(), c.text);
    }
}

TEST_F(Instantiate, ArraysAreClearedAndBadSpecificationsFail) {
    // Leftovers of an earlier design do not survive.
    for (auto& t : ORVIK.current) t = TUBE{3, 4, 5, 1, 6};
    std::vector<int> inl{8}, outl{2};
    ASSERT_EQ(instantiate_design(inl, outl, {}, 1, 1, 0, 1, 0), 1);
    for (const auto& t : ORVIK.current) EXPECT_EQ(t.mark, 0);
    struct Case {
        std::vector<int> inl, outl;
        int outbp, incnt, nsplits, member;
    };
    const Case cases[] = {
        {{8}, {8}, 1, 1, 0, 0},   // start and end the same tube
        {{12}, {2}, 1, 1, 0, 0},  // outside the grid
        {{8}, {-1}, 1, 1, 0, 0}, {{8}, {2}, 0, 0, 0, 0},
        {{8}, {2}, 1, 2, 0, 0},  {{8}, {2}, 1, 1, 1, 0},  // split count that does not match
        {{8}, {2}, 1, 1, 0, 9},                           // no such member
        {{8}, {2}, 2, 2, 0, 0},                           // lists shorter than their counts
    };
    for (auto c : cases) EXPECT_EQ(instantiate_design(c.inl, c.outl, {}, c.outbp, c.incnt, c.nsplits, 1, c.member), 0);
}

TEST_F(Instantiate, AnExpiredTimerFailsTheInstantiation) {
    arm_instantiation_timer(0, 2);
    std::vector<int> inl{8}, outl{2};
    EXPECT_EQ(instantiate_design(inl, outl, {}, 1, 1, 0, 1, 0), 0);
}

struct RejectAll : HairpinHooks {
    int even_depth(int) override { return 0; }
    int hairpin_chain_ok(int, int) override { return 0; }
};

TEST_F(Instantiate, HairpinVerdictGoesOnlyIntoAnOpenLog) {
    PARAMS.ENABLE_HAIRPIN_DESIGN = 1;
    std::vector<int> inl{8}, outl{2};
    // No log open: no verdict line, and no crash.
    EXPECT_EQ(instantiate_design(inl, outl, {}, 1, 1, 0, 1, 0), 1);
    RejectAll reject;
    set_hairpin_hooks(&reject);
    EXPECT_EQ(instantiate_design(inl, outl, {}, 1, 1, 0, 1, 0), 0);
    // The verdict is written whatever TRACE says, when a log is open.
    ORVIK.trace.open_new("orviktrace.log");
    PARAMS.TRACE = 0;
    EXPECT_EQ(instantiate_design(inl, outl, {}, 1, 1, 0, 1, 0), 0);
    set_hairpin_hooks(nullptr);
    EXPECT_EQ(instantiate_design(inl, outl, {}, 1, 1, 0, 1, 0), 1);
    EXPECT_EQ(trace(), "/*Discard the design*/\n\n/*Accept the design*/\n\n");
    // An odd tube count skips the check.
    fresh_state(15, 3);
    PARAMS.ENABLE_HAIRPIN_DESIGN = 1;
    set_hairpin_hooks(&reject);
    std::vector<int> i2{12}, o2{2};
    EXPECT_EQ(instantiate_design(i2, o2, {}, 1, 1, 0, 1, 0), 1);
}

}  // namespace
