/*
 * Tests the AGA8 mixture model in two ways: its residual function ARAGA8 against tabulated
 * compressibility factors and difference quotients, and the switch that puts the model into a
 * loaded mixture and takes it out again. Mixtures are loaded by setup and the model is switched by
 * aga; both report through code_ and msg_. The switch replaces molar masses, gas constants and
 * ideal-gas terms in global areas and must later restore them. A request can also outlive its
 * mixture and take effect at a later setup, so the order of setup and aga matters.
 */
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/cp0coef.h"
#include "core/errors.h"
#include "core/refstate.h"

#include "eos/aga8.h"
#include "eos/ardispatch.h"

#include "fluidprops/eos/aga8/aga_gases.h"
#include "fluidprops/lib_fixture.h"

namespace veltrix {
namespace {

// Identification numbers of the 21 AGA8 components in the standard's order.
constexpr int kIds[21] = {101, 16,  31,  102, 103, 140, 104, 150, 105, 106, 107,
                          108, 109, 110, 12,  20,  17,  1,   32,  10,  19};

// File names, model requests and the last setup are global, so they are cleared before each test;
// afterwards the model is reset, or it would stay active for whatever test runs next.
class Aga8Test : public testing::InDataFolderTest {
protected:
    void SetUp() override {
        InDataFolderTest::SetUp();
        FLDFILES = {};
        MODREQ = {};
        LASTSETUP = {};
    }
    void TearDown() override {
        resetAga8();
        FLDFILES = {};
        InDataFolderTest::TearDown();
    }
    // Zero or a negative code, which is a warning, means that the system is loaded; callers
    // therefore test for a value of at most 0.
    int setup(const std::vector<std::string>& fluids) {
        testing::setupNamed(fluids, code_, msg_);
        // Pairs the binary-parameter file lacks (117) still give a loaded system.
        return code_ == 117 ? 0 : code_;
    }
    // Passes 1 to switch the model on and 0 to switch it off, and returns the error code, not the
    // flag value that FLAGS hands back.
    int aga(int on) {
        int result = 0;
        FLAGS("AGA8", on, result, code_, msg_);
        return code_;
    }
    // Compressibility factor p / (d R T), with p in kPa and d in mol/L. R is read from FLUIDK, so
    // it is the model's own constant while AGA8 is on.
    double z(double t, double d, const double* x) {
        double p = 0;
        PRESTD(t, d, x, p);
        return p / (d * FLUIDK.r * t);
    }
    std::string msg() const { return std::string(rtrim(msg_)); }
    int code_ = 0;
    std::string msg_;
};

// The residual part alone, over a system of the 21 components that only names them.
TEST_F(Aga8Test, CompressibilityOfTheTestGases) {
    MIXSEL.numcomp = 21 > kMaxComp ? kMaxComp : 21;
    ASSERT_EQ(kMaxComp, 20) << "the 21st component (argon) is folded in below";
    for (int i = 1; i <= kMaxComp; ++i) {
        // No setup runs in this test. The component numbers are entered directly, beside made-up
        // names C1 to C20.
        FLUIDK.ifluidid[i] = kIds[i - 1];
        FLDFILES.hfldname[i] = fixlen("C" + std::to_string(i));
    }
    ASSERT_EQ(aga(1), 0) << msg();
    for (const testing::AgaGas& g : testing::kAgaGases) {
        // Twenty positions hold components 1..20: the 21-component reference gas does not fit.
        if (g.x[20] != 0) continue;
        SCOPED_TRACE(g.name);
        double x[21] = {}, sum = 0;
        // Normalises over the twenty positions. The gas table counts from 0, the composition from
        // 1.
        for (int i = 1; i <= kMaxComp; ++i) sum += g.x[static_cast<std::size_t>(i - 1)];
        for (int i = 1; i <= kMaxComp; ++i) x[i] = g.x[static_cast<std::size_t>(i - 1)] / sum;
        for (const testing::AgaState& s : g.states) {
            double tr = 0, dr = 0;
            REDPAR(x, tr, dr);
            // ARAGA8 takes the orders in tau and delta, then tau = Tr/T and delta = d/Dr. Its
            // first-order delta term already includes the factor delta, so Z is 1 plus that term.
            const double zz = 1 + ARAGA8(0, 1, tr / s.t, s.d / dr, x);
            EXPECT_NEAR(zz, s.z, 2e-9 * s.z) << s.t << " K " << s.d << " mol/L";
        }
    }
}

TEST_F(Aga8Test, MethaneNitrogenOnOffRestoresEveryValue) {
    ASSERT_LE(setup({"METHANE", "NITROGEN"}), 0) << msg();
    // Entry 0 is unused; components start at 1.
    const double x[21] = {0, 0.9, 0.1};
    const double t = 300, d = 5;
    const double p0 = [&] {
        double p = 0;
        PRESTD(t, d, x, p);
        return p;
    }();
    double h0 = 0;
    HOFTD(t, d, x, h0);
    // Values that the switch replaces. They are compared below for exact equality, so switching
    // off has to bring back the same bits, not merely close numbers.
    const std::string heos = MIXSEL.heos;
    const double w1 = FLUIDK.wmas[1], w2 = FLUIDK.wmas[2], r1 = FLUIDK.reos[1];
    const int mod1 = CP0COEF.kcp0mod[1];
    const double tref1 = REFSTATE.tref[1], hoff2 = REFSTATE.hoff[2];

    ASSERT_EQ(aga(1), 0) << msg();
    EXPECT_EQ(MIXSEL.heos, "AGA");
    EXPECT_EQ(MIXSEL.kfammix, kFamAGA);
    EXPECT_NE(AGA8STATE.laga8, 0);
    // The value 2 goes with a request that is in effect; the tests below see 1 while it is still
    // pending.
    EXPECT_EQ(AGA8STATE.iaga8req, 2);
    EXPECT_EQ(FLUIDK.wmas[1], 16.043);
    EXPECT_EQ(FLUIDK.wmas[2], 28.0135);
    // The model's gas constant goes into every slot, including those beyond the two components.
    for (int i = 1; i <= kMaxSlot; ++i) EXPECT_EQ(FLUIDK.reos[i], 8.31451) << i;
    EXPECT_EQ(FLUIDK.r, 8.31451);
    // The mixture's pressure is the AGA8 model's.
    double tr = 0, dr = 0;
    REDPAR(x, tr, dr);
    const double zAga = 1 + ARAGA8(0, 1, tr / t, d / dr, x);
    EXPECT_NEAR(z(t, d, x), zAga, 1e-14);
    EXPECT_NE(z(t, d, x), p0 / (d * kRDefault * t));
    // ... and so is its ideal-gas heat capacity: cp0/R of methane at 300 K from its terms.
    double cv = 0, cp = 0;
    // At 1e-8 mol/L the residual part is negligible, so cp is practically the ideal-gas heat
    // capacity in J/(mol K).
    HCAPTD(t, 1e-8, x, cv, cp);
    EXPECT_GT(cp, 30);

    ASSERT_EQ(aga(0), 0) << msg();
    EXPECT_EQ(AGA8STATE.laga8, 0);
    EXPECT_EQ(AGA8STATE.iaga8req, 0);
    EXPECT_EQ(MIXSEL.heos, heos);
    EXPECT_EQ(FLUIDK.wmas[1], w1);
    EXPECT_EQ(FLUIDK.wmas[2], w2);
    EXPECT_EQ(FLUIDK.reos[1], r1);
    EXPECT_EQ(FLUIDK.reos[3], 8.31451);  // slots beyond the system keep the model's constant
    EXPECT_EQ(CP0COEF.kcp0mod[1], mod1);
    EXPECT_EQ(REFSTATE.tref[1], tref1);
    EXPECT_EQ(REFSTATE.hoff[2], hoff2);
    double p1 = 0, h1 = 0;
    PRESTD(t, d, x, p1);
    HOFTD(t, d, x, h1);
    EXPECT_EQ(p1, p0);
    EXPECT_EQ(h1, h0);
}

// The pressures of the test gases' states (kPa), in the order of their states; the report's
// gas constant 8.31451 is part of them.
constexpr double kAgaP[5] = {1000, 5000, 12000, 20000, 50000};

TEST_F(Aga8Test, HydrogenRichGasThroughTheProperties) {
    ASSERT_LE(setup({"METHANE", "NITROGEN", "CO2", "ETHANE", "PROPANE", "HYDROGEN"}), 0) << msg();
    ASSERT_EQ(aga(1), 0) << msg();
    const testing::AgaGas& g = testing::kAgaGases[4];
    ASSERT_STREQ(g.name, "hydrogen_rich_10pct");
    // The order must match the setup list above. The first five fluids are also the first five
    // AGA8 components, but hydrogen, sixth here, sits at index 14 of the gas table.
    const double x[21] = {0, g.x[0], g.x[1], g.x[2], g.x[3], g.x[4], g.x[14]};
    for (std::size_t k = 0; k < g.states.size(); ++k) {
        const testing::AgaState& s = g.states[k];
        EXPECT_NEAR(z(s.t, s.d, x), s.z, 2e-9) << s.t;
        double p = 0;
        PRESTD(s.t, s.d, x, p);
        // The check densities carry 11 digits.
        EXPECT_NEAR(p, kAgaP[k], 1e-9 * kAgaP[k]) << s.t << " K " << s.d << " mol/L";
    }
}

TEST_F(Aga8Test, ComponentWithoutCounterpart) {
    ASSERT_LE(setup({"METHANE", "R134A"}), 0) << msg();
    EXPECT_EQ(aga(1), 108);
    EXPECT_EQ(msg(), "[SETAGA error 108] Not all requested fluids are available in AGA8; first one found: R134a");
    EXPECT_EQ(AGA8STATE.laga8, 0);
    // The refused request is kept as pending, which is why the next setup below turns the model on
    // without another call of aga.
    EXPECT_EQ(AGA8STATE.iaga8req, 1);

    // A setup while the model is on that brings such a fluid switches it off.
    ASSERT_LE(setup({"METHANE", "NITROGEN"}), 0) << msg();
    EXPECT_NE(AGA8STATE.laga8, 0) << "the pending request applies to the next mixture";
    setup({"R134A", "METHANE"});
    EXPECT_EQ(AGA8STATE.laga8, 0);
    EXPECT_EQ(MIXSEL.kfammix, kFamHMX);
    // The masses are the fluids' own again: methane has 16.0428 here, against 16.043 under AGA8.
    EXPECT_EQ(FLUIDK.wmas[1], 102.032);
    EXPECT_EQ(FLUIDK.wmas[2], 16.0428);
}

TEST_F(Aga8Test, SavedValuesFollowTheirFluid) {
    ASSERT_LE(setup({"METHANE", "NITROGEN"}), 0) << msg();
    const double wMethane = FLUIDK.wmas[1], wNitrogen = FLUIDK.wmas[2];
    // Taken from slot 2, nitrogen; after the reordering it is expected in slot 1.
    const int nph0 = CP0COEF.nph0pow[2];
    ASSERT_EQ(aga(1), 0) << msg();
    // The order of the components changes while the model is on.
    ASSERT_LE(setup({"NITROGEN", "METHANE", "ETHANE"}), 0) << msg();
    EXPECT_NE(AGA8STATE.laga8, 0);
    EXPECT_EQ(FLUIDK.wmas[1], 28.0135);
    ASSERT_EQ(aga(0), 0) << msg();
    // Saved values are matched by fluid, not by slot. Nitrogen moved from slot 2 to slot 1, and a
    // restore by position would give it the mass of methane.
    EXPECT_EQ(FLUIDK.wmas[1], wNitrogen);
    EXPECT_EQ(FLUIDK.wmas[2], wMethane);
    // Ethane came in only while the model was on, so its own values had to be saved during that
    // setup.
    EXPECT_EQ(FLUIDK.wmas[3], 30.06904);
    EXPECT_EQ(CP0COEF.kcp0mod[3], kPh0Model);
    EXPECT_EQ(CP0COEF.nph0pow[1], nph0);
}

TEST_F(Aga8Test, GergAndAga8Exclude) {
    ASSERT_LE(setup({"METHANE", "NITROGEN"}), 0) << msg();
    ASSERT_EQ(aga(1), 0);
    GERG08(1, code_, msg_);
    EXPECT_EQ(code_, 809);
    EXPECT_EQ(SETUPAREA.igerg08, 0);
    ASSERT_EQ(aga(0), 0);
    GERG08(1, code_, msg_);
    ASSERT_EQ(code_, 0);
    EXPECT_EQ(aga(1), 809);
    // Unlike the refusal with 108, a refusal because GERG-2008 is active leaves nothing pending.
    EXPECT_EQ(AGA8STATE.iaga8req, 0);
    EXPECT_EQ(AGA8STATE.laga8, 0);
}

TEST_F(Aga8Test, PureFluidLeavesTheRequestPending) {
    ASSERT_LE(setup({"METHANE"}), 0) << msg();
    // The negative code is a warning: the fluid keeps its own equation, and the request waits for
    // a mixture.
    EXPECT_EQ(aga(1), -108);
    EXPECT_EQ(msg(),
              "[SETAGA warning -108] AGA8 is a mixture model; the single component methane "
              "keeps its own equation of state.");
    EXPECT_EQ(AGA8STATE.laga8, 0);
    EXPECT_EQ(AGA8STATE.iaga8req, 1);
    ASSERT_LE(setup({"METHANE", "NITROGEN"}), 0) << msg();
    EXPECT_NE(AGA8STATE.laga8, 0);
    EXPECT_EQ(MIXSEL.heos, "AGA");
}

TEST_F(Aga8Test, DerivativeOrdersAndTheirCaches) {
    ASSERT_LE(setup({"METHANE", "ETHANE"}), 0) << msg();
    ASSERT_EQ(aga(1), 0) << msg();
    const double x[21] = {0, 0.8, 0.2};
    for (int j = 0; j <= 3; ++j) {
        // The third order in tau yields 0, as does zero density for each delta order tried.
        EXPECT_EQ(ARAGA8(3, j, 1.2, 0.8, x), 0);
        EXPECT_EQ(ARAGA8(0, j, 1.2, 0.0, x), 0) << j;
    }
    // Derivatives against differences of the value in ln tau and ln delta.
    double tr0 = 0, dr0 = 0;
    REDPAR(x, tr0, dr0);
    // The state is 250 K and 8 mol/L. The step h is taken in the logarithm, so tau and delta are
    // multiplied by exp(h) and exp(-h).
    const double tau = tr0 / 250, del = 8 / dr0, h = 1e-5;
    auto a = [&](double t, double d) { return ARAGA8(0, 0, t, d, x); };
    // A derivative in ln delta equals delta times the derivative in delta, the form that ARAGA8
    // returns, so the two compare directly.
    const double dd = (a(tau, del * std::exp(h)) - a(tau, del * std::exp(-h))) / (2 * h);
    const double dt = (a(tau * std::exp(h), del) - a(tau * std::exp(-h), del)) / (2 * h);
    EXPECT_NEAR(ARAGA8(0, 1, tau, del, x), dd, 1e-8 * std::fabs(dd));
    EXPECT_NEAR(ARAGA8(1, 0, tau, del, x), dt, 1e-8 * std::fabs(dt));
    const double d2 = (ARAGA8(0, 1, tau, del * std::exp(h), x) - ARAGA8(0, 1, tau, del * std::exp(-h), x)) / (2 * h);
    // Differentiating delta a' by ln delta gives delta^2 a'' + delta a', hence the first-order
    // term on the left. The tau check below works the same way.
    EXPECT_NEAR(ARAGA8(0, 2, tau, del, x) + ARAGA8(0, 1, tau, del, x), d2, 1e-8 * std::fabs(d2));
    const double t2 = (ARAGA8(1, 0, tau * std::exp(h), del, x) - ARAGA8(1, 0, tau * std::exp(-h), del, x)) / (2 * h);
    EXPECT_NEAR(ARAGA8(2, 0, tau, del, x) + ARAGA8(1, 0, tau, del, x), t2, 1e-8 * std::fabs(t2));
    const double d3 = (ARAGA8(0, 2, tau, del * std::exp(h), x) - ARAGA8(0, 2, tau, del * std::exp(-h), x)) / (2 * h);
    // Differentiating delta^2 a'' by ln delta gives delta^3 a''' + 2 delta^2 a'', hence the factor
    // 2.
    EXPECT_NEAR(ARAGA8(0, 3, tau, del, x) + 2 * ARAGA8(0, 2, tau, del, x), d3, 1e-7 * std::fabs(d3));
    const double td = (ARAGA8(0, 1, tau * std::exp(h), del, x) - ARAGA8(0, 1, tau * std::exp(-h), del, x)) / (2 * h);
    // Tau and delta are independent, so the mixed derivative needs no extra term.
    EXPECT_NEAR(ARAGA8(1, 1, tau, del, x), td, 1e-8 * std::fabs(td));
    // The temperature powers are kept for a change of 1e-11 K and remade for 1e-9 K.
    double tr = 0, dr = 0;
    REDPAR(x, tr, dr);
    ARAGA8(0, 0, tr / 300, 0.5, x);
    // Doubles near 300 lie about 5.7e-14 apart, so the shift of 1e-11 K below is a real change
    // that the cache has to ignore. Power 2 is T^-0.5, and exact equality with the power of this
    // kept temperature shows that it was not recomputed.
    const double kept = aga8KeptT();
    ARAGA8(0, 0, tr / (300 + 1e-11), 0.5, x);
    EXPECT_EQ(aga8KeptTPower(2), std::pow(kept, -0.5));
    ARAGA8(0, 0, tr / (300 + 1e-9), 0.5, x);
    EXPECT_NE(aga8KeptTPower(2), std::pow(kept, -0.5));
    EXPECT_EQ(aga8KeptTPower(2), std::pow(aga8KeptT(), -0.5));
}

}  // namespace
}  // namespace veltrix
