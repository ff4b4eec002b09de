// Flash utilities: quality and phase flags, tolerance steps, start compositions, the
// composition update, the bounding point and the equal-pressure densities.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "core/numutil.h"

#include "eos/pressure.h"

#include "critical/bounding.h"

#include "flash/flashutil.h"

#include "fluidprops/saturation/density/density_support.h"

namespace veltrix::testing {
namespace {

// Bounding point of the cases: Tc 300, Pc 5000, Dc 5.
TEST(FlashUtil, QualityAndPhaseFlags) {
    // q0 is what q holds before the call. Above Tc a start of 999 is replaced by the phase flag
    // and 0.3 stays, while a zero spread writes the flag even over 0. The first row gives (50 -
    // 10) / (110 - 10) = 0.4; the fourth works on reciprocals, so 5 between 2 and 10 gives 0.25.
    struct Case {
        int mode;
        double t, p, d, v, vl, vv, q0, q;
    } cases[] = {
        {1, 250, 100, 3, 50, 10, 110, 0, 0.4},                     // lever rule on a property
        {1, 310, 100, 3, 50, 10, 110, 999, 998},                   // at or above Tc no lever rule
        {1, 310, 100, 3, 50, 10, 110, 0.3, 0.3},                   // ... and q kept
        {2, 250, 100, 3, 5, 2, 10, 0, (0.2 - 0.1) / (0.5 - 0.1)},  // densities, exchanged
        {2, 250, 100, 8, 5, 4, 4, 0, -998},                        // equal densities: flag of the state
        {3, 250, 6000, 3, 50, 10, 10, 0, -998},                    // no spread, above Pc
        {3, 310, 6000, 3, 50, 10, 10, 0, 999},
        {7, 250, 100, 3, 50, 10, 110, 0.25, 0.25},  // unknown mode
    };
    for (const Case& c : cases) {
        double vl = c.vl, vv = c.vv, q = c.q0;
        QUALSAT(c.mode, c.t, c.p, c.d, 300, 5000, 5, c.v, vl, vv, q);
        EXPECT_NEAR(q, c.q, 1e-12) << c.mode << " " << c.t;
    }
    // Below Tc and Pc the density decides: 6 against Dc = 5 gives -998, 4 gives 998. Above Pc it
    // no longer counts, so even a density of 1 gives -998. A NaN density leaves the 999.
    struct Flag {
        double t, p, d, q;
    } flags[] = {{250, 100, 6, -998}, {250, 100, 4, 998},   {310, 100, 4, 998},
                 {310, 6000, 4, 999}, {250, 6000, 1, -998}, {250, 100, NAN, 999}};
    for (const Flag& f : flags) {
        double q = 999;
        PHASEFLG(f.t, f.p, f.d, 300, 5000, 5, q);
        EXPECT_EQ(q, f.q) << f.t << " " << f.p << " " << f.d;
    }
    double q = 0.3;
    // A quality already in q is kept: from 999 this same state gives -998.
    PHASEFLG(250, 100, 6, 300, 5000, 5, q);
    EXPECT_EQ(q, 0.3);
}

TEST(FlashUtil, ToleranceSteps) {
    // Each threshold equal to k multiplies tol by ten, and repeated ones compound: k = 10 with k1
    // = k2 = 10 gives 100, five matches give 1e5, and k = 11 matches none.
    struct Case {
        int k, k1, k2, k3, k4, k5;
        double factor;
    } cases[] = {{10, 10, 15, 22, 30, 35, 10},
                 {11, 10, 15, 22, 30, 35, 1},
                 {35, 10, 15, 22, 30, 35, 10},
                 {10, 10, 10, 22, 30, 35, 100},
                 {5, 5, 5, 5, 5, 5, 1e5}};
    for (const Case& c : cases) {
        double tol = 1e-8;
        TOLRELAX(tol, c.k, c.k1, c.k2, c.k3, c.k4, c.k5);
        EXPECT_NEAR(tol / 1e-8, c.factor, 1e-9 * c.factor) << c.k;
    }
}

TEST_F(DensityTest, StartCompositionsAndUpdate) {
    MIXSEL.numcomp = 3;
    double z[kMaxComp + 1]{0, 0, 1, 0}, x[kMaxComp + 1]{}, y[kMaxComp + 1]{};
    int icomp = -1;
    XYINIT(icomp, z, x, y);
    EXPECT_EQ(icomp, 2);
    EXPECT_EQ(x[2], 1);
    EXPECT_EQ(y[1] + y[3], 0);
    double zm[kMaxComp + 1]{0, 0.2, 0.3, 0.5};
    XYINIT(icomp, zm, x, y);
    EXPECT_EQ(icomp, 0);
    EXPECT_EQ(x[3], 0.5);
    EXPECT_EQ(y[1], 0.2);

    // c_i a_i / b_i normalised; a component without a usable ratio gets 1e-4.
    double c[kMaxComp + 1]{0, 0.5, 0.5, 0}, a[kMaxComp + 1]{0, 3, 0, 1}, b[kMaxComp + 1]{0, 1, 1, 1};
    double dprev = 10, s = 0;
    int conv = -1, code = -1;
    std::string msg;
    // Component 1 gives 0.5 * 3 / 1 = 1.5, component 2 has a = 0 and takes 1e-4, and component 3
    // starts at zero and stays there, so s = 1.5001.
    SUBSTEP(c, a, b, 1e-6, dprev, s, conv, code, msg);
    EXPECT_EQ(code, 0);
    EXPECT_NEAR(s, 1.5 + 1e-4, 1e-12);
    EXPECT_NEAR(c[1], 1.5 / s, 1e-12);
    EXPECT_EQ(c[3], 0);
    EXPECT_EQ(conv, 0);
    double zero[kMaxComp + 1]{};
    // With nothing to sum, s comes back as 1 and the composition stays zero; dividing by a zero
    // sum would give NaN.
    SUBSTEP(zero, a, b, 1e-6, dprev, s, conv, code, msg);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(zero[1] + zero[2] + zero[3], 0);
}

TEST_F(DensityTest, BoundingPointAndEqualPressures) {
    ASSERT_LE(loadPureFluid("R134A"), 0);
    PureX c;
    double tb = 0, pb = 0, db = 0;
    int code = -1;
    std::string msg;
    CRITLKUP(1, c.x, tb, pb, db, code, msg);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(tb, FLUIDK.tcrit[1]);
    EXPECT_EQ(pb, FLUIDK.pcrit[1]);
    EXPECT_EQ(db, FLUIDK.dcrit[1]);

    double p = 0, dl = 0, dv = 0;
    EQPDENS(300, c.x, c.x, p, dl, dv, code, msg);
    EXPECT_EQ(code, 0);
    double pl = 0, pv = 0;
    // The pressures are recomputed from the two densities, so their agreement is tested
    // independently of the solver.
    PRESTD(300, dl, c.x, pl);
    PRESTD(300, dv, c.x, pv);
    EXPECT_LT(std::fabs(pl - pv) / p, 1e-4);
    // Two identical densities would pass the pressure check as well; opposite sides of Dc rule
    // that out.
    EXPECT_GT(dl, FLUIDK.dcrit[1]);
    EXPECT_LT(dv, FLUIDK.dcrit[1]);
}

}  // namespace
}  // namespace veltrix::testing
