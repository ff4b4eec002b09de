/*
 * Checks how setup fills the pair rules of a mixture from a binary-parameter file, when it reuses
 * contents already loaded, and what a later setup clears. Each test puts files in the scratch
 * folder, runs a setup, then reads global areas such as BNCPAIRS and MIXSEL. Because those areas
 * outlive a test, the fixture resets several of them beforehand. The steps of the first test build
 * on each other and must stay in order.
 */
#include "transport/trnprp.h"

#include "setup/flags.h"
#include "setup/setup.h"

#include "fluidprops/setup/mixbnc/bnc_fixture.h"

namespace veltrix {
namespace {

namespace fs = std::filesystem;
using testing::bncFile;
using testing::BncTest;
using testing::lines;

// Setups of bundled fluids: copies in the scratch folder's "fluids" with a fixture file.
class MixSetupTest : public BncTest {
protected:
    void SetUp() override {
        BncTest::SetUp();
        FLDFILES = {};
        MODREQ = {};
        LASTSETUP = {};
        MIXSEL.heos.clear();
        MIXSEL.kfammix = 0;
        // The targets are relative paths and copy_file throws if one exists, so the base SetUp has
        // to come first.
        for (const char* f : {"R32", "R125", "R134A", "PROPANE", "NITROGEN"})
            fs::copy_file(fs::path(KORVEX_DATA_DIR) / "fluids" / (std::string(f) + ".FLD"),
                          fs::path("fluids") / (std::string(f) + ".FLD"));
    }
    void TearDown() override {
        FLDFILES = {};
        MODREQ = {};
        LASTSETUP = {};
        BncTest::TearDown();
    }
    // Code and message stay in the fixture, so msg() streamed after a check describes the latest
    // setup.
    int setup(const std::vector<std::string>& fluids, const std::string& bnc = "T.BNC") {
        testing::setupNamed(fluids, code_, msg_, bnc, "NA");
        return code_;
    }
};

TEST_F(MixSetupTest, PairFromFileKeptForLaterSetups) {
    write("fluids/T.BNC",
          bncFile(lines({"?R-32 with R-125", "75-10-5/354-33-6 XR0 0.9 1.1 0.95 1.05 0 0", "PR1 0.04", ""})));
    ASSERT_EQ(setup({"R32", "R125"}), 0) << msg();
    // A reference, not a copy: the checks after later setups see the current values through it.
    const BncpairsArea& b = BNCPAIRS;
    EXPECT_EQ(MIXSEL.numcomp, 2);
    EXPECT_EQ(b.imatch[1][2], 1);
    EXPECT_EQ(b.irule[1][2], 4000);
    EXPECT_EQ(b.p[1][2][1], 0.9);
    EXPECT_EQ(CUBICK.kij[1][2][1], 0.04);
    EXPECT_EQ(rtrim(b.hpairref[1]), "R-32 with R-125");
    EXPECT_EQ(rtrim(b.hpairsrc[1]), "fluids\\T.BNC");

    // Another mixture: the loaded contents serve it (the file is gone); its pair is estimated.
    fs::remove("fluids/T.BNC");
    EXPECT_EQ(setup({"R32", "R134A"}), -117) << msg();
    EXPECT_EQ(b.imatch[1][2], 0);
    EXPECT_EQ(rtrim(b.hpairsrc[1]), "estimated by ESTBNC");

    // A pure fluid: every setup clears the pair rules and the special-component words.
    BNCPAIRS.ispecial = 2;
    // Nonzero marks, so that the zeros expected below can only come from the setup.
    BNCPAIRS.iwatercomp = 1;
    TRNPAIRS.iwater = 1;
    ASSERT_EQ(setup({"R125"}), 0) << msg();
    EXPECT_EQ(b.imatch[1][2], 0);
    EXPECT_EQ(b.idepmod[1][2], 0);
    EXPECT_EQ(b.irule[1][2], 0);
    EXPECT_EQ(b.ispecial, 0);
    EXPECT_EQ(b.iwatercomp, 0);
    EXPECT_EQ(TRNPAIRS.iwater, 0);

    // After RESET HMX the file is looked for again.
    int k = 0, e = 0;
    std::string m;
    FLAGS("RESET HMX", 1, k, e, m);
    // The same pair gave 0 earlier; with the file deleted, only dropped contents can lead to this
    // error.
    EXPECT_EQ(setup({"R32", "R125"}), 101);
    EXPECT_EQ(msg(), "[SETHMX error 101] Error in opening mixture file: fluids\\T.BNC");
    EXPECT_EQ(MIXSEL.numcomp, 0);
}

// The project's own binary-parameter file.
TEST_F(MixSetupTest, BundledBinaryFile) {
    const fs::path bundled = fs::path(KORVEX_DATA_DIR) / "fluids" / "HMX.BNC";
    if (!fs::exists(bundled)) GTEST_SKIP() << "data/fluids/HMX.BNC is not written yet";
    fs::copy_file(bundled, fs::path("fluids") / "HMX.BNC");
    ASSERT_EQ(setup({"R32", "R125"}, "fluids\\HMX.BNC"), 0) << msg();
    EXPECT_EQ(MIXSEL.numcomp, 2);
    const int kind = BNCPAIRS.imatch[1][2];
    // An estimated pair gives 0, as in the test above, so either value rules out an estimate.
    EXPECT_TRUE(kind == 1 || kind == 2) << kind;
    EXPECT_NE(BNCPAIRS.irule[1][2], 0);
    EXPECT_GT(BNCPAIRS.nbncrec, 0);
    EXPECT_GT(BNCPAIRS.nmxm, 0);
}

}  // namespace
}  // namespace veltrix
