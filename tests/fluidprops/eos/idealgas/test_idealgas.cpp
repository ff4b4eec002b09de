/*
 * Tests the ideal-gas heat capacity and the reduced Helmholtz energy alpha0, which a component
 * slot can hold either as cp0 terms or as alpha0 terms. Helpers write coefficients and reference
 * values straight into the shared areas CP0COEF, FLUIDK and REFSTATE; the tests then compare the
 * evaluators with quadrature, temperature differences, the same gas in the other form, or table
 * values. A0CPP and A0PH0 keep results in a shared cache that does not notice direct coefficient
 * writes, so a slot rewritten after use needs clearCp0Cache() before it is evaluated again at the
 * same state. The last tests exercise that cache: when a held value is served and which changes
 * must discard it.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/cp0coef.h"
#include "core/libstate.h"
#include "core/refstate.h"

#include "eos/idealgas.h"

#include "fluidfile/cp0block.h"

#include "setup/flags.h"

#include "fluidprops/block_file.h"
#include "fluidprops/fluid_loader.h"
#include "fluidprops/lib_fixture.h"

namespace veltrix {
namespace {

constexpr double kR = kRDefault;
constexpr double kT0 = 298.15;

// Composite five-point Gauss-Legendre rule: exact far beyond the tolerances used here.
double integrate(const std::function<double(double)>& f, double a, double b, int panels = 400) {
    // Nodes and weights are for the interval [-1, 1]. The weights sum to 2, which is why the
    // result is scaled by half the panel width.
    static const double xg[5] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831, 0.9061798459386640};
    static const double wg[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889, 0.4786286704993665,
                                 0.2369268850561891};
    // Negative when b < a, which gives the integral its sign; the quadrature test needs this for
    // temperatures below kT0.
    const double h = (b - a) / panels;
    double sum = 0;
    for (int p = 0; p < panels; ++p) {
        const double mid = a + (p + 0.5) * h;
        for (int g = 0; g < 5; ++g) sum += wg[g] * f(mid + 0.5 * h * xg[g]);
    }
    return sum * 0.5 * h;
}

double cp0At(int slot, double t) {
    double cp = 0, hint = 0, sint = 0, tdcp = 0;
    CP0INT(slot, t, cp, hint, sint, tdcp);
    return cp;
}

// One row of a coefficient table. The cp0 form reads it as a (T/Tr)^t, with c, q and m used by
// hyperbolic terms: a (T/Tr)^t cosh(c (T/Tr)^q)^m, or the same with sinh. helmholtzForm stores
// only a and t.
struct Term {
    double a, t, c = 0, q = 0, m = 0;
};

// Clears the cache after the base set-up and again before the base tear-down, so values computed
// from one test's hand-written coefficients cannot be served to another test that fills the same
// slot at the same temperature.
class IdealGasTest : public testing::LibTest {
protected:
    void SetUp() override {
        LibTest::SetUp();
        clearCp0Cache();
    }
    void TearDown() override {
        clearCp0Cache();
        LibTest::TearDown();
    }

    // Both form helpers end with this call, so a test that wants another gas constant or reference
    // state for a slot must write it after the helper.
    static void reference(int i) {
        REFSTATE.tref[i] = kT0;
        REFSTATE.dref[i] = 0.001;
        FLUIDK.reos[i] = kR;
    }

    // Packs the four term groups into one table from row 1, with no gaps; the counts alone mark
    // where each group ends. With 4, 3, 1 and 1 terms, as in fullHeatCapacitySlot, the groups take
    // rows 1-4, 5-7, 8 and 9.
    static void heatCapacityForm(int i, double tred, const std::vector<Term>& poly, const std::vector<Term>& pe,
                                 const std::vector<Term>& hcosh, const std::vector<Term>& hsinh) {
        Cp0coefArea& c = CP0COEF;
        c.kcp0mod[i] = kCp0Model;
        c.tredcp0[i] = tred;
        // With every constant equal to kR no rescaling between them shows up, so a leading
        // coefficient of 4 means cp0 = 4 kR.
        c.rcp0[i] = c.credCp0[i] = c.credCp0std[i] = c.credCp0file[i] = kR;
        c.ncp0poly[i] = static_cast<int>(poly.size());
        c.ncp0exp[i] = static_cast<int>(pe.size());
        c.ncp0cosh[i] = static_cast<int>(hcosh.size());
        c.ncp0sinh[i] = static_cast<int>(hsinh.size());
        int k = 0;
        // The order of the lists must match the order in which the counts are applied: polynomial,
        // Planck-Einstein, cosh, sinh.
        for (const auto* list : {&poly, &pe, &hcosh, &hsinh}) {
            for (const Term& term : *list) {
                ++k;
                c.acp0[i][k] = term.a;
                c.ticp0[i][k] = term.t;
                c.ccp0[i][k] = term.c;
                c.qcp0[i][k] = term.q;
                c.mcp0[i][k] = term.m;
            }
        }
        reference(i);
    }

    // Same packing as heatCapacityForm, but the groups run logarithm, power, Planck-Einstein,
    // cosh, sinh. Exponents apply to tau = tz/T, and a Planck-Einstein exponent is minus theta/tz:
    // -2.3 at tz = 350 stands for theta = 805 K.
    static void helmholtzForm(int i, double tz, double rhoz, const std::vector<Term>& lg, const std::vector<Term>& pw,
                              const std::vector<Term>& pe, const std::vector<Term>& hcosh,
                              const std::vector<Term>& hsinh) {
        Cp0coefArea& c = CP0COEF;
        c.kcp0mod[i] = kPh0Model;
        c.nph0log[i] = static_cast<int>(lg.size());
        c.nph0pow[i] = static_cast<int>(pw.size());
        c.nph0pe[i] = static_cast<int>(pe.size());
        c.nph0cosh[i] = static_cast<int>(hcosh.size());
        c.nph0sinh[i] = static_cast<int>(hsinh.size());
        int k = 0;
        for (const auto* list : {&lg, &pw, &pe, &hcosh, &hsinh}) {
            for (const Term& term : *list) {
                ++k;
                c.aph0[i][k] = term.a;
                c.tph0[i][k] = term.t;
            }
        }
        FLUIDK.tz[i] = tz;
        FLUIDK.rhoz[i] = rhoz;
        reference(i);
    }

    // cp0/R = 4 + 50/T + 2e-3 T - 1e-6 T^2 + Planck-Einstein + cosh and sinh terms.
    static void fullHeatCapacitySlot(int i) {
        // The 1e5 K term straddles the Planck-Einstein cutoff at theta/T = 200: at 300 K the ratio
        // is 333 and the term drops out, at 1500 K it is 66.7 and the term is evaluated.
        heatCapacityForm(i, 1.0, {{4.0, 0}, {50.0, -1}, {2e-3, 1}, {-1e-6, 2}}, {{2.0, 800}, {1.5, 2000}, {1.0, 1e5}},
                         {{6e5, -2, 500, -1, -2}}, {{2e7, -2, 1200, -1, -2}});
    }
    static void synthHelmholtzSlot(int i) {
        helmholtzForm(i, 350.0, 5.0, {{3.0, 1}}, {{-8.5, 0}, {4.2, 1}, {0.3, -1.5}, {-0.02, 2.5}},
                      {{2.1, -2.3}, {0.8, -5.6}}, {{1.7, 1.9}}, {{-0.9, 3.4}});
    }
};

// Orders 1..3 in tau recovered from the next-lower order by central differences in ln tau
// (ln tau = const - ln T): alpha_10 = d alpha/d ln tau, alpha_20 = d alpha_10/d ln tau -
// alpha_10, alpha_30 = d alpha_20/d ln tau - 2 alpha_20.
void expectTauDerivatives(const std::function<double(int, double)>& alpha, double t, const std::string& what) {
    // The truncation error of a central difference goes with h squared, about 1e-8, and rounding
    // adds about 1e-12 per unit of alpha, so both stay below the 2e-7 tolerance.
    const double h = 1e-4;
    // The colder point comes first because a lower T is a higher tau; swapping the two would flip
    // the sign of each derivative.
    auto dlnTau = [&](int order) { return (alpha(order, t * std::exp(-h)) - alpha(order, t * std::exp(h))) / (2 * h); };
    const double a10 = alpha(1, t), a20 = alpha(2, t), a30 = alpha(3, t);
    // The orders are tau^n times the nth derivative, so differentiating in ln tau brings in an
    // extra n times the order itself. For alpha = tau^3 at tau = 1 the orders are 3, 6, 6: the
    // slope of order 1 is 9, less 3 gives 6, and the slope of order 2 is 18, less 12 gives 6.
    const double want[3] = {dlnTau(0), dlnTau(1) - a10, dlnTau(2) - 2 * a20};
    const double got[3] = {a10, a20, a30};
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(got[k], want[k], 2e-7 * (1 + std::fabs(want[k]))) << what << " T=" << t << " order " << k + 1;
}

// CP0INT must return the integrals of cp0 and of cp0/T from the reference temperature, plus T
// dcp0/dT. The polynomial exponents include -1 and 0, where one of the integrals is a logarithm
// rather than a power, and the temperatures lie on both sides of kT0 and on it, where both
// integrals vanish.
TEST_F(IdealGasTest, HeatCapacityIntegralsMatchQuadrature) {
    fullHeatCapacitySlot(1);
    // A reducing temperature other than 1 K for the terms whose closed forms allow it.
    heatCapacityForm(2, 150.0, {{4.0, 0}, {0.4, -1}, {0.3, 1}, {-0.05, 2}, {0.7, 0.5}}, {{2.0, 800}, {1.5, 2000}}, {},
                     {});
    for (int slot : {1, 2}) {
        for (double t : {120.0, 250.0, kT0, 450.0, 1500.0}) {
            double cp = 0, hint = 0, sint = 0, tdcp = 0;
            CP0INT(slot, t, cp, hint, sint, tdcp);
            const double wantH = integrate([&](double u) { return cp0At(slot, u); }, kT0, t);
            const double wantS = integrate([&](double u) { return cp0At(slot, u) / u; }, kT0, t);
            const double eps = 1e-6;
            // The step is relative to t, so the quotient is already T dcp0/dT and needs no further
            // factor.
            const double wantTd = (cp0At(slot, t * (1 + eps)) - cp0At(slot, t * (1 - eps))) / (2 * eps);
            EXPECT_NEAR(hint, wantH, 1e-9 * (1 + std::fabs(wantH))) << slot << " T=" << t;
            EXPECT_NEAR(sint, wantS, 1e-9 * (1 + std::fabs(wantS))) << slot << " T=" << t;
            EXPECT_NEAR(tdcp, wantTd, 1e-6 * (1 + std::fabs(cp))) << slot << " T=" << t;
            // The checks above take their reference from CP0INT's own cp0, so all-zero results
            // would satisfy them; this one rules that out.
            EXPECT_GT(cp, 3 * kR) << slot << " T=" << t;
        }
    }
}

TEST_F(IdealGasTest, HeatCapacityFormTauDerivatives) {
    fullHeatCapacitySlot(1);
    REFSTATE.hoff[1] = 1234.5;
    REFSTATE.soff[1] = 6.7;
    FLUIDK.r = kR;
    // The density is held at one value because the tau derivatives are taken at constant density.
    for (double t : {130.0, kT0, 700.0})
        expectTauDerivatives([](int o, double tt) { return A0CPP(1, o, 0, tt, 2.5); }, t, "CPP");
}

TEST_F(IdealGasTest, HelmholtzFormTauDerivatives) {
    struct Case {
        std::string what;
        std::function<void()> load;
    };
    const std::vector<Case> cases = {
        {"CO2", [] { ASSERT_EQ(testing::loadPureFluid("CO2"), 0); }},
        {"R152A", [] { ASSERT_EQ(testing::loadPureFluid("R152A"), 0); }},
        {"synthetic cosh/sinh",
         [] {
             testing::resetLibraryState();
             MIXSEL.numcomp = 1;
             synthHelmholtzSlot(1);
         }},
    };
    for (const Case& c : cases) {
        c.load();
        // Every case fills slot 1 and is evaluated at the same three temperatures, so values left
        // from the case before must go first.
        clearCp0Cache();
        // An ASSERT inside a load lambda leaves only that lambda. This one is in the test body and
        // ends the test if slot 1 did not become a Helmholtz form.
        ASSERT_EQ(CP0COEF.kcp0mod[1], kPh0Model) << c.what;
        // Offsets are linear in tau, so they must pass the same test.
        REFSTATE.hoff[1] = 2500;
        REFSTATE.soff[1] = -3.5;
        FLUIDK.r = kR;
        for (double t : {220.0, 300.0, 650.0})
            expectTauDerivatives([](int o, double tt) { return A0PH0(1, o, 0, tt, 1.3); }, t, c.what);
    }
}

// The same ideal gas written once as cp0 and once as alpha0 must give the same cp0 and the
// same enthalpy and entropy differences: an independent check of the integrals and sums.
TEST_F(IdealGasTest, HeatCapacityAndHelmholtzFormsAgree) {
    const double tz = 320.0;
    const double c0 = 4.0, th1 = 900, v1 = 2.2, th2 = 2400, v2 = 1.1;
    const double ac = 6e5, cc = 500, as = 2e7, cs = 1200;
    MIXSEL.numcomp = 2;
    heatCapacityForm(1, 1.0, {{c0, 0}}, {{v1, th1}, {v2, th2}}, {{ac, -2, cc, -1, -2}}, {{as, -2, cs, -1, -2}});
    // Translates the cp0 terms into alpha0 terms. The logarithm takes c0 - 1 = 3, since cp0/R = 1
    // - alpha_20 supplies the missing 1. The cosh coefficient becomes -6e5/500^2 = -2.4 with
    // exponent 500/320 = 1.5625; the sinh one becomes +2e7/1200^2 = 13.9 with exponent 3.75. The
    // power terms -3 and 1.5 tau only shift entropy and enthalpy by constants, which is why
    // differences from kT0 are compared below.
    helmholtzForm(2, tz, 4.0, {{c0 - 1, 1}}, {{-3.0, 0}, {1.5, 1}}, {{v1, -th1 / tz}, {v2, -th2 / tz}},
                  {{-ac / (cc * cc), cc / tz}}, {{as / (cs * cs), cs / tz}});
    FLUIDK.r = kR;
    const double d = 0.7;
    // Ideal-gas enthalpy: h = R T (1 + alpha_10).
    auto h = [&](int slot, double t) {
        auto a = slot == 1 ? A0CPP : A0PH0;
        return kR * t * (1 + a(slot, 1, 0, t, d));
    };
    // Ideal-gas entropy: s = R (alpha_10 - alpha_00). The density term cancels in the differences,
    // as both temperatures use the same d.
    auto s = [&](int slot, double t) {
        auto a = slot == 1 ? A0CPP : A0PH0;
        return kR * (a(slot, 1, 0, t, d) - a(slot, 0, 0, t, d));
    };
    for (double t : {150.0, 280.0, 510.0, 1200.0}) {
        EXPECT_NEAR(CPIDK(1, t), CPIDK(2, t), 1e-9 * CPIDK(1, t)) << t;
        EXPECT_NEAR(h(1, t) - h(1, kT0), h(2, t) - h(2, kT0), 1e-8 * (1 + std::fabs(h(1, t)))) << t;
        EXPECT_NEAR(s(1, t) - s(1, kT0), s(2, t) - s(2, kT0), 1e-9 * (1 + std::fabs(s(1, t)))) << t;
    }

    // Reference-state offsets move h and s alike in both forms.
    for (int slot : {1, 2}) {
        const double t = 333.0;
        const double h0 = h(slot, t), s0 = s(slot, t);
        // The same state was evaluated just above, so the new offsets count only if the cache does
        // not serve the values formed with the old ones. Both offsets are subtracted from h and s.
        REFSTATE.hoff[slot] = 1500;
        REFSTATE.soff[slot] = 12.5;
        EXPECT_NEAR(h(slot, t), h0 - 1500, 1e-8) << slot;
        EXPECT_NEAR(s(slot, t), s0 - 12.5, 1e-10) << slot;
        EXPECT_DOUBLE_EQ(A0DERVK(slot, 2, 0, t, d), -CPIDK(slot, t) / kR + 1) << slot;
    }
}

TEST_F(IdealGasTest, BundledFluidHeatCapacity) {
    // Ideal-gas cp0 of the gases from the thermochemical tables.
    struct Case {
        const char* fluid;
        double t, cp0;
    };
    for (const Case& c : {Case{"CO2", 298.15, 37.13}, Case{"NITROGEN", 300.0, 29.12}}) {
        ASSERT_EQ(testing::loadPureFluid(c.fluid), 0) << c.fluid;
        const double cp = CPIDK(1, c.t);
        EXPECT_NEAR(cp, c.cp0, 0.05) << c.fluid;
        // The density of 0 is harmless here: density enters alpha0 only through its logarithm,
        // which drops out of every tau derivative.
        EXPECT_DOUBLE_EQ(cp, FLUIDK.r * (1 - A0PH0(1, 2, 0, c.t, 0))) << c.fluid;
        EXPECT_DOUBLE_EQ(FLUIDK.r, FLUIDK.reos[1]) << c.fluid;
        // Compositions count from 1; element 0 is padding.
        const double x[kMaxComp + 1] = {0, 1};
        EXPECT_DOUBLE_EQ(CP0MIX(c.t, x), cp) << c.fluid;
    }
}

TEST_F(IdealGasTest, DensityOrdersAndBadInputs) {
    MIXSEL.numcomp = 2;
    fullHeatCapacitySlot(1);
    synthHelmholtzSlot(2);
    FLUIDK.r = kR;
    struct Order {
        int itau, idel;
        double want;
    };
    // Density enters alpha0 as ln(delta), so delta^n times the nth derivative is 1, -1, 2 for n =
    // 1, 2, 3 whatever the state, and every mixed derivative is 0. That allows exact comparison.
    const Order orders[] = {{0, 1, 1}, {0, 2, -1}, {0, 3, 2}, {1, 1, 0}, {2, 1, 0}, {1, 2, 0}, {3, 3, 0}};
    for (const Order& o : orders) {
        EXPECT_EQ(A0CPP(1, o.itau, o.idel, 300, 2), o.want) << o.itau << o.idel;
        EXPECT_EQ(A0PH0(2, o.itau, o.idel, 300, 2), o.want) << o.itau << o.idel;
        EXPECT_EQ(A0DERVK(1, o.itau, o.idel, 300, 2), o.want) << o.itau << o.idel;
    }
    // Orders above 3 in tau are 0.
    EXPECT_EQ(A0CPP(1, 4, 0, 300, 2), 0);
    EXPECT_EQ(A0PH0(2, 4, 0, 300, 2), 0);

    // Zero density: undefined for the heat-capacity form, floored for the Helmholtz form.
    EXPECT_EQ(A0CPP(1, 0, 0, 300, 0), -9999960);
    // Without the floor the logarithm of zero density would be minus infinity; 0 and 1e-40 must
    // give the same value.
    EXPECT_NEAR(A0PH0(2, 0, 0, 300, 0) - A0PH0(2, 0, 0, 300, 1e-40), 0, 1e-12);
    EXPECT_TRUE(std::isfinite(A0CPP(1, 1, 0, 300, 0)));

    // A temperature of zero or below yields 0 rather than an error, at each level from single
    // component to mixture.
    for (double t : {0.0, -5.0}) {
        EXPECT_EQ(A0CPP(1, 0, 0, t, 1), 0);
        EXPECT_EQ(A0PH0(2, 0, 0, t, 1), 0);
        EXPECT_EQ(CPIDK(1, t), 0);
        const double x[kMaxComp + 1] = {0, 0.5, 0.5};
        EXPECT_EQ(A0DERV(0, 0, t, 1, x), 0);
        EXPECT_EQ(CP0MIX(t, x), 0);
    }
    EXPECT_EQ(A0CPP(1, 1, 0, 300, -1), 0);
    EXPECT_EQ(A0PH0(2, 1, 0, 300, -1), 0);
    EXPECT_EQ(A0PH0(0, 1, 0, 300, 1), 0);
    // The outputs start at 1, so this shows that CP0INT writes zeros for a bad slot or an
    // out-of-range temperature instead of leaving its arguments untouched.
    for (auto [slot, t] : {std::pair{0, 300.0}, std::pair{1, 0.0}, std::pair{1, 2e20}}) {
        double cp = 1, hint = 1, sint = 1, tdcp = 1;
        CP0INT(slot, t, cp, hint, sint, tdcp);
        EXPECT_EQ(cp, 0);
        EXPECT_EQ(hint, 0);
        EXPECT_EQ(sint, 0);
        EXPECT_EQ(tdcp, 0);
    }
    // A slot with no terms contributes nothing.
    EXPECT_EQ(A0CPP(3, 2, 0, 300, 1), 0);
    EXPECT_EQ(A0PH0(3, 2, 0, 300, 1), 0);
}

TEST_F(IdealGasTest, PlanckEinsteinCutoffAndHyperbolicClamp) {
    const double t = 250;
    struct Case {
        const char* what;
        std::vector<Term> pe, hcosh;
        bool zero;
    };
    // The ratio at the requested temperature decides for the whole term: theta = 50000 K gives 200
    // at 250 K and only 167.7 at the reference temperature, yet the integrals must be 0 too. Just
    // below the cutoff the factor 1e80 lifts x^2 exp(-x), about 6e-83 at x = 199.9, to a visible
    // 0.006. At theta = 0 the Planck-Einstein expression would be 0/0.
    const std::vector<Case> cases = {
        {"theta/T = 200", {{1.0, 200 * t}}, {}, true},
        {"theta/T just below 200", {{1e80, 199.9 * t}}, {}, false},
        {"theta = 0", {{1.0, 0.0}}, {}, true},
    };
    for (const Case& c : cases) {
        heatCapacityForm(1, 1.0, {}, c.pe, c.hcosh, {});
        double cp = 0, hint = 0, sint = 0, tdcp = 0;
        CP0INT(1, t, cp, hint, sint, tdcp);
        if (c.zero) {
            EXPECT_EQ(cp, 0) << c.what;
            EXPECT_EQ(tdcp, 0) << c.what;
            EXPECT_EQ(hint, 0) << c.what;
            EXPECT_EQ(sint, 0) << c.what;
        } else {
            EXPECT_GT(cp, 0) << c.what;
            EXPECT_TRUE(std::isfinite(hint) && std::isfinite(sint)) << c.what;
        }
    }

    // cosh(X) with X = c T/Tr: an argument of 800 is evaluated at 700 and stays finite.
    auto cpAt = [&](double x) {
        // With exponent q = 1 and c = x/t the argument at temperature t is x itself. The factor
        // 1e-300 brings cosh(700), about 5e303, down to about 5e3; cosh(800) would overflow a
        // double.
        heatCapacityForm(1, 1.0, {}, {}, {{1e-300, 0, x / t, 1, 1}}, {});
        return cp0At(1, t);
    };
    const double at700 = kR * 1e-300 * std::cosh(700.0);
    EXPECT_NEAR(cpAt(700), at700, 1e-12 * at700);
    EXPECT_DOUBLE_EQ(cpAt(800), at700);
    EXPECT_LT(cpAt(650), at700);
}

TEST_F(IdealGasTest, MixtureSkipsTinyFractionsAndAddsMixing) {
    MIXSEL.numcomp = 2;
    fullHeatCapacitySlot(1);
    synthHelmholtzSlot(2);
    // Must follow the slot helpers, which set this to kR. Two different constants make the
    // mixture's mean distinguishable from either one.
    FLUIDK.reos[2] = 8.0;
    const double t = 310, d = 3;
    struct Case {
        double x1;
        bool counts;
    };
    for (const Case& c : {Case{1e-11, false}, Case{1e-9, true}, Case{0.3, true}}) {
        const double x[kMaxComp + 1] = {0, c.x1, 1 - c.x1};
        // Has to run before the single-component calls below: it leaves the mixture gas constant
        // in FLUIDK.r, which those calls then use.
        const double a = A0DERV(0, 0, t, d, x);
        const double r = FLUIDK.r;
        // The mean includes even the fraction of 1e-11 that the energy sum skips; leaving it out
        // would change r by about 8e-11, far more than this comparison allows.
        EXPECT_DOUBLE_EQ(r, c.x1 * kR + (1 - c.x1) * 8.0) << c.x1;
        // The parts at the mixture's gas constant.
        const double a1 = A0CPP(1, 0, 0, t, d), a2 = A0PH0(2, 0, 0, t, d);
        const double x2 = 1 - c.x1;
        // Each counted component adds x ln x for ideal mixing; at x1 = 0.3 the two parts sum to
        // -0.611. Even for x1 = 1e-11 the term is about -2.5e-10, large enough against the
        // tolerance to show whether it was skipped.
        double want = x2 * (a2 + std::log(x2));
        if (c.counts) want += c.x1 * (a1 + std::log(c.x1));
        EXPECT_NEAR(a, want, 1e-12 * (1 + std::fabs(want))) << c.x1;

        const double cp = CP0MIX(t, x);
        // For the Helmholtz form cp0 comes from 1 - alpha_20 times the mixture constant r, while
        // the heat-capacity form supplies its cp0 directly.
        double wantCp = x2 * r * (1 - A0PH0(2, 2, 0, t, 0));
        if (c.counts) wantCp += c.x1 * cp0At(1, t);
        EXPECT_NEAR(cp, wantCp, 1e-10 * wantCp) << c.x1;
    }
}

TEST_F(IdealGasTest, CacheServesRepeatsOnlyWhileOn) {
    fullHeatCapacitySlot(1);
    synthHelmholtzSlot(2);
    MIXSEL.numcomp = 2;
    FLUIDK.r = kR;
    struct Case {
        const char* what;
        std::function<double()> eval;
        std::function<void(double)> scale;
    };
    const std::vector<Case> cases = {
        {"heat-capacity form", [] { return A0CPP(1, 2, 0, 300, 1); }, [](double f) { CP0COEF.acp0[1][1] *= f; }},
        {"Helmholtz form", [] { return A0PH0(2, 2, 0, 300, 1); }, [](double f) { CP0COEF.aph0[2][1] *= f; }},
    };
    for (const Case& c : cases) {
        for (int cacheSwitch : {0, 1}) {  // CACHE 0: on; 1: ideal-gas cache off
            int k = 0, err = 0;
            std::string msg;
            FLAGS("CACHE", cacheSwitch, k, err, msg);
            clearCp0Cache();
            const double first = c.eval();
            c.scale(2.0);  // behind the cache's back
            const double second = c.eval();
            // Halving undoes the doubling exactly in binary arithmetic, so the next round starts
            // from the original coefficient.
            c.scale(0.5);
            if (cacheSwitch == 0) {
                EXPECT_EQ(second, first) << c.what;
            } else {
                EXPECT_NE(second, first) << c.what;
                // With the cache off the last-temperature keys stay at their cleared value, so
                // nothing is stored either, not merely left unread.
                EXPECT_EQ(CP0CACHE.cp0tlast[1], 0) << c.what;
                EXPECT_EQ(CP0CACHE.ph0tlast[2], 0) << c.what;
            }
        }
    }
}

// A liquid and a vapour at one temperature share the temperature sums; each density still
// gets its own alpha0_00, exactly as from a cleared cache, and the tau orders stay put.
TEST_F(IdealGasTest, NewDensityAtHeldTemperatureGetsItsOwnValue) {
    ASSERT_EQ(testing::loadPureFluid("R134A"), 0);
    const double t = 280;
    // 12.5 and 0.2 come back after other densities, so a return to an earlier density is tested as
    // well as a first visit.
    const double densities[] = {12.5, 0.2, 12.5, 1e-3, 0.2};
    for (double d : densities) {
        std::vector<double> held, fresh;
        for (int o = 0; o <= 3; ++o) held.push_back(A0PH0(1, o, 0, t, d));
        for (int o = 0; o <= 3; ++o) {
            // The last pass leaves the cache filled at this density, so the next density starts
            // with the same temperature but another density's values held.
            clearCp0Cache();
            fresh.push_back(A0PH0(1, o, 0, t, d));
        }
        EXPECT_EQ(held, fresh) << d;
    }
}

// Orders asked without alpha0_00 leave it to be formed when asked, at the held temperature and
// the density the held values stand for (a density within the key's 1e-16 is served the held
// one): every answer equals the one of a cache that always forms it. Steps at one temperature;
// order 0 asked (or not) at each density.
TEST_F(IdealGasTest, Alpha00LeftOutIsFormedWhenAsked) {
    ASSERT_EQ(testing::loadPureFluid("R134A"), 0);
    // Doubles near 0.2 are 2.8e-17 apart, so adding 2e-17 rounds up to the next one: d2near
    // differs from d2 but lies within the key's tolerance.
    const double t = 280, d1 = 12.5, d2 = 0.2, d2near = 0.2 + 2e-17;
    struct Step {
        double d;
        bool order0;
        double served;  // the density whose alpha0_00 is the answer
    };
    // The fourth step is the critical one: d2 was stored without order 0, then order 0 is asked at
    // d2near, and the answer must be formed for the held d2.
    const Step steps[] = {{d1, false, d1}, {d1, true, d1}, {d2, false, d2},     {d2near, true, d2}, {d1, false, d1},
                          {d2, false, d2}, {d2, true, d2}, {d2near, false, d2}, {d1, true, d1}};
    double x[kMaxComp + 1] = {0, 1};
    auto fresh = [&](double d, int id) {
        clearCp0Cache();
        double a[16];
        A0DERVSET({0, 1, 2}, t, d, x, a);
        return a[id];
    };
    std::vector<double> expected0;
    for (const Step& st : steps) expected0.push_back(fresh(st.served, 0));
    // The tau orders do not depend on density, so values taken at d1 serve as the reference for
    // every step.
    const double expected1 = fresh(d1, 1), expected2 = fresh(d1, 2);
    // Computing the references refilled the cache; the steps start from empty and then run without
    // another clear, since each depends on what the one before left.
    clearCp0Cache();
    for (std::size_t n = 0; n < std::size(steps); ++n) {
        const Step& st = steps[n];
        double a[16];
        if (st.order0) {
            A0DERVSET({0, 1, 2}, t, st.d, x, a);
            EXPECT_EQ(a[0], expected0[n]) << "step " << n;
        } else {
            // Results are stored under the order's number, not its place in the request, so orders
            // 1 and 2 are still read from a[1] and a[2].
            A0DERVSET({1, 2}, t, st.d, x, a);
        }
        EXPECT_EQ(a[1], expected1) << "step " << n;
        EXPECT_EQ(a[2], expected2) << "step " << n;
    }
}

// Every path that changes what a cached ideal-gas value stands for: after it, the values
// served must be those a cleared cache computes.
TEST_F(IdealGasTest, NoStaleValueAfterSwitchOrReferenceChange) {
    auto prepare = [] {
        testing::resetLibraryState();
        clearCp0Cache();
        MIXSEL.numcomp = 1;
        FLUIDK.tcrit[1] = 340;
        fullHeatCapacitySlot(1);
        const auto kcp = CP0COEF.kcp0mod[1];
        synthHelmholtzSlot(1);  // the slot holds both forms
        CP0COEF.kcp0mod[1] = kcp;
        // These writes must follow the slot helpers, which would put kR back into the cp0
        // constants. A constant unlike kR gives the gas-constant options something to change.
        CP0COEF.credCp0file[1] = 8.3145;  // own constant, within the standard's tolerance
        CP0COEF.rcp0[1] = 8.3145;
        FLUIDK.rfile[1] = 8.3145;  // the equation's own constant, put back by GAS CONSTANT 2
        REFSTATE.hoff[1] = 900;
        REFSTATE.soff[1] = 4;
    };
    const double t = 305, d = 2;
    // Returns 13 values: A0DERV, A0CPP and A0PH0 for each order 0 to 3, then CPIDK. In a failure
    // message value 7 is therefore order 7/3 = 2 from A0CPP, and value 12 is CPIDK.
    auto values = [&] {
        const double x[kMaxComp + 1] = {0, 1};
        std::vector<double> v;
        for (int o = 0; o <= 3; ++o) {
            v.push_back(A0DERV(o, 0, t, d, x));
            v.push_back(A0CPP(1, o, 0, t, d));
            v.push_back(A0PH0(1, o, 0, t, d));
        }
        v.push_back(CPIDK(1, t));
        return v;
    };
    auto flag = [](const char* name, int v) {
        // Captures by copy because the closure runs long after flag() has returned and its
        // parameters are gone.
        return [=] {
            int k = 0, err = 0;
            std::string msg;
            FLAGS(name, v, k, err, msg);
        };
    };
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"GAS CONSTANT 2", flag("GAS CONSTANT", 2)},
        {"GAS CONSTANT 1", flag("GAS CONSTANT", 1)},
        {"GAS CONSTANT 0", flag("GAS CONSTANT", 0)},
        {"CALORIE 1", flag("CALORIE", 1)},
        {"CP0PH0 2", flag("CP0PH0", 2)},
        {"PX0 1", flag("PX0", 1)},
        {"SKIP SETREF 1", flag("SKIP SETREF", 1)},
        {"reducing heat capacity swapped", [] { CP0COEF.credCp0[1] = CP0COEF.credCp0file[1]; }},
        {"reference temperature", [] { REFSTATE.tref[1] = 273.15; }},
        {"reference density", [] { REFSTATE.dref[1] = 0.01; }},
        {"offsets",
         [] {
             REFSTATE.hoff[1] = -400;
             REFSTATE.soff[1] = 11;
         }},
        {"reducing values",
         [] {
             FLUIDK.tz[1] = 360;
             FLUIDK.rhoz[1] = 4.5;
         }},
        {"cache off, other state, cache on",
         [&] {
             // Evaluations made while the cache is off, at the original state and then 40 K
             // higher, must not affect what is served at the original state once it is on again.
             flag("CACHE", 1)();
             values();
             const double x[kMaxComp + 1] = {0, 1};
             A0DERV(2, 0, t + 40, d, x);
             A0PH0(1, 2, 0, t + 40, d + 1);
             A0CPP(1, 2, 0, t + 40, d);
             flag("CACHE", 0)();
         }},
        {"Helmholtz block read",
         [] {
             // Replaces slot 1's Helmholtz terms through the reader while values of the old terms
             // are cached. The counts 1 2 1 0 0 match the four coefficient rows that follow.
             testing::BlockFile f(
                 "20.0\n10000.0\n0.0\n0.0\n"
                 "1 2 1 0 0\n"
                 "  3.5  1\n -9.0  0\n  5.0  1\n  1.2 -3.0\n");
             int err = 0;
             std::string msg;
             RDCP0(f.unit, 1, kCp0BlockPh0, err, msg);
             ASSERT_EQ(err, 0) << msg;
         }},
    };
    for (const Case& c : cases) {
        for (int model : {kCp0Model, kPh0Model}) {
            // Rebuilds everything for each run, because a change may alter library options as well
            // as coefficients; the model code is set afterwards since prepare() writes it too.
            prepare();
            CP0COEF.kcp0mod[1] = model;
            values();  // fills the cache
            c.change();
            // Taken with the cache as the change left it. The same call after a clear gives the
            // reference, and the two must match to the last bit.
            const std::vector<double> served = values();
            clearCp0Cache();
            const std::vector<double> fresh = values();
            ASSERT_EQ(served.size(), fresh.size());
            for (size_t i = 0; i < fresh.size(); ++i)
                EXPECT_EQ(served[i], fresh[i]) << c.what << " model " << model << " value " << i;
        }
    }
}

}  // namespace
}  // namespace veltrix
