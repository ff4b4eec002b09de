// Testing of rules and truncation.
#include <gtest/gtest.h>

#include "helpers.h"

using lumtest::run;

namespace {

std::string data(const std::string& name) { return lumtest::read_file(std::string(LEARNER_TEST_DATA) + "/" + name); }

std::string with_instructions(std::string text, const std::string& ti) {
    text.replace(text.find("no befmwq no"), 12, "no " + ti + " no");
    return text;
}

}  // namespace

TEST(Testing, EveryMethodAgainstItsGolden) {
    auto r = run(data("test_small.lum"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, lumtest::golden("test_small.out", r.out));
    // The five passes in the order of the letters.
    size_t p = 0;
    for (const char* m : {"(FlexMatch)", "(Weighted FlexMatch)", "(Rform)", "(Igform)", "(Hgform)"}) {
        size_t q = r.out.find(std::string("Testing Summary ") + m, p);
        ASSERT_NE(q, std::string::npos) << m;
        p = q;
    }
    EXPECT_NE(r.out.find("Accuracy:  38%"), std::string::npos);  // 3 of 8, rounded half up
}

TEST(Testing, DetailLevels) {
    // "a" holds no method: Rform with a confusion table.
    auto r = run(with_instructions(data("test_small.lum"), "a"));
    EXPECT_EQ(r.out, lumtest::golden("test_small_a.out", r.out));
    EXPECT_NE(r.out.find("Testing Summary (Rform)"), std::string::npos);
    EXPECT_NE(r.out.find("Class          True Pos     True Neg     False Pos    False Neg\n"), std::string::npos);
    r = run(with_instructions(data("test_small.lum"), "ce"));
    EXPECT_EQ(r.out, lumtest::golden("test_small_c.out", r.out));
    // A value longer than the old field keeps working.
    r = run(with_instructions(data("test_small.lum"), "abcabcabcabcabcabcabcab"));
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Testing Summary (Rform)"), std::string::npos);
}

TEST(Testing, UnknownEventsAndTies) {
    std::string text = data("test_small.lum");
    text.replace(text.find("? ? ? unknown"), 13, "? ? ? Neg\n2 2 0 Pos");
    auto r = run(with_instructions(text, "be"));
    EXPECT_EQ(r.status, 0);
    // All values unknown: no condition holds, no class; tested but not correct.
    EXPECT_NE(r.out.find("     5     None                    0.00\n"), std::string::npos) << r.out;
    // Both classes match fully: the class whose best rule has the larger t (Neg, t 2) wins.
    EXPECT_NE(r.out.find("     5     Neg                     1.00\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Correct:    3  # Events Incorrect:   7"), std::string::npos) << r.out;
}

TEST(Testing, ClassHierarchyDescends) {
    auto r = run(data("hierarchy.lum"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, lumtest::golden("hierarchy.out", r.out));
    EXPECT_NE(r.out.find(" A:  # Events Correct:    2  # Events Incorrect:   1   Accuracy:  67%"), std::string::npos);
}

TEST(Testing, TruncationReprintsWithFlexibleMatches) {
    auto r = run(data("trunc.lum"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, lumtest::golden("trunc.out", r.out));
    EXPECT_NE(r.out.find("\n\n    /*** Rules modified by trunc ***/\n"), std::string::npos);
    EXPECT_NE(r.out.find(", f:1, q:"), std::string::npos);
    EXPECT_NE(r.out.find("        Events flexibly matched:  {2}\n"), std::string::npos);
}

TEST(Testing, InputRulesWithExamplesAndTruncation) {
    // A second learning pass of the optimiser: rules fed back, RemoveFlexRules at its default.
    std::string text = data("trunc.lum");
    text +=
        "\nPos-LearnedRuleset\n RuleNo  Rule\n    1   [a=0 or 1] & [b=0]   (t:2, u:1, q:0.666667)\n"
        "    2   [a=0]   (t:2, u:1, q:0.5)\n";
    text.replace(text.find("1 0 no evt"), 10, "1 0 no all");
    text.insert(text.find("ParametersTable\n") + 16, "");
    auto r = run(text + "\nParametersTable\nExperiment InputToPrint\n2 0\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("  Class is Pos if:\n"), std::string::npos);
}

TEST(Testing, WeatherData) {
    // A small data set from outside: the rules classify their own training examples.
    auto r = run(data("weather.lum"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, lumtest::golden("weather.out", r.out));
    EXPECT_NE(r.out.find("    1   [outlook=sunny] & [humidity=high]   (t:3, u:3, q:0.6)\n"), std::string::npos);
    EXPECT_NE(r.out.find("Accuracy: 100%"), std::string::npos);
}
