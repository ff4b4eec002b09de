// Inputs at the limits of the value space: domain sizes, non-finite numbers, deep and changing
// hierarchies, and given rules that truncation would remove. Each must end with a message and
// status 2 or with a result, never with a signal or an unbounded allocation.
#include <string>

#include <gtest/gtest.h>

#include "bits.h"
#include "helpers.h"

using namespace lum;
using lumtest::parse;
using lumtest::run;
using lumtest::values;

namespace {

std::string message_of(const lumtest::Result& r) {
    size_t p = r.out.find("\n\n");
    return p == std::string::npos ? r.out : r.out.substr(p + 2);
}

std::string heading(const std::string& line, char at) {
    return "Syntax error(s) in table definitions.\nCheck in or before line: " + line + ", around char: " + at + "\n\n";
}

// Two attributes and two examples; the size of x1 is given in the attribute table.
std::string sized(const std::string& size) {
    return "TableOfAttributes\nAttributeNo AttributeName AttributeType AttrDomainSize\n1 x1 nom " + size +
           "\n2 x2 nom 2\n\nExamplesToTrain\nx1 x2 Class\n0 0 A\n1 1 B\n";
}

// A structured domain h whose values form one chain p0 > p1 > ... (rows in the given order).
std::string chain(int n, bool reversed) {
    std::string s = "GeneralDomains\nAttrDomName AttributeType AttrDomainSize\nh str " + std::to_string(n) +
                    "\nc nom 2\n\nTableOfAttributes\nAttributeNo AttributeName\n1 x1.h\n2 x2.c\n\n"
                    "h-AttrStructure\nValueParent ParentValueRank SubvalueList\n";
    for (int k = 0; k + 1 < n; ++k) {
        int i = reversed ? n - 2 - k : k;
        s += "p" + std::to_string(i) + " " + std::to_string(i) + " " + std::to_string(i + 1) + "\n";
    }
    return s + "\n";
}

}  // namespace

TEST(Limits, DomainSizes) {
    struct Case {
        const char* size;
        const char* named;  // as the message names it
    } cases[] = {
        {"2147483648", "2147483648"},
        {"99999999999", "99999999999"},
        {"1e30", "1e30"},
        {"1e400", "1e400"},
        {"0", "0"},
        {"-5", "-5"},
        {"2147483647", "2147483647"},
        {"1000001", "1000001"},
    };
    for (const Case& c : cases) {
        auto r = run(sized(c.size));
        EXPECT_EQ(r.status, 2) << c.size;
        EXPECT_EQ(r.out,
                  heading(std::string("1 x1 nom ") + c.size, c.size[0]) + "invalid numeric item:  " + c.named + "\n")
            << c.size;
    }
    // The same check on a general domain; a size at the bound is a domain like any other.
    auto r = parse("GeneralDomains\nAttrDomName AttrDomainSize\nd 0\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(message_of(r), "invalid numeric item:  0\n");
    r = parse(sized("1000000"));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(st().V, 1000002);
    r = parse(sized("1"));
    EXPECT_EQ(r.status, 2);  // the example's value 1 lies outside a one-value domain
    EXPECT_EQ(message_of(r), "integer out of 0-0 range: 1\n");
}

TEST(Limits, ValueSpaceAndListsBounded) {
    // Five attributes of a million values each exceed the value space at its layout.
    std::string many =
        "GeneralDomains\nAttrDomName AttrDomainSize\nbig 1000000\n\n"
        "TableOfAttributes\nAttributeNo AttributeName\n";
    for (int k = 1; k <= 5; ++k) many += std::to_string(k) + " a" + std::to_string(k) + ".big\n";
    auto r = parse(many + "\nExamplesToTrain\na1 Class\n0 A\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(message_of(r), "invalid numeric item:  1000000\n");
    // Value lists of large domains, declared again and again, stop at a bound.
    std::string lists = "GeneralDomains\nAttrDomName AttrDomainSize\nbig 1000000\n\n";
    for (int k = 0; k < 5; ++k) lists += "big-ValueNames\nAttrValueNo AttrValueName\n0 a\n\n";
    r = parse(lists);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(message_of(r), "invalid numeric item:  1000000\n");
    // An integer range longer than any domain or event list is refused, not spelt out.
    r = parse(chain(3, false) + "h-AttrStructure\nValueParent ParentValueRank SubvalueList\nq 0 0..999999999\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(message_of(r), "integer list syntax violated\n");
}

TEST(Limits, IntegerCellsSaturate) {
    struct Case {
        const char* input;
        const char* message;
    } cases[] = {
        {"ParametersTable\nExperiment PrettyPrint\n1e30 yes\n", "row out of sequence:  2000000000\n"},
        {"ParametersTable\nExperiment ScopeOfSearch\n1 1e30\n", "scope of search must be <= 100\n"},
        {"ParametersTable\nExperiment ScopeOfSearch\n1 -1e30\n", "scope of search must be greater than zero\n"},
        {"ParametersTable\nExperiment NegsBeforeQuit\n1 -99999999999\n",
         "probe depth -2000000000 must be nonnegative\n"},
    };
    for (const Case& c : cases) {
        auto r = parse(c.input);
        EXPECT_EQ(r.status, 2) << c.input;
        EXPECT_EQ(message_of(r), c.message) << c.input;
    }
}

TEST(Limits, NonFiniteContinuousCells) {
    const std::string head =
        "TableOfAttributes\nAttributeNo AttributeName AttributeType AttrDomainSize\n"
        "1 t con 2\n2 k nom 2\n\n";
    const std::string train = "ExamplesToTrain\nt k Class\n1.5 0 A\n2.5 1 B\n";
    struct Case {
        std::string input;
        std::string line;  // the line the heading names
        std::string message;
    } cases[] = {
        {head + "ExamplesToTrain\nt k Class\n1.5 0 A\nnan 1 B\n", "nan 1 B", "invalid numeric item:  nan\n"},
        {head + "ExamplesToTrain\nt k Class\ninf 1 B\n1.5 0 A\n", "inf 1 B", "invalid numeric item:  inf\n"},
        {head + "ExamplesToTrain\nt k Class\n1.5 0 A\n-inf 1 B\n", "-inf 1 B", "invalid numeric item:  -inf\n"},
        {head + "ExamplesToTrain\nt k Class\n1.5 0 A\n1e400 1 B\n", "1e400 1 B", "invalid numeric item:  1e400\n"},
        {head + "ExamplesToTrain\nt k Class\n1.5 0 A\n1..nan 1 B\n", "1..nan 1 B", "invalid numeric item:  1..nan\n"},
        {head + train + "\nExamplesToTest\nt k Class\nnan 0 A\n", "nan 0 A", "invalid numeric item:  nan\n"},
        {head + train + "\nA-InputRuleset\nRuleNo Rule\n1 [t=nan]\n", "1 [t=nan]", "invalid numeric item:  nan\n"},
        {head + "t-ValueNames\nAttrValueNo AttrValueName\n0 inf\n", "0 inf", "invalid numeric item:  inf\n"},
    };
    for (const Case& c : cases) {
        auto r = run(c.input);
        EXPECT_EQ(r.status, 2) << c.input;
        EXPECT_EQ(r.out.rfind("Syntax error(s) in table definitions.\nCheck in or before line: " + c.line + ",", 0), 0u)
            << r.out;
        EXPECT_EQ(message_of(r), c.message) << c.input;
    }
    // Finite numbers, however written, still find their interval.
    auto r = run(head + "ExamplesToTrain\nt k Class\n1e-400 0 A\n2.5e0 1 B\n");
    EXPECT_EQ(r.status, 0) << r.out;
}

TEST(Limits, DeepHierarchies) {
    // A named value brings in every value below it, however deep, in whichever order the rows
    // came; a cycle ends.
    const int n = 4000;
    for (bool reversed : {false, true}) {
        auto r = parse(chain(n, reversed) + "A-InputRuleset\nRuleNo Rule\n1 [x1=p3996]\n2 [x1=p0]\n");
        ASSERT_EQ(r.status, 0) << r.out;
        const Node* rule = st().classes->cpt->inhead;
        ASSERT_NE(rule, nullptr);
        EXPECT_EQ(values(rule->v, 0), "3996,3997,3998,3999");
        ASSERT_NE(rule->next, nullptr);
        EXPECT_EQ(a_count(rule->next->v, 0), n);
    }
    auto r = parse(chain(3, false) + "h-AttrStructure\nValueParent ParentValueRank SubvalueList\np2 2 0\n\n" +
                   "A-InputRuleset\nRuleNo Rule\n1 [x1=p1]\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(values(st().classes->cpt->inhead->v, 0), "0,1,2");
    // A structure row read between two rules counts for the second: nothing of the first stays.
    std::string two = chain(2, false);
    two.replace(two.find("h str 2"), 7, "h str 3");
    r = parse(two + "A-InputRuleset\nRuleNo Rule\n1 [x1=p0]\n\n" +
              "h-AttrStructure\nValueParent ParentValueRank SubvalueList\np1 1 2\n\n" +
              "A-InputRuleset\nRuleNo Rule\n2 [x1=p0]\n");
    ASSERT_EQ(r.status, 0) << r.out;
    const Node* first = st().classes->cpt->inhead;
    EXPECT_EQ(values(first->v, 0), "0,1");
    EXPECT_EQ(values(first->next->v, 0), "0,1,2");
}

TEST(Limits, DeepHierarchyLearnsTheSameInEitherRowOrder) {
    // The rules learned over a long chain do not depend on the order of the structure rows.
    std::string examples = "ExamplesToTrain\nx1 x2 Class\n";
    for (int k = 0; k < 20; ++k)
        examples += std::to_string(k * 199 % 4000) + " " + std::to_string(k % 2) + (k % 3 ? " A\n" : " B\n");
    const std::string params = "ParametersTable\nExperiment InputToPrint PrintTrainTime GenLevel\n1 0 no gen\n\n";
    auto a = run(params + chain(4000, false) + examples);
    auto b = run(params + chain(4000, true) + examples);
    ASSERT_EQ(a.status, 0) << a.out;
    EXPECT_NE(a.out.find("  Class is A if:\n"), std::string::npos) << a.out;
    EXPECT_EQ(a.out, b.out);
}

TEST(Limits, GivenRulesWithoutTestGivenRules) {
    const std::string input =
        "TableOfAttributes\nAttributeNo AttributeName\n1 x\n2 y\n\n"
        "A-InputRuleset\nRuleNo Rule\n1 [x=0] & [y=0]\n2 [y=1]\n\n"
        "B-InputRuleset\nRuleNo Rule\n1 [y=2]\n\n"
        "ExamplesToTest\nx y Class\n0 0 A\n1 1 A\n2 2 B\n";
    const std::string warning =
        "    /*** Warning: trunc removed every rule, as there are no training examples; "
        "TestGivenRules yes tests the given rules, RemoveFlexRules no keeps the learned "
        "ones ***/\n";
    struct Case {
        const char* params;
        bool warned, tested;
    } cases[] = {
        {"", true, false},
        {"ParametersTable\nExperiment TestGivenRules\n1 yes\n\n", false, true},
        {"ParametersTable\nExperiment RemoveFlexRules\n1 no\n\n", false, true},
    };
    for (const Case& c : cases) {
        auto r = run(c.params + input);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out.find(warning) != std::string::npos, c.warned) << c.params << r.out;
        EXPECT_EQ(r.out.find(" # Events Correct:") != std::string::npos, c.tested) << c.params << r.out;
    }
}

TEST(Limits, AttributesAfterTheLayout) {
    // Events read before a second attribute table have no bits for its attributes: refused.
    const std::string attrs = "TableOfAttributes\nAttributeNo AttributeName\n1 x\n2 y\n\n";
    auto r = run(attrs + "ExamplesToTrain\nx y Class\n0 0 A\n1 1 B\n\n" + attrs + "ExamplesToTest\nx y Class\n0 0 A\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(message_of(r), "incorrect relational table-name:  TableOfAttributes\n");
}

TEST(Limits, WeightsBounded) {
    // Repetitions and rule weights add up in class weights and rule counts: their total is bounded.
    const std::string attrs = "TableOfAttributes\nAttributeNo AttributeName\n1 x\n2 y\n\n";
    auto r = run(attrs + "ExamplesToTrain\nx y ExampleRepetitions Class\n0 0 600000000 A\n1 1 600000000 B\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out.rfind("Syntax error(s) in table definitions.\nCheck in or before line: 1 1 600000000 B,", 0), 0u)
        << r.out;
    EXPECT_EQ(message_of(r), "invalid numeric item:  600000000\n");
    r = run(attrs +
            "A-InputRuleset\nRuleNo Rule\n1 [x=0] (t:999999999, u:999999999)\n\nExamplesToTest\nx y Class\n0 0 A\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(message_of(r), "invalid numeric item:  999999999\n");
    r = run(attrs + "ExamplesToTrain\nx y ExampleRepetitions Class\n0 0 400000000 A\n1 1 400000000 B\n");
    EXPECT_EQ(r.status, 0) << r.out;
}
