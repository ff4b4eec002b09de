/*
 * Drives FLAGS and the model-family selectors, then checks both the setting that comes back and
 * the global areas the call changed. The flag helper sends one name and value through FLAGS and
 * returns the setting, while code and msg stay in the fixture for the checks after it. Steps
 * inside a test build on each other, because a switch keeps its value until a later call changes
 * it. An expected result that differs from the value passed in often marks a query: the number was
 * out of range and the setting in force came back.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "core/libflags.h"

#include "fluidprops/lib_fixture.h"

namespace veltrix {
namespace {

class Flags : public testing::LibTest {
protected:
    // Zeroes result first, so a setting left by the previous call cannot satisfy the next check.
    int flag(std::string_view name, int v) {
        result = 0;
        FLAGS(name, v, result, code, msg);
        return result;
    }
    int result = 0, code = 0;
    std::string msg;
};

TEST_F(Flags, ModelFamilies) {
    struct Case {
        const char* name;
        int fam;
    } cases[] = {{"PR3", 53}, {"PRT", 50}, {"PR ", 50}, {"FEK", 20}, {"FEQ", 20}, {"HMX", 10},
                 {"ZRF", 70}, {"ECS", 60}, {"AGA", 40}, {"BWR", 30}, {"XYZ", 0}};
    for (const Case& c : cases) {
        MODFAM(c.name);
        EXPECT_EQ(MIXSEL.kfammix, c.fam) << c.name;
    }
    // Two changes in a row: HMX, the code being replaced, has to end up in hsavedmix.
    MODFAM("HMX");
    MODFAM("AGA");
    EXPECT_EQ(MIXSEL.heos, "AGA");
    EXPECT_EQ(MIXSEL.kfammix, 40);
    EXPECT_EQ(MIXSEL.hsavedmix, "HMX");
    // The 20 is planted so that the 0 below proves the unknown code was written, not skipped.
    MIXSEL.kfamk[3] = 20;
    MODFAMK(3, "QQQ");
    EXPECT_EQ(MIXSEL.kfamk[3], 0);
}

TEST_F(Flags, SwitchesSetAndQuery) {
    EXPECT_EQ(flag("write errors", 1), 1);
    EXPECT_EQ(LIBFLAGS.iwriteerr, 1);
    EXPECT_EQ(flag("WRITE ERRORS", 12), 1);  // out of range: query only
    LIBFLAGS.iwriteerr = 0;

    // The setting is derived from ierrdepth: 3 reads back as 0 and 1000 as 2, while setting 1
    // stores -1000.
    ERRSTATE.ierrdepth = 3;
    EXPECT_EQ(flag("RETURN ERRORS", 5), 0);
    ERRSTATE.ierrdepth = 1000;
    EXPECT_EQ(flag("RETURN ERRORS", 5), 2);
    EXPECT_EQ(flag("RETURN ERRORS", 1), 1);
    EXPECT_EQ(ERRSTATE.ierrdepth, -1000);
    flag("RETURN ERRORS", 0);

    // 3 clears both cache switches, -1 only queries, and 4 ends as setting 0 with lcache1 back at
    // -1.
    EXPECT_EQ(flag("CACHE", 3), 3);
    EXPECT_EQ(LIBFLAGS.lcache1, 0);
    EXPECT_EQ(LIBFLAGS.lcache2, 0);
    EXPECT_EQ(flag("CACHE", -1), 3);
    EXPECT_EQ(flag("CACHE", 4), 0);
    EXPECT_EQ(LIBFLAGS.lcache1, -1);
    EXPECT_EQ(flag("CACHE", 1), 1);

    MIXSEL.numcomp = 2;
    EXPECT_EQ(flag("NC", 25), 2);
    EXPECT_EQ(flag("NC", 0), 0);
    EXPECT_EQ(MIXSEL.numcomp, 0);

    EXPECT_EQ(flag("NAN", 5), -999);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(LIBFLAGS.lnan, -1);

    EXPECT_EQ(flag("AGA8", 1), 1);  // no fluid loaded: request waits for the next setup
    EXPECT_EQ(AGA8STATE.iaga8req, 1);
}

TEST_F(Flags, CalorieSetsBtu) {
    EXPECT_EQ(flag("CALORIE", 1), 1);
    EXPECT_NEAR(LIBFLAGS.btu, 1.05505585262, 1e-10);
    EXPECT_EQ(flag("CALORIE", 0), 0);
    // btu follows the calorie: 4.184 * 0.45359237 / 1.8 = 1.05435026449.
    EXPECT_NEAR(LIBFLAGS.btu, 1.05435026449, 1e-10);
}

TEST_F(Flags, GasConstantOwnValues) {
    MIXSEL.numcomp = 1;
    // No file is loaded, so the file's own gas constant is planted by hand for setting 2 to copy
    // into reos.
    FLUIDK.rfile[1] = 8.314472;
    EXPECT_EQ(flag("R", 2), 2);
    EXPECT_DOUBLE_EQ(FLUIDK.reos[1], 8.314472);
    EXPECT_EQ(flag("R", 1), 1);
    EXPECT_DOUBLE_EQ(FLUIDK.reos[1], kRDefault);
    EXPECT_EQ(flag("GAS CONSTANT", -5), 1);
}

TEST_F(Flags, PengRobinsonSwitchAndRestore) {
    MODFAM("HMX");
    // Fills every slot, so the restore can be checked on slot 5 as well.
    for (int i = 1; i <= kMaxComp; ++i) {
        MODCODES.eos[i] = "FEQ";
        MODFAMK(i, "FEQ");
    }
    EXPECT_EQ(flag("PR", 7), 0);  // query only
    EXPECT_EQ(flag("PR", 3), 3);
    EXPECT_EQ(MODCODES.eos[1], "PR3");
    // Passing 1 is reported back as 2.
    EXPECT_EQ(flag("PR", 1), 2);
    EXPECT_EQ(flag("PR", 0), 0);
    EXPECT_EQ(MIXSEL.heos, "HMX");
    EXPECT_EQ(MODCODES.eos[5], "FEQ");
    EXPECT_EQ(MIXSEL.kfamk[5], 20);
}

TEST_F(Flags, KijZero) {
    MIXSEL.numcomp = 2;
    CUBICK.pairset = true;
    // Setting 2 zeroes kij but keeps fprkij, from which setting 0 brings the 0.05 back.
    CUBICK.fprkij[1][1][2] = CUBICK.fprkij[1][2][1] = 0.05;
    EXPECT_EQ(flag("KIJ ZERO", 2), 2);
    EXPECT_EQ(CUBICK.kij[1][1][2], 0);
    EXPECT_EQ(flag("KIJ ZERO", 0), 0);
    EXPECT_EQ(CUBICK.kij[1][1][2], 0.05);
    EXPECT_EQ(flag("KIJ ZERO", 11), 0);
}

TEST_F(Flags, SkipSetrefWritesFixedReference) {
    EXPECT_EQ(flag("SKIP SETREF", 1), 1);
    EXPECT_EQ(SETUPSTATUS.needsetup, 1);
    EXPECT_DOUBLE_EQ(REFSTATE.tref[20], 300);
    EXPECT_DOUBLE_EQ(REFSTATE.pref[1], 0.001);
    EXPECT_EQ(REFSTATE.irefopt, -1);
    EXPECT_EQ(flag("SKIP SETREF", 0), 0);
}

TEST_F(Flags, ResetAllRestoresMarkedSwitches) {
    flag("CACHE", 3);
    flag("WRITE ERRORS", -2);
    flag("IGNORE BOUNDS", 1);
    flag("RETURN ERRORS", 2);
    flag("CALORIE", 1);
    EXPECT_EQ(flag("RESET ALL", 2), 2);
    EXPECT_EQ(LIBFLAGS.lcache1, -1);
    EXPECT_EQ(LIBFLAGS.lcache2, -1);
    EXPECT_EQ(LIBFLAGS.iwriteerr, 0);
    EXPECT_EQ(LIBFLAGS.lignorebnd, 0);
    EXPECT_EQ(ERRSTATE.ierrdepth, 0);
    EXPECT_DOUBLE_EQ(LIBFLAGS.calorie, 4.184);
    EXPECT_EQ(SETUPSTATUS.needsetup, 1);
}

TEST_F(Flags, UnknownNameIsError601) {
    EXPECT_EQ(flag("abc", 1), -999);
    EXPECT_EQ(code, 601);
    EXPECT_EQ(std::string(rtrim(msg)), "[FLAGS error 601] Invalid input: ABC");
    EXPECT_EQ(msg.size(), kTextLen);
    EXPECT_EQ(flag("WRITE ERR", 1), -999);  // no abbreviations
    EXPECT_EQ(code, 601);
    // The array is 11 bytes with its closing NUL, so the view holds 10 characters; the name must
    // end at the inner NUL.
    const char withNul[] = "cache\0junk";
    EXPECT_EQ(flag(std::string_view(withNul, sizeof withNul - 1), 3), 3);
}

TEST_F(Flags, DebugDeletesOnlyItsOwnLogs) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "korvex_flags_debug";
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The working folder belongs to the whole process, so it is put back before the scratch folder
    // is removed.
    const fs::path old = fs::current_path();
    fs::current_path(dir);
    std::ofstream("input.dat") << "a user's file\n";
    std::ofstream("output.dat") << "ours\n";
    registerLogFile("output.dat");
    EXPECT_EQ(flag("DEBUG", 1), 1);
    EXPECT_TRUE(fs::exists("input.dat"));
    EXPECT_FALSE(fs::exists("output.dat"));
    std::ofstream("output.dat") << "again\n";
    EXPECT_EQ(flag("DEBUG", 1), 1);  // unchanged value: nothing deleted
    EXPECT_TRUE(fs::exists("output.dat"));
    fs::current_path(old);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace veltrix
