#include <gtest/gtest.h>

#include "core/composition.h"

#include "fluidprops/lib_fixture.h"

namespace veltrix {
namespace {

class Composition : public testing::LibTest {
protected:
    void SetUp() override {
        LibTest::SetUp();
        MIXSEL.numcomp = 2;
        FLUIDK.wmas[1] = 52.024;    // R32
        FLUIDK.wmas[2] = 120.0214;  // R125
    }
};

TEST_F(Composition, PureTest) {
    struct Case {
        double x1, x2;
        int ipure, want;
    } cases[] = {{1, 0, 0, 1},     {0, 1, 0, 2},    {0.9999999999995, 5e-13, 0, 1}, {0.99999999999, 1e-11, 0, 0},
                 {0.5, 0.5, 2, 2}, {0.5, 0.5, 0, 0}};
    for (const Case& c : cases) {
        MIXSEL.ipure = c.ipure;
        double x[3] = {0, c.x1, c.x2};
        EXPECT_EQ(PURECMP(x), c.want) << c.x1 << " " << c.ipure;
    }
    MIXSEL.ipure = 2;
    double x[3] = {0, 0.5, 0.5};
    EXPECT_DOUBLE_EQ(MIXMM(x), 120.0214);
}

TEST_F(Composition, ZeroCompositionNeverDivides) {
    double x[3] = {0, 0, 0}, w[3] = {0, 9, 9};
    double wm = 0;
    EXPECT_DOUBLE_EQ(MIXMM(x), 1);
    MOL2MAS(x, w, wm);
    EXPECT_DOUBLE_EQ(wm, 1);
    EXPECT_DOUBLE_EQ(w[1], 0);
    EXPECT_DOUBLE_EQ(w[2], 0);
}

TEST_F(Composition, MassMoleRoundTrip) {
    double x[3] = {0, 0.697614, 0.302386}, w[3], back[3];
    double wm1 = 0, wm2 = 0;
    MOL2MAS(x, w, wm1);
    EXPECT_NEAR(w[1], 0.5, 1e-5);  // R410A is 50/50 by mass
    MAS2MOL(w, back, wm2);
    EXPECT_NEAR(back[1], x[1], 1e-14);
    EXPECT_NEAR(back[2], x[2], 1e-14);
    EXPECT_NEAR(wm1, wm2, 1e-12);
    EXPECT_NEAR(wm1, MIXMM(x), 1e-12);
}

TEST_F(Composition, QualityConversions) {
    double xl[3] = {0, 0.7, 0.3}, xv[3] = {0, 0.75, 0.25}, xlk[3], xvk[3];
    double qk = 0, wl = 0, wv = 0;
    int code = 0;
    std::string msg;
    QMASS(1.000000005, xl, xv, qk, xlk, xvk, wl, wv, code, msg);
    EXPECT_EQ(code, 0);
    EXPECT_NEAR(qk, 1.0, 1e-8);

    QMASS(1.00000002, xl, xv, qk, xlk, xvk, wl, wv, code, msg);
    EXPECT_EQ(code, -19);
    EXPECT_EQ(std::string(rtrim(msg)), "[QMASS warning -19] Input quality out of range.");
    EXPECT_DOUBLE_EQ(qk, 1.00000002);
    EXPECT_GT(wl, 0);  // phase conversions still done

    double ql = 0, xlm[3], xvm[3];
    QMASS(0.4, xl, xv, qk, xlk, xvk, wl, wv, code, msg);
    QMOLE(qk, xlk, xvk, ql, xlm, xvm, wl, wv, code, msg);
    EXPECT_NEAR(ql, 0.4, 1e-14);

    FLUIDK.wmas[1] = FLUIDK.wmas[2] = 0;  // zero molar masses: quality passes through unchanged
    QMOLE(0.3, xlk, xvk, ql, xlm, xvm, wl, wv, code, msg);
    EXPECT_EQ(code, 0);
    EXPECT_DOUBLE_EQ(ql, 0.3);
}

// Qualities between phases given in mole fractions, by hand: liquid 0.7/0.3 has M = 72.42322,
// vapour 0.8/0.2 has M = 65.62348 g/mol. Half the mass as vapour is 72.42322/138.0467 of the
// moles; a quarter of the moles as vapour is 0.25 Mv/(0.75 Ml + 0.25 Mv) of the mass. (The
// same phases read as mass fractions, as QMOLE reads them, would give 0.5165.)
TEST_F(Composition, QualityBetweenMolarPhases) {
    const double xl[3] = {0, 0.7, 0.3}, xv[3] = {0, 0.8, 0.2};
    EXPECT_NEAR(molarQuality(0.5, xl, xv), 0.5246284047354989, 1e-14);
    EXPECT_NEAR(massQuality(0.25, xl, xv), 0.23197268056765183, 1e-14);
    EXPECT_NEAR(massQuality(molarQuality(0.3, xl, xv), xl, xv), 0.3, 1e-14);
    EXPECT_EQ(molarQuality(0, xl, xv), 0);
    EXPECT_EQ(molarQuality(1, xl, xv), 1);
}

TEST_F(Composition, CmpInfoOutOfRangeAndSlotZero) {
    double v[10];
    CMPINFO(3, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
    for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(v[i], 1);
    EXPECT_DOUBLE_EQ(v[9], kRDefault);
    CMPINFO(-1, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
    EXPECT_DOUBLE_EQ(v[0], 1);
    // Slot 0 is a real, zeroed slot: readable and free of a division by zero.
    CMPINFO(0, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
    EXPECT_DOUBLE_EQ(v[0], 0);
    EXPECT_DOUBLE_EQ(v[6], 0);
}

TEST_F(Composition, SwapExchangesLoadedEntriesOnly) {
    double a[4] = {0, 1, 2, 7}, b[4] = {0, 3, 4, 8};
    SWAPX(a, b);
    EXPECT_EQ(a[1], 3);
    EXPECT_EQ(b[2], 2);
    EXPECT_EQ(a[3], 7);
}

}  // namespace
}  // namespace veltrix
