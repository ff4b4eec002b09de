// Residual dispatch by model family, reducing values and the gas-constant rule.
#include <string>

#include <gtest/gtest.h>

#include "core/libflags.h"
#include "core/libstate.h"

#include "eos/aga8.h"
#include "eos/ardispatch.h"
#include "eos/arfeq.h"

#include "setup/flags.h"
#include "setup/setup.h"

#include "fluidprops/fluid_loader.h"
#include "fluidprops/lib_fixture.h"

namespace veltrix {
namespace {

using testing::LibTest;

// A three-component system set up by hand: slots with their own gas constants and reducing
// values, and no loaded equations.
class DispatchTest : public LibTest {
protected:
    double x[kMaxComp + 1] = {0, 0.2, 0.3, 0.5};
    void SetUp() override {
        LibTest::SetUp();
        MIXSEL.numcomp = 3;
        const double reos[] = {0, 8.31, 8.32, 8.33};
        for (int i = 1; i <= 3; ++i) {
            FLUIDK.reos[i] = reos[i];
            FLUIDK.tz[i] = 100.0 * i;
            FLUIDK.rhoz[i] = 2.0 * i;
            MIXSEL.kfamk[i] = kFamFEQ;
        }
        LIBFLAGS.lrcommon = -1;
        LIBFLAGS.lrall = 0;
        FLUIDK.r = 1;
    }
};

TEST_F(DispatchTest, GasConstantRule) {
    struct Case {
        const char* what;
        int numcomp, ipure, gerg, aga8, lrcommon, lrall;
        double x1, x2, x3, r;
    };
    const Case cases[] = {
        {"mole-fraction sum", 3, 0, 0, 0, -1, 0, 0.2, 0.3, 0.5, 0.2 * 8.31 + 0.3 * 8.32 + 0.5 * 8.33},
        {"all fractions zero", 3, 0, 0, 0, -1, 0, 0, 0, 0, 8.3144598},
        {"pure selection", 3, 2, 0, 0, -1, 0, 0.2, 0.3, 0.5, 8.32},
        {"one component", 1, 0, 0, 0, -1, 0, 0.2, 0.3, 0.5, 8.31},
        {"fixed constant", 3, 2, 0, 0, -1, -1, 0.2, 0.3, 0.5, 8.3144598},
        {"only one fixed word", 3, 2, 0, 0, 0, -1, 0.2, 0.3, 0.5, 8.32},
        {"GERG-2008", 1, 0, 1, 0, -1, -1, 1, 0, 0, 8.314472},
        {"AGA8", 3, 0, 0, 1, -1, 0, 0.2, 0.3, 0.5, 8.31451},
    };
    for (const Case& c : cases) {
        MIXSEL.numcomp = c.numcomp;
        MIXSEL.ipure = c.ipure;
        SETUPAREA.lgerg08 = c.gerg;
        AGA8STATE.laga8 = c.aga8;
        LIBFLAGS.lrcommon = c.lrcommon;
        LIBFLAGS.lrall = c.lrall;
        const double xc[kMaxComp + 1] = {0, c.x1, c.x2, c.x3};
        FLUIDK.r = 1;
        SETRGAS(xc);
        EXPECT_DOUBLE_EQ(FLUIDK.r, c.r) << c.what;
        FLUIDK.r = 1;
        double rg = 0;
        RMIXGAS(xc, rg);
        EXPECT_DOUBLE_EQ(rg, c.r) << c.what;
        EXPECT_DOUBLE_EQ(FLUIDK.r, c.r) << c.what;
    }
}

TEST_F(DispatchTest, ReducingValues) {
    double tred = 0, dred = 0;
    // A mixture under a family without reducing rule: fall-backs, r untouched.
    MIXSEL.kfammix = kFamFEQ;
    REDPAR(x, tred, dred);
    EXPECT_EQ(tred, 300);
    EXPECT_EQ(dred, 1);
    EXPECT_EQ(FLUIDK.r, 1);
    MIXSEL.kfammix = kFamHMX;
    // One mole fraction of 1 within 1e-12 is that pure component, with its gas constant.
    const double xp[kMaxComp + 1] = {0, 0, 1 - 5e-13, 0};
    REDPAR(xp, tred, dred);
    EXPECT_EQ(tred, 200);
    EXPECT_EQ(dred, 4);
    EXPECT_EQ(FLUIDK.r, 8.32);
    // Non-positive reducing values of a slot fall back.
    FLUIDK.tz[2] = 0;
    FLUIDK.rhoz[2] = -3;
    REDPAR(xp, tred, dred);
    EXPECT_EQ(tred, 300);
    EXPECT_EQ(dred, 1);
    SETUPAREA.lgerg08 = 1;
    REDPAR(xp, tred, dred);
    EXPECT_EQ(FLUIDK.r, 8.314472);
    SETUPAREA.lgerg08 = 0;
    LIBFLAGS.lrall = -1;
    REDPAR(x, tred, dred);
    EXPECT_EQ(FLUIDK.r, 8.3144598);
}

TEST_F(DispatchTest, FamiliesWithoutCoreGiveTheSentinel) {
    for (int fam : {0, kFamHMX, kFamBWR, kFamAGA, kFamZRF, 99}) {
        MIXSEL.kfamk[1] = fam;
        EXPECT_EQ(ARCOMP(1, 0, 1, 1.2, 0.5), kNoModel) << fam;
    }
    // Corresponding states has its core: without a Helmholtz reference it gives 0.
    MIXSEL.kfamk[1] = kFamECS;
    EXPECT_EQ(ARCOMP(1, 0, 1, 1.2, 0.5), 0);
    EXPECT_EQ(ARCOMP(-1, 0, 1, 1.2, 0.5), kNoModel);
    for (int fam : {0, kFamFEQ, kFamECS}) {
        MIXSEL.kfammix = fam;
        EXPECT_EQ(ARDERV(0, 1, 1.2, 0.5, x), kNoModel) << fam;
    }
    // The multi-fluid branch sets r by the rule before its core, unless the constant is fixed.
    MIXSEL.kfammix = kFamHMX;
    ARDERV(0, 1, 1.2, 0.5, x);
    EXPECT_DOUBLE_EQ(FLUIDK.r, 0.2 * 8.31 + 0.3 * 8.32 + 0.5 * 8.33);
    FLUIDK.r = 1;
    LIBFLAGS.lrall = -1;
    ARDERV(0, 1, 1.2, 0.5, x);
    EXPECT_EQ(FLUIDK.r, 1);
    // The AGA8 core answers for a mixture while the model is on.
    MIXSEL.kfammix = kFamFEQ;
    AGA8STATE.laga8 = 1;
    EXPECT_NE(ARDERV(0, 1, 1.2, 0.5, x), kNoModel);
}

TEST_F(DispatchTest, PureCompositionReachesTheComponentCore) {
    ASSERT_EQ(testing::loadPureFluid("R32"), 0);
    const double a = ARFEQ(1, 1, 1, 1.1, 0.7);
    const double x1[kMaxComp + 1] = {0, 1};
    EXPECT_EQ(ARCOMP(1, 1, 1, 1.1, 0.7), a);
    EXPECT_EQ(ARDERV(1, 1, 1.1, 0.7, x1), a);
    // A two-component system whose composition is all component 2 uses slot 2 alone.
    MIXSEL.numcomp = 2;
    MIXSEL.kfammix = kFamHMX;
    MIXSEL.kfamk[2] = 0;
    const double x2[kMaxComp + 1] = {0, 0, 1};
    EXPECT_EQ(ARDERV(1, 1, 1.1, 0.7, x2), kNoModel);
    MIXSEL.ipure = 1;
    EXPECT_EQ(ARDERV(1, 1, 1.1, 0.7, x2), a);
}

}  // namespace
}  // namespace veltrix
