// The bundled files' own transport correlations are used only where they stay physical; outside
// that range the driver says so and the corresponding-states value stands in.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "core/fldinfo.h"
#include "core/trnlims.h"

#include "fluidprops/setup/setup_fixture.h"
#include "fluidprops/transport/trn_fixture.h"

namespace veltrix::testing {
namespace {

class TrnRanges : public TransportDataTest<SetupTest> {};

// R-152a's viscosity has a close-packed pole in its residual term near 217 K on the saturated
// liquid: below it the value turned negative (561), just above it grew without bound.
TEST_F(TrnRanges, R152aSaturatedLiquidViscosityFromTriplePointToNearCritical) {
    ASSERT_EQ(setup({"R152A"}, "DEF"), 0) << msg();
    const double tmin = TRNLIMS.eta[1].tmin;
    EXPECT_GT(tmin, 217.0);
    EXPECT_LE(tmin, 240.0);
    const auto z = pure(1);
    const double* x = z.data();
    double prevOwn = 0, prevEcs = 0;
    int nOwn = 0;
    for (double t = FLUIDK.ttpn[1]; t <= 0.95 * FLUIDK.tcrit[1]; t += 1.0) {
        SCOPED_TRACE(t);
        double p = 0, dl = 0, dv = 0, xl[kMaxComp + 1] = {}, xv[kMaxComp + 1] = {};
        int ec = 0;
        std::string em;
        SATT(t, x, kphLiquid, p, dl, dv, xl, xv, ec, em);
        ASSERT_EQ(ec, 0) << em;
        double eta = 0, tcx = 0;
        TRNPRP(t, dl, x, eta, tcx, ec, em);
        ASSERT_TRUE(std::isfinite(eta));
        ASSERT_GT(eta, 0) << em;
        ASSERT_NE(ec, 561) << em;
        if (t < tmin - 0.01) {
            // Below the range: the corresponding-states value, with the range error.
            EXPECT_EQ(ec, 75) << em;
            EXPECT_NE(em.find("out of range"), std::string::npos) << em;
            if (prevEcs > 0) {
                EXPECT_LT(eta, prevEcs);
            }
            prevEcs = eta;
        } else {
            EXPECT_EQ(ec, 0) << em;
            if (prevOwn > 0) {
                EXPECT_LT(eta, prevOwn);
            }
            prevOwn = eta;
            ++nOwn;
        }
    }
    EXPECT_GT(nOwn, 100);
    EXPECT_GT(prevEcs, 0);
}

}  // namespace
}  // namespace veltrix::testing
