// Spinodal densities of pure fluids: horizontal isotherm, on the right side of saturation.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "eos/pressure.h"

#include "saturation/spinodal.h"

#include "fluidprops/saturation/density/density_support.h"

namespace veltrix::testing {
namespace {

class Spinodal : public DensityTest, public ::testing::WithParamInterface<FluidCase> {};

TEST_P(Spinodal, IsothermIsHorizontal) {
    const FluidCase fc = GetParam();
    ASSERT_LE(loadPureFluid(fc.file), 0);
    PureX c;
    const double tc = FLUIDK.tcrit[1], dc = FLUIDK.dcrit[1];
    for (const SatRow& r : readSat(fc.ref)) {
        // Near Tc the isotherm is almost flat over a wide range of densities, so a small slope
        // would no longer pin down the spinodal.
        if (r.t > 0.99 * tc) continue;
        int code = -1;
        std::string msg;
        // g starts at 1 so that a slope never written fails the 1e-3 bound.
        double dl = 0, dv = 0, g = 1;
        LIQSPNDL(r.t, c.x, dl, code, msg);
        EXPECT_EQ(code, 0) << fc.file << " T=" << r.t << " " << msg;
        DPDRHO(r.t, dl, c.x, g);
        EXPECT_LT(std::fabs(g), 1e-3) << fc.file << " T=" << r.t;
        // The slope is zero at both spinodals, so the order dv < vapour spinodal < Dc < liquid
        // spinodal < dl shows that each routine found its own.
        EXPECT_LT(dl, r.dl);
        EXPECT_GT(dl, dc);
        VAPSPNDL(r.t, c.x, dv, code, msg);
        EXPECT_EQ(code, 0) << fc.file << " T=" << r.t << " " << msg;
        DPDRHO(r.t, dv, c.x, g);
        EXPECT_LT(std::fabs(g), 1e-3) << fc.file << " T=" << r.t;
        EXPECT_GT(dv, r.dv);
        EXPECT_LT(dv, dc);
    }
}

INSTANTIATE_TEST_SUITE_P(Fluids, Spinodal, ::testing::ValuesIn(kFluids),
                         [](const auto& info) { return std::string(info.param.file); });

TEST_F(DensityTest, SpinodalsAtAndAboveTheCriticalPoint) {
    ASSERT_LE(loadPureFluid("R134A"), 0);
    PureX c;
    const double tc = FLUIDK.tcrit[1], dc = FLUIDK.dcrit[1];
    int code = -1;
    std::string msg;
    // At Tc the two spinodals merge, and 5e-6 K below it both routines already return Dc exactly,
    // hence the plain equality.
    for (double t : {tc, tc - 5e-6}) {
        double d = 0;
        LIQSPNDL(t, c.x, d, code, msg);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(d, dc);
        VAPSPNDL(t, c.x, d, code, msg);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(d, dc);
    }
    double d = 0;
    // The tolerance holds on the lower side only: 1e-7 K above Tc is an error, yet d, which starts
    // at 0, is still set to Dc.
    VAPSPNDL(tc + 1e-7, c.x, d, code, msg);
    EXPECT_EQ(code, 121);
    EXPECT_EQ(d, dc);
    EXPECT_NE(std::string(msg).find("[VAPSPNDL error 121]"), std::string::npos) << msg;
}

}  // namespace
}  // namespace veltrix::testing
