// The design-modifying operators, their drivers, the operator odds and modify_member.
#include <random>

#include "circuitry/fixture.h"

#include <operators.h>

namespace {

using namespace orvik_test;

// succ, sibling and nsucc agree with the preds (as unpacking would rebuild them).
void expect_well_formed(const char* what) {
    const TubeArray before = ORVIK.current;
    const int roots = ORVIK.current_roots;
    std::vector<std::uint8_t> buf;
    pack_design(buf);
    unpack_design(buf);
    for (int t = 0; t < PARAMS.NUMBEROFTUBES; ++t) {
        ASSERT_EQ(before[t].pred, ORVIK.current[t].pred) << what << " tube " << t;
        ASSERT_EQ(before[t].succ, ORVIK.current[t].succ) << what << " tube " << t;
        ASSERT_EQ(before[t].sibling, ORVIK.current[t].sibling) << what << " tube " << t;
        ASSERT_EQ(before[t].nsucc, ORVIK.current[t].nsucc) << what << " tube " << t;
        ASSERT_EQ(before[t].mark, 0) << what;
    }
    ASSERT_EQ(roots, ORVIK.current_roots) << what;
}

TEST(OperatorOdds, Bands) {
    fresh_state();
    struct Case {
        int roots, leaves, min_inlets, max_inlets;
        std::array<int, 8> odds;
    };
    const Case cases[] = {
        {3, 4, 1, 3, {0, 0, 2, 5, 20, 60, 85, 85}},
        {3, 4, 3, 3, {0, 0, 0, 0, 15, 55, 80, 80}},  // no free inlets: no COM and INS bands
        {2, 2, 1, 3, {0, 0, 1, 2, 2, 42, 67, 67}},   // leaves = roots: no MS band
        {1, 1, 1, 3, {0, 0, 0, 0, 0, 40, 40, 40}},
        {5, 9, 1, 3, {0, 0, 3, 8, 43, 83, 108, 108}},
    };
    for (const auto& c : cases) {
        PARAMS.MIN_INLETS = c.min_inlets;
        PARAMS.MAX_INLETS = c.max_inlets;
        ORVIK.population[0].root_count = c.roots;
        ORVIK.population[0].leaf_count = c.leaves;
        EXPECT_EQ(set_operator_odds(0), c.odds) << c.roots << " roots, " << c.leaves << " leaves";
    }
    // With user-designated lists SPL, BR and NS get bands.
    PARAMS.MIN_INLETS = 1;
    PARAMS.MAX_INLETS = 3;
    PARAMS.ENABLE_USER_DESIGNED_IN_OUT = 1;
    PARAMS.user_inlet_count = 4;
    PARAMS.user_outlet_count = 6;
    ORVIK.population[0].root_count = 3;
    ORVIK.population[0].leaf_count = 5;
    EXPECT_EQ(set_operator_odds(0), (std::array<int, 8>{2, 5, 7, 10, 35, 75, 100, 102}));
}

TEST(Operators, RejectionCodes) {
    fresh_state(8, 2);
    set_design(chains(8, {{0, 1, 2, 3}, {4, 5, 6, 7}}));
    EXPECT_EQ(apply_spl(1, 2, 0), 3);  // onto the direct successor
    EXPECT_EQ(apply_spl(2, 1, 0), 1);  // 1 does not lie below 2
    EXPECT_EQ(apply_spl(0, 2, 0), 2);  // 0 is a root
    EXPECT_EQ(apply_br(0, 0), 1);
    EXPECT_EQ(apply_com(1, 5, 0), 1);
    EXPECT_EQ(apply_com(1, 0, 0), 2);
    EXPECT_EQ(apply_ins(3, 5, 0), 1);
    EXPECT_EQ(apply_ms(0, 2, 0), 1);
    EXPECT_EQ(apply_ms(2, 2, 0), 2);
    EXPECT_EQ(apply_swap(1, 0), 1);
    EXPECT_EQ(apply_ic(1, 3, 0), 1);
    EXPECT_EQ(apply_ic(0, 4, 0), 2);
    EXPECT_EQ(apply_ns(1, 3, 0), 1);
    PARAMS.MAX_DIST = 1.2;
    EXPECT_EQ(apply_ns(3, 5, 0), 2);

    // A split at 1 into 2 (a leaf) and 3 -> 4: MS of 3 two levels down needs 2's successor.
    fresh_state(8, 2);
    set_design({-1, 0, 1, 1, 3, -1, 5, 6});
    EXPECT_EQ(apply_ms(3, 2, 0), 3);
    EXPECT_EQ(apply_ms(3, -4, 0), 3);  // above the root

    // Tube 0 as a first successor is a tube like any other.
    fresh_state(8, 2);
    set_design({4, -1, 5, 5, 5, 1, -1, 6});  // 1 -> 5 -> {2, 3, 4 -> 0}
    PARAMS.MAX_FED = 3;
    ORVIK.random.queue({1});  // the sibling at place 1 without 3: tube 4
    EXPECT_EQ(apply_ms(3, 2, 7), 0);
    EXPECT_EQ(ORVIK.current[3].pred, 0);
    expect_well_formed("MS under tube 0");
}

TEST(Operators, NsThatGivesSixtyFiveLeavesIsRejected) {
    fresh_state(130, 2);
    std::vector<std::vector<int>> cs{{0, 1, 2, 3}};
    for (int t = 4; t < 130; t += 2) cs.push_back({t, t + 1});
    set_design(chains(130, cs));
    PARAMS.MAX_FED = 2;
    EXPECT_EQ(apply_ns(3, 4, 8), 4);
    EXPECT_EQ(apply_ns(3, 4, 8), 4);
    EXPECT_EQ(ORVIK.current[3].pred, 2);  // unchanged
}

TEST(Operators, ChangesKeepTheListsConsistent) {
    std::mt19937 gen(3);
    fresh_state(48, 3);
    ORVIK.random.seed(5);
    // Start from 6 circuits of 8 tubes along the rows.
    std::vector<std::vector<int>> cs;
    for (int c = 0; c < 6; ++c) {
        std::vector<int> chain;
        for (int k = 0; k < 8; ++k) chain.push_back(c * 8 + k);
        cs.push_back(chain);
    }
    set_design(chains(48, cs));
    PARAMS.MAX_DIST = 100;
    int accepted = 0;
    for (int round = 0; round < 4000; ++round) {
        const int a = gen() % 48, b = gen() % 48;
        const int v = static_cast<int>(gen() % 7) - 3;
        int code = -1;
        switch (gen() % 8) {
        case 0: code = apply_spl(a, b, 7); break;
        case 1: code = apply_br(a, 7); break;
        case 2: code = apply_com(a, b, 7); break;
        case 3: code = apply_ins(a, b, 7); break;
        case 4: code = apply_ms(a, v, 7); break;
        case 5: code = apply_swap(a, 7); break;
        case 6: code = apply_ic(a, b, 7); break;
        case 7: code = apply_ns(a, b, 7); break;
        }
        if (code == 0) {
            ++accepted;
            expect_well_formed(ORVIK.operator_text.c_str());
            if (HasFatalFailure()) return;
            for (int t = 0; t < 48; ++t) ASSERT_FALSE(has_loop(t)) << ORVIK.operator_text;
        }
    }
    EXPECT_GT(accepted, 200);
}

TEST(Drivers, ReturnAtOnceWhenNothingCanApply) {
    fresh_state(8, 2);
    set_design(chains(8, {{0, 1, 2, 3, 7, 6, 5, 4}}));
    long before = ORVIK.random.draws();
    EXPECT_EQ(try_com(), 0);
    EXPECT_EQ(ORVIK.random.draws() - before, 1);  // the one tube draw
    before = ORVIK.random.draws();
    EXPECT_EQ(try_ins(), 0);
    EXPECT_EQ(ORVIK.random.draws() - before, 1);
    before = ORVIK.random.draws();
    EXPECT_EQ(try_ms(), 0);
    EXPECT_EQ(ORVIK.random.draws(), before);

    // Two circuits with MIN_INLETS 2: neither operator may join them.
    set_design(chains(8, {{0, 1, 2, 3}, {4, 5, 6, 7}}));
    PARAMS.MIN_INLETS = 2;
    before = ORVIK.random.draws();
    EXPECT_EQ(try_com(), 0);
    EXPECT_EQ(try_ins(), 0);
    EXPECT_EQ(ORVIK.random.draws() - before, 2);
    EXPECT_EQ(count_roots(), 2);

    fresh_state(1, 1);
    set_design({-1});
    EXPECT_EQ(try_ic(), 0);
    EXPECT_EQ(try_ns(), 0);

    // Condenser SPL on a design without any successor.
    fresh_state(4, 2);
    PARAMS.condenser_mode = 1;
    set_design({-1, -1, -1, -1});
    EXPECT_EQ(try_spl(), 0);
}

TEST(ModifyMember, ChangesTheMemberOrSaysNoOp) {
    ScratchFolder folder;
    fresh_state(48, 3);
    PARAMS.TRACE = 1;
    ORVIK.trace.open_new("orviktrace.log");
    ORVIK.random.seed(11);
    // Eight circuits, each down one column and back up the next: valid without the adjacency rules.
    std::vector<std::vector<int>> cs;
    for (int c = 0; c < 16; c += 2) cs.push_back({c, c + 16, c + 32, c + 33, c + 17, c + 1});
    set_design(chains(48, cs));
    std::vector<std::uint8_t> original;
    pack_design(original);
    ORVIK.population[0].packed = original;
    count_member_ends(0);
    EXPECT_EQ(ORVIK.population[0].root_count, 8);
    EXPECT_EQ(ORVIK.population[0].leaf_count, 8);
    PARAMS.INLET_EXIT_ADJACENT = PARAMS.PREDECESSOR_EXIT_ADJACENT = 0;
    // The design handled last has a loop; member 0's own design has none.
    ORVIK.current[5].pred = 6;
    ORVIK.current[6].pred = 5;
    modify_member(0, ORVIK.population[0].packed.data());
    EXPECT_NE(ORVIK.population[0].packed, original);
    EXPECT_NE(ORVIK.member0_text, "");
    EXPECT_NE(ORVIK.member0_text, "NO-OP");
    ORVIK.trace.close();
    EXPECT_EQ(folder.read("orviktrace.log").find(ORVIK.member0_text), 0u);

    // A member whose own design has a loop is left as it is, with no text.
    fresh_state(8, 2);
    set_design({1, 0, -1, 2, -1, 4, -1, 6});
    std::vector<std::uint8_t> looped;
    pack_design(looped);
    ORVIK.population[1].packed = looped;
    ORVIK.operator_text = "before";
    modify_member(1, ORVIK.population[1].packed.data());
    EXPECT_EQ(ORVIK.population[1].packed, looped);
    EXPECT_EQ(ORVIK.operator_text, "before");

    // Nothing applies: "NO-OP".
    fresh_state(2, 2);
    PARAMS.ORVIKPERSIST = 3;
    set_design({-1, 0});
    ORVIK.population[0].packed.assign(ORVIK.packed_length, 0);
    pack_design(ORVIK.population[0].packed);
    count_member_ends(0);
    modify_member(0, ORVIK.population[0].packed.data());
    EXPECT_EQ(ORVIK.operator_text, "NO-OP");
    EXPECT_EQ(ORVIK.member0_text, "NO-OP");
}

}  // namespace
