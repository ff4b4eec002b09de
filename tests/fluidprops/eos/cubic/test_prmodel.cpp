/*
 * Tests the Peng-Robinson residual model, its density roots and its supporting routines against
 * closed forms, finite differences and round trips. States given as temperature and density pass
 * through reduced to become the tau and delta that ARPRMX (mixture) and ARPRK (single component)
 * expect. The model constants live in globals such as CUBICK, FLUIDK and MIXSEL, which load fills
 * and several tests then alter on purpose. Such changes therefore follow load and precede the
 * calls they are meant to affect.
 */
#include <cmath>
#include <functional>
#include <numbers>

#include "core/cubick.h"

#include "eos/prmodel.h"

#include "fluidprops/eos/cubic/cubic_fixture.h"

namespace veltrix::testing {
namespace {

constexpr double kSqrt2 = std::numbers::sqrt2;

struct Reduced {
    double tau, delta;
};
// tau is an inverse temperature: at twice the reducing temperature it is 0.5.
Reduced reduced(const Comp& x, double t, double d) {
    double tr = 0, dr = 0;
    REDPR(x.data(), tr, dr);
    return {tr / t, d / dr};
}

// Pressure of the model at (T, D) through the residual part.
double pressure(const Comp& x, double t, double d) {
    const Reduced rd = reduced(x, t, d);
    return d * kRDefault * t * (1 + ARPRMX(0, 1, rd.tau, rd.delta, x.data()));
}

TEST_F(CubicTest, UntranslatedResidualMatchesTheClosedForm) {
    struct Case {
        int nc;
        Comp x;
        double t, d;
    };
    const Case cases[] = {
        {1, comp(1), 300, 0.5},        {1, comp(1), 280, 13},        {1, comp(1), 500, 9},
        {2, comp(0.3, 0.7), 300, 0.5}, {2, comp(0.3, 0.7), 260, 15},
    };
    for (const Case& c : cases) {
        load(c.nc);
        // The closed form has no volume translation, so the loaded shifts must be cleared before
        // comparing.
        zeroShifts();
        const double a = mixA(c.x, c.t), b = mixB(c.x);
        const double br = b * c.d;
        const double expected = -std::log(1 - br) - a / (2 * kSqrt2 * b * kRDefault * c.t) *
                                                        std::log((1 + (1 + kSqrt2) * br) / (1 + (1 - kSqrt2) * br));
        const Reduced rd = reduced(c.x, c.t, c.d);
        EXPECT_NEAR(ARPRMX(0, 0, rd.tau, rd.delta, c.x.data()), expected, 1e-12 * std::fabs(expected))
            << c.nc << " components at " << c.t << " K, " << c.d << " mol/l";
        if (c.nc == 1) {
            // ARPRK takes a component number instead of a composition, and for a pure fluid both
            // routes must give the same value.
            EXPECT_NEAR(ARPRK(1, 0, 0, rd.tau, rd.delta), expected, 1e-12 * std::fabs(expected));
        }
    }
}

// Each reduced derivative from a central difference of the order below it.
TEST_F(CubicTest, EveryOrderMatchesCentralDifferences) {
    struct Case {
        int nc;
        const char* code;
        Comp x;
        double t, d;
        bool byComponent;
    };
    const Case cases[] = {
        {1, "PR ", comp(1), 300, 0.6, true},        {1, "PR ", comp(1), 290, 12.5, true},
        {1, "PR3", comp(1), 420, 4, true},          {2, "PR ", comp(0.4, 0.6), 310, 1.2, false},
        {2, "PR ", comp(0.4, 0.6), 250, 14, false}, {2, "PR3", comp(0.7, 0.3), 360, 7, false},
    };
    for (const Case& c : cases) {
        load(c.nc, c.code);
        const Reduced rd = reduced(c.x, c.t, c.d);
        const auto al = [&](int it, int id, double tau, double delta) {
            return c.byComponent ? ARPRK(1, it, id, tau, delta) : ARPRMX(it, id, tau, delta, c.x.data());
        };
        const double tau = rd.tau, del = rd.delta;
        // The steps scale with the variables, so the relative displacement is the same for gas and
        // liquid states.
        const double ht = 1e-5 * tau, hd = 1e-5 * del;
        const auto dd = [&](int it, int id) {  // d/ddelta of the (it, id) value
            return (al(it, id, tau, del + hd) - al(it, id, tau, del - hd)) / (2 * hd);
        };
        const auto dt = [&](int it, int id) {
            return (al(it, id, tau + ht, del) - al(it, id, tau - ht, del)) / (2 * ht);
        };
        struct Check {
            int it, id;
            double expected;
        };
        // The model returns A(n) = delta^n d^n(alpha)/d(delta)^n. Differentiating the product
        // gives delta dA(n)/d(delta) = n A(n) + A(n+1), so the lower order is subtracted n times:
        // for order 3, n = 2 and twice A(2) comes off. The tau rows follow the same rule, and the
        // mixed row needs no correction because A(1, 0) carries no factor of delta.
        const Check checks[] = {
            {0, 1, del * dd(0, 0)},
            {0, 2, del * dd(0, 1) - al(0, 1, tau, del)},
            {0, 3, del * dd(0, 2) - 2 * al(0, 2, tau, del)},
            {1, 0, tau * dt(0, 0)},
            {2, 0, tau * dt(1, 0) - al(1, 0, tau, del)},
            {1, 1, del * dd(1, 0)},
        };
        for (const Check& k : checks) {
            const double got = al(k.it, k.id, tau, del);
            EXPECT_NEAR(got, k.expected, 2e-7 * std::fabs(got) + 1e-10)
                << "order (" << k.it << "," << k.id << ") " << c.code << " nc " << c.nc << " at " << c.t << " K, "
                << c.d << " mol/l";
        }
    }
}

TEST_F(CubicTest, NoTranslationUnderPr3) {
    const Comp xs[] = {comp(1), comp(0.35, 0.65)};
    for (int nc = 1; nc <= 2; ++nc) {
        const Comp& x = xs[nc - 1];
        const double states[][2] = {{0.9, 0.2}, {1.3, 2.5}};
        std::vector<double> pr3;
        load(nc, "PR3");
        // Stores 2 states x 3 tau orders x 4 delta orders x 2 routines = 48 values. The comparison
        // below must keep the same loop order, as k only counts upwards.
        for (const auto& s : states)
            for (int it = 0; it <= 2; ++it)
                for (int id = 0; id <= 3; ++id) {
                    pr3.push_back(ARPRMX(it, id, s[0], s[1], x.data()));
                    pr3.push_back(ARPRK(1, it, id, s[0], s[1]));
                }
        load(nc, "PR ");
        // Read before zeroShifts: if the shift had no effect here, the equalities below would
        // prove nothing about PR3 ignoring it.
        const double translated = ARPRMX(0, 0, 1.3, 2.5, x.data());
        zeroShifts();
        EXPECT_NE(translated, ARPRMX(0, 0, 1.3, 2.5, x.data()));  // the shift matters here
        std::size_t k = 0;
        for (const auto& s : states)
            for (int it = 0; it <= 2; ++it)
                for (int id = 0; id <= 3; ++id) {
                    EXPECT_DOUBLE_EQ(pr3[k++], ARPRMX(it, id, s[0], s[1], x.data())) << it << id;
                    EXPECT_DOUBLE_EQ(pr3[k++], ARPRK(1, it, id, s[0], s[1])) << it << id;
                }
    }
}

// Delta of 1e-10 gives zero while 2e-10 is still evaluated, and a tau of zero or less gives zero
// as well.
TEST_F(CubicTest, GuardedStatesGiveZero) {
    load(1);
    EXPECT_EQ(ARPRK(1, 0, 0, 1.2, 1e-10), 0.0);
    EXPECT_EQ(ARPRK(1, 0, 1, 0.0, 0.5), 0.0);
    EXPECT_EQ(ARPRK(1, 1, 0, -1.0, 0.5), 0.0);
    EXPECT_NE(ARPRK(1, 0, 0, 1.2, 2e-10), 0.0);
    // The attraction scales as Tc^2 / Pc, so a tiny critical pressure makes it huge. This comes
    // last because it spoils the constants the checks above rely on.
    CUBICK.pcpr[1] = 1;  // attraction far beyond any fluid's
    EXPECT_EQ(ARPRK(1, 0, 1, 1.2, 0.5), 0.0);
}

TEST_F(CubicTest, ReducingValues) {
    load(2);
    struct Case {
        Comp x;
        double tr, dr;
    };
    const double mixT = 0.25 * kFluidA.tc + 0.75 * kFluidB.tc;
    // The reducing temperature is linear in the mole fractions, whereas for density it is the
    // reciprocal, the molar volume, that is averaged.
    const double mixD = 1 / (0.25 / kFluidA.rhoz + 0.75 / kFluidB.rhoz);
    const Case cases[] = {
        {comp(0.25, 0.75), mixT, mixD},
        {comp(0, 1), kFluidB.tc, kFluidB.rhoz},
        {comp(0, 0), 100, 10},
    };
    for (const Case& c : cases) {
        double tr = 0, dr = 0;
        REDPR(c.x.data(), tr, dr);
        EXPECT_NEAR(tr, c.tr, 1e-12 * c.tr);
        EXPECT_NEAR(dr, c.dr, 1e-12 * c.dr);
    }
    // Reducing constants that were never filled in.
    FLUIDK.tz = {};
    // Clearing the temperatures alone is enough to bring back the fallback pair 100 and 10, the
    // density included.
    double tr = 0, dr = 0;
    REDPR(comp(0.5, 0.5).data(), tr, dr);
    EXPECT_EQ(tr, 100.0);
    EXPECT_EQ(dr, 10.0);
}

// PRVSHFT estimates a shift only where the flag is 0 and a critical pressure exists. Component 1
// gets the estimate, component 2 keeps its given value, and slot 3 keeps the marker 0.5.
TEST_F(CubicTest, VolumeTranslationEstimate) {
    load(2);
    CUBICK.ivtrans[1] = 0;
    CUBICK.ivtrans[2] = 1;  // given in the file
    CUBICK.ivtrans[3] = 0;  // an empty slot: no critical pressure
    CUBICK.prcoef[3][1] = 0.5;
    for (int i = 1; i <= 3; ++i) PRVSHFT(i);
    EXPECT_NEAR(CUBICK.prcoef[1][1], 0.0005191265622752993, 1e-15);
    EXPECT_EQ(CUBICK.prcoef[2][1], kFluidB.shift);
    EXPECT_EQ(CUBICK.prcoef[3][1], 0.5);
}

TEST_F(CubicTest, DensityRootsReproduceThePressure) {
    struct Case {
        int nc;
        Comp x;
        double t, p;
        bool threeRoots;
    };
    const Case cases[] = {
        {1, comp(1), 300, 700, true},        {1, comp(1), 450, 5000, false},        {1, comp(1), 250, 20000, false},
        {2, comp(0.5, 0.5), 280, 800, true}, {2, comp(0.5, 0.5), 420, 6000, false},
    };
    for (const Case& c : cases) {
        load(c.nc);
        double dl = 0, dv = 0;
        // With three roots the outer two are returned as liquid and vapour densities; with a
        // single root both outputs hold that same value. Feeding them back through the model must
        // reproduce the pressure.
        PRROOTS(c.t, c.p, c.x.data(), dl, dv);
        if (c.threeRoots) {
            EXPECT_GT(dl, 5 * dv) << c.t << " K, " << c.p << " kPa";
        } else {
            EXPECT_EQ(dl, dv) << c.t << " K, " << c.p << " kPa";
        }
        EXPECT_NEAR(pressure(c.x, c.t, dl), c.p, 1e-8 * c.p) << c.t << " K, " << c.p << " kPa";
        EXPECT_NEAR(pressure(c.x, c.t, dv), c.p, 1e-8 * c.p) << c.t << " K, " << c.p << " kPa";
    }
}

TEST_F(CubicTest, DensityRootsOutsideTheirRange) {
    load(1);
    const double inputs[][2] = {{0, 500}, {300, 0}, {-5, 500}, {2e20, 500}, {300, 2e20}};
    for (const auto& in : inputs) {
        // The -1 start values show that zeros are really written for temperatures or pressures
        // that are zero, negative or enormous.
        double dl = -1, dv = -1;
        PRROOTS(in[0], in[1], comp(1).data(), dl, dv);
        EXPECT_EQ(dl, 0.0);
        EXPECT_EQ(dv, 0.0);
    }
}

// For a pure fluid PRROOTS has a side effect: it sets the global gas constant back to the default.
TEST_F(CubicTest, PureRootsUseTheStandardGasConstant) {
    load(1);
    FLUIDK.r = 8.314;
    double dl = 0, dv = 0;
    PRROOTS(300, 700, comp(1).data(), dl, dv);
    EXPECT_EQ(FLUIDK.r, kRDefault);
}

// The temperature-derivative sums against differences of the textbook attraction.
TEST_F(CubicTest, AttractionTemperatureDerivatives) {
    load(2);
    Comp ac{}, kappa{};
    for (int i = 1; i <= 2; ++i) {
        const PrFluid& f = i == 1 ? kFluidA : kFluidB;
        ac[i] = 0.45724 * kRDefault * kRDefault * f.tc * f.tc / f.pc;
        kappa[i] = 0.37464 + 1.54226 * f.acentric - 0.26992 * f.acentric * f.acentric;
    }
    const Comp x = comp(0.45, 0.55);
    for (double t : {220.0, 330.0, 480.0}) {
        const double h = 1e-3;
        const double d1 = (mixA(x, t + h) - mixA(x, t - h)) / (2 * h);
        // A second difference divides rounding error by h squared. A step of 0.05 divides by
        // 0.0025, where 1e-3 would divide by 1e-6 and amplify the noise 2500 times.
        const double h2 = 0.05;
        const double d2 = (mixA(x, t + h2) - 2 * mixA(x, t) + mixA(x, t - h2)) / (h2 * h2);
        EXPECT_NEAR(DADTPR(x.data(), 0, t, ac.data(), kappa.data()), d1, 1e-7 * std::fabs(d1));
        EXPECT_NEAR(D2ADT2PR(x.data(), 0, t, ac.data(), kappa.data()), d2, 1e-4 * std::fabs(d2));
        for (int i = 1; i <= 2; ++i) {
            // d/dx_i of da/dT with the other fraction held.
            Comp xp = x, xm = x;
            xp[i] += 1e-3;
            xm[i] -= 1e-3;
            // The displaced fractions are deliberately not renormalised, since the derivative
            // holds the other fraction fixed. The divisor 2e-3 is the full distance between xp and
            // xm.
            const auto dadt = [&](const Comp& y) { return (mixA(y, t + h) - mixA(y, t - h)) / (2 * h); };
            const double dx = (dadt(xp) - dadt(xm)) / 2e-3;
            EXPECT_NEAR(DADTDXPR(x.data(), i, t, ac.data(), kappa.data()), dx, 1e-5 * std::fabs(dx));
        }
    }
    // With no components the sums are empty and must return zero. Set last, because the checks
    // above need both components.
    MIXSEL.numcomp = 0;
    EXPECT_EQ(DADTDXPR(x.data(), 1, 300, ac.data(), kappa.data()), 0.0);
    EXPECT_EQ(DADTPR(x.data(), 0, 300, ac.data(), kappa.data()), 0.0);
    EXPECT_EQ(D2ADT2PR(x.data(), 0, 300, ac.data(), kappa.data()), 0.0);
}

}  // namespace
}  // namespace veltrix::testing
