// Saturation estimates of pure fluids against the independent saturation tables, the named
// methods, and the Wilson K-value estimates.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "vxphase.h"

#include "core/errors.h"

#include "density/satguess.h"

#include "fluidprops/saturation/density/density_support.h"

namespace veltrix::testing {
namespace {

// DensityTest already brings the test base class, so the parameter comes through
// WithParamInterface; TestWithParam would add a second one.
class SatGuessRef : public DensityTest, public ::testing::WithParamInterface<FluidCase> {};

TEST_P(SatGuessRef, AncillaryEstimatesNearTheTable) {
    const FluidCase fc = GetParam();
    ASSERT_LE(loadPureFluid(fc.file), 0);
    PureX c;
    for (const SatRow& r : readSat(fc.ref)) {
        // Close to Tc the saturated densities change so steeply with temperature that a fixed 3 %
        // band is no fair measure.
        if (r.t >= FLUIDK.tcrit[1] - 0.5) continue;
        double wi[kMaxComp + 1]{};
        int code = -1;
        std::string msg;
        for (int side : {kphLiquid, kphVapour}) {
            double t = r.t, p = 0, df = 0, h = 0, s = 0, di = 0;
            SATGUESS(side, 1, 0, 0, c.x, t, p, df, h, s, di, wi, code, msg);
            EXPECT_EQ(code, 0);
            // df belongs to the side asked for and di to the other phase, so the table's dl and dv
            // change places with the side.
            const double feed = side == kphLiquid ? r.dl : r.dv, inc = side == kphLiquid ? r.dv : r.dl;
            EXPECT_NEAR(p / r.p, 1, 0.03) << fc.file << " T=" << r.t;
            EXPECT_NEAR(df / feed, 1, 0.03) << fc.file << " T=" << r.t << " side " << side;
            EXPECT_NEAR(di / inc, 1, 0.03) << fc.file << " T=" << r.t << " side " << side;
        }
        // Given pressure and given liquid density return the temperature.
        double t = 0, p = r.p, df = 0, h = 0, s = 0, di = 0;
        // The second argument names the given quantity: 1 takes t, 2 takes p and 3 takes df; the
        // others are results.
        SATGUESS(kphLiquid, 2, 0, 0, c.x, t, p, df, h, s, di, wi, code, msg);
        EXPECT_EQ(code, 0);
        EXPECT_NEAR(t / r.t, 1, 0.01) << fc.file << " P=" << r.p;
        EXPECT_NEAR(df / r.dl, 1, 0.03);
        // Both are cleared so that the estimates of the call before cannot pass for results of
        // this one.
        t = 0;
        p = 0;
        df = r.dl;
        SATGUESS(kphLiquid, 3, 0, 0, c.x, t, p, df, h, s, di, wi, code, msg);
        EXPECT_EQ(code, 0);
        EXPECT_NEAR(t / r.t, 1, 0.03) << fc.file << " Dl=" << r.dl;
        EXPECT_EQ(df, r.dl);
        // The Rackett liquid density of the density solver's fall-back.
        t = r.t;
        // A nonzero third argument picks one method in place of the default, and this one is held
        // only to 10 %. t had to be set back first, since the call above left its own estimate
        // there.
        SATGUESS(kphLiquid, 1, 11, 0, c.x, t, p, df, h, s, di, wi, code, msg);
        EXPECT_NEAR(df / r.dl, 1, 0.1) << fc.file << " T=" << r.t;
    }
}

// The file name becomes the test's suffix, which GoogleTest restricts, so entries of kFluids need
// names of plain letters and digits.
INSTANTIATE_TEST_SUITE_P(Fluids, SatGuessRef, ::testing::ValuesIn(kFluids),
                         [](const auto& info) { return std::string(info.param.file); });

class SatGuess : public DensityTest {
protected:
    void SetUp() override {
        DensityTest::SetUp();
        // A fatal failure here keeps the test body from running, so the tests can read FLUIDK
        // without checking the load again.
        ASSERT_LE(loadPureFluid("R134A"), 0);
    }
    PureX c;
    double wi[kMaxComp + 1]{};
    int code = -1;
    std::string msg;
};

TEST_F(SatGuess, DefaultsAndEarlyReturns) {
    // Below 1 K nothing is touched, not even the code.
    double t = 0.5, p = 7, df = 8, h = 9, s = 10, di = 11;
    code = 42;
    SATGUESS(kphLiquid, 1, 0, 0, c.x, t, p, df, h, s, di, wi, code, msg);
    EXPECT_EQ(code, 42);
    EXPECT_EQ(p, 7);
    EXPECT_EQ(di, 11);
    // Above Tc the critical point stands.
    t = FLUIDK.tcrit[1] + 5;
    SATGUESS(kphVapour, 1, 0, 0, c.x, t, p, df, h, s, di, wi, code, msg);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(p, FLUIDK.pcrit[1]);
    EXPECT_EQ(df, FLUIDK.dcrit[1]);
    // di still held 11 from the call before, so the 0 is written by this one.
    EXPECT_EQ(di, 0);
    EXPECT_EQ(wi[1], 1.0);
    // The temperature-from-density method needs the 0.72 Tc densities, which are not kept.
    t = 300;
    df = 12;
    SATGUESS(kphLiquid, 3, 13, 0, c.x, t, p, df, h, s, di, wi, code, msg);
    EXPECT_EQ(code, 332);
    EXPECT_NE(std::string(msg).find("[SATGUESS error 332]"), std::string::npos);
    // Without a spline fit no composition matches one.
    SATGUESS(kphLiquid, 101, 0, 0, c.x, t, p, df, h, s, di, wi, code, msg);
    // A negative code is a warning, unlike the 332 above.
    EXPECT_EQ(code, -311);
    // The depth must be back at zero after early returns and errors too; inside a nonzero depth,
    // messages are left to the caller.
    EXPECT_EQ(ERRSTATE.ierrdepth, 0);
}

TEST_F(SatGuess, WilsonPressureMethod) {
    double t = 0.8 * FLUIDK.tcrit[1], p = 0, df = 0, h = 0, s = 0, di = 0;
    SATGUESS(kphLiquid, 1, 12, 0, c.x, t, p, df, h, s, di, wi, code, msg);
    const double w = FLUIDK.accen[1];
    // The factor 0.25 is Tc/T - 1 at T = 0.8 Tc. With w = 0.3 the exponent would be -0.758 and p
    // about 0.17 Pc.
    EXPECT_NEAR(p, FLUIDK.pcrit[1] * std::pow(10.0, -(1 + w) * 2.333333 * 0.25), 1e-9);
    EXPECT_GT(df, FLUIDK.dcrit[1]);
    EXPECT_LT(di, FLUIDK.dcrit[1]);
    EXPECT_GT(di, 0);
}

TEST_F(SatGuess, KValues) {
    const double tc = FLUIDK.tcrit[1], pc = FLUIDK.pcrit[1];
    double f = 0, w[kMaxComp + 1]{};
    KVALEST(1, tc, 0, 0, c.x, f, w, code, msg);
    // At Tc the exponent is zero whatever the acentric factor, so the pressure is exactly Pc.
    EXPECT_NEAR(f, pc, 1e-9 * pc);
    // The negative modes put a value for each component in w, where mode 1 returns a single f.
    KVALEST(-3, 300, pc, 0, c.x, f, w, code, msg);
    EXPECT_NEAR(w[1], tc, 1e-9 * tc);
    // An underflowing correlation pressure counts as the critical pressure.
    KVALEST(-1, 1e-3, 0, 0, c.x, f, w, code, msg);
    EXPECT_EQ(w[1], pc);

    double x[kMaxComp + 1]{}, y[kMaxComp + 1]{};
    double t = 0, p = 2e6;
    KSATEST(3, t, p, c.x, x, y, code, msg);
    // Input the correlation cannot serve gives code 999 and a fixed stand-by value, 300 for t here
    // and 1 for p below.
    EXPECT_EQ(code, 999);
    EXPECT_EQ(t, 300);
    t = 3000;
    KSATEST(1, t, p, c.x, x, y, code, msg);
    EXPECT_EQ(code, 999);
    EXPECT_EQ(p, 1);
    // Bubble temperature at a pressure: the correlation's own inverse.
    t = 0;
    p = 500;
    KSATEST(3, t, p, c.x, x, y, code, msg);
    EXPECT_EQ(code, 0);
    // Feeding the temperature back through the forward correlation must return the 500 it was
    // found from.
    KVALEST(1, t, 0, 0, c.x, f, w, code, msg);
    EXPECT_NEAR(f, 500, 1e-5);
}

}  // namespace
}  // namespace veltrix::testing
