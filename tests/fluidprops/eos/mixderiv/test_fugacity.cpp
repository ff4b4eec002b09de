/*
 * Compares the library's fugacities, fugacity coefficients, chemical potentials and cross virial
 * coefficient with values built another way from the same Helmholtz model: mole-number
 * differences, the closed form for a pure fluid and the Gibbs energy. Thin wrappers turn the
 * output-argument routines into calls that return a value. A test loads a model first, since the
 * loaded fluids live in global library state, then picks a temperature and density and compares
 * the routes. A second load inside a test replaces the first, and numbers needed from the earlier
 * model are kept in locals.
 */
#include <cmath>
#include <string>

#include "core/errors.h"

#include "eos/fugacity.h"
#include "eos/idealgas.h"
#include "eos/tdprops.h"

#include "fluidprops/eos/mixderiv/mixderiv_fixture.h"
#include "fluidprops/fluid_loader.h"

namespace veltrix::testing {
namespace {

// f is read from index 1, the first component, and starts at zero, so an entry the routine leaves
// alone reads 0.
struct Fug {
    Comp f{};
    int err = 0;
    std::string msg;
};
Fug fugtd(double t, double d, const Comp& x) {
    Fug r;
    FUGTD(t, d, x.data(), r.f.data(), r.err, r.msg);
    return r;
}
Fug fcoefs(double t, double d, const Comp& x) {
    Fug r;
    FCOEFS(t, d, x.data(), r.f.data(), r.err, r.msg);
    return r;
}
// FCNUM has no error arguments, so the array is the whole result; an undefined state shows as
// zeros in it.
Comp fcnum(double t, double d, const Comp& x) {
    Comp f{};
    FCNUM(t, d, x.data(), f.data());
    return f;
}
Fug mucomp(double t, double d, const Comp& x) {
    Fug r;
    MUCOMP(t, d, x.data(), r.f.data(), r.err, r.msg);
    return r;
}

struct TD {
    double t, d;
};

// dstart goes to densityAt together with p and tells the liquid cases (12 to 22) from the vapour
// ones (about 0.1).
struct FugCase {
    const char* what;
    bool cubic;
    double t, p, dstart;
    Comp x;
};

class MixDerivFugacity : public MixDerivTest, public ::testing::WithParamInterface<FugCase> {};

// The analytic fugacities against the differences of n alphar, including compositions whose
// difference steps are cut down near 0 and 1; the coefficients follow from them and P.
TEST_P(MixDerivFugacity, AnalyticMatchesDifferences) {
    const FugCase& c = GetParam();
    if (c.cubic)
        loadCubic();
    else
        ASSERT_EQ(loadTernary(), 0);
    const double d = densityAt(c.t, c.p, c.x, c.dstart);
    const Fug a = fugtd(c.t, d, c.x);
    ASSERT_EQ(a.err, 0) << a.msg;
    EXPECT_EQ(a.msg, blankText());
    const Comp n = fcnum(c.t, d, c.x);
    const Fug phi = fcoefs(c.t, d, c.x);
    ASSERT_EQ(phi.err, 0);
    const double p = pressure(c.t, d, c.x);
    // The coefficients below are checked with the pressure recomputed from d, so d must first
    // reproduce the requested one.
    EXPECT_NEAR(p / c.p, 1, 1e-12);
    for (int i = 1; i <= nc(); ++i) {
        EXPECT_GT(a.f[i], 0) << i;
        // Differences reach about 1e-6, whereas the next line is plain algebra, phi_i = f_i / (x_i
        // P), and is held to 1e-12.
        EXPECT_NEAR(n[i] / a.f[i], 1, 1e-6) << i;
        EXPECT_NEAR(phi.f[i], a.f[i] / (c.x[i] * p), 1e-12 * phi.f[i]) << i;
    }
}

// In hmx_dilute the shares add up as 0.99994 + 0.00001 + 0.00005 = 1, which puts one component
// near 1 and two near 0 in a single case. pr_vapour does the same for the cubic model.
INSTANTIATE_TEST_SUITE_P(Models, MixDerivFugacity,
                         ::testing::Values(FugCase{"hmx_liquid", false, 250, 2000, 16, comp({0.3, 0.5, 0.2})},
                                           FugCase{"hmx_vapour", false, 300, 300, 0.12, comp({0.3, 0.5, 0.2})},
                                           FugCase{"hmx_dilute", false, 280, 3000, 22, comp({0.99994, 1e-5, 5e-5})},
                                           FugCase{"pr_liquid", true, 280, 3000, 12, comp({0.4, 0.6})},
                                           FugCase{"pr_vapour", true, 300, 200, 0.08, comp({0.99995, 0.00005})}),
                         [](const auto& info) { return std::string(info.param.what); });

// A pure fluid, alone or as one component of a mixture, has ln phi = ar00 + ar01 - ln Z.
TEST_F(MixDerivTest, PureFluidHasItsOwnFugacityCoefficient) {
    ASSERT_EQ(loadPureFluid("R125"), 0);
    const Comp x = comp({1});
    const double t = 270, d = densityAt(t, 2000, x, 12);
    const double ar00 = alphar(0, 0, t, d, x), ar01 = alphar(0, 1, t, d, x);
    const double lnphi = ar00 + ar01 - std::log(1 + ar01);
    const Fug f = fugtd(t, d, x);
    ASSERT_EQ(f.err, 0);
    // At x = 1 the fugacity is d R T exp(ar00 + ar01). Dividing by P = (1 + ar01) d R T gives the
    // coefficient, which is where the - ln Z in lnphi comes from.
    EXPECT_NEAR(f.f[1] / (FLUIDK.r * t * d * std::exp(ar00 + ar01)), 1, 1e-13);
    const Fug pure = fcoefs(t, d, x);
    ASSERT_EQ(pure.err, 0);
    EXPECT_NEAR(std::log(pure.f[1]), lnphi, 1e-12);

    // The same fluid as component 2 of the ternary, alone and nearly alone.
    ASSERT_EQ(loadTernary(), 0);
    const Fug alone = fcoefs(t, d, comp({0, 1, 0}));
    EXPECT_NEAR(std::log(alone.f[2]), lnphi, 1e-12);
    // A component with zero share gets the coefficient 1, not 0.
    EXPECT_EQ(alone.f[1], 1);
    // The tolerance widens from 1e-12 to 1e-7 because the two traces of 1e-9 shift the result
    // slightly.
    const Fug nearly = fcoefs(t, d, comp({1e-9, 1 - 2e-9, 1e-9}));
    EXPECT_NEAR(std::log(nearly.f[2]), lnphi, 1e-7);
}

TEST_F(MixDerivTest, UndefinedStatesAndNonPositivePressure) {
    ASSERT_EQ(loadTernary(), 0);
    const Comp x = comp({0.3, 0.5, 0.2});
    // Zero density, zero temperature and a density of 1e-41 are all treated as undefined.
    for (const TD td : {TD{300, 0}, TD{0, 10}, TD{300, 1e-41}}) {
        Fug f;
        // Filled with 7 beforehand, so the zeros expected below prove that FUGTD clears the array
        // itself.
        f.f.fill(7);
        FUGTD(td.t, td.d, x.data(), f.f.data(), f.err, f.msg);
        EXPECT_EQ(f.err, 151);
        EXPECT_EQ(f.msg, blankText());
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(f.f[i], 0);
        // For the same states FCOEFS reports no error and returns coefficients of 1, the ideal-gas
        // value.
        const Fug c = fcoefs(td.t, td.d, x);
        EXPECT_EQ(c.err, 0);
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(c.f[i], 1);
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(fcnum(td.t, td.d, x)[i], 0);
    }
    // Negative pressure (stretched liquid): fugacities exist, coefficients cannot be formed.
    double d = 22;
    while (pressure(200, d, x) > -1000 && d > 5) d -= 0.05;
    ASSERT_LT(pressure(200, d, x), 0);
    const Fug f = fugtd(200, d, x);
    EXPECT_EQ(f.err, 0);
    EXPECT_GT(f.f[1], 0);
    const Fug c = fcoefs(200, d, x);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(c.f[i], 1);
}

// mu_i = d(n a)/dn_i at fixed T and V, with a the molar Helmholtz energy of the library;
// their mole-fraction sum is the molar Gibbs energy.
TEST_F(MixDerivTest, ChemicalPotentialsAreMoleNumberDerivativesOfHelmholtz) {
    ASSERT_EQ(loadTernary(), 0);
    const Comp x = comp({0.3, 0.5, 0.2});
    const double h = 1e-5;
    for (const TD td : {TD{250, 15}, TD{320, 0.3}}) {
        const double t = td.t, d = td.d, v = 1 / d;
        const Fug mu = mucomp(t, d, x);
        ASSERT_EQ(mu.err, 0);
        // Helmholtz energy of the amounts n in the fixed volume v. Adding 1e-5 to one amount
        // raises the total from 1 to 1.00001, so a density of 15 becomes 15.00015 while the
        // fractions are formed anew.
        auto nA = [&](const Comp& n) {
            double a = 0, g = 0;
            HELMGIB(t, total(n) / v, fractions(n).data(), a, g);
            return total(n) * a;
        };
        double a = 0, g = 0, sum = 0;
        HELMGIB(t, d, x.data(), a, g);
        for (int i = 1; i <= 3; ++i) {
            const double fd = (nA(bumped(x, i, h)) - nA(bumped(x, i, -h))) / (2 * h);
            EXPECT_NEAR(mu.f[i], fd, 1e-6 * std::max(1.0, std::fabs(fd))) << t << " " << i;
            sum += x[i] * mu.f[i];
        }
        EXPECT_NEAR(sum, g, 1e-9 * std::fabs(g));
    }
    // At 1e-40 mol/L a mixture is still evaluated.
    const Fug low = mucomp(300, 1e-40, x);
    EXPECT_NE(low.f[1], kUndefined);
    // An absent component has no chemical potential.
    const Fug two = mucomp(300, 1, comp({0.5, 0.5, 0}));
    EXPECT_EQ(two.f[3], kUndefined);
    EXPECT_NE(two.f[2], kUndefined);
}

TEST_F(MixDerivTest, PureChemicalPotentialIsTheGibbsEnergy) {
    ASSERT_EQ(loadPureFluid("R32"), 0);
    const Comp x = comp({1});
    double a = 0, g = 0;
    HELMGIB(280, 15, x.data(), a, g);
    // With one component the mole-fraction sum has a single term, so mu equals g. The lower
    // density limit differs from the mixture's: 1e-40 is undefined here.
    EXPECT_NEAR(mucomp(280, 15, x).f[1], g, 1e-9 * std::fabs(g));
    EXPECT_EQ(mucomp(280, 1e-40, x).f[1], kUndefined);
    EXPECT_EQ(mucomp(280, 0, x).f[1], kUndefined);
    EXPECT_EQ(mucomp(0, 15, x).f[1], kUndefined);
}

// Under a quadratic mixing rule the cross coefficient does not depend on the composition it
// is formed at, and the three coefficients give back the mixture's own.
TEST_F(MixDerivTest, CrossVirialCoefficient) {
    loadCubic();
    double b12a = 0, b12b = 0;
    BCROSS(300, comp({0.3, 0.7}).data(), b12a);
    BCROSS(300, comp({0.8, 0.2}).data(), b12b);
    EXPECT_LT(b12a, 0);
    EXPECT_NEAR(b12a, b12b, 1e-6 * std::fabs(b12a));
    // ar01 is B d plus higher powers of d, so at d = 1e-8 the quotient is the second virial
    // coefficient itself.
    double b11 = alphar(0, 1, 300, 1e-8, comp({1, 0})) / 1e-8;
    double b22 = alphar(0, 1, 300, 1e-8, comp({0, 1})) / 1e-8;
    const Comp x = comp({0.55, 0.45});
    const double bmix = alphar(0, 1, 300, 1e-8, x) / 1e-8;
    // The weights are 0.3025, 0.495 and 0.2025, which add up to 1.
    EXPECT_NEAR(x[1] * x[1] * b11 + 2 * x[1] * x[2] * b12a + x[2] * x[2] * b22, bmix, 1e-6 * std::fabs(bmix));

    // A pure end or a fraction outside 0 to 1 has no cross coefficient. Starting from 5 shows that
    // BCROSS writes the 0.
    for (const Comp& z : {comp({1, 0}), comp({0, 1}), comp({-0.1, 1.1})}) {
        double b = 5;
        BCROSS(300, z.data(), b);
        EXPECT_EQ(b, 0);
    }
    double b0 = 5;
    BCROSS(0, comp({0.5, 0.5}).data(), b0);
    EXPECT_EQ(b0, 0);
    // Three components are refused in the same way, with 0, since a cross coefficient belongs to a
    // binary.
    ASSERT_EQ(loadTernary(), 0);
    double b3 = 5;
    BCROSS(300, comp({0.3, 0.5, 0.2}).data(), b3);
    EXPECT_EQ(b3, 0);
}

}  // namespace
}  // namespace veltrix::testing
