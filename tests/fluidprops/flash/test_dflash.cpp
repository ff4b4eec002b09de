// Flashes at given density and energy, enthalpy or entropy: round trips, two-phase states at
// a density between the saturated ones, and the zero-density ends.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "flash/dflash.h"
#include "flash/mix2ph.h"

#include "fluidprops/flash/flash2_support.h"

namespace veltrix::testing {
namespace {

// Runs the density flash picked by letter and gathers its outputs in one Flash. Any letter but H
// or S goes to the energy flash. The input b is not copied into the result, so for 'H' the field
// f.h keeps its default, and likewise f.s for 'S' and f.e for energy.
Flash dflash(char letter, double d, double b) {
    static const PureX c;
    Flash f;
    f.d = d;
    switch (letter) {
    case 'H': DHFLSH(d, b, c.x, f.t, f.p, f.dl, f.dv, f.x, f.y, f.q, f.e, f.s, f.cv, f.cp, f.w, f.code, f.msg); break;
    case 'S': DSFLSH(d, b, c.x, f.t, f.p, f.dl, f.dv, f.x, f.y, f.q, f.e, f.h, f.cv, f.cp, f.w, f.code, f.msg); break;
    default: DEFLSH(d, b, c.x, f.t, f.p, f.dl, f.dv, f.x, f.y, f.q, f.h, f.s, f.cv, f.cp, f.w, f.code, f.msg); break;
    }
    return f;
}

class DensityFlash : public BundledFlashTest {};

TEST_P(DensityFlash, RecoversSinglePhaseStates) {
    for (const State& st : singlePhaseGrid()) {
        if (st.d < 1e-3) continue;  // treated as the zero-density gas (below)
        for (char letter : {'H', 'S', 'E'}) {
            SCOPED_TRACE(std::string(st.kind) + " T = " + std::to_string(st.t) + " D = " + std::to_string(st.d) + " D" +
                         letter);
            const double b = letter == 'H' ? st.h : letter == 'S' ? st.s : st.e;
            const Flash f = dflash(letter, st.d, b);
            // A failure here leaves the whole test body, so the remaining letters and grid states
            // go unchecked for that fluid.
            ASSERT_EQ(f.code, 0) << f.text();
            EXPECT_NEAR(f.t, st.t, 1e-6);
            EXPECT_LT(relErr(f.p, st.p), 1e-7);
            // Only the phase flags pass: a quality of 0.5, or a computed one such as 1.2, fails.
            EXPECT_TRUE(f.q >= 998 || f.q == -998) << f.q;
        }
    }
}

TEST_P(DensityFlash, FindsTwoPhaseStatesBetweenTheSaturatedDensities) {
    for (double f : {0.2, 0.6, 0.95}) {
        const SatPair sp = saturatedAt(ttp() + f * (tc() - ttp()));
        for (double q : {0.1, 0.5, 0.9}) {
            SCOPED_TRACE("Tsat = " + std::to_string(sp.t) + ", q = " + std::to_string(q));
            // Molar volumes add by quality, densities do not: with dl = 20, dv = 1 and q = 0.5 the
            // bulk density is 1 / (0.025 + 0.5) = 1.905, not 10.5.
            const double dbulk = 1 / ((1 - q) / sp.dl + q / sp.dv);
            for (char letter : {'H', 'S', 'E'}) {
                // Weighted with the same q as the volume, so that dbulk and b describe one state
                // and the flash can recover both sp.t and q.
                const double b = letter == 'H'   ? (1 - q) * sp.hl + q * sp.hv
                                 : letter == 'S' ? (1 - q) * sp.sl + q * sp.sv
                                                 : (1 - q) * sp.el + q * sp.ev;
                const Flash r = dflash(letter, dbulk, b);
                ASSERT_EQ(r.code, 0) << r.text();
                EXPECT_NEAR(r.t, sp.t, 1e-6);
                EXPECT_NEAR(r.q, q, 1e-7);
                EXPECT_LT(relErr(r.p, sp.p), 1e-7);
                EXPECT_LT(relErr(r.dl, sp.dl), 1e-7);
                EXPECT_LT(relErr(r.dv, sp.dv), 1e-7);
                // Inside the dome cp is a marker rather than a computed number, hence the exact
                // comparison.
                EXPECT_EQ(r.cp, kTwoPhaseCap);
            }
        }
    }
}

// The file name becomes the test suffix, so it must be unique and hold only characters GoogleTest
// accepts in names.
INSTANTIATE_TEST_SUITE_P(Bundled, DensityFlash, ::testing::ValuesIn(kBundled),
                         [](const auto& info) { return std::string(info.param.file); });

class DensityFlashEdges : public PairFlashTest {
protected:
    void SetUp() override {
        PairFlashTest::SetUp();
        load("R134A");
    }
};

// At zero density an enthalpy fixes the temperature of the ideal gas; an entropy fixes
// nothing, and a negative density is refused.
TEST_F(DensityFlashEdges, ZeroAndNegativeDensities) {
    double h0 = 0;
    // The enthalpy is taken at 320 K and zero density, so the flash has to invert it back to 320
    // K.
    HOFTD(320, 0, z(), h0);
    const Flash gas = dflash('H', 0, h0);
    ASSERT_EQ(gas.code, 0) << gas.text();
    EXPECT_NEAR(gas.t, 320, 1e-6);
    EXPECT_EQ(gas.p, 0);
    EXPECT_EQ(gas.q, 998);
    const Flash s0 = dflash('S', 0, 100);
    EXPECT_EQ(s0.code, 207);
    EXPECT_EQ(s0.text().rfind("[DSFLSH error 207] Density or pressure equal to or less than zero", 0), 0u) << s0.text();
    // h0 has just given a valid state at zero density, so the sign of the density alone causes
    // this refusal.
    EXPECT_EQ(dflash('H', -1, h0).code, 207);
}

}  // namespace
}  // namespace veltrix::testing
