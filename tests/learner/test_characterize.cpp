// Single-class characterization.
#include <gtest/gtest.h>

#include "bits.h"
#include "characterize.h"
#include "helpers.h"

using namespace lum;

// degree_of also changes the vector it is given, closing gaps in ordered attributes. For lin {2,
// 4} it adds 3, and the factor 10 / 3 is the domain size over the three values then held. For cyc
// {0, 3, 7} the run 7, 0, 1, 2, 3 holds five of eight values, hence 8 / 5.
TEST(Characterize, DegreeOfCoverage) {
    auto r = lumtest::parse(
        "TableOfAttributes\nAttributeNo AttributeName AttributeType AttrDomainSize\n"
        "1 n nom 8\n2 l lin 10\n3 c cyc 8\n4 k int 5\n");
    ASSERT_EQ(r.status, 0) << r.out;
    struct Case {
        int attr;
        std::vector<int> vals;
        double degree;
        const char* after;
    } cases[] = {
        {0, {3}, 3.0, "3"},
        {0, {0, 2, 4, 6}, 0.75, "0,2,4,6"},
        {1, {2, 4}, 10.0 / 3 * 0.4, "2,3,4"},
        {1, {0, 2, 4}, 10.0 / 5 * 0.8, "0,1,2,3,4"},
        {1, {0, 1, 8, 9}, 0.19999999999999996 * 10 / 6, "0,1,8,9"},
        {1, {0, 3, 9}, 0.19999999999999996 * 10 / (10 - 5), "0,1,2,3,9"},
        {2, {0, 3, 7}, 0.4 * 8 / 5, "0,1,2,3,7"},  // the wrapping run 7..0 holds both ends present
        {2, {2, 3}, 0.4 * 8 / 2, "2,3"},
        {3, {1}, 0.0, "1"},  // int: no degree
    };
    for (const Case& c : cases) {
        Bits m;
        // The other attributes stay full; only the one under test is narrowed to the listed
        // values.
        b_fill(m);
        a_clear(m, c.attr);
        for (int v : c.vals) a_setvalue(m, c.attr, v);
        // The degree is taken first, because the next check reads the vector as degree_of left it.
        EXPECT_DOUBLE_EQ(degree_of(m, c.attr), c.degree) << c.attr;
        EXPECT_EQ(lumtest::values(m, c.attr), c.after) << c.attr;
    }
}

TEST(Characterize, TableFallbackAndRandomness) {
    // InputToPrint 0 echoes no table, so the searched text comes from the learner and not from the
    // input.
    const std::string head = "ParametersTable\nExperiment InputToPrint PrintTrainTime\n1 0 no\n\n";
    // One concentrated nom attribute below degree 1 is chosen: the characterization table.
    auto r = lumtest::run(head +
                          "TableOfAttributes\nAttributeNo AttributeName AttributeType AttrDomainSize\n"
                          "1 a nom 4\n2 b nom 2\n\nExamplesToTrain\na b Class\n0 0 only\n1 0 only\n2 1 only\n");
    EXPECT_EQ(r.status, 0);
    // Attribute a uses 0, 1 and 2 of its four values and so restricts something; b uses both of
    // its values and is left out of the rule.
    EXPECT_NE(r.out.find("\n  only-characterization\n RuleNo  Rule\n    1   [a=0 or 1 or 2] \n"), std::string::npos)
        << r.out;
    // Every value used: no attribute is chosen; the lin attribute with fewest values is described.
    r = lumtest::run(head +
                     "TableOfAttributes\nAttributeNo AttributeName AttributeType AttrDomainSize\n"
                     "1 a nom 2\n2 s lin 2\n3 w lin 3\n\nExamplesToTrain\na s w Class\n0 0 0 only\n1 1 1 only\n"
                     "0 1 2 only\n");
    // Both lin attributes use their whole domain; s is described because its two values are fewer
    // than the three of w.
    EXPECT_NE(r.out.find("only-characterization\n    #   cpx\n    1   [s=0..1]\n"), std::string::npos) << r.out;
    r = lumtest::run(head +
                     "TableOfAttributes\nAttributeNo AttributeName AttributeType AttrDomainSize\n"
                     "1 a nom 2\n\nExamplesToTrain\na Class\n0 only\n1 only\n");
    // The only attribute is nom and uses every value, so there is neither one to choose nor a lin
    // attribute to fall back on.
    EXPECT_NE(r.out.find("only-characterization\n    Unable to characterize input data due to randomness of values\n"),
              std::string::npos)
        << r.out;
}
