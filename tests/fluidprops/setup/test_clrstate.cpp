#include "eos/arfeq.h"
#include "core/cp0coef.h"
#include "core/derivbuf.h"
#include "fluidprops/setup/setup_fixture.h"
#include "core/libflags.h"
#include "core/splnstate.h"

namespace veltrix {
namespace {

using testing::SetupTest;

class Clrstate : public SetupTest {
protected:
    // Leaves something behind in every area a reset may clear.
    static void dirty() {
        ERRSTATE.ierrdepth = 5;
        MIXSEL.ipure = 2;
        MIXSEL.mixtyp = 3;
        FEQCACHE.used[1] = true;
        FEQCACHE.slot[1].taulast = 1.5;
        FEQCACHE.slot[1].dellast = 0.5;
        FEQCACHE.slot[1].valid.fill(true);
        CP0CACHE.ph0tlast[1] = 300;
        DERIVBUF.dpdn[1] = 1;
        DERIVBUF.d2adnn[2][3] = 1;
        REFSTATE.xreflast[1] = 1;
        FLUIDK.r = 8.0;
        LIBFLAGS.itrnflag = 1;
        SPLNDATA.iavail = 1;
        SPLNDATA.nnodes = 30;
        SPLNDATA.zfit[1] = 0.5;
        LIBFLAGS.lskipref = LIBFLAGS.ipx0 = LIBFLAGS.iwriteerr = -1;
        LIBFLAGS.lcache1 = LIBFLAGS.lcache2 = 0;
        PATHSET("fluids");
    }
};

TEST_F(Clrstate, LevelsClearWhatTheyOwn) {
    dirty();
    CLRSTATE(0);
    EXPECT_EQ(ERRSTATE.ierrdepth, 0);
    EXPECT_EQ(MIXSEL.ipure, 0);
    EXPECT_EQ(MIXSEL.mixtyp, 0);
    EXPECT_EQ(FEQCACHE.slot[1].taulast, 0);
    EXPECT_EQ(FEQCACHE.slot[1].dellast, 0);
    EXPECT_FALSE(FEQCACHE.slot[1].valid[0]);
    EXPECT_EQ(CP0CACHE.ph0tlast[1], 0);
    EXPECT_EQ(DERIVBUF.dpdn[1], 0);
    EXPECT_EQ(DERIVBUF.d2adnn[2][3], 0);
    EXPECT_EQ(REFSTATE.xreflast[1], 0);
    EXPECT_EQ(FLUIDK.r, kRDefault);
    EXPECT_EQ(LIBFLAGS.itrnflag, 0);
    EXPECT_TRUE(isblank(FLDPATH.hfldpath));
    EXPECT_EQ(SPLNDATA.iavail, 1);     // level 1 and above
    EXPECT_EQ(LIBFLAGS.lskipref, -1);  // level 2 and above

    dirty();
    CLRSTATE(1);
    EXPECT_EQ(SPLNDATA.iavail, 0);
    EXPECT_EQ(SPLNDATA.nnodes, 0);
    EXPECT_EQ(SPLNDATA.zfit[1], 0);
    EXPECT_EQ(LIBFLAGS.ipx0, -1);

    dirty();
    ERRSTATE.ierrdepth = 1000;  // RETURN ERRORS mode
    CLRSTATE(1);
    EXPECT_EQ(ERRSTATE.ierrdepth, 1000);
    CLRSTATE(2);
    EXPECT_EQ(ERRSTATE.ierrdepth, 0);
    EXPECT_EQ(LIBFLAGS.lskipref, 0);
    EXPECT_EQ(LIBFLAGS.ipx0, 0);
    EXPECT_EQ(LIBFLAGS.iwriteerr, 0);
    EXPECT_EQ(LIBFLAGS.lcache1, -1);
    EXPECT_EQ(LIBFLAGS.lcache2, -1);
    EXPECT_EQ(SETUPSTATUS.needsetup, 1);
}

// The full reset puts back the models that the Peng-Robinson option replaced, and sets the
// reference state anew.
TEST_F(Clrstate, FullResetRestoresModelsBeforePengRobinson) {
    useScratch();
    copyWithDefault("R134A", {"ZRF"});
    ASSERT_EQ(setup({"R134A"}, "NA"), 0) << msg();
    int v = 1;
    PRSWTCH(v);
    ASSERT_EQ(MIXSEL.kfamk[1], kFamPR);
    CLRSTATE(2);
    EXPECT_EQ(MODCODES.eos[1], "FEQ");
    EXPECT_EQ(MIXSEL.kfamk[1], kFamFEQ);
    EXPECT_EQ(MIXSEL.kfammix, kFamFEQ);
    EXPECT_TRUE(isblank(PRSWITCH.hsavemix));
    EXPECT_EQ(LASTSETUP.refcode, "DEF");
    EXPECT_EQ(REFSTATE.hrefcode[1], "ZRF");  // the file's default
    EXPECT_NE(REFSTATE.hoff[1], 0);
}

}  // namespace
}  // namespace veltrix
