// The output list of the string-driven call: splitting, component indexes and phase suffixes,
// the passes and their messages.
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "veltrix.h"

#include "core/fldinfo.h"
#include "core/libstate.h"
#include "core/vxcall.h"

#include "call/allprops.h"

#include "fluidprops/call/call_fixture.h"

namespace veltrix::testing {
namespace {

class AllpropsTest : public CallTest {
protected:
    void SetUp() override {
        CallTest::SetUp();
        VXCALL = {};
        resetAllpropsList();
    }
    void TearDown() override {
        VXCALL = {};
        resetAllpropsList();
        CallTest::TearDown();
    }
    // One pass over list at (t, d) with composition c; internal units, string-driven call mode.
    int run(const std::string& list, int pass, double t, double d, const Comp& c, int side = 0) {
        VXCALL.pass = pass;
        VXCALL.phaseSide = side;
        ALLPROPS(list, 0, 0, -1, t, d, c.data(), values.data(), units.data(), dims.data(), code, msg);
        return code;
    }
    std::string unit(int i) const { return std::string(rtrim(units[static_cast<std::size_t>(i)])); }
    void twoPhase(double q) {
        VXCALL.twoPhase = true;
        VXCALL.q = VXCALL.qmole = q;
        VXCALL.qmass = 0.4;
        VXCALL.pmix = 500;
        VXCALL.emix = 1000;
        VXCALL.hmix = 1100;
        VXCALL.smix = 5;
    }

    std::array<double, kVxMaxOut> values{};
    std::array<std::string, kVxMaxOut> units;
    std::array<int, kVxMaxOut> dims{};
    int code = 0;
    std::string msg;
};

TEST_F(AllpropsTest, ListsSplitAtCommasThenSemicolonsThenBars) {
    load("R134A");
    struct Case {
        const char* list;
        int nOut, code;
        std::vector<int> numbers;
    } cases[] = {
        {"T,P,D", 3, 0, {1, 2, 3}},   {"T;P;D", 3, 0, {1, 2, 3}},
        {"T P D", 3, 0, {1, 2, 3}},   {"t|p|d", 3, 0, {1, 2, 3}},
        {"T, P, D", 3, 0, {1, 2, 3}}, {"T;P,D", 2, 811, {0, 3}},  // the commas split first: "T;P" is no name
        {"TC,M", 2, 0, {-241, -19}},  {"", 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        resetAllpropsList();
        run(c.list, 0, 300, 12, z);
        EXPECT_EQ(code, c.code) << rtrim(msg);
        ASSERT_EQ(VXCALL.nOut, c.nOut);
        for (int i = 0; i < c.nOut; ++i) EXPECT_EQ(allpropsNumber(i), c.numbers[static_cast<std::size_t>(i)]);
    }
    run("T;P,D", 0, 300, 12, z);
    EXPECT_EQ(unit(0), "Input string not recognized: T;P");
    EXPECT_EQ(values[0], kVxNotSet);
    EXPECT_NE(values[1], kVxNotSet);
}

TEST_F(AllpropsTest, PerComponentOutputsAndIndexes) {
    load("METHANE;ETHANE;PROPANE|0.8;0.15;0.05");
    struct Case {
        const char* list;
        int code, nOut;
        std::vector<double> v;  // expected values of the places
    } cases[] = {
        {"X", -852, 3, {kVxNotSet, kVxNotSet, kVxNotSet}},  // an accepted name without a value
        {"XMOLE", -852, 3, {0.8, 0.15, 0.05}},
        {"XMOLE(2)", 0, 1, {0.15}},
        {"T,XMOLE(3)", 0, 2, {300, 0.05}},
        {"XMOLE(2),T,XMOLE", -852, 5, {0.15, 300, 0.8, 0.15, 0.05}},
        {"T(2),XMOLE", 0, 2, {300, 0.15}},  // an index waits for the next per-component name
        {"X(42)", -804, 1, {kVxNotSet}},
        {"X(-1)", -804, 1, {kVxNotSet}},
        {"X(A),T", -804, 2, {kVxNotSet, 300}},  // no index read and none pending
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        run(c.list, 0, 300, 0.1, z);
        EXPECT_EQ(code, c.code) << rtrim(msg);
        ASSERT_EQ(VXCALL.nOut, c.nOut);
        for (int i = 0; i < c.nOut; ++i)
            EXPECT_NEAR(values[static_cast<std::size_t>(i)], c.v[static_cast<std::size_t>(i)], 1e-12);
    }
}

TEST_F(AllpropsTest, PhaseSuffixesGoToTheirPasses) {
    load("METHANE;ETHANE;PROPANE|0.8;0.15;0.05");
    const Comp liquid{0, 0.5, 0.3, 0.2}, vapour{0, 0.9, 0.08, 0.02};
    twoPhase(0.5);
    run("XMOLELIQ,DVAP", 1, 200, 5, z);
    EXPECT_EQ(code, 0) << rtrim(msg);
    ASSERT_EQ(VXCALL.nOut, 4);  // spread over the three components with a phase: no warning
    EXPECT_EQ(VXCALL.phaseMark[0], 1);
    EXPECT_EQ(VXCALL.phaseMark[3], 2);
    EXPECT_FALSE(allpropsNoState());  // a phase-marked key needs the phases
    VXCALL.twoPhase = false;          // the flag holds for the bulk pass only
    run("", 3, 200, 20, liquid, 1);
    EXPECT_NEAR(values[0], 0.5, 1e-14);
    EXPECT_NEAR(values[2], 0.2, 1e-14);
    EXPECT_EQ(values[3], kVxNotSet);  // the vapour's density waits for its pass
    run("", 3, 200, 0.5, vapour, 2);
    EXPECT_NEAR(values[0], 0.5, 1e-14);  // the liquid's values stay
    EXPECT_DOUBLE_EQ(values[3], 0.5);

    // Not two-phase: both passes evaluate both outputs; the vapour pass has the last word.
    VXCALL.twoPhase = false;
    VXCALL.q = kVxNotSet;
    run("DLIQ,DVAP", 1, 200, 5, z);
    run("", 3, 200, 20, liquid, 1);
    run("", 3, 200, 0.5, vapour, 2);
    EXPECT_DOUBLE_EQ(values[0], 0.5);
    EXPECT_DOUBLE_EQ(values[1], 0.5);
}

TEST_F(AllpropsTest, TwoPhaseBulkPass) {
    load("R134A");
    struct Case {
        const char* list;
        double q;
        int code;
        std::vector<double> v;
    } cases[] = {
        {"CP", 0.5, 810, {kVxNotSet}},
        {"T,CP", 0.5, -810, {300, kVxNotSet}},
        {"T,P,D,V,E,H,S", 0.5, 0, {300, 500, 4, 0.25, 1000, 1100, 5}},
        {"QMOLE,QMASS", 0.5, 0, {0.5, 0.4}},
        {"QMOLE", 0, 0, {0}},
        {"Q", 0.5, 812, {kVxNotSet}},
        {"T,PHASE", 0.5, 0, {300, kVxTextOutput}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        VXCALL.twoPhase = false;
        run(c.list, 1, 300, 4, z);
        twoPhase(c.q);
        run(c.list, 2, 300, 4, z);
        EXPECT_EQ(code, c.code) << rtrim(msg);
        for (std::size_t i = 0; i < c.v.size(); ++i) EXPECT_DOUBLE_EQ(values[i], c.v[i]);
    }
}

TEST_F(AllpropsTest, QualityOfASinglePhaseState) {
    load("R134A");
    run("QMOLE", 0, 300, 0.01, z);
    EXPECT_EQ(code, -998);
    EXPECT_EQ(rtrim(msg), "State is single phase, quality not calculated");
    EXPECT_EQ(values[0], kVxNotSet);
    run("QMOLE,T", 0, 300, 0.01, z);
    EXPECT_EQ(code, 0);
}

TEST_F(AllpropsTest, TextOutputs) {
    load("R32;R125|0.5;0.5");
    run("NAME(2)", 0, 300, 1, z);
    EXPECT_EQ(code, 0) << rtrim(msg);
    EXPECT_EQ(values[0], kVxTextOutput);
    EXPECT_EQ(unit(0), rtrim(FLDINFO.hname[2]));
    // Component 3 of two: error 804, and the names after it are not read.
    run("T,NAME(3),P", 0, 300, 1, z);
    EXPECT_EQ(code, 804);
    EXPECT_EQ(VXCALL.nOut, 0);
    EXPECT_EQ(values[2], kVxNotSet);

    load("R134A");
    run("NAME(2)", 0, 300, 1, z);  // a pure fluid has one component whatever the index
    EXPECT_EQ(code, 0);
    EXPECT_EQ(unit(0), rtrim(FLDINFO.hname[1]));
}

TEST_F(AllpropsTest, FijmixPairFromTAndD) {
    load("R32;R125|0.5;0.5");
    run("FIJMIX", 0, 1.9, 2.2, z);
    EXPECT_EQ(code, -852) << rtrim(msg);  // a per-component key spread over both places
    EXPECT_FALSE(unit(0).empty());        // the pair's model code
    for (double t : {0.5, 3.0, 1e300, -2.0}) {
        SCOPED_TRACE(t);
        run("FIJMIX", 0, t, 1, z);
        EXPECT_EQ(code, 804);
    }
}

TEST_F(AllpropsTest, MoreThanTwoHundredNamesKeepTheFirstTwoHundred) {
    load("R134A");
    std::string list;
    for (int i = 0; i < 205; ++i) list += i ? ",T" : "T";
    run(list, 0, 300, 1, z);
    EXPECT_EQ(code, -851);
    EXPECT_EQ(VXCALL.nOut, 200);
    EXPECT_EQ(values[199], 300);
    std::string exact;
    for (int i = 0; i < 200; ++i) exact += i ? ",T" : "T";
    run(exact, 0, 300, 1, z);
    EXPECT_EQ(code, 0);
}

TEST_F(AllpropsTest, ParsePassSaysWhetherAStateIsNeeded) {
    load("R134A");
    struct Case {
        const char* list;
        bool noState;
    } cases[] = {{"TC,PC,M", true}, {"TC,H", false}, {"NAME", true}, {"PHASE", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        run(c.list, 1, 300, 1, z);
        EXPECT_EQ(allpropsNoState(), c.noState);
        EXPECT_EQ(VXCALL.pass, 0);
    }
    // The fluid constants are computed and converted in the parse pass; the first one gets
    // the unit text.
    run("TC,M", 1, 300, 1, z);
    EXPECT_NEAR(values[0], FLUIDK.tcrit[1], 1e-9);
    EXPECT_EQ(unit(0), "K");
}

}  // namespace
}  // namespace veltrix::testing
