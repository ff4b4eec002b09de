// Attribute selection by promise.
#include <gtest/gtest.h>

#include "attrsel.h"
#include "helpers.h"

using namespace lum;

namespace {

// Attributes: pure (one value per class, two events each), single (pure values of one event
// each), even (every value split evenly), half.
const char* kData =
    "TableOfAttributes\nAttributeNo AttributeName AttrDomainSize\n1 pure 2\n2 single 4\n3 even 2\n4 half 3\n\n"
    "ExamplesToTrain\npure single even half Class\n"
    "0 0 0 0 A\n0 1 1 0 A\n1 2 0 1 B\n1 3 1 2 B\n";

std::string selection(const std::string& criteria) {
    auto r = lumtest::parse(std::string(kData) + "\nAttrSelectCriteria\nCriterion SelThreshold\n" + criteria + "\n");
    EXPECT_EQ(r.status, 0) << r.out;
    std::string s;
    for (int i = 0; i < 4; ++i) s += attr_selected(i) ? '1' : '0';
    return s;
}

}  // namespace

TEST(AttrSelect, PromiseByMax) {
    EXPECT_EQ(selection("max t50"), "1111");
    const State& s = st();
    EXPECT_FLOAT_EQ(s.promise[0], 100.0f);  // two events of one class per value
    EXPECT_FLOAT_EQ(s.promise[1], 100.5f);  // one event per value
    EXPECT_FLOAT_EQ(s.promise[2], 50.5f);   // even split, selected by 50
    EXPECT_EQ(selection("max t51"), "1101");
    EXPECT_EQ(selection("max a1"), "0100");  // 100.5 sorts first
    EXPECT_EQ(selection("max a3"), "1101");
}

TEST(AttrSelect, PromiseByAvgAndEcho) {
    EXPECT_EQ(selection("avg a2"), "1100");
    const State& s = st();
    EXPECT_FLOAT_EQ(s.promise[0], 100.5f);  // (2 - 1) x 100 / 1 + 0.5
    EXPECT_FLOAT_EQ(s.promise[2], 0.5f);
    // The attribute echo shows the selection and the promise.
    auto r = lumtest::run(std::string(kData) + "\nAttrSelectCriteria\nCriterion SelThreshold\nmax t60\n" +
                          "\nParametersTable\nInputToPrint PrintTrainTime\nv no\n");
    EXPECT_NE(r.out.find("selected   promise   AttributeName\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("     no        50    even.even"), std::string::npos) << r.out;
}

TEST(AttrSelect, SingleClassAvgHasNoDivisionByZero) {
    auto r = lumtest::parse(
        "TableOfAttributes\nAttributeNo AttrDomainSize\n1 2\n2 2\n\nExamplesToTrain\nx0 x1 Class\n0 1 A\n"
        "\nAttrSelectCriteria\nCriterion SelThreshold\navg t1\n");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(st().promise[0], 0.0f);
}
