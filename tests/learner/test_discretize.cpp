// Discretization of continuous attributes.
#include <cmath>

#include <gtest/gtest.h>

#include "bits.h"
#include "discretize.h"
#include "helpers.h"
#include "records.h"

using namespace lum;
using lumtest::parse;

namespace {

std::vector<RealValue> vals(std::vector<std::pair<double, int>> v) {
    std::vector<RealValue> out;
    for (auto [x, c] : v) {
        RealValue r;
        r.known = true;
        r.value = x;
        r.cls = c;
        out.push_back(r);
    }
    return out;
}

std::vector<double> cuts_of(const Domain* d) {
    std::vector<double> c;
    for (const ValueEntry* e = d->values; e; e = e->next) c.push_back(e->num);
    return c;
}

}  // namespace

TEST(Discretize, ChiSquareQuantiles) {
    EXPECT_NEAR(chiquantile(0.9f, 1), 2.706, 2e-3);
    EXPECT_NEAR(chiquantile(0.95f, 1), 3.841, 2e-3);
    EXPECT_NEAR(chiquantile(0.9f, 2), 4.605, 2e-3);
    EXPECT_NEAR(loggamma(5.0f), std::log(24.0), 1e-4);
}

TEST(Discretize, Intervals) {
    // All values equal: one interval, its bound the value.
    EXPECT_EQ(discretize(vals({{3, 0}, {3, 1}, {3, 0}}), 2, 3, 0.9), (std::vector<double>{3}));
    // One class: nothing is merged and nothing fails.
    EXPECT_EQ(discretize(vals({{1, 0}, {2, 0}, {4, 0}}), 1, 3, 0.9), (std::vector<double>{1.5, 3, 4}));
    // Unknown values only: no interval.
    auto unknown = vals({{1, 0}, {2, 1}});
    for (auto& v : unknown) v.known = false;
    EXPECT_TRUE(discretize(unknown, 2, 2, 0.9).empty());
    // Expected counts are whole numbers over the examples of the whole table (N): with N = 2 two
    // one-event intervals of one class agree exactly and merge.
    EXPECT_EQ(discretize(vals({{1, 0}, {2, 0}}), 2, 2, 0.9), (std::vector<double>{2}));
    EXPECT_EQ(discretize(vals({{1, 0}, {2, 0}, {3, 0}}), 2, 2, 0.9), (std::vector<double>{3}));
    // Over a larger table the expected counts truncate to 0 (divided as 0.5): nothing merges.
    EXPECT_EQ(discretize(vals({{1, 0}, {2, 0}, {3, 1}}), 2, 10, 0.9), (std::vector<double>{1.5, 2.5, 3}));
    // Duplicates count but make no interval of their own.
    EXPECT_EQ(discretize(vals({{1, 0}, {1, 0}, {5, 1}, {5, 1}}), 2, 4, 0.9), (std::vector<double>{3, 5}));
}

TEST(Discretize, ReadWithFinalLayout) {
    auto r = parse(
        "TableOfAttributes\nAttributeNo AttributeName AttributeType AttrDomainSize\n"
        "1 t con 2\n2 k nom 2\n3 named con 3\n\n"
        "named-ValueNames\nAttrValueNo AttrValueName\n0 5\n1 10\n\n"
        "ExamplesToTrain\nt k named Class\n"
        "1 0 1 A\n2 0 7 A\n3 0 12 A\n? 1 4 A\n11 1 3 B\n12 1 8 B\n13 0 11 B\n14 1 ? B\n"
        "\nExamplesToTest\nt k named Class\n2.5 0 6 A\n20 1 1 B\n");
    ASSERT_EQ(r.status, 0) << r.out;
    const State& s = st();
    EXPECT_EQ(cuts_of(s.attrs[0].dom), (std::vector<double>{1.5, 2.5, 7, 11.5, 12.5, 13.5, 14}));
    EXPECT_EQ(s.attrs[0].dom->maxidx, 7);
    EXPECT_EQ(cuts_of(s.attrs[2].dom), (std::vector<double>{5, 10}));  // named: kept
    int L = s.L;
    for (const ClassRec* k = s.classes; k; k = k->next) {
        for (const Node* e = k->trhead; e; e = e->next) EXPECT_EQ(static_cast<int>(e->v.size()), L);
        for (const Node* e = k->tshead; e; e = e->next) EXPECT_EQ(static_cast<int>(e->v.size()), L);
    }
    const Node* a1 = s.classes->trhead;
    EXPECT_EQ(lumtest::values(a1->v, 0), "0");
    EXPECT_EQ(lumtest::values(a1->next->next->next->v, 0), "0,1,2,3,4,5,6,7");  // unknown
    EXPECT_EQ(lumtest::values(s.classes->next->tshead->v, 0), "7");             // 20 lies above 14
    EXPECT_EQ(lumtest::values(a1->next->v, 2), "1");                            // 7: one cut point below
}

TEST(Discretize, OneClassAndAllUnknownRunClean) {
    auto r = lumtest::run(
        "ParametersTable\nExperiment InputToPrint PrintTrainTime\n1 0 no\n\n"
        "TableOfAttributes\nAttributeNo AttributeName AttributeType AttrDomainSize\n1 t con 2\n2 u con 2\n\n"
        "ExamplesToTrain\nt u Class\n1 ? A\n2 ? A\n3 ? A\n");
    EXPECT_EQ(r.out.find("Invalid arguments"), std::string::npos) << r.out;
    EXPECT_EQ(cuts_of(st().attrs[0].dom), (std::vector<double>{1.5, 2.5, 3}));
    EXPECT_EQ(st().attrs[1].dom->maxidx, 0);
}
