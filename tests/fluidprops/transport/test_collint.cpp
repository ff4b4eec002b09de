// Collision integrals: the fixed empirical forms against tabulated Lennard-Jones values, and
// the coded models with their coefficients.
#include <cmath>

#include <gtest/gtest.h>

#include "transport/collint.h"

#include "fluidprops/transport/trn_fixture.h"

namespace veltrix::testing {
namespace {

class CollisionIntegrals : public TrnBlockTest {};

// Omega(2,2)* of the 12-6 potential as tabulated. The three-term form carries no correction
// term: it stays within 0.5% from T* = 1 up, and drifts to 2.2% at T* = 0.3.
TEST_F(CollisionIntegrals, Omega22AgainstTheTable) {
    const struct {
        double tstar, table, tol;
    } cases[] = {{0.3, 2.785, 0.025},  {1.0, 1.587, 0.005},   {2.0, 1.175, 0.005},
                 {5.0, 0.9268, 0.005}, {10.0, 0.8242, 0.005}, {100.0, 0.5882, 0.005}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tstar);
        EXPECT_NEAR(CINEUF(2, 2, c.tstar) / c.table, 1, c.tol);
        // The coded model CI0 is the same form at T / (epsilon/k).
        EXPECT_EQ(COLLINT(1, 250 * c.tstar, 250, "CI0"), CINEUF(2, 2, c.tstar));
    }
    EXPECT_NEAR(CINEUF(1, 1, 1.0) / 1.439, 1, 0.002);  // Omega(1,1)*
}

TEST_F(CollisionIntegrals, FixedValuesAndSelection) {
    const double one = 1.16145 + 0.52487 * std::exp(-0.7732) + 2.16178 * std::exp(-2.43787);
    EXPECT_DOUBLE_EQ(CINEUF(2, 2, 1), one);
    EXPECT_EQ(CINEUF(1, 2, 1.7), CINEUF(2, 2, 1.7));  // only (1, 1) selects Omega(1,1)*
    EXPECT_NE(CINEUF(1, 1, 1.7), CINEUF(2, 2, 1.7));
    EXPECT_EQ(CINEUF(2, 2, 0), 0);
    EXPECT_EQ(CINEUF(1, 1, 1e-21), 0);
    EXPECT_EQ(COLLINT(1, 300, 0, "CI0"), 1);
    EXPECT_EQ(COLLINT(1, 1e-19, 1e3, "CI0"), 0);  // T* below 1e-20
    EXPECT_EQ(COLLINT(1, -1, 300, "CI0"), 1);
    EXPECT_EQ(COLLINT(1, 300, 200, "CI9"), 1);
    EXPECT_EQ(COLLINT(1, 300, 200, "CI1"), 1);  // no terms: e^0
}

TEST_F(CollisionIntegrals, CodedModelsUseTheSlotCoefficients) {
    CICOEF.used[4] = true;
    CollisionSet& c = CICOEF.s[4];
    c.count1 = 3;
    c.b[1] = 0.355404;
    c.nexp[1] = 0;
    c.b[2] = -0.464337;
    c.nexp[2] = 1;
    c.b[3] = 0.0257353;
    c.nexp[3] = 2;
    const double ts = 350.0 / 299.363, y = std::log(ts);
    EXPECT_DOUBLE_EQ(COLLINT(4, 350, 299.363, "CI1"), std::exp(0.355404 - 0.464337 * y + 0.0257353 * y * y));
    // CI3: powers of T* itself.
    EXPECT_DOUBLE_EQ(COLLINT(4, 350, 299.363, "CI3"), std::exp(0.355404 - 0.464337 * ts + 0.0257353 * ts * ts));
    EXPECT_EQ(COLLINT(5, 350, 299.363, "CI1"), 1);  // another slot has no terms

    // CI2: 1/Omega as a series in T*^(-1/3) from the power 3 down.
    c.count2 = 3;
    c.c[1] = 0.2;
    c.c[2] = 0.5;
    c.c[3] = 0.3;
    const double u = std::cbrt(200.0 / 300);
    EXPECT_DOUBLE_EQ(COLLINT(4, 300, 200, "CI2"), 1 / (0.2 * u * u * u + 0.5 * u * u + 0.3 * u));
    EXPECT_DOUBLE_EQ(COLLINT(4, 0, 200, "CI2"), 1 / (0.2 + 0.5 + 0.3));  // T = 0: u = 1
}

}  // namespace
}  // namespace veltrix::testing
