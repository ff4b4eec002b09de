/*
 * Checks critical-point estimates and averaged constants against values small enough to work out
 * by hand. The fixture loads two components into the shared FLUIDK area, and each test then calls
 * CRITP, CRTAVG, MAXT or MAXP with a pure or an equimolar composition. Tests overwrite those
 * shared constants or the component count midway, so the order of calls within a test matters.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "critical/critp.h"

#include "fluidprops/lib_fixture.h"

namespace veltrix {
namespace {

// Two components with hand-set constants; compositions are 1-based.
class CritTest : public testing::LibTest {
protected:
    void SetUp() override {
        LibTest::SetUp();
        MIXSEL.numcomp = 2;
        FluidkArea& k = FLUIDK;
        k.tcrit[1] = 400;
        k.pcrit[1] = 4000;
        k.dcrit[1] = 4;
        k.wmas[1] = 100;
        k.ttpn[1] = 150;
        k.ptpn[1] = 0.1;
        k.dtpn[1] = 14;
        k.tcrit[2] = 300;
        k.pcrit[2] = 6000;
        k.dcrit[2] = 8;
        k.wmas[2] = 50;
        k.ttpn[2] = 200;
        k.ptpn[2] = 10;
        k.dtpn[2] = 20;
    }
    double pure1[kMaxComp + 1] = {0, 1, 0};
    double half[kMaxComp + 1] = {0, 0.5, 0.5};
    double tc = 0, pc = 0, dc = 0;
    // Starts nonzero, so an expected 0 has to be written by the call.
    int err = -1;
    std::string msg;
};

TEST_F(CritTest, PureComponentReturnsStoredConstants) {
    CRITP(pure1, tc, pc, dc, err, msg);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(tc, 400);
    EXPECT_EQ(pc, 4000);
    EXPECT_EQ(dc, 4);
    // Unset constants are replaced by the fixed fallbacks.
    FLUIDK.tcrit[1] = 0;
    // A negative constant counts as unset, just like zero.
    FLUIDK.pcrit[1] = -5;
    FLUIDK.dcrit[1] = 0;
    CRITP(pure1, tc, pc, dc, err, msg);
    EXPECT_EQ(tc, 100);
    EXPECT_EQ(pc, 1);
    EXPECT_EQ(dc, 1);
}

// Without critical-line coefficients the estimate mixes linearly and says so with a warning.
TEST_F(CritTest, MixtureWithoutCriticalLineFallsBack) {
    CRITP(half, tc, pc, dc, err, msg);
    EXPECT_EQ(err, -313);
    EXPECT_DOUBLE_EQ(tc, 350);
    EXPECT_DOUBLE_EQ(pc, 5000);
    // Density mixes by molar volume: 1 / (0.125 + 0.0625) = 5.333, the same as rule 3 of CRTAVG.
    EXPECT_NEAR(dc, 1 / (0.5 / 4 + 0.5 / 8), 1e-12);
}

TEST_F(CritTest, AveragingRules) {
    CRTAVG(1, half, tc, pc, dc, err, msg);
    EXPECT_EQ(err, 0);
    EXPECT_DOUBLE_EQ(tc, 350);
    EXPECT_DOUBLE_EQ(pc, 5000);
    EXPECT_DOUBLE_EQ(dc, 6);
    CRTAVG(7, half, tc, pc, dc, err, msg);  // any selector of 5 or more is rule 1
    EXPECT_DOUBLE_EQ(dc, 6);
    CRTAVG(2, half, tc, pc, dc, err, msg);
    // Rule 2 weights by mass: 0.5 * 100 = 50 and 0.5 * 50 = 25, out of 75.
    EXPECT_DOUBLE_EQ(dc, (50 * 4 + 25 * 8) / 75.0);
    CRTAVG(3, half, tc, pc, dc, err, msg);
    EXPECT_DOUBLE_EQ(dc, 1 / (0.5 / 4 + 0.5 / 8));
    CRTAVG(4, half, tc, pc, dc, err, msg);
    EXPECT_DOUBLE_EQ(dc, 1 / (75 * (0.5 / 400 + 0.5 / 400)));
    // Negative selectors average the triple-point constants instead of the critical ones: (150 +
    // 200) / 2 = 175 and (14 + 20) / 2 = 17.
    CRTAVG(-1, half, tc, pc, dc, err, msg);
    EXPECT_EQ(err, 0);
    EXPECT_DOUBLE_EQ(tc, 175);
    EXPECT_NEAR(pc, 1.0, 1e-12);  // geometric mean of 0.1 and 10
    EXPECT_DOUBLE_EQ(dc, 17);
}

TEST_F(CritTest, AbsentComponentTakesNoPartInVolumeRules) {
    // A zero fraction of a component with no density must not enter the reciprocal sums.
    FLUIDK.dcrit[2] = 0;
    const double almost[kMaxComp + 1] = {0, 0.999, 0.0};
    MIXSEL.ipure = 0;
    CRTAVG(3, almost, tc, pc, dc, err, msg);
    // The fractions are not normalised: 1 / (0.999 / 4) keeps the missing 0.001 visible in the
    // result.
    EXPECT_DOUBLE_EQ(dc, 4 / 0.999);
}

TEST_F(CritTest, AveragingDefaultsAndSingleComponent) {
    // With no components the composition is ignored and fixed defaults come back, different from
    // the fallbacks of CRITP.
    MIXSEL.numcomp = 0;
    CRTAVG(1, half, tc, pc, dc, err, msg);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(tc, 300);
    EXPECT_EQ(pc, 1000);
    EXPECT_EQ(dc, 1);

    MIXSEL.numcomp = 2;
    CRTAVG(-3, pure1, tc, pc, dc, err, msg);
    EXPECT_EQ(tc, 150);
    EXPECT_EQ(pc, 0.1);
    EXPECT_EQ(dc, 14);
    CRTAVG(3, pure1, tc, pc, dc, err, msg);
    EXPECT_EQ(dc, 4);

    // Zero mixed triple-point temperature: 999 without a message, zero values replaced.
    FLUIDK.ttpn[1] = FLUIDK.ttpn[2] = 0;
    CRTAVG(-1, half, tc, pc, dc, err, msg);
    EXPECT_EQ(err, 999);
    EXPECT_TRUE(isblank(msg));
    EXPECT_EQ(tc, 300);
}

TEST_F(CritTest, MaximumPoints) {
    double tm = 0, pm = 0, dm = 0;
    MAXT(pure1, tm, pm, dm, err, msg);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(tm, 400);
    EXPECT_EQ(pm, 4000);
    EXPECT_EQ(dm, 4);

    // The outputs still hold the pure-fluid values here, so 300, 0 and 0 prove that the failing
    // call overwrites them.
    MAXT(half, tm, pm, dm, err, msg);
    EXPECT_EQ(err, 331);
    EXPECT_EQ(tm, 300);
    EXPECT_EQ(pm, 0);
    EXPECT_EQ(dm, 0);
    EXPECT_EQ(rtrim(msg), "[MAXT error 331] Splines not available for saturation calculations.");
    MAXP(half, tm, pm, dm, err, msg);
    EXPECT_EQ(err, 331);
    EXPECT_NE(msg.find("[MAXP error 331]"), std::string::npos);
}

}  // namespace
}  // namespace veltrix
