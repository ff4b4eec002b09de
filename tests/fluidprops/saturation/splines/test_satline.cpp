// Saturation-line properties of a component and of a blend.
#include <cmath>
#include <string>

#include "veltrix.h"

#include "core/libstate.h"

#include "eos/pressure.h"

#include "fluidprops/saturation/splines/spline_support.h"

namespace veltrix {
namespace {

using testing::SplineTest;

// Checks saturation-line routines against values rebuilt from more basic calls. SetUp loads a
// two-component blend before each test: R32 is component 1, R125 component 2, and z_ holds the
// mole fractions counted from index 1. Tests of one component pass its number or a composition of
// 1 in slot 1, while the enthalpy test passes the whole blend. The routines under test report
// through code_ and msg_.
class SatlineTest : public SplineTest {
protected:
    void SetUp() override {
        SplineTest::SetUp();
        load({"R32", "R125"}, {0.697615, 0.302385});
    }
    int code_ = 0;
    std::string msg_;
};

// R32's line ends at its file's Tc (its equation's phases still apart there): past it, no state.
TEST_F(SatlineTest, CsatkPastTheLineEndFails) {
    // The outputs start at 1, so the zeros expected below can only come from the failing call
    // writing them.
    double p = 1, d = 1, csat = 1;
    CSATK(1, FLUIDK.tcrit[1] + 1e-6, kphLiquid, p, d, csat, code_, msg_);
    EXPECT_EQ(code_, 151);
    EXPECT_EQ(p, 0);
    EXPECT_EQ(d, 0);
    EXPECT_EQ(csat, 0);
    EXPECT_NE(msg_.find("CSATK error 151"), std::string::npos) << msg_;
    // Reuses code_ while it still holds 151, so the 0 expected next also shows that a successful
    // call resets it.
    CSATK(1, 250, kphVapour, p, d, csat, code_, msg_);
    EXPECT_EQ(code_, 0) << msg_;
    EXPECT_LT(d, 1);  // the vapour side
}

TEST_F(SatlineTest, DptsatkMatchesTheSlopeOfTheVapourPressure) {
    for (double t : {220.0, 280.0, 330.0}) {
        double p = 0, d = 0, csat = 0, dpdt = 0;
        DPTSATK(1, t, kphLiquid, p, d, csat, dpdt, code_, msg_);
        ASSERT_EQ(code_, 0) << msg_;
        const std::array<double, kMaxComp + 1> x{0, 1, 0};
        double pp = 0, pm = 0, dl = 0, dv = 0, xx[kMaxComp + 1], yy[kMaxComp + 1];
        int e = 0;
        std::string m;
        SATT(t + 0.01, x.data(), kphLiquid, pp, dl, dv, xx, yy, e, m);
        SATT(t - 0.01, x.data(), kphLiquid, pm, dl, dv, xx, yy, e, m);
        // The central difference spans 0.02 in temperature, from t - 0.01 to t + 0.01, so its
        // first-order errors cancel and a relative tolerance of 1e-5 is enough.
        EXPECT_NEAR(dpdt, (pp - pm) / 0.02, 1e-5 * dpdt) << t;
    }
}

TEST_F(SatlineTest, Cv2pkAtTheLiquidDensityKeepsTwoTerms) {
    double d = 0, cv2p = 0, csat = 0;
    CV2PK(1, 260, d, cv2p, csat, code_, msg_);
    ASSERT_EQ(code_, 0) << msg_;
    EXPECT_GT(d, 20);  // the saturated-liquid density came back
    // Halving the density leaves the temperature at 260, and csat must then match exactly because
    // it belongs to the saturation line, not to the overall density.
    double d2 = 0.5 * d, cv2 = 0, cs2 = 0;
    CV2PK(1, 260, d2, cv2, cs2, code_, msg_);
    EXPECT_EQ(cs2, csat);
    EXPECT_GT(cv2, cv2p);  // the third term adds for a lower overall density
    double cv = 0, cp = 0;
    const std::array<double, kMaxComp + 1> x{0, 1, 0};
    HCAPTD(260, d, x.data(), cv, cp);
    EXPECT_GT(cv2p, cv);
}

TEST_F(SatlineTest, HvapztnAtGivenTemperatureAndPressure) {
    double hvap = 0, hzero = 0;
    double xx[kMaxComp + 1], yy[kMaxComp + 1], pb = 0, pd = 0, dlb = 0, dvb = 0, dld = 0, dvd = 0;
    int e = 0;
    std::string m;
    // A blend has different bubble and dew pressures at one temperature. Only dlb and dvd belong
    // to phases of composition z_; dvb and dld are for the coexisting phases, so they stay out of
    // the enthalpies.
    SATT(270, z_.data(), kphLiquid, pb, dlb, dvb, xx, yy, e, m);
    SATT(270, z_.data(), kphVapour, pd, dld, dvd, xx, yy, e, m);
    HVAPZTN(270, 0, z_.data(), 1, hvap, hzero, code_, msg_);
    EXPECT_EQ(code_, 0) << msg_;
    double hl = 0, hv = 0, h0 = 0;
    HOFTD(270, dlb, z_.data(), hl);
    HOFTD(270, dvd, z_.data(), hv);
    // Zero density gives the ideal-gas enthalpy, the upper level from which hzero is measured.
    HOFTD(270, 0, z_.data(), h0);
    EXPECT_NEAR(hvap, hv - hl, 1e-6 * hvap);
    EXPECT_NEAR(hzero, h0 - hl, 1e-6 * hzero);

    // At given pressure: the liquid at the bubble and the vapour at the dew temperature,
    // whatever temperature the caller passes.
    double tb = 0, td = 0;
    SATP(1000, z_.data(), kphLiquid, tb, dlb, dvb, xx, yy, e, m);
    SATP(1000, z_.data(), kphVapour, td, dld, dvd, xx, yy, e, m);
    HVAPZTN(200, 1000, z_.data(), 2, hvap, hzero, code_, msg_);
    EXPECT_EQ(code_, 0) << msg_;
    HOFTD(tb, dlb, z_.data(), hl);
    HOFTD(td, dvd, z_.data(), hv);
    // The ideal-gas enthalpy is taken at the bubble temperature, the same as the liquid's, not at
    // the dew temperature.
    HOFTD(tb, 0, z_.data(), h0);
    EXPECT_NEAR(hvap, hv - hl, 1e-6 * hvap);
    EXPECT_NEAR(hzero, h0 - hl, 1e-6 * hzero);

    // 500 is far above the critical temperatures of both components, so no saturation state
    // exists; hvap still holds the previous result and must be cleared.
    HVAPZTN(500, 0, z_.data(), 1, hvap, hzero, code_, msg_);
    EXPECT_EQ(code_, 151);
    EXPECT_EQ(hvap, 0);
}

TEST_F(SatlineTest, EquationCriticalPointOfAComponent) {
    const std::array<double, kMaxComp + 1> x{0, 1, 0};
    double d = 0, p = 0, t = 0;
    CRTEOS(x.data(), d, p, t, code_, msg_);
    EXPECT_EQ(code_, 0);
    EXPECT_NEAR(t, FLUIDK.tcrit[1], 0.05);
    EXPECT_NEAR(d, FLUIDK.dcrit[1], 0.05 * FLUIDK.dcrit[1]);
    EXPECT_NEAR(p, FLUIDK.pcrit[1], 0.01 * FLUIDK.pcrit[1]);
    double dd = 0.8 * FLUIDK.dcrit[1];
    const double di = DINFLEX(x.data(), FLUIDK.tcrit[1], dd);
    double d2 = 1;
    D2PDRHO2(FLUIDK.tcrit[1], di, x.data(), d2);
    // At the inflection density the isotherm's curvature changes sign, so the second derivative
    // vanishes; d2 starts at 1 so that an unwritten output would fail.
    EXPECT_LT(std::fabs(d2), 1e-6);
}

}  // namespace
}  // namespace veltrix
