#include <cmath>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "veltrix.h"

#include "eos/pressure.h"

#include "ancillary/ancillary.h"

#include "limits/getinputs.h"

#include "fluidprops/fluid_loader.h"
#include "fluidprops/lib_fixture.h"

namespace veltrix {
namespace {

class CheckStateTest : public testing::LibTest {
protected:
    void SetUp() override {
        LibTest::SetUp();
        ASSERT_LE(testing::loadPureFluid("R134A"), 0);
    }
    int check(double t, double d, int kflag = 0) {
        est = -1;
        CHECKSTATE(kflag, kflag, t, d, z, est, err, msg);
        return err;
    }
    double z[kMaxComp + 1] = {0, 1};
    double est = 0;
    int err = -1;
    std::string msg;
};

TEST_F(CheckStateTest, StableStatesAreAccepted) {
    // Vapour and liquid states of the reference table: every derivative test passes and est
    // carries the pressure.
    struct Case {
        double t, d, p;
    };
    for (const Case& c : {Case{318.0, 0.4645141211664418, 1000.0}, Case{302.5, 11.714863404134242, 1570.0},
                          Case{251.5, 0.03821086989518371, 77.5}}) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(check(c.t, c.d), 0);
        EXPECT_NEAR(est, c.p, 1e-4 * c.p);
        EXPECT_TRUE(isblank(msg));
    }
}

TEST_F(CheckStateTest, AcceptedWithoutDerivativeTests) {
    EXPECT_EQ(check(0, 5), 0);
    EXPECT_EQ(est, 0);
    EXPECT_EQ(check(300, 0), 0);
    EXPECT_EQ(check(380, 5), 0);  // above Tc
    EXPECT_EQ(check(300, FLUIDK.dtpn[1]), 0);
    // Compressed liquid above the rough saturated-liquid line: est is that line's density.
    EXPECT_EQ(check(250, 15.0), 0);
    EXPECT_GT(est, FLUIDK.dcrit[1]);
    EXPECT_LT(est, 15.0);
    // Without a stored triple-point liquid density any state passes.
    FLUIDK.dtpn[1] = 0;
    EXPECT_EQ(check(300, 5), 0);
}

TEST_F(CheckStateTest, DeepTwoPhaseState) {
    EXPECT_EQ(check(300, 5), 701);
    EXPECT_EQ(est, 1);
    EXPECT_EQ(rtrim(msg),
              "[CHECKSTATE warning 701] State appears to be two-phase:  State is deep within "
              "2-phase boundary.");
    // Asking for the ancillary comparison judges it first.
    EXPECT_EQ(check(300, 5, 1), 700);
    EXPECT_NE(msg.find("Density is between ancillary values."), std::string::npos);
    // Close to an ancillary density the state is accepted by that comparison.
    double dl = 0;
    int e = 0;
    std::string m;
    DLSATK(1, 300, dl, e, m);
    EXPECT_EQ(check(300, 0.995 * dl, 1), 0);
}

TEST_F(CheckStateTest, SpinodalRegionAndSelectedTest) {
    // Inside the vapour spinodal at 300 K the pressure falls with density.
    double dpdd = 0;
    DPDRHO(300, 2.0, z, dpdd);
    ASSERT_LT(dpdd, 0);
    EXPECT_EQ(check(300, 2.0), 702);
    EXPECT_NEAR(est, -dpdd, 1e-6 * std::fabs(dpdd));
    // A selected test that passes reports nothing, even where another would fail.
    EXPECT_EQ(check(300, 5, 706), 0);
    EXPECT_EQ(check(300, 5, 701), 701);
}

TEST_F(CheckStateTest, StretchedLiquidIsOnlyARemark) {
    // Just below the saturated-liquid density the liquid is under tension but stable.
    const double t = 244.62301818181817, dl = 13.56455533096917;
    double p = 0;
    PRESTD(t, dl - 0.1, z, p);
    ASSERT_LT(p, 0);
    EXPECT_EQ(check(t, dl - 0.1), -711);
    EXPECT_NEAR(est, -p, 1e-9 * std::fabs(p));
    EXPECT_NE(msg.find("[CHECKSTATE warning -711]"), std::string::npos);
}

TEST_F(CheckStateTest, MixtureAtHighDensityIsAccepted) {
    MIXSEL.numcomp = 2;
    const double zm[kMaxComp + 1] = {0, 0.5, 0.5};
    CHECKSTATE(0, 0, 300, 60, zm, est, err, msg);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(est, 0);
}

// A blend's states take the mixture's derivative tests: the bubble point's liquid and its
// incipient vapour pass with the bubble pressure as est; a density inside the spinodal fails.
class CheckStateBlend : public testing::InDataFolderTest {};

TEST_F(CheckStateBlend, SaturatedPhasesPassSpinodalFails) {
    ASSERT_EQ(testing::setupBundled({"R32", "R125", "R134A"}), 0);
    const double z[kMaxComp + 1] = {0, 0.381109, 0.179559, 0.439332};
    const double t = 280;
    double p = 0, dl = 0, dv = 0, x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
    int err = 0;
    std::string msg;
    SATT(t, z, kphLiquid, p, dl, dv, x, y, err, msg);
    ASSERT_EQ(err, 0) << msg;
    double est = 0;
    for (const auto& [d, w] : {std::pair{dl, x}, std::pair{dv, y}}) {
        SCOPED_TRACE(d);
        CHECKSTATE(0, 0, t, d, w, est, err, msg);
        EXPECT_EQ(err, 0) << msg;
        EXPECT_NEAR(est, p, 1e-6 * p);
    }
    const double dmid = std::sqrt(dl * dv);
    double dpdd = 0;
    DPDRHO(t, dmid, z, dpdd);
    ASSERT_LT(dpdd, 0);
    CHECKSTATE(0, 0, t, dmid, z, est, err, msg);
    EXPECT_EQ(err, 702);
    EXPECT_NEAR(est, -dpdd, 1e-9 * std::fabs(dpdd));
}

TEST(CheckStateCO2, NearCriticalWindowIsAccepted) {
    ASSERT_LE(testing::loadPureFluid("CO2"), 0);
    ASSERT_EQ(FLUIDK.ifluidid[1], 31);
    const double z[kMaxComp + 1] = {0, 1};
    double est = 0;
    int err = -1;
    std::string msg;
    CHECKSTATE(0, 0, 304.0, 10.6, z, est, err, msg);
    EXPECT_EQ(err, 0);
    testing::resetLibraryState();
}

}  // namespace
}  // namespace veltrix
