// Corresponding states for a mixture: R-134a and R-32, both referred to R-134a, mixed by the
// Peng-Robinson model (the thermodynamic mixture model available in this build).
#include <gtest/gtest.h>

#include <cmath>

#include "core/cubick.h"
#include "transport/tcxcrit.h"
#include "eos/tdprops.h"
#include "fluidprops/transport/trn_support.h"

namespace veltrix::testing {
namespace {

class EcsMixture : public TrnTest {
protected:
    void SetUp() override {
        TrnTest::SetUp();
        ASSERT_LE(loadPureFluid("R134A"), 0);
        ASSERT_LE(loadSlot(2, "R32"), 0);
        for (int s : {21, 22, kMaxSlot}) ASSERT_LE(loadSlot(s, "R134A"), 0);
        resetTransport();
        MIXSEL.numcomp = 2;
        MODFAM("PR ");
        FluidkArea& f = FLUIDK;
        for (int i = 1; i <= 2; ++i) {
            CUBICK.tcpr[i] = f.tcrit[i];
            CUBICK.pcpr[i] = f.pcrit[i];
            CUBICK.acnpr[i] = f.accen[i];
            setEcsComponent(i);
        }
        for (int s : {21, 22, kMaxSlot}) {
            setViscosityModel(s);
            setConductivityModel(s);
            setLimits(TRNLIMS.eta[s], 170, 700, 16, 70000);
            setLimits(TRNLIMS.tcx[s], 170, 700, 16, 70000);
            setLimits(TRNLIMS.ecs[s], 170, 700, 16, 70000);
        }
        MIXSEL.hmxeta = MIXSEL.hmxtcx = "ECS";
    }
    double x[kMaxComp + 1] = {0, 0.5, 0.5};
};

TEST_F(EcsMixture, GivesBothProperties) {
    double eta = 0, tcx = 0;
    int ec = 0;
    std::string em;
    TRNPRP(300, 1, x, eta, tcx, ec, em);
    EXPECT_EQ(ec, 0) << em;
    EXPECT_GT(eta, 5);
    EXPECT_LT(eta, 50);
    EXPECT_GT(tcx, 0.005);
    EXPECT_LT(tcx, 0.05);
}

// A component whose own enhancement exceeds the mixture's: the blend towards it,
// 100 ((x - 0.99) U + lamC (1 - x)), is negative at x = 0.5 and is bounded at 0.
TEST_F(EcsMixture, NegativeEnhancementBlendIsBoundedWithAWarning) {
    double eta = 0, tcx0 = 0;
    int ec = 0;
    std::string em;
    TRNECS(300, 1, x, eta, tcx0, ec, em);
    ASSERT_EQ(ec, 0) << em;

    MODCODES.tcxtk[2] = "TK1";
    TKCOEF.used[2] = true;
    TkModel& m = TKCOEF.s[2];
    m.ntka = 1;
    m.tktr = m.tkdr = m.tklr = 1;
    m.tkc1[1] = 0.001;  // U = 0.001 W/(m K) everywhere
    double tcx = 0;
    TRNECS(300, 1, x, eta, tcx, ec, em);
    EXPECT_EQ(ec, -562);
    EXPECT_EQ(trimmed(em), "[TRNECS warning -562] The critical enhancement of the mixture was "
                           "below zero and has been set to zero.");
    EXPECT_DOUBLE_EQ(tcx, tcx0);

    // Near the component's pure end the blend is positive and no warning is given.
    double xr[kMaxComp + 1] = {0, 0.005, 0.995};
    TRNECS(300, 1, xr, eta, tcx, ec, em);
    EXPECT_EQ(ec, 0) << em;
}

}  // namespace
}  // namespace veltrix::testing
