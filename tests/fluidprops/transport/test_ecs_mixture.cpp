// Corresponding states for a mixture: R-134a and R-32, both referred to R-134a, mixed by the
// Peng-Robinson model (the thermodynamic mixture model available in this build).
#include <cmath>

#include <gtest/gtest.h>

#include "core/cubick.h"
#include "core/libgen.h"

#include "eos/tdprops.h"

#include "transport/conftd.h"
#include "transport/etapure.h"
#include "transport/tcxcrit.h"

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
    EXPECT_EQ(trimmed(em),
              "[TRNECS warning -562] The critical enhancement of the mixture was "
              "below zero and has been set to zero.");
    EXPECT_DOUBLE_EQ(tcx, tcx0);

    // Near the component's pure end the blend is positive and no warning is given.
    double xr[kMaxComp + 1] = {0, 0.005, 0.995};
    TRNECS(300, 1, xr, eta, tcx, ec, em);
    EXPECT_EQ(ec, 0) << em;
}

// The kinetic-theory dilute viscosity keeps its pair terms and component viscosities of the
// last temperature: whatever they depend on, changed at that temperature, is seen as a fresh
// evaluation sees it.
TEST_F(EcsMixture, KeptDiluteTermsFollowWhatTheyDependOn) {
    struct Change {
        const char* what;
        void (*apply)();
    };
    const Change changes[] = {
        {"pair energy", [] { TRNPAIRS.kij[2][1][2] = TRNPAIRS.kij[2][2][1] = 0.05; }},
        // The two orders of the pair differ: neither stands for the other.
        {"pair energy of one order", [] { TRNPAIRS.kij[2][1][2] = 0.02; }},
        {"pair size", [] { TRNPAIRS.kij[1][1][2] = TRNPAIRS.kij[1][2][1] = -0.03; }},
        {"component energy", [] { ECSTRN.s[1].epsk *= 1.01; }},
        {"component size", [] { ECSTRN.s[2].sigma *= 0.99; }},
        {"dilute factor in a new generation",
         [] {
             ECSTRN.s[1].dilfac = 1.02;
             newGeneration();
         }},
    };
    const double t = 300;
    for (const Change& c : changes) {
        const double before = ETAMIX0(t, x);
        c.apply();
        const double kept = ETAMIX0(t, x);
        resetEtamix0Memo();
        EXPECT_EQ(kept, ETAMIX0(t, x)) << c.what;
        EXPECT_NE(kept, before) << c.what;
    }
    // Each order of a pair takes its own energy: one order's terms do not stand for the
    // other's when they differ.
    TRNPAIRS.kij[2][1][2] = TRNPAIRS.kij[2][2][1] = 0.02;
    const double same = ETAMIX0(t, x);
    TRNPAIRS.kij[2][2][1] = 0.05;
    EXPECT_NE(ETAMIX0(t, x), same);
}

// The mixing sums keep the powers of their size terms with the bases they were taken of: a
// new state, or the conductivity's pair parameters where they differ from the viscosity's,
// gives the powers of a fresh evaluation.
TEST_F(EcsMixture, KeptSizePowersFollowTheirBases) {
    TRNPAIRS.kij[4][1][2] = TRNPAIRS.kij[4][2][1] = 0.01;
    TRNPAIRS.kij[7][1][2] = TRNPAIRS.kij[7][2][1] = -0.02;
    double wm[kMaxComp + 1] = {0, 102, 52}, f[kMaxComp + 1] = {0, 1.1, 0.9}, eta0[kMaxComp + 1] = {0, 11, 12},
                         lamtr[kMaxComp + 1] = {0, 0.004, 0.005}, lamint[kMaxComp + 1] = {0, 0.006, 0.007};
    auto sum = [&](int mode, const double* h) {
        double p2 = 0, s = 0, lam0 = 0;
        ECSMIX(mode, kMaxSlot, 0, 0, x, wm, f, h, p2, eta0, lamtr, lamint, s, lam0);
        return s + lam0;
    };
    auto fresh = [&](int mode, const double* h) {
        resetEcsmixMemo();
        return sum(mode, h);
    };
    const double h1[kMaxComp + 1] = {0, 1.2, 0.85}, h2[kMaxComp + 1] = {0, 1.25, 0.8};
    struct Step {
        int mode;
        const double* h;
    };
    for (const Step& st : {Step{1, h1}, Step{2, h1}, Step{1, h2}, Step{2, h2}, Step{2, h1}}) {
        const double kept = sum(st.mode, st.h);
        EXPECT_EQ(kept, fresh(st.mode, st.h)) << st.mode;
    }
}

}  // namespace
}  // namespace veltrix::testing
