/*
 * Writes small mixture files into a scratch folder, has SETMIX or SETMIXTURE load them, and checks
 * the code, the message, the fractions and what lands in MIXSEL and PREDEFMIX. A test calls mix()
 * to write the file and then setmix() to read it by name, which works because SetUp makes the
 * scratch folder the working folder. Codes above zero are errors and leave PREDEFMIX empty; zero
 * and negative codes leave a usable mixture there.
 */
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/errors.h"

#include "fluidprops/setup/fluidstr/fluidstr_fixture.h"

namespace veltrix {
namespace {

namespace fs = std::filesystem;

// A scratch data folder with two bundled fluids, the binary-parameter file and mixture files
// written by the test.
class MixFileTest : public testing::DataFolderTest {
protected:
    // The base runs first because it makes the bundled data folder the working folder; the change
    // to dir_ has to come last to win.
    void SetUp() override {
        DataFolderTest::SetUp();
        dir_ = fs::temp_directory_path() /
               ("vxmix-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The folder's name depends only on the seed and the test, so a run that was cut short may
        // have left one with old files in it.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "fluids");
        fs::create_directories(dir_ / "mixtures");
        // The whole folder is copied, which brings the binary-parameter file along with the
        // fluids.
        for (const auto& f : fs::directory_iterator(fs::path(KORVEX_DATA_DIR) / "fluids"))
            fs::copy_file(f.path(), dir_ / "fluids" / f.path().filename());
        fs::current_path(dir_);
    }
    void TearDown() override {
        DataFolderTest::TearDown();
        fs::remove_all(dir_);
    }
    // The temporary stream closes at the end of the statement, so the file is complete before
    // SETMIX opens it.
    void mix(const std::string& name, const std::string& body) { std::ofstream(dir_ / "mixtures" / name) << body; }
    int setmix(const std::string& name) {
        bnc_ = fixlen("HMX.BNC");
        SETMIX(name, bnc_, "DEF", count_, files_, x_, code_, msg_);
        return code_;
    }
    fs::path dir_;
    std::string bnc_;
    int count_ = 0;
    std::vector<std::string> files_;
};

// Five lines: title, four numbers of which the second and fourth are read as tc = 340 and dc =
// 6.3, the component count, and one file name per component. The fractions and the parameter flag
// are left to each case.
const char* kHead = "TEST\n80 340 4900 6.3\n2\nR32.FLD\nR125.FLD\n";

TEST_F(MixFileTest, FileCasesAndTheirResults) {
    struct Case {
        const char* file;
        std::string body;
        int code;
        int numcomp;
        // x_[1] after the call. 0.3 0.3 is scaled to 0.3 / 0.6 = 0.5 despite error 805, while a
        // refused file leaves the number as read (-0.7), or 0 if the reading stopped before the
        // fractions.
        double x1;
    } cases[] = {
        {"OK.MIX", std::string(kHead) + "0.7 0.3\n0\n", 0, 2, 0.7},
        // Fractions over two lines, a comma between them.
        {"SPLIT.MIX", std::string(kHead) + "0.7,\n0.3\n0\n", 0, 2, 0.7},
        {"SUM.MIX", std::string(kHead) + "0.3 0.3\n0\n", 805, 2, 0.5},
        {"FLAG.MIX", std::string(kHead) + "0.7 0.3\n1\n", -102, 2, 0.7},
        {"NOFLAG.MIX", std::string(kHead) + "0.7 0.3\n", 118, 0, 0.7},
        {"SHORT.MIX", "TEST\n80 340 4900 6.3\n2\nR32.FLD\n", 118, 0, 0},
        {"WORD.MIX", std::string(kHead) + "0.7 x\n0\n", 118, 0, 0.7},
        {"ZERO.MIX", std::string(kHead) + "0 0\n0\n", 820, 0, 0},
        {"NEGATIVE.MIX", std::string(kHead) + "-0.7 0.3\n0\n", 820, 0, -0.7},
        {"MANY.MIX", "TEST\n80 340 4900 6.3\n21\nR32.FLD\n", 118, 0, 0},
        {"NONE.MIX", "TEST\n80 340 4900 6.3\n0\n", 118, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        clear();
        // clear() does not reset this count, and the 2 of an earlier case would make a refused
        // file look loaded.
        MIXSEL.numcomp = 0;
        for (double& v : x_) v = 0;
        mix(c.file, c.body);
        EXPECT_EQ(setmix(c.file), c.code) << msg();
        EXPECT_EQ(MIXSEL.numcomp, c.numcomp);
        EXPECT_NEAR(x_[1], c.x1, 1e-15);
        // The code decides, not numcomp: error 805 loads two components and still leaves no
        // predefined mixture.
        EXPECT_EQ(PREDEFMIX.count, c.code > 0 ? 0 : 2);
        if (c.code <= 0) {
            EXPECT_EQ(PREDEFMIX.tc, 340);
            EXPECT_EQ(PREDEFMIX.dc, 6.3);
            EXPECT_NEAR(PREDEFMIX.x[1], c.x1, 1e-15);
        }
    }
}

TEST_F(MixFileTest, MissingFileAndItsMessage) {
    EXPECT_EQ(setmix("GONE.MIX"), 101);
    EXPECT_EQ(msg(), "[SETMIX error 101] Error in opening mixture file: GONE.MIX");
    mix("OK.MIX", std::string(kHead) + "0.3 0.3\n0\n");
    setmix("OK.MIX");
    EXPECT_EQ(msg().substr(0, 50), "[SETMIX error 805] The composition of the mixture ");
}

// A file that opens but does not read names the file, the line and what was expected there.
TEST_F(MixFileTest, ReadFailureNamesFileAndLine) {
    mix("NOFLAG.MIX", std::string(kHead) + "0.7 0.3\n");
    EXPECT_EQ(setmix("NOFLAG.MIX"), 118);
    EXPECT_EQ(msg(),
              "[SETMIX error 118] Error in reading mixture file mixtures/NOFLAG.MIX, "
              "line 7: the parameter flag expected.");
    // A zero sum cannot be scaled to 1 as 0.3 0.3 can, so it is refused outright.
    mix("ZERO.MIX", std::string(kHead) + "0 0\n0\n");
    EXPECT_EQ(setmix("ZERO.MIX"), 820);
    EXPECT_EQ(msg(),
              "[SETMIX error 820] The fractions in mixture file mixtures/ZERO.MIX sum to "
              "0; a composition needs a positive sum.");
}

// An absolute name is the caller's own, as SETUP takes it; the components are found beside it.
TEST_F(MixFileTest, AbsoluteNameIsAccepted) {
    mix("OK.MIX", std::string(kHead) + "0.7 0.3\n0\n");
    fs::copy_file(dir_ / "fluids" / "R32.FLD", dir_ / "mixtures" / "R32.FLD");
    fs::copy_file(dir_ / "fluids" / "R125.FLD", dir_ / "mixtures" / "R125.FLD");
    EXPECT_EQ(setmix((dir_ / "mixtures" / "OK.MIX").string()), 0) << msg();
    EXPECT_EQ(MIXSEL.numcomp, 2);
    EXPECT_EQ(PREDEFMIX.count, 2);
}

TEST_F(MixFileTest, SetmixtureAppendsTheExtension) {
    mix("BLEND.MIX", std::string(kHead) + "0.6 0.4\n0\n");
    int code = -1;
    // The leading blanks are dropped and BLEND.MIX is opened, yet the stored name stays BLEND.
    SETMIXTURE("  BLEND", x_, code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(PREDEFMIX.name, "BLEND");
    EXPECT_EQ(x_[2], 0.4);
}

}  // namespace
}  // namespace veltrix
