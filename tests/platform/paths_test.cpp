/*
 * Checks case-insensitive path handling against real files: spellings with wrong case, backslashes
 * and dots go in, and the spelling found on disk must come out. The fixture builds a small tree in
 * a temporary folder, and tables of cases run through resolve_existing and resolve_for_create with
 * that folder as base. Later tests cover absolute paths, the current folder as base, and
 * file_exists and delete_file. The tree holds names that differ just in case, so the tests need a
 * case-sensitive file system.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/temp_dir.h"

#include "platform.h"

namespace fs = std::filesystem;
using platform::AmbiguousPath;

namespace {

class PathsTest : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test, so the test that deletes hx/frimo.dat
    // leaves the others their copy. The dup files and the Both and BOTH folders are the pairs that
    // can be ambiguous.
    void SetUp() override {
        tmp.write("hx/frimo.dat", "frimo");
        tmp.write("Table/Table.evp");
        tmp.write("dup/Data.txt");
        tmp.write("dup/data.txt");
        tmp.write("Both/x.dat");
        tmp.write("BOTH/x.dat");
    }

    TempDir tmp;
    const fs::path& base() const { return tmp.path(); }
};

TEST_F(PathsTest, ResolveExisting) {
    struct Case {
        std::string path;
        std::optional<fs::path> expected;  // relative to the base; nothing when unresolvable
    };
    // An exact spelling wins over a match that ignores case: "Both\\X.DAT" takes Both, not BOTH,
    // and then finds x.dat inside it. In "TABLE\\..\\HX\\frimo.dat" the ".." cancels TABLE before
    // HX is matched to hx. A file used as a folder, as in the last case, resolves to nothing.
    const std::vector<Case> cases = {
        {"HX\\FRIMO.DAT", "hx/frimo.dat"},
        {"table\\TABLE.EVP", "Table/Table.evp"},
        {"Table/table.evp", "Table/Table.evp"},
        {"hx\\\\.//Frimo.Dat", "hx/frimo.dat"},
        {"TABLE\\..\\HX\\frimo.dat", "hx/frimo.dat"},
        {"hx\\", "hx"},
        {".", ""},
        {"dup\\Data.txt", "dup/Data.txt"},
        {"dup/data.txt", "dup/data.txt"},
        {"Both\\X.DAT", "Both/x.dat"},
        {"hx\\missing.dat", std::nullopt},
        {"nowhere\\frimo.dat", std::nullopt},
        {"hx\\frimo.dat\\more", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto got = platform::resolve_existing(c.path, base());
        if (!c.expected) {
            EXPECT_FALSE(got) << *got;
        } else {
            ASSERT_TRUE(got);
            // Appending an empty path would add a trailing separator and make the comparison fail,
            // so the "." case is compared with the base itself.
            EXPECT_EQ(*got, c.expected->empty() ? base() : base() / *c.expected);
        }
    }
}

TEST_F(PathsTest, AmbiguousEntriesWithoutExactSpellingThrowNamingBoth) {
    struct Case {
        std::string path;
        fs::path first, second;
    };
    const std::vector<Case> cases = {
        {"DUP\\DATA.TXT", "dup/Data.txt", "dup/data.txt"},
        {"both\\x.dat", "Both", "BOTH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Both functions must refuse an ambiguous name, also when the ambiguity lies in a folder
        // on the way, as with "both".
        for (bool create : {false, true}) {
            try {
                if (create)
                    platform::resolve_for_create(c.path, base());
                else
                    platform::resolve_existing(c.path, base());
                ADD_FAILURE() << "no AmbiguousPath, create=" << create;
            } catch (const AmbiguousPath& e) {
                std::string message = e.what();
                EXPECT_NE(message.find((base() / c.first).string()), std::string::npos) << message;
                EXPECT_NE(message.find((base() / c.second).string()), std::string::npos) << message;
            }
        }
    }
}

TEST_F(PathsTest, ResolveForCreateReusesExistingAndKeepsGivenSpelling) {
    struct Case {
        std::string path;
        fs::path expected;
    };
    // Parts that exist take their spelling from disk and the rest keep the given one, so
    // "HX\\NEW.DAT" becomes hx/NEW.DAT.
    const std::vector<Case> cases = {
        {"HX\\NEW.DAT", "hx/NEW.DAT"},
        {"table\\TABLE.EVP", "Table/Table.evp"},
        {"NewDir\\Sub\\File.Txt", "NewDir/Sub/File.Txt"},
        {"hx\\..\\Out.Dat", "Out.Dat"},
        {"NewDir\\..\\HX\\frimo.DAT", "hx/frimo.dat"},
        {"dup\\Data.txt", "dup/Data.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(platform::resolve_for_create(c.path, base()), base() / c.expected);
    }
    // Resolving for creation just works out the path; making the folders is left to the caller.
    EXPECT_FALSE(fs::exists(base() / "NewDir"));
}

TEST_F(PathsTest, AbsolutePathIgnoresBase) {
    auto got = platform::resolve_existing(base().string() + "/HX\\FRIMO.DAT", "/nonexistent");
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, base() / "hx/frimo.dat");
}

TEST_F(PathsTest, EmptyBaseMeansCurrentFolder) {
    // Restored at the end of the test body, before the fixture removes the folder.
    CurrentFolder here(base());
    auto got = platform::resolve_existing("HX\\FRIMO.DAT");
    ASSERT_TRUE(got);
    EXPECT_TRUE(fs::equivalent(*got, base() / "hx/frimo.dat"));
    // The new file does not exist yet, so its parent folder is compared instead.
    EXPECT_TRUE(fs::equivalent(platform::resolve_for_create("hx\\New.dat").parent_path(), base() / "hx"));
}

TEST_F(PathsTest, FileExistsAndDeleteFileIgnoreCase) {
    const std::string file = base().string() + "/HX\\Frimo.DAT";
    EXPECT_TRUE(platform::file_exists(file));
    EXPECT_FALSE(platform::file_exists(base().string() + "/HX"));  // a folder is not a file
    EXPECT_FALSE(platform::file_exists(base().string() + "/hx/other.dat"));

    EXPECT_TRUE(platform::delete_file(file));
    EXPECT_FALSE(fs::exists(base() / "hx/frimo.dat"));
    EXPECT_FALSE(platform::file_exists(file));
    EXPECT_FALSE(platform::delete_file(file));

    EXPECT_FALSE(platform::delete_file(base().string() + "/TABLE"));
    EXPECT_TRUE(fs::exists(base() / "Table/Table.evp"));

    // With two candidates and no exact match both calls throw instead of choosing one, and neither
    // file is lost.
    EXPECT_THROW(platform::file_exists(base().string() + "/dup/DATA.TXT"), AmbiguousPath);
    EXPECT_THROW(platform::delete_file(base().string() + "/dup/DATA.TXT"), AmbiguousPath);
    EXPECT_TRUE(fs::exists(base() / "dup/Data.txt"));
    EXPECT_TRUE(fs::exists(base() / "dup/data.txt"));
}

}  // namespace
