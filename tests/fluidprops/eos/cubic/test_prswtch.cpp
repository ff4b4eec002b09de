/*
 * Tests PRSWTCH, which switches the loaded mixture to a Peng-Robinson model and later restores the
 * previous ones. The fixture sets up a known mix of models and marks the reference state, so the
 * tests can tell whether a call changed the model codes, the family numbers or the reference
 * status.
 */
#include <string>
#include <vector>

#include "core/libflags.h"
#include "core/refstate.h"

#include "eos/prmodel.h"

#include "setup/flags.h"

#include "fluidprops/eos/cubic/cubic_fixture.h"

namespace veltrix::testing {
namespace {

class SwitchTest : public CubicTest {
protected:
    void SetUp() override {
        CubicTest::SetUp();
        load(2, "FEQ");
        // The two components get different models, so a restore that gave one model to both would
        // show.
        MODCODES.eos[2] = "ECS";
        MODFAMK(2, "ECS");
        MODFAM("HMX");
        LIBFLAGS.lskipref = -1;  // the reference-state call then changes nothing but its status
        LASTSETUP.refcode = "NBP";
        REFSTATE.refstat = 99;
    }
    // A negative argument of -1 only asks, and PRSWTCH overwrites it with the current mode.
    static int query() {
        int v = -1;
        PRSWTCH(v);
        return v;
    }
    static void expectOriginalModels() {
        EXPECT_EQ(MODCODES.eos[1], "FEQ");
        EXPECT_EQ(MIXSEL.kfamk[1], kFamFEQ);
        EXPECT_EQ(MODCODES.eos[2], "ECS");
        EXPECT_EQ(MIXSEL.kfamk[2], kFamECS);
        EXPECT_EQ(MIXSEL.heos, "HMX");
        EXPECT_EQ(MIXSEL.kfammix, kFamHMX);
        EXPECT_TRUE(isblank(PRSWITCH.hsavemix));
    }
};

TEST_F(SwitchTest, SwitchingOnAndBackRestoresEveryModel) {
    // The last entry of a sequence restores and the ones before it switch. 1 and 2 both select PR
    // and read back as 2, 3 selects PR3, and 7 restores just as 0 does.
    const std::vector<int> sequences[] = {{3, 0}, {1, 1, 0}, {2, 3, 0}, {3, 1, 7}};
    for (const auto& seq : sequences) {
        for (std::size_t k = 0; k + 1 < seq.size(); ++k) {
            int v = seq[k];
            PRSWTCH(v);
            const bool pr3 = seq[k] == 3;
            const std::string code = pr3 ? "PR3" : "PR ";
            for (int i = 1; i <= kMaxComp; ++i) {
                EXPECT_EQ(MODCODES.eos[i], code) << "slot " << i;
                EXPECT_EQ(MIXSEL.kfamk[i], pr3 ? kFamPR3 : kFamPR) << "slot " << i;
            }
            EXPECT_EQ(MIXSEL.heos, code);
            EXPECT_EQ(query(), pr3 ? 3 : 2);
            // Each switch refers enthalpy and entropy anew.
            EXPECT_TRUE(isblank(LASTSETUP.refcode));
            EXPECT_EQ(REFSTATE.refstat, 0);
        }
        // The markers are set again because the switches above already cleared them; otherwise the
        // restore's own reset would go untested.
        LASTSETUP.refcode = "NBP";
        REFSTATE.refstat = 99;
        int v = seq.back();
        PRSWTCH(v);
        expectOriginalModels();
        EXPECT_EQ(query(), 0);
        EXPECT_TRUE(isblank(LASTSETUP.refcode));
        EXPECT_EQ(REFSTATE.refstat, 0);
        LASTSETUP.refcode = "NBP";
        REFSTATE.refstat = 99;
    }
}

TEST_F(SwitchTest, RestoreWithoutSwitchingChangesNothing) {
    // With no switch in force there is nothing saved to restore, so even the reference state must
    // stay as it was.
    for (int v : {0, 4, -2}) {
        PRSWTCH(v);
        expectOriginalModels();
        EXPECT_EQ(LASTSETUP.refcode, "NBP");
        EXPECT_EQ(REFSTATE.refstat, 99);
    }
    EXPECT_EQ(query(), 0);
    EXPECT_EQ(REFSTATE.refstat, 99);  // a query is not a switch
}

}  // namespace
}  // namespace veltrix::testing
