/*
 * Drives the fluid-file search from a scratch folder and checks which paths it tries, in which
 * order, and which file it opens. search() passes a name to LOCFLD and hands back the code, the
 * path and the open state; logged() reads the candidates from the search log and deletes it, so
 * that a later call sees only newer ones. The tests steer the search through the shared FLDPATH
 * and LIBFLAGS and the VXprefix variable, set before the search. Some later tests call TRYOPEN,
 * PATHSET, PATHGET and ADDPATH directly.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "core/libflags.h"

#include "fluidfile/fldsearch.h"

#include "fluidprops/lib_fixture.h"

namespace veltrix {
namespace {

namespace fs = std::filesystem;

// Each test runs in a fresh, empty current folder with the search log on.
class FldSearch : public testing::LibTest {
protected:
    void SetUp() override {
        LibTest::SetUp();
        // The base reset leaves the cached VXprefix alone, so both the variable and its cache are
        // cleared here. A value inherited from the shell would otherwise add candidates to lists
        // such as kBareOrder.
        unsetenv("VXprefix");
        resetVxprefix();
        old_ = fs::current_path();
        dir_ = fs::temp_directory_path() / ("vx-search-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
        fs::current_path(dir_);
        // Has to follow LibTest::SetUp, which assigns a fresh LIBFLAGS and would switch the log
        // off again.
        LIBFLAGS.idebug = 2;
    }
    void TearDown() override {
        // The working folder is left before it is deleted, since some platforms refuse to remove a
        // current folder. This also brings back a test that moved to another folder.
        fs::current_path(old_);
        fs::remove_all(dir_);
        unsetenv("VXprefix");
        resetVxprefix();
        LibTest::TearDown();
    }

    static void makeFile(const fs::path& p) {
        // A bare name has an empty parent path, which names no folder to create.
        if (p.has_parent_path()) fs::create_directories(p.parent_path());
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before a search opens it.
        std::ofstream(p) << "first line\n";
    }

    // The candidates written to the search log, trailing blanks removed.
    static std::vector<std::string> logged() {
        std::vector<std::string> out;
        // With no log file the loop does not run and the list stays empty, which is how a test
        // sees that nothing was tried.
        std::ifstream in(kSearchLog);
        for (std::string line; std::getline(in, line);) {
            // Records are padded to the full text length; this is checked before the blanks are
            // trimmed.
            EXPECT_EQ(line.size(), kTextLen);
            out.emplace_back(rtrim(line));
        }
        fs::remove(kSearchLog);
        return out;
    }

    struct Result {
        int code;
        std::string found;
        bool open;
    };
    // Slot 1 and kind 1 stand for an ordinary fluid file; the tests pass kind 2 for a mixture file
    // and slot 0 for mixture and pair files. The open state is taken before the local unit goes
    // out of scope.
    static Result search(std::string_view name, int slot = 1, int kind = 1) {
        recio::InFile unit;
        std::string found, msg;
        // Starts at a value no test expects, so a 0 or 101 in the result was set by LOCFLD.
        int code = -1;
        LOCFLD(slot, unit, name, found, kind, code, msg);
        // Holds for failed searches too: code 101 comes back with a blank message.
        EXPECT_TRUE(isblank(msg));
        return {code, std::string(rtrim(found)), unit.isOpen()};
    }

    fs::path old_, dir_;
};

// Every candidate of a search for a bare name with nothing configured, in order.
// clang-format off
const std::vector<std::string> kBareOrder = {
    "fluids/R134A.FLD", "fluids:R134A.FLD", "R134A.FLD", "/Veltrix/fluids/R134A.FLD",
    "c:/Program Files/Veltrix/fluids/R134A.FLD", "c:/Program Files (x86)/Veltrix/fluids/R134A.FLD",
    "r134a.fld", "R134A.fld", "fluids/r134a.fld", "fluids/R134A.fld",
    "/Veltrix/fluids/r134a.fld", "/Veltrix/fluids/R134A.fld",
    "fluids:r134a.fld", "fluids:R134A.fld",
    ":Veltrix:fluids:R134A.FLD", ":Veltrix:fluids:r134a.fld", ":Veltrix:fluids:R134A.fld",
    "FLUIDS/R134A.FLD", "FLUIDS:R134A.FLD", "/Veltrix/FLUIDS/R134A.FLD",
    "c:/Program Files/Veltrix/FLUIDS/R134A.FLD", "c:/Program Files (x86)/Veltrix/FLUIDS/R134A.FLD",
    "FLUIDS/r134a.fld", "FLUIDS/R134A.fld", "/Veltrix/FLUIDS/r134a.fld", "/Veltrix/FLUIDS/R134A.fld",
    "FLUIDS:r134a.fld", "FLUIDS:R134A.fld",
    ":Veltrix:FLUIDS:R134A.FLD", ":Veltrix:FLUIDS:r134a.fld", ":Veltrix:FLUIDS:R134A.fld",
};
// clang-format on

TEST_F(FldSearch, BareNameTriesEveryPlaceOnceInOrder) {
    // No file is created, so the search runs through to its end and logs the complete list. That
    // list holds absolute places such as /Veltrix/fluids, so the test needs a machine without this
    // fluid file there.
    Result r = search("R134A");
    EXPECT_EQ(r.code, 101);
    EXPECT_EQ(r.found, "R134A");
    EXPECT_FALSE(r.open);
    EXPECT_EQ(logged(), kBareOrder);
}

TEST_F(FldSearch, MixtureFileSearchesOnlyTheMixtureFolders) {
    std::vector<std::string> expected;
    for (std::string c : kBareOrder) {
        // Rewrites the fluid list into the mixture list; for example "fluids:r134a.fld" becomes
        // "mixtures:r410a.mix". The matching is case-sensitive, so the upper-case, lower-case and
        // mixed forms each need their own pair.
        for (auto [from, to] : {std::pair{"fluids", "mixtures"},
                                {"FLUIDS", "MIXTURES"},
                                {"R134A.FLD", "R410A.MIX"},
                                {"r134a.fld", "r410a.mix"},
                                {"R134A.fld", "R410A.mix"}})
            if (std::size_t at = c.find(from); at != std::string::npos) c.replace(at, std::string(from).size(), to);
        expected.push_back(c);
    }
    EXPECT_EQ(search("R410A.MIX", 0, 2).code, 101);
    EXPECT_EQ(logged(), expected);
}

TEST_F(FldSearch, NameWithFolderStaysInThatFolder) {
    // A configured folder is set only to show that it plays no part: none of the expected
    // candidates contains "elsewhere".
    FLDPATH.hpath = fixlen("elsewhere");
    EXPECT_EQ(search("data\\R32.FLD", 3).code, 101);
    // The backslash of the name arrives as a slash. The name as given comes first, then its
    // lower-case forms, and the FLUIDS folder last, each with slash and colon separators.
    const std::vector<std::string> expected = {
        "data/R32.FLD",        "data/fluids/R32.FLD", "data:R32.FLD",        "data:fluids:R32.FLD",
        "data/r32.fld",        "data/R32.fld",        "data/fluids/r32.fld", "data/fluids/R32.fld",
        "data:r32.fld",        "data:R32.fld",        "data:fluids:r32.fld", "data:fluids:R32.fld",
        "data/FLUIDS/R32.FLD", "data:FLUIDS:R32.FLD", "data/FLUIDS/r32.fld", "data/FLUIDS/R32.fld",
        "data:FLUIDS:r32.fld", "data:FLUIDS:R32.fld",
    };
    EXPECT_EQ(logged(), expected);
}

TEST_F(FldSearch, ReferenceSlotIgnoresAltnameAndSearchesDefaults) {
    FLDPATH.altname = fixlen("OTHER.FLD");
    // Slot 25 is the reference slot. The same name in slot 3 stays in its folder, as the test
    // above shows, while here the default places are searched as well.
    search("data\\R32.FLD", 25);
    const std::vector<std::string> got = logged();
    for (const std::string& c : got) EXPECT_EQ(c.find("OTHER"), std::string::npos) << c;
    // The default locations follow the phase-A forms, with nothing in front.
    EXPECT_EQ(got[4], "R32.FLD");
    // Indexes 4 to 6 leave room for four candidates under data, the number that the test above
    // expects before its first lower-case form.
    EXPECT_EQ(got[5], "fluids/R32.FLD");
    EXPECT_EQ(got[6], "/Veltrix/fluids/R32.FLD");
}

TEST_F(FldSearch, AltnameIsTriedAfterTheName) {
    FLDPATH.altname = fixlen("CO2.FLD");
    // The file on disk is in lower case, yet the candidate fluids/CO2.FLD opens it. The path
    // returned is the candidate as tried, not the spelling on disk, and the log ends there because
    // the search stops at the first success.
    makeFile("fluids/co2.fld");
    Result r = search("carbon dioxide.FLD");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.found, "fluids/CO2.FLD");
    EXPECT_EQ(logged(), (std::vector<std::string>{"fluids/carbon dioxide.FLD", "fluids/CO2.FLD"}));
}

TEST_F(FldSearch, DirSearchTwoKeepsToTheFluidsFolder) {
    LIBFLAGS.idirsearch = 2;
    // The file lies in the working folder, which is the third place in kBareOrder. Code 101 shows
    // that this setting leaves that place out.
    makeFile("R134A.FLD");
    EXPECT_EQ(search("R134A").code, 101);
    EXPECT_EQ(logged(), (std::vector<std::string>{"fluids/R134A.FLD", "fluids:R134A.FLD"}));

    // With a folder configured, the candidates are that folder and its fluids subfolder, and the
    // plain fluids places drop out. The trailing backslash does not lead to a doubled separator.
    FLDPATH.hpath = fixlen("lib\\");
    search("R134A");
    EXPECT_EQ(logged(), (std::vector<std::string>{"lib/R134A.FLD", "lib/fluids/R134A.FLD", "lib:R134A.FLD",
                                                  "lib:fluids:R134A.FLD"}));
}

// The public folder setting: the search finds a bare name there, a text from C stops at its NUL,
// and a setup through that folder loads the file.
TEST_F(FldSearch, SethpathFolderIsSearchedFirst) {
    makeFile("own/R134A.FLD");
    // The explicit length of 11 (3 + 1 + 7) carries the NUL and the text behind it into the call;
    // a plain literal would already end at the NUL.
    SETHPATH(std::string("own\0ignored", 11), 11);
    EXPECT_EQ(FLDPATH.hpath, fixlen("own"));
    Result r = search("R134A");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.found, "own/R134A.FLD");
    EXPECT_TRUE(r.open);
    EXPECT_EQ(logged().front(), "own/R134A.FLD");

    // An empty text takes the setting away, so the file in "own" is no longer found.
    SETHPATH("");
    EXPECT_EQ(search("R134A").code, 101);
    logged();

    // The log is switched off before the setup searches the data folder.
    LIBFLAGS.idebug = 0;
    SETHPATH((fs::path(KORVEX_DATA_DIR) / "fluids").string());
    int code = -1;
    std::string msg;
    SETUP(1, {"R134A.FLD"}, "HMX.BNC", "DEF", code, msg);
    EXPECT_EQ(code, 0) << msg;
    // The molar mass is read from the fluid file, so this shows that R134A was loaded and not
    // merely located. Component numbers start at 1.
    EXPECT_NEAR(FLUIDK.wmas[1], 102.032, 1e-3);
}

TEST_F(FldSearch, FindsTheProjectFluidsFolderInAnyCase) {
    makeFile("fluids/r134a.fld");
    for (std::string_view name : {"fluids\\R134A.FLD", "R134A", "r134a.fld"}) {
        // Calls LOCFLD directly instead of search(), because the open unit is still needed to read
        // from.
        recio::InFile unit;
        std::string found, msg, line;
        int code = -1;
        LOCFLD(1, unit, name, found, 1, code, msg);
        EXPECT_EQ(code, 0) << name;
        EXPECT_EQ(found.size(), kTextLen);
        // Only the folder part is compared, since the rest follows the spelling of each name.
        EXPECT_EQ(rtrim(found).substr(0, 7), "fluids/") << name;
        // The unit has to stand at the first record: whoever reads the fluid file next starts
        // there.
        ASSERT_TRUE(unit.readRecord(line)) << name;
        EXPECT_EQ(line, "first line");
    }
    logged();
}

TEST_F(FldSearch, FindsTheShippedFluidFiles) {
    LIBFLAGS.idebug = 0;  // no log in the source tree
    fs::current_path(KORVEX_DATA_DIR);
    for (std::string_view name : {"fluids\\R134A.FLD", "R134A", "co2.fld"}) {
        Result r = search(name);
        EXPECT_EQ(r.code, 0) << name;
        EXPECT_TRUE(r.open) << name;
    }
}

TEST_F(FldSearch, ExtensionIsAddedOnlyWithoutOne) {
    // Restricts the search to the fluids folder, so the first candidate is always "fluids/" plus
    // the prepared name.
    LIBFLAGS.idirsearch = 2;
    // "CO2" gains .FLD, while "data.txt" and "HMX.BNC" keep the extension they have. The carriage
    // return inside "R1\r34A" is dropped, which gives R134A.
    const std::pair<const char*, const char*> cases[] = {
        {"R134A", "fluids/R134A.FLD"},   {"r134a.fld", "fluids/r134a.fld"}, {"CO2", "fluids/CO2.FLD"},
        {"data.txt", "fluids/data.txt"}, {"HMX.BNC", "fluids/HMX.BNC"},     {"R1\r34A", "fluids/R134A.FLD"}};
    for (auto [name, first] : cases) {
        search(name);
        EXPECT_EQ(logged().at(0), first) << name;
    }
}

TEST_F(FldSearch, VxprefixIsReadOnceAndUsedBeforeTheDefaults) {
    // The leading blanks and the trailing backslash are removed, leaving "inst". Its first
    // candidate has index 3, where kBareOrder has the default /Veltrix/fluids place.
    setenv("VXprefix", "  inst\\", 1);
    search("R32");
    std::vector<std::string> got = logged();
    ASSERT_GE(got.size(), 4u);
    EXPECT_EQ(got[3], "inst/fluids/R32.FLD");
    EXPECT_EQ(vxprefixValue(), "inst");

    // Without a resetVxprefix() the new value goes unnoticed: the first search has stored "inst"
    // for the rest of the process.
    setenv("VXprefix", "other", 1);
    search("R32");
    EXPECT_EQ(logged().at(3), "inst/fluids/R32.FLD");
}

TEST_F(FldSearch, UnsafeNamesAreRefusedUntried) {
    // One character longer than the 255 that PathsetAndPathget below expects to be kept.
    const std::string longName(256, 'a');
    // Covers drive forms, a leading separator or colon, ".." between slashes or colons, and excess
    // length. Each name comes back unchanged with code 101, before a candidate is formed.
    const std::string_view names[] = {"C:\\data\\R32.FLD", "c:R32",  "\\etc\\R32.FLD",
                                      "/etc/passwd",       ":R32",   "..\\R32.FLD",
                                      "fluids/../../R32",  "a:..:b", longName};
    for (std::string_view name : names) {
        Result r = search(name);
        EXPECT_EQ(r.code, 101) << name;
        EXPECT_EQ(r.found, name);
        // The log is never deleted in this loop, so it must be absent after every name.
        EXPECT_FALSE(fs::exists(kSearchLog)) << name;
    }
}

TEST_F(FldSearch, UnsafeAltnameIsNotUsed) {
    // The ".." part rules this altname out, while the search for R32 itself goes ahead.
    FLDPATH.altname = fixlen("../R32.FLD");
    search("R32");
    for (const std::string& c : logged()) EXPECT_EQ(c.find(".."), std::string::npos) << c;
}

// VXprefix names the installation folder: absolute or relative, it is searched as given.
TEST_F(FldSearch, VxprefixIsTheInstallationFolder) {
    const std::string abs = (dir_ / "inst").string();
    makeFile(abs + "/fluids/R32.FLD");
    // The state is the length of the stored folder: abs and abs plus "/" give the same number
    // because the final slash is cut, and "inst" gives 4. An empty variable gives -1.
    const struct {
        std::string value;
        int state;          // the cache after the first search
        std::string found;  // empty: not found
    } cases[] = {
        {abs, static_cast<int>(abs.size()), abs + "/fluids/R32.FLD"},
        {abs + "/", static_cast<int>(abs.size()), abs + "/fluids/R32.FLD"},
        {"inst", 4, "inst/fluids/R32.FLD"},
        {"", -1, ""},
    };
    for (const auto& c : cases) {
        setenv("VXprefix", c.value.c_str(), 1);
        // Needed in each round, since the value cached in the previous one would otherwise be used
        // again.
        resetVxprefix();
        const Result r = search("R32");
        // Read after the search, because it is the search that fetches the variable.
        EXPECT_EQ(vxprefixState(), c.state) << c.value;
        if (c.found.empty()) {
            EXPECT_EQ(r.code, 101) << c.value;
        } else {
            EXPECT_EQ(r.code, 0) << c.value;
            EXPECT_EQ(r.found, c.found) << c.value;
            EXPECT_TRUE(r.open) << c.value;
        }
        logged();
    }
}

TEST_F(FldSearch, CompanionOfAConfiguredFolderMayBeAbsolute) {
    // ADDPATH puts the fluid directory in front; the search accepts that folder as configured.
    const std::string abs = (dir_ / "conf").string();
    makeFile(abs + "/HMX.BNC");
    PATHSET(abs);
    std::string name = fixlen("HMX.BNC");
    // The configured folder wins over the folder of the reference file, so the name becomes the
    // absolute path of HMX.BNC in "conf" and not a path in "fluids".
    ADDPATH("fluids/R134A.FLD", name);
    Result r = search(name, 0);
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.open);
    // A ".." is refused even though this path leads back to the same existing file.
    EXPECT_EQ(search(abs + "/../conf/HMX.BNC", 0).code, 101);
    // The same folder given from outside the configuration is not followed.
    FLDPATH = {};
    EXPECT_EQ(search(abs + "/HMX.BNC", 0).code, 101);
    logged();
}

TEST_F(FldSearch, CandidateTooLongForItsTextIsRefused) {
    std::vector<std::string> list;
    int count = 0, status = 7;
    recio::InFile unit;
    std::string cand(300, 'x');
    // 300 characters exceed the text length. The count stays 0, so a refused candidate does not
    // enter the list of those tried.
    TRYOPEN(unit, count, 0, status, cand, list);
    EXPECT_NE(status, 0);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(fs::exists(kSearchLog));
}

TEST_F(FldSearch, TryopenRefusals) {
    struct Case {
        const char* cand;
        int skip;
        int status;  // status after the call (the caller passes 7)
        bool logged;
    };
    // The rows share one list, so their order matters. The first row must leave no entry, or the
    // second would be refused with status 1; the last repeats the second and is refused for that
    // reason.
    const Case cases[] = {
        {"c:\\x\\R32.FLD", 1, 7, false},  // drive form under skip: status untouched
        {"c:\\x\\R32.FLD", 0, 2, true},   // tried without skip (does not exist)
        {"ab:/R32.FLD", 0, 1, false},    {"c::x:R32.FLD", 0, 1, false},
        {"c:\\x\\R32.FLD", 0, 1, false},  // already tried in this search
    };
    std::vector<std::string> list;
    int count = 0;
    recio::InFile unit;
    for (const Case& c : cases) {
        int status = 7;
        std::string cand = c.cand;
        TRYOPEN(unit, count, c.skip, status, cand, list);
        EXPECT_EQ(status, c.status) << c.cand;
        // TRYOPEN rewrites the caller's text with slashes, also when it refuses the candidate.
        EXPECT_EQ(cand.find('\\'), std::string::npos);
        EXPECT_EQ(logged().size(), c.logged ? 1u : 0u) << c.cand;
    }
}

TEST_F(FldSearch, FullTriedListStillTriesAndLogsEachTime) {
    std::vector<std::string> list;
    int count = 0, status = 1;
    recio::InFile unit;
    // The names must differ, f0, f1 and so on, because a repeated one would be refused and not
    // counted.
    for (int i = 0; i < kTriedMax; ++i) {
        std::string c = "f";
        c += std::to_string(i);
        TRYOPEN(unit, count, 0, status, c, list);
    }
    EXPECT_EQ(count, kTriedMax);
    logged();
    // With the list full, "late" cannot be remembered, so the second call tries and logs it again
    // instead of refusing it.
    for (int k = 0; k < 2; ++k) {
        std::string c = "late";
        TRYOPEN(unit, count, 0, status, c, list);
    }
    EXPECT_EQ(count, kTriedMax);
    EXPECT_EQ(logged(), (std::vector<std::string>{"late", "late"}));
}

TEST_F(FldSearch, SearchLogIsRegisteredOnlyWhenTheLibraryMadeIt) {
    search("R32");
    EXPECT_EQ(LIBFLAGS.logsCreated, std::vector<std::string>{kSearchLog});
    int result = 0, code = 0;
    std::string msg;
    // Switching the debug level off and on again removes the log that the library had registered
    // as its own.
    FLAGS("DEBUG", 0, result, code, msg);
    FLAGS("DEBUG", 2, result, code, msg);
    EXPECT_FALSE(fs::exists(kSearchLog));

    // Emptied so that the check below sees only what the second search adds. As the log exists
    // beforehand this time, the library does not register it.
    LIBFLAGS.logsCreated.clear();
    makeFile(kSearchLog);
    search("R32");
    EXPECT_TRUE(LIBFLAGS.logsCreated.empty());
}

TEST_F(FldSearch, PathsetAndPathget) {
    const std::string full(255, 'd');
    // A backslash is added unless the folder already ends in a separator or colon. The text stops
    // at a NUL, 255 characters leave no room for the backslash, and a longer text is cut to 255.
    const std::pair<std::string, std::string> cases[] = {{"C:\\fluids", "C:\\fluids\\"},
                                                         {"C:\\fluids\\", "C:\\fluids\\"},
                                                         {"D:", "D:"},
                                                         {"a/b/", "a/b/"},
                                                         {"", ""},
                                                         {std::string("dir\0junk", 8), "dir\\"},
                                                         {full, full},
                                                         {full + "x", full}};
    for (const auto& [dir, stored] : cases) {
        PATHSET(dir);
        std::string got;
        PATHGET(got);
        EXPECT_EQ(got, fixlen(stored)) << dir;
    }
    PATHSET("x");
    // Level 0 is enough to blank the folder; the fixture uses the fullest level, 2.
    CLRSTATE(0);
    EXPECT_TRUE(isblank(FLDPATH.hfldpath));
}

TEST_F(FldSearch, AddpathPlacesCompanionFiles) {
    struct Case {
        const char* dir;
        const char* ref;
        const char* name;
        const char* result;
    };
    // A configured folder comes first, otherwise the reference file's folder up to its last
    // separator is used. A name with its own drive or folder stays as it is, and the reference
    // "bdata\\x" supplies no folder despite its backslash.
    const Case cases[] = {
        {"", "C:\\x\\R32.FLD", "HMX.BNC", "C:\\x\\HMX.BNC"},
        {"", "fluids/R32.FLD", "R134A.FLD", "fluids/R134A.FLD"},
        {"", "a:R32.FLD", "HMX.BNC", "a:HMX.BNC"},
        {"", "R32.FLD", "HMX.BNC", "HMX.BNC"},
        {"", "bdata\\x", "HMX.BNC", "HMX.BNC"},
        {"", "C:\\x\\R32.FLD", "D:HMX.BNC", "D:HMX.BNC"},
        {"", "C:\\x\\R32.FLD", "y/HMX.BNC", "y/HMX.BNC"},
        {"lib", "C:\\x\\R32.FLD", "HMX.BNC", "lib\\HMX.BNC"},
    };
    for (const Case& c : cases) {
        // Drops the folder that PATHSET stored for an earlier row.
        FLDPATH = {};
        if (*c.dir) PATHSET(c.dir);
        std::string name = fixlen(c.name);
        ADDPATH(c.ref, name);
        EXPECT_EQ(name, fixlen(c.result)) << c.ref << " " << c.name;
    }
    // A result that does not fit is passed on whole, never cut.
    FLDPATH = {};
    // The result has 250 + 8 = 258 characters. A cut path could name some other file, whereas
    // TRYOPEN refuses one that is too long.
    const std::string ref = std::string(250, 'r') + "/R32.FLD";
    std::string name = "HMX.BNC";
    ADDPATH(ref, name);
    EXPECT_EQ(rtrim(name), std::string(250, 'r') + "/HMX.BNC");
}

}  // namespace
}  // namespace veltrix
