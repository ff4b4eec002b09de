// Supercompressibility of gas metering: the compressibility at the fixed base state against
// that at the given state.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "veltrix.h"

#include "fluidprops/saturation/density/density_support.h"

namespace veltrix::testing {
namespace {

class Supcmp : public DensityTest {};

TEST_F(Supcmp, RatioOfTheBaseToTheStateCompressibility) {
    ASSERT_LE(loadPureFluid("NITROGEN"), 0);
    const PureX c;
    const double tb = 288.705555555556, pb = 101.55977492837;
    double db = 0;
    int code = -1;
    std::string msg;
    TPRHO(tb, pb, c.x, kphVapour, 0, db, code, msg);
    ASSERT_EQ(code, 0);
    const double r = FLUIDK.r, zb = pb / (db * r * tb);
    ASSERT_NEAR(zb, 1, 1e-3);
    struct Case {
        double t, d;
    } cases[] = {{tb, db}, {300, 4}, {200, 0.5}};
    for (const Case& s : cases) {
        SCOPED_TRACE(s.t);
        double p = 0, fpv = 0;
        PRESTD(s.t, s.d, c.x, p);
        SUPCMP(s.t, s.d, p, c.x, fpv);
        EXPECT_NEAR(fpv, std::sqrt(zb / (p / (s.d * r * s.t))), 1e-12);
        if (s.t == tb) {
            EXPECT_NEAR(fpv, 1, 1e-12);
        }
    }
    // Without a pressure or a density: the base state's alone.
    for (double p : {0.0, 500.0}) {
        double fpv = 0;
        SUPCMP(300, p == 0 ? 4 : 0, p, c.x, fpv);
        EXPECT_NEAR(fpv, std::sqrt(zb), 1e-12);
    }
}

}  // namespace
}  // namespace veltrix::testing
