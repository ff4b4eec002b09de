// Flashes at given temperature and energy, enthalpy or entropy: round trips, the lever rule
// inside the dome, the liquid minimum and the choice between two roots of an isotherm.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "flash/mix2ph.h"
#include "flash/tflash.h"

#include "fluidprops/flash/flash2_support.h"

namespace veltrix::testing {
namespace {

Flash tflash(char letter, double t, double b, int kph = 1) {
    static const PureX c;
    Flash f;
    f.t = t;
    switch (letter) {
    case 'H':
        THFLSH(t, b, c.x, kph, f.p, f.d, f.dl, f.dv, f.x, f.y, f.q, f.e, f.s, f.cv, f.cp, f.w, f.code, f.msg);
        break;
    case 'S':
        TSFLSH(t, b, c.x, kph, f.p, f.d, f.dl, f.dv, f.x, f.y, f.q, f.e, f.h, f.cv, f.cp, f.w, f.code, f.msg);
        break;
    default:
        TEFLSH(t, b, c.x, kph, f.p, f.d, f.dl, f.dv, f.x, f.y, f.q, f.h, f.s, f.cv, f.cp, f.w, f.code, f.msg);
        break;
    }
    return f;
}

class TemperatureFlash : public BundledFlashTest {};

// Below Tc a compressed liquid whose energy or enthalpy lies above that of the saturated
// liquid shares it with a two-phase state of the same isotherm: kph 2 asks for the denser
// root and gets warning -238. Other states come with kph 1; a warning there can only be -239
// (the lower-density root of two, or a liquid).
TEST_P(TemperatureFlash, RecoversSinglePhaseStates) {
    for (const State& st : singlePhaseGrid()) {
        const bool liquidBelowTc = st.t < tc() && st.d > dc();
        const SatPair sp = liquidBelowTc ? saturatedAt(st.t) : SatPair{};
        for (char letter : {'H', 'S', 'E'}) {
            SCOPED_TRACE(std::string(st.kind) + " T = " + std::to_string(st.t) + " P = " + std::to_string(st.p) + " T" +
                         letter);
            const double b = letter == 'H' ? st.h : letter == 'S' ? st.s : st.e;
            const bool twoRoots = liquidBelowTc && ((letter == 'H' && st.h > sp.hl) || (letter == 'E' && st.e > sp.el));
            const Flash f = tflash(letter, st.t, b, twoRoots ? kphVapour : kphLiquid);
            ASSERT_LE(f.code, 0) << f.text();
            if (twoRoots) {
                EXPECT_EQ(f.code, -238) << f.text();
            } else if (f.code < 0) {
                EXPECT_EQ(f.code, -239) << f.text();
            }
            if (letter != 'S' && st.d < 1e-3 * dc()) {
                // A dilute gas: energy and enthalpy hardly depend on density.
                double pp = 0, e = 0, h = 0, s = 0, g = 0;
                PEHSG(st.t, f.d, z(), pp, e, h, s, g);
                EXPECT_NEAR(letter == 'H' ? h : e, b, 1e-9 * std::fabs(b));
            } else {
                EXPECT_LT(relErr(f.d, st.d), 1e-9);
                EXPECT_LT(relErr(f.p, st.p), 1e-8);
            }
            if (st.t < tc() && st.p < pc()) {
                EXPECT_TRUE(st.d > dc() ? f.q < 0 : f.q > 1) << f.q;
            }
        }
    }
}

TEST_P(TemperatureFlash, UsesTheLeverRuleInsideTheDome) {
    for (double f : {0.2, 0.6, 0.95}) {
        const SatPair sp = saturatedAt(ttp() + f * (tc() - ttp()));
        for (double q : {0.1, 0.5, 0.9}) {
            SCOPED_TRACE("Tsat = " + std::to_string(sp.t) + ", q = " + std::to_string(q));
            const double dbulk = 1 / ((1 - q) / sp.dl + q / sp.dv);
            for (char letter : {'H', 'S', 'E'}) {
                const double b = letter == 'H'   ? (1 - q) * sp.hl + q * sp.hv
                                 : letter == 'S' ? (1 - q) * sp.sl + q * sp.sv
                                                 : (1 - q) * sp.el + q * sp.ev;
                const Flash r = tflash(letter, sp.t, b);
                ASSERT_LT(r.code, 100) << r.text();
                EXPECT_NEAR(r.q, q, 1e-9);
                EXPECT_LT(relErr(r.p, sp.p), 1e-9);
                EXPECT_LT(relErr(r.d, dbulk), 1e-9);
                EXPECT_EQ(r.cv, kTwoPhaseCap);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Bundled, TemperatureFlash, ::testing::ValuesIn(kBundled),
                         [](const auto& info) { return std::string(info.param.file); });

class TemperatureFlashEdges : public PairFlashTest {
protected:
    void SetUp() override {
        PairFlashTest::SetUp();
        load("R134A");
    }
};

TEST_F(TemperatureFlashEdges, EnthalpyBelowTheLiquidMinimumGivesError238) {
    const SatPair sp = saturatedAt(250);
    const Flash f = tflash('H', 250, sp.hl - 500);
    EXPECT_EQ(f.code, 238);
    EXPECT_EQ(f.d, 0);
    EXPECT_EQ(f.text().rfind("[THFLSH error 238] No root exists in the liquid phase", 0), 0u) << f.text();
}

// Above Tc the enthalpy of an isotherm falls with density to a minimum and rises again in
// the dense fluid: a value between the minimum and the lower of the two ends is reached twice.
TEST_F(TemperatureFlashEdges, TwoRootsOfAnIsothermAreChosenByKph) {
    const double t = 1.05 * tc();
    const State dense = stateAt(t, 60000, 1, "");
    double dmin = 0, hmin = 1e300;
    for (double d = 0.05; d < dense.d; d += 0.05) {
        double h = 0;
        HOFTD(t, d, z(), h);
        if (h < hmin) {
            hmin = h;
            dmin = d;
        }
    }
    ASSERT_GT(dmin, dc());
    ASSERT_LT(hmin, dense.h);
    const double target = hmin + 0.3 * (dense.h - hmin);
    const Flash high = tflash('H', t, target, kphVapour);
    const Flash low = tflash('H', t, target, kphLiquid);
    EXPECT_EQ(high.code, -238) << high.text();
    EXPECT_EQ(low.code, -239) << low.text();
    EXPECT_GT(high.d, dmin);
    EXPECT_LT(low.d, dmin);
    for (const Flash* r : {&high, &low}) {
        double h = 0;
        HOFTD(t, r->d, z(), h);
        EXPECT_NEAR(h, target, 1e-6 * std::fabs(target));
    }
}

}  // namespace
}  // namespace veltrix::testing
