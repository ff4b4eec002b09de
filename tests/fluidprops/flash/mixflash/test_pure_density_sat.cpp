// Saturation at given density and the two-phase flashes with a density input, for a pure
// fluid: checked against the saturated states at given temperature.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "saturation/satd.h"
#include "saturation/satgv.h"

#include "flash/dflash.h"
#include "flash/fl2any.h"
#include "flash/fl2td.h"
#include "flash/flshtpd.h"

#include "fluidprops/flash/flash2_support.h"

namespace veltrix::testing {
namespace {

class PureDensitySat : public PairFlashTest {
protected:
    void SetUp() override {
        PairFlashTest::SetUp();
        resetTdfl2();
        resetFl2dens();
        resetSatgv();
        load("R134A");
    }
    void TearDown() override {
        resetTdfl2();
        resetFl2dens();
        resetSatgv();
        PairFlashTest::TearDown();
    }
    struct Sat {
        int kr = 0, code = -1;
        double t = 0, p = 0, dl = 0, dv = 0;
        double x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
        std::string msg;
    };
    Sat satd(double d, int kph = 0) {
        Sat s;
        SATD(d, z(), kph, s.kr, s.t, s.p, s.dl, s.dv, s.x, s.y, s.code, s.msg);
        return s;
    }
};

// Fractions of the way from the triple point to the critical point, the last ones close to
// the critical point where the two densities approach each other.
TEST_F(PureDensitySat, FindsTheSaturationTemperatureOfEitherDensity) {
    for (double f : {0.05, 0.4, 0.8, 0.97, 0.995}) {
        const SatPair sp = saturatedAt(ttp() + f * (tc() - ttp()));
        SCOPED_TRACE("Tsat = " + std::to_string(sp.t));
        const Sat liq = satd(sp.dl);
        ASSERT_EQ(liq.code, 0) << liq.msg;
        EXPECT_EQ(liq.kr, 1);
        EXPECT_NEAR(liq.t, sp.t, 1e-6);
        EXPECT_LT(relErr(liq.p, sp.p), 1e-7);
        EXPECT_LT(relErr(liq.dl, sp.dl), 1e-7);
        EXPECT_LT(relErr(liq.dv, sp.dv), 1e-6);
        EXPECT_EQ(liq.x[1], 1.0);
        const Sat vap = satd(sp.dv);
        ASSERT_EQ(vap.code, 0) << vap.msg;
        EXPECT_EQ(vap.kr, 2);
        EXPECT_NEAR(vap.t, sp.t, 1e-6);
        EXPECT_LT(relErr(vap.p, sp.p), 1e-7);
        EXPECT_LT(relErr(vap.dl, sp.dl), 1e-6);
        EXPECT_LT(relErr(vap.dv, sp.dv), 1e-7);
    }
}

// Liquid densities whose first temperature estimate lies in the compressed liquid, where the
// vapour root at the same pressure does not exist: every result is the saturated liquid.
TEST_F(PureDensitySat, LiquidDensitiesWithoutAVapourRootAtTheEstimate) {
    for (double d = 9.50; d <= 9.55; d += 0.0025) {
        SCOPED_TRACE(d);
        const Sat liq = satd(d);
        ASSERT_EQ(liq.code, 0) << liq.msg;
        const SatPair sp = saturatedAt(liq.t);
        EXPECT_LT(relErr(sp.dl, d), 1e-7);
        EXPECT_LT(relErr(liq.p, sp.p), 1e-7);
        EXPECT_LT(relErr(liq.dv, sp.dv), 1e-6);
    }
}

TEST_F(PureDensitySat, BoundingDensityAndZeroDensity) {
    // Within 0.001 mol/L of the critical density: the critical point, no iteration.
    const Sat c = satd(dc() + 0.0005);
    EXPECT_EQ(c.code, 0);
    EXPECT_EQ(c.t, tc());
    EXPECT_EQ(c.p, pc());
    EXPECT_EQ(c.dl, dc());
    EXPECT_EQ(c.dv, dc());
    // D = 0: the message names the triple-point vapour density; the critical point returned.
    const Sat zero = satd(0);
    EXPECT_EQ(zero.code, 2);
    EXPECT_NE(zero.msg.find("[SATD error 2] Density below triple-point vapor density"), std::string::npos) << zero.msg;
    EXPECT_EQ(zero.t, tc());
    EXPECT_EQ(ERRSTATE.ierrdepth, 0);
}

// R134A's file has neither a melting nor a sublimation line: beyond the triple-point
// densities the triple point (liquid side) or the critical point (vapour side) is returned.
TEST_F(PureDensitySat, BeyondTheTriplePointDensitiesWithoutSolidLines) {
    const Sat above = satd(FLUIDK.dtpn[1] + 0.2);
    EXPECT_EQ(above.code, 2);
    EXPECT_EQ(above.kr, 3);
    EXPECT_NE(above.msg.find("[SATD error 2] Density above triple-point liquid density"), std::string::npos)
        << above.msg;
    EXPECT_EQ(above.t, ttp());
    EXPECT_EQ(above.dl, FLUIDK.dtpn[1]);
    const double dtpv = FLUIDK.dtpv[1];
    ASSERT_GT(dtpv, 0);
    const Sat below = satd(0.5 * dtpv);
    EXPECT_EQ(below.code, 2);
    EXPECT_EQ(below.kr, 4);
    EXPECT_EQ(below.t, tc());
}

TEST_F(PureDensitySat, TemperatureDensitySplitMatchesTheSaturatedStates) {
    for (double f : {0.2, 0.7, 0.95}) {
        const SatPair sp = saturatedAt(ttp() + f * (tc() - ttp()));
        for (double q : {0.05, 0.5, 0.9}) {
            SCOPED_TRACE("Tsat = " + std::to_string(sp.t) + ", q = " + std::to_string(q));
            const double d = 1 / ((1 - q) / sp.dl + q / sp.dv);
            Flash r;
            TDFL2(sp.t, d, z(), r.p, r.dl, r.dv, r.x, r.y, r.q, r.code, r.msg);
            ASSERT_EQ(r.code, 0) << r.text();
            EXPECT_LT(relErr(r.p, sp.p), 1e-9);
            EXPECT_NEAR(r.q, q, 1e-9);
            EXPECT_LT(relErr(r.dl, sp.dl), 1e-9);
            EXPECT_LT(relErr(r.dv, sp.dv), 1e-9);
            // A restart from the stored result gives the same state.
            Flash again;
            TDFL2(-sp.t, d, z(), again.p, again.dl, again.dv, again.x, again.y, again.q, again.code, again.msg);
            ASSERT_EQ(again.code, 0) << again.text();
            EXPECT_NEAR(again.q, r.q, 1e-12);
            EXPECT_EQ(again.p, r.p);
            // The full flash at T and D reaches the same state.
            Flash full;
            TDFLSH(sp.t, d, z(), full.p, full.dl, full.dv, full.x, full.y, full.q, full.e, full.h, full.s, full.cv,
                   full.cp, full.w, full.code, full.msg);
            ASSERT_EQ(full.code, 0) << full.text();
            EXPECT_NEAR(full.q, q, 1e-9);
            EXPECT_LT(relErr(full.p, sp.p), 1e-9);
        }
    }
}

TEST_F(PureDensitySat, TemperatureDensitySplitRejectsBadInput) {
    Flash r;
    TDFL2(250, 0, z(), r.p, r.dl, r.dv, r.x, r.y, r.q, r.code, r.msg);
    EXPECT_EQ(r.code, 143);
    EXPECT_EQ(r.text(), "[TDFL2 error 143] Input value equal to or less than zero.");
}

// Density with pressure or quality: the temperature at which the split gives the input.
TEST_F(PureDensitySat, DensityPressureAndDensityQualityFlashes) {
    for (double f : {0.3, 0.85}) {
        const SatPair sp = saturatedAt(ttp() + f * (tc() - ttp()));
        for (double q : {0.2, 0.7}) {
            SCOPED_TRACE("Tsat = " + std::to_string(sp.t) + ", q = " + std::to_string(q));
            const double d = 1 / ((1 - q) / sp.dl + q / sp.dv);
            Flash r;
            DQFL2(d, q, z(), 1, r.t, r.p, r.dl, r.dv, r.x, r.y, r.code, r.msg);
            ASSERT_EQ(r.code, 0) << r.text();
            EXPECT_NEAR(r.t, sp.t, 1e-6);
            EXPECT_LT(relErr(r.p, sp.p), 1e-7);
            Flash pd;
            double tb = 0, td = 0, dlb = 0, dvd = 0, yb[kMaxComp + 1] = {}, xd[kMaxComp + 1] = {};
            PDFL2(sp.p, d, z(), 0, tb, td, dlb, dvd, yb, xd, pd.t, pd.dl, pd.dv, pd.x, pd.y, pd.q, pd.code, pd.msg);
            ASSERT_EQ(pd.code, 0) << pd.text();
            // The pressure residual is converged to 5e-6 only.
            EXPECT_NEAR(pd.t, sp.t, 5e-4);
            EXPECT_NEAR(pd.q, q, 1e-4);
        }
    }
}

TEST_F(PureDensitySat, DensityPressureAboveTheSaturationPressureIsNotTwoPhase) {
    const SatPair sp = saturatedAt(ttp() + 0.5 * (tc() - ttp()));
    Flash pd;
    double tb = 0, td = 0, dlb = 0, dvd = 0, yb[kMaxComp + 1] = {}, xd[kMaxComp + 1] = {};
    PDFL2(2 * sp.p, sp.dl, z(), 0, tb, td, dlb, dvd, yb, xd, pd.t, pd.dl, pd.dv, pd.x, pd.y, pd.q, pd.code, pd.msg);
    EXPECT_EQ(pd.code, 999);
    EXPECT_NEAR(tb, sp.t, 1e-6);
    EXPECT_EQ(ERRSTATE.ierrdepth, 0);
}

// The general solver hands a single component to the saturation routines.
TEST_F(PureDensitySat, GeneralSolverDelegatesForOneComponent) {
    const SatPair sp = saturatedAt(260);
    double t = 260, p = 0, dl = 0, dv = 0, x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
    int code = -1;
    std::string msg;
    SATGV(t, p, z(), 0, 0, 1, 1, 0, dl, dv, x, y, code, msg);
    ASSERT_EQ(code, 0) << msg;
    EXPECT_LT(relErr(p, sp.p), 1e-9);
    // vf = 0: the two densities come back exchanged.
    EXPECT_LT(relErr(dl, sp.dv), 1e-9);
    EXPECT_LT(relErr(dv, sp.dl), 1e-9);
    SATGV(t, p, z(), 1, sp.dv, 1, 6, 0, dl, dv, x, y, code, msg);
    ASSERT_EQ(code, 0) << msg;
    EXPECT_NEAR(t, 260, 1e-6);
    EXPECT_LT(relErr(dl, sp.dl), 1e-6);
    SATGV(t, p, z(), 1, 100, 1, 5, 0, dl, dv, x, y, code, msg);
    EXPECT_EQ(code, 175);
    EXPECT_EQ(std::string(rtrim(msg)), "[SATGV error 175] Method not yet implemented for entropy");
}

}  // namespace
}  // namespace veltrix::testing
