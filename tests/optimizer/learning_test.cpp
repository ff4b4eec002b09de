// Learning mode: the learner's input, the rules read back and the designs drawn from them.
#include <algorithm>
#include <cstdio>
#include <fstream>

#include "circuitry/fixture.h"

#include <constraints.h>
#include <evaluation.h>
#include <learner_input.h>
#include <rule_designs.h>
#include <rules.h>

namespace {

using namespace orvik_test;

std::string file_text(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

int count_of(const std::string& s, const std::string& what) {
    int k = 0;
    for (auto p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++k;
    return k;
}

// A population of five distinct designs with the given fitness values; best-list entry 0 is
// the fittest member.
void population(const std::vector<double>& fitness, RunArea& run) {
    run = RunArea{};
    ORVIK.population.assign(fitness.size(), Member{});
    for (std::size_t i = 0; i < fitness.size(); ++i) {
        set_design(chains(48, {{0, 1, 2}, {static_cast<int>(3 + i), 20}}));
        pack_design(ORVIK.population[i].packed);
        ORVIK.population[i].fitness = fitness[i];
        const double c[2] = {0, 0};
        update_best(ORVIK.population[i].packed, fitness[i], c, run);
    }
}

std::string examples(RunArea& run) {
    std::FILE* f = std::tmpfile();
    const int r = write_learner_examples(f, run);
    std::string s;
    std::rewind(f);
    for (int c; (c = std::fgetc(f)) != EOF;) s += static_cast<char>(c);
    std::fclose(f);
    return r ? "no spread" : s;
}

TEST(LearnerInput, HeadForFortyEightTubes) {
    fresh_state();
    EXPECT_EQ(learner_head_text(), file_text(KORVEX_DATA_DIR "/../tests/optimizer/data/head48.lum"));
}

TEST(LearnerInput, ExamplesAreTheTopAndBottomQuarters) {
    ScratchFolder folder;
    fresh_state();
    RunArea run;
    population({4, 5, 6, 7, 8}, run);
    const std::string s = examples(run);
    EXPECT_EQ(count_of(s, "Pos\n"), 2);
    EXPECT_EQ(count_of(s, "Neg\n"), 2);
    EXPECT_EQ(s.rfind("ExamplesToTrain\nno_inlets  no_outlets  x1  x2  ", 0), 0u);
    EXPECT_NE(s.find("x20  \\\nx21  "), std::string::npos);
    EXPECT_NE(s.find(" inlet regular outlet inlet "), std::string::npos);
    // The good designs lead the population, the best one first.
    EXPECT_EQ(run.propagated, 2);
    EXPECT_EQ(ORVIK.population[0].fitness, 8);
    EXPECT_EQ(ORVIK.population[1].fitness, 7);
    EXPECT_EQ(s.find("Pos-LearnedRuleset"), std::string::npos);

    // Every fitness above 1000 is still split, and all equal values have no spread.
    population({2004, 2005, 2006, 2007, 2008}, run);
    EXPECT_EQ(count_of(examples(run), "Neg\n"), 2);
    population({5, 5, 5, 5, 5}, run);
    EXPECT_EQ(examples(run), "no spread");
    population({5, 5, 5, 5, 0}, run);
    const std::string z = examples(run);
    EXPECT_EQ(count_of(z, "Pos\n"), 4);
    EXPECT_EQ(count_of(z, "Neg\n"), 1);
}

TEST(LearnerInput, PreviousRulesAreFedBack) {
    ScratchFolder folder;
    fresh_state();
    folder.write("head.lum", "HEAD\n");
    folder.write("orviklum.out",
                 "noise\n  Class is Pos if:\n RuleNo  Rule\n    1   [x3=inlet]   (t:2, u:2)\n\n"
                 "  Class is Neg if:\n");
    RunArea run;
    population({4, 5, 6, 7, 8}, run);
    ASSERT_EQ(prepare_learner_input(run), 0);
    const std::string in = folder.read("orviklum.in");
    EXPECT_EQ(in.rfind("HEAD\nExamplesToTrain\n", 0), 0u);
    EXPECT_NE(in.find("\nPos-LearnedRuleset\n RuleNo  Rule\n    1   [x3=inlet]   (t:2, u:2)\n"), std::string::npos);
    EXPECT_EQ(in.find("Neg if"), std::string::npos);
}

TEST(Rules, ConditionsBecomeMasksAndRanges) {
    fresh_state();
    RULE r;
    ASSERT_TRUE(parse_rule_line("    1   [x3=inlet or outlet] & [no_outlets=2..4]   (t:7, u:7, q:1)", r));
    EXPECT_EQ(r.mask[2], 3);
    EXPECT_EQ(r.mask[0], 31);
    EXPECT_EQ(r.mask[47], 31);
    EXPECT_EQ(r.min_leaves, 2);
    EXPECT_EQ(r.max_leaves, 4);
    EXPECT_EQ(r.min_roots, 1);
    EXPECT_EQ(r.max_roots, 24);
    EXPECT_EQ(r.weight, 7);
    EXPECT_EQ(r.count[31], 47);
    ASSERT_TRUE(parse_rule_line("    2   [x3.x5=split] & [no_inlets=3]   (t:1, u:1)", r));
    EXPECT_EQ(r.mask[2], 4);
    EXPECT_EQ(r.mask[4], 4);
    EXPECT_EQ(r.mask[3], 31);
    EXPECT_EQ(r.min_roots, 3);
    EXPECT_EQ(r.max_roots, 3);
    // Tubes that must be roots raise the least root count; words of any length are read.
    ASSERT_TRUE(parse_rule_line("    3   [x1.x2.x3=inlet] & [x4=averyveryverylongword]   (t:0, u:0)", r));
    EXPECT_EQ(r.min_roots, 3);
    EXPECT_EQ(r.mask[3], 16);
    EXPECT_FALSE(parse_rule_line("   no rule here", r));
    // One range over both counts limits both.
    ASSERT_TRUE(parse_rule_line("    4   [no_inlets.no_outlets=2..4]   (t:3, u:3)", r));
    EXPECT_EQ(r.min_roots, 2);
    EXPECT_EQ(r.max_roots, 4);
    EXPECT_EQ(r.min_leaves, 2);
    EXPECT_EQ(r.max_leaves, 4);
}

TEST(Rules, ReadFromTheLearnerOutput) {
    ScratchFolder folder;
    fresh_state();
    folder.write("out.txt",
                 "  Class is Pos if:\n RuleNo  Rule\n    1   [x3=inlet]   (t:2, u:2)\n"
                 "    2   [x4=outlet]   (t:5, u:5)\n\n    3   [x5=outlet]   (t:5, u:5)\n");
    const auto rules = read_rules("out.txt");
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0].weight, 2);
    EXPECT_EQ(rules[1].mask[3], 2);
    folder.write("none.txt", "  Class is Neg if:\n RuleNo  Rule\n    1   [x3=inlet]   (t:2, u:2)\n\n");
    EXPECT_TRUE(read_rules("none.txt").empty());
    EXPECT_TRUE(read_rules("missing.txt").empty());
}

TEST(RuleDesigns, RulesTakenInTurnTwiceThenByWeight) {
    fresh_state();
    std::vector<RULE> rules(3);
    rules[0].weight = 1;
    rules[1].weight = 2;
    rules[2].weight = 3;
    for (int k = 0; k < 6; ++k) EXPECT_EQ(choose_rule(rules, k), k % 3);
    // r = draw mod 6, walked from the last rule: 0..2 -> rule 3, 3..4 -> rule 2, 5 -> rule 1.
    ORVIK.random.queue({0, 3, 5, 2});
    EXPECT_EQ(choose_rule(rules, 6), 2);
    EXPECT_EQ(choose_rule(rules, 7), 1);
    EXPECT_EQ(choose_rule(rules, 8), 0);
    EXPECT_EQ(choose_rule(rules, 9), 2);
    EXPECT_EQ(choose_rule(std::vector<RULE>(1), 9), 0);
    EXPECT_EQ(choose_rule(std::vector<RULE>(2), 9), -1);  // no weights
    EXPECT_EQ(choose_rule({}, 0), -1);
}

TEST(RuleDesigns, RolesFollowTheRule) {
    fresh_state();
    RULE r;
    ASSERT_TRUE(
        parse_rule_line("    1   [x1.x17=inlet] & [x16.x32=outlet] & [no_inlets=2] & [no_outlets=3]   (t:4, u:4)", r));
    for (int k = 0; k < 20; ++k) {
        RoleLists s;
        if (!assign_roles(r, s)) continue;
        ASSERT_EQ(s.leaves.size(), 3u);
        EXPECT_EQ(s.roots.size(), 3u);  // two roots and one branch tube
        EXPECT_EQ(s.splits.size(), 1u);
        EXPECT_EQ(s.roots[0], 0);
        EXPECT_EQ(s.roots[1], 16);
        EXPECT_EQ(s.roots[2], s.splits[0]);
        EXPECT_EQ(std::count(s.leaves.begin(), s.leaves.end(), 15), 1);
        EXPECT_EQ(std::count(s.leaves.begin(), s.leaves.end(), 31), 1);
    }
}

// Two circuits of 24 tubes snaking from the back row to the front (16 x 3): every rule holds.
std::vector<int> two_snakes(bool second_from_front = false) {
    std::vector<std::vector<int>> cs(2);
    for (int k = 0; k < 2; ++k) {
        const int c0 = 8 * k;
        const bool front_first = k == 1 && second_from_front;
        for (int row : front_first ? std::vector<int>{0, 1, 2} : std::vector<int>{2, 1, 0})
            for (int j = 0; j < 8; ++j) cs[k].push_back(row * 16 + c0 + (row == 1 ? 7 - j : j));
    }
    return chains(48, cs);
}

TEST(RuleDesigns, TheDesignRuleCheck) {
    struct Case {
        bool reversed;
        double max_dist;
        int min_inlets, max_inlets;
        const char* fault;
    };
    const Case cases[] = {
        {false, 5, 1, 3, ""},
        // The second circuit's inlet (tube 9) lies beside the first's outlet (tube 8), and its
        // outlet is in the back row.
        {true, 5, 1, 3, "an outlet beside an inlet (rule 3)"},
        {false, 1, 1, 3, "a link from tube 17 to tube 1 longer than MAX_DIST"},
        {false, 5, 3, 3, "2 circuits, outside MIN_INLETS to MAX_INLETS"},
    };
    for (const auto& c : cases) {
        fresh_state();
        PARAMS.MAX_DIST = c.max_dist;
        PARAMS.MIN_INLETS = c.min_inlets;
        PARAMS.MAX_INLETS = c.max_inlets;
        set_design(two_snakes(c.reversed));
        EXPECT_EQ(design_rule_fault(), c.fault);
    }
}

// Designs drawn from a rule that says little about the circuitry are evaluated only when they
// meet the design rules and the rule's counts.
TEST(RuleDesigns, BuiltDesignsMeetTheDesignRules) {
    ScratchFolder folder;
    fresh_state();
    RunArea run;
    ORVIK.population.assign(12, Member{});
    set_design(two_snakes());
    for (auto& m : ORVIK.population) pack_design(m.packed);
    run.propagated = 1;
    ORVIK.population[1].packed.assign(ORVIK.packed_length, 0);  // built or repeated, never kept as is
    ASSERT_TRUE(ORVIK.trace.open_new((folder.dir() / "trace.log").string()));
    PARAMS.TRACE = 1;
    // Outlets only in the front row, as learned rules mostly say; nothing else on the circuitry.
    std::string back = "[x17";
    for (int t = 18; t <= 48; ++t) back += ".x" + std::to_string(t);
    back += "=inlet or split or regular]";
    RULE r;
    ASSERT_TRUE(parse_rule_line("    1   " + back + " & [no_inlets.no_outlets=2..3]   (t:3, u:3)", r));
    ASSERT_TRUE(build_rule_designs({r}, run));
    ORVIK.trace.close();
    const std::string trace = folder.read("trace.log");
    int built = 0;
    for (std::size_t m = 1; m < ORVIK.population.size(); ++m) {
        const Member& mem = ORVIK.population[m];
        unpack_design(mem.packed);
        if (mem.packed == ORVIK.population[0].packed) continue;  // repeated: no rule design found
        ++built;
        EXPECT_EQ(design_rule_fault(), "") << m;
        int side = 1;
        TubeArray copy = ORVIK.current;
        EXPECT_EQ(check_constraints(ORVIK.current_roots, 0, 1, 0, side, copy), 0) << m;
        EXPECT_GE(mem.root_count, 2);
        EXPECT_LE(mem.root_count, 3);
        EXPECT_GE(mem.leaf_count, 2);
        EXPECT_LE(mem.leaf_count, 3);
    }
    EXPECT_GT(built, 0);
    // Designs the construction made against the rules were seen and thrown away.
    EXPECT_NE(trace.find("; discarded */"), std::string::npos) << trace.substr(0, 3000);
}

TEST(RuleDesigns, AnImpossibleRuleEndsWithinTheBound) {
    fresh_state();
    RunArea run;
    // Every tube must be a root: no leaf can be placed.
    RULE r;
    ASSERT_TRUE(parse_rule_line("    1   [x1.x2.x3.x4=inlet] & [no_inlets=2]   (t:4, u:4)", r));
    RoleLists s;
    EXPECT_FALSE(assign_roles(r, s));
    set_design(chains(48, {{0, 1, 2}}));
    for (auto& m : ORVIK.population) pack_design(m.packed);
    run.propagated = 1;
    set_design(chains(48, {{5, 6}}));
    for (std::size_t m = 1; m < ORVIK.population.size(); ++m) pack_design(ORVIK.population[m].packed);
    ASSERT_TRUE(build_rule_designs({r}, run));
    // The members that no rule could build repeat the propagated design.
    for (const auto& m : ORVIK.population) EXPECT_EQ(m.packed, ORVIK.population[0].packed);
    EXPECT_FALSE(build_rule_designs({}, run));
}

}  // namespace
