// Saturated states at given enthalpy or energy, and the flash at given enthalpy and entropy.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "flash/abfl1.h"
#include "flash/hsflash.h"
#include "flash/sath.h"

#include "fluidprops/flash/flash2_support.h"

namespace veltrix::testing {
namespace {

struct Roots {
    int n = 0, k1 = 0, k2 = 0, code = -1;
    double t1 = 0, p1 = 0, d1 = 0, t2 = 0, p2 = 0, d2 = 0;
    std::string msg;
    std::string text() const { return std::string(rtrim(msg)); }
};

class EnthalpySaturation : public PairFlashTest {
protected:
    void SetUp() override {
        PairFlashTest::SetUp();
        load("R134A");
    }
    Roots sath(double h, int kph = 1, bool energy = false) {
        Roots r;
        (energy ? SATE : SATH)(h, z(), kph, r.n, r.k1, r.t1, r.p1, r.d1, r.k2, r.t2, r.p2, r.d2, r.code, r.msg);
        return r;
    }
};

// A saturated-vapour enthalpy of the falling branch is also met on the rising branch (here
// in the liquid): two roots, that branch first; the maximum is kept for the next call.
TEST_F(EnthalpySaturation, FindsTheRootsOnBothBranches) {
    const SatPair v = saturatedAt(260);
    const Roots r = sath(v.hv);
    ASSERT_EQ(r.code, 0) << r.text();
    ASSERT_EQ(r.n, 2);
    EXPECT_EQ(r.k2, 2);
    EXPECT_NEAR(r.t2, 260, 1e-5);
    EXPECT_LT(relErr(r.d2, v.dv), 1e-6);
    EXPECT_LT(relErr(r.p2, v.p), 1e-6);
    const SatPair l = saturatedAt(r.t1);
    EXPECT_EQ(r.k1, r.d1 >= dc() ? 1 : 2);
    EXPECT_TRUE(relErr(r.d1, l.dl) < 1e-6 || relErr(r.d1, l.dv) < 1e-6) << r.d1;
    double h1 = 0;
    HOFTD(r.t1, r.d1, z(), h1);
    EXPECT_NEAR(h1, v.hv, 1e-3);  // the search relaxes its 1e-6 J/mol to 1e-3 in late passes
    EXPECT_GT(SATHMAX.vmax[0], v.hv);
    // A liquid enthalpy below the vapour end of the triple point has one root.
    const SatPair l2 = saturatedAt(240);
    const Roots one = sath(l2.hl);
    ASSERT_EQ(one.code, 0) << one.text();
    ASSERT_EQ(one.n, 1);
    EXPECT_EQ(one.k1, 1);
    EXPECT_NEAR(one.t1, 240, 1e-5);
}

TEST_F(EnthalpySaturation, ValuesOutsideTheLineAreReported) {
    const Roots first = sath(30000);
    ASSERT_EQ(first.code, 0);
    const double hmax = SATHMAX.vmax[0];
    const Roots above = sath(hmax + 100);
    EXPECT_EQ(above.code, 55);
    EXPECT_EQ(above.n, 0);
    EXPECT_EQ(above.text().rfind("[SATH error 55] Enthalpy greater than maximum value: h = ", 0), 0u) << above.text();
    double hl0 = 0;
    HOFTD(FLUIDK.tmeos[1], FLUIDK.dtpn[1], z(), hl0);
    const Roots below = sath(hl0 - 100);
    EXPECT_EQ(below.code, 54);
    EXPECT_EQ(below.text().rfind("[SATH error 54] Enthalpy below triple-point value: h = ", 0), 0u) << below.text();
    double el0 = 0;
    EOFTD(FLUIDK.tmeos[1], FLUIDK.dtpn[1], z(), el0);
    const Roots ebelow = sath(el0 - 100, kphLiquid, true);
    EXPECT_EQ(ebelow.code, 54);
    EXPECT_EQ(ebelow.text().rfind("[SATE error 54] Enthalpy below triple-point value: e = ", 0), 0u) << ebelow.text();
    EXPECT_FALSE(energyInput());
}

class EnthalpyEntropyFlash : public PairFlashTest {
protected:
    void SetUp() override {
        PairFlashTest::SetUp();
        load("R134A");
    }
    Flash hs(double h, double s, bool publicEntry = false) {
        Flash f;
        (publicEntry ? HSFLSH : HSFLSHX)(h, s, z(), f.t, f.p, f.d, f.dl, f.dv, f.x, f.y, f.q, f.e, f.cv, f.cp, f.w,
                                         f.code, f.msg);
        return f;
    }
};

TEST_F(EnthalpyEntropyFlash, SolvesSingleAndTwoPhaseInputs) {
    for (const State& st :
         {stateAt(330, 400, 2, "vapour"), stateAt(250, 2000, 1, "liquid"), stateAt(400, 6000, 2, "supercritical")}) {
        SCOPED_TRACE(st.kind);
        const Flash f = hs(st.h, st.s);
        ASSERT_EQ(f.code, 0) << f.text();
        EXPECT_NEAR(f.t, st.t, 1e-6);
        EXPECT_LT(relErr(f.p, st.p), 1e-7);
        EXPECT_LT(relErr(f.d, st.d), 1e-7);
    }
    const SatPair sp = saturatedAt(280);
    const double q = 0.4;
    const Flash f = hs((1 - q) * sp.hl + q * sp.hv, (1 - q) * sp.sl + q * sp.sv);
    ASSERT_EQ(f.code, 0) << f.text();
    EXPECT_NEAR(f.t, 280, 1e-6);
    EXPECT_LT(relErr(f.p, sp.p), 1e-7);
    EXPECT_NEAR(f.q, q, 1e-7);
}

// The public entry flashes enthalpy and entropy, single- and two-phase: each state comes back
// with its own T, P and quality, e its internal energy, and the energy-input switch as it was.
TEST_F(EnthalpyEntropyFlash, PublicEntryFlashesEnthalpyAndEntropy) {
    for (const State& st : {stateAt(330, 400, 2, "vapour"), stateAt(250, 2000, 1, "liquid")}) {
        SCOPED_TRACE(st.kind);
        const Flash f = hs(st.h, st.s, true);
        ASSERT_EQ(f.code, 0) << f.text();
        EXPECT_NEAR(f.t, st.t, 1e-6);
        EXPECT_LT(relErr(f.p, st.p), 1e-7);
        EXPECT_GE(std::fabs(f.q), 100);
        EXPECT_NEAR(f.e, st.e, 1e-5);
    }
    const SatPair sp = saturatedAt(280);
    for (double q : {0.1, 0.5, 0.9}) {
        SCOPED_TRACE(q);
        const Flash two = hs((1 - q) * sp.hl + q * sp.hv, (1 - q) * sp.sl + q * sp.sv, true);
        ASSERT_EQ(two.code, 0) << two.text();
        EXPECT_NEAR(two.t, 280, 1e-6);
        EXPECT_LT(relErr(two.p, sp.p), 1e-7);
        EXPECT_NEAR(two.q, q, 1e-7);
        EXPECT_NEAR(two.e, (1 - q) * sp.el + q * sp.ev, 1e-5);
    }
    EXPECT_FALSE(energyInput());
}

// Under the energy-input switch (the string call's energy-entropy pair) the first input is
// internal energy; single-phase energy-entropy input has no solver and ends in 601.
TEST_F(EnthalpyEntropyFlash, EnergyEntropyUnderTheSwitch) {
    auto es = [&](double e, double s) {
        setEnergyInput(true);
        const Flash f = hs(e, s);
        setEnergyInput(false);
        return f;
    };
    const State st = stateAt(330, 400, 2, "");
    EXPECT_EQ(es(st.e, st.s).code, 601);
    const SatPair sp = saturatedAt(280);
    const Flash two = es(0.5 * (sp.el + sp.ev), 0.5 * (sp.sl + sp.sv));
    ASSERT_EQ(two.code, 0) << two.text();
    EXPECT_NEAR(two.t, 280, 1e-6);
    EXPECT_NEAR(two.q, 0.5, 1e-7);
    EXPECT_NEAR(two.e, 0.5 * (sp.hl + sp.hv), 1e-5);  // the enthalpy, under the switch
}

}  // namespace
}  // namespace veltrix::testing
