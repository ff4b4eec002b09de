/*
 * Exercises the circuitry optimiser from its settings to its launch, using a shell script in place
 * of the real program and recorded messages in place of dialogs. Plain tests check parameter
 * bounds and the conversion of coil files into seed lines. The fixture tests drive document
 * commands instead: these take settings, marks and seeds through hooks in msgs and leave their
 * results in the optimiser's folder, where the tests read them back. Several tests run a command
 * repeatedly on one document, so files, replies and settings left by one step are the starting
 * point of the next.
 */
#include <seeds.h>

#include "gui_fixture.h"

namespace guitest {
namespace {

using korvex::Orvik_ParamsDlg;

// Entry t of m_upstream is the zero-based index of the tube feeding tube t, with -1 for an inlet
// and 998 for no connection. Eight tubes in two rows put tubes 0 to 3 in the first row and 4 to 7
// behind them, so tube 4 fed by tube 0 is a pair across the rows.
TEST_F(DocTest, HairpinPatterns) {
    auto& p = doc->m_dlgOptParams;
    p.m_nTubes = 8;
    p.m_nRows = 2;
    doc->m_upstream.assign(130, 999);
    // Overwrites only as many entries as it is given. Each table case has eight, so no case sees
    // links of the one before; the four-tube pattern further down leaves entries 4 to 7 stale, but
    // they lie beyond its tube count.
    auto set = [&](std::vector<int> v) {
        for (std::size_t t = 0; t < v.size(); ++t) doc->m_upstream[t] = v[t];
    };
    struct Case {
        const char* what;
        std::vector<int> up;
        bool valid;
    };
    // Each invalid row breaks one rule of pairing. In the last one, 60 is still an index inside
    // the 130 entries, so it has to be refused against the eight tubes in use, not against the
    // size of the vector.
    const std::vector<Case> cases = {
        {"side-by-side pairs", {-1, 0, -1, 2, -1, 4, -1, 6}, true},
        {"pairs across the rows", {-1, -1, -1, -1, 0, 1, 2, 3}, true},
        {"a tube not connected", {-1, 0, -1, 2, -1, 4, -1, 998}, false},
        {"a pair two apart", {-1, -1, 0, 1, -1, 4, -1, 6}, false},
        {"an inlet feeding two tubes", {-1, 0, -1, 2, 0, -1, 5, -1}, false},
        {"a lone inlet", {-1, 0, -1, 2, -1, 4, -1, -1}, false},
        {"a link beyond the tubes", {-1, 0, -1, 2, -1, 4, -1, 60}, false},
    };
    for (const Case& c : cases) {
        set(c.up);
        EXPECT_EQ(doc->IsValidHairpinPattern(), c.valid) << c.what;
    }
    // Two diagonal pairs crossing in one square.
    p.m_nTubes = 4;
    set({-1, -1, 1, 0});
    EXPECT_FALSE(doc->IsValidHairpinPattern());
    p.m_nRows = 0;
    EXPECT_FALSE(doc->IsValidHairpinPattern());
}

// The rows sit on both sides of a limit. 48 tubes in 3 rows are 16 per row, so a minimum of 17
// inlets fails and 16 passes; a quarter of 48 is 12, so a maximum of 13 fails and 12 passes.
TEST(OptimizerParams, Checks) {
    struct Case {
        // A zero in apart switches the restriction on: the same maximum of 13 inlets is refused
        // with apart 0 and accepted with apart 1. The type in hx selects the wording, as 12 makes
        // the minimum bound speak of outlets.
        int tubes, rows, minIn, maxIn, fed, apart, hx;
        const char* message;  // "" passes
    };
    const std::vector<Case> cases = {
        {48, 3, 17, 17, 2, 1, 3,
         "The minimum number of inlets must be less than or equal to the number of tubes per row."},
        {48, 3, 16, 16, 1, 1, 3, ""},
        {48, 3, 1, 13, 2, 0, 3,
         "The maximum number of inlets must be less than or equal to one-fourth of the total number of tubes when "
         "all three input restrictions are turned on."},
        {48, 3, 1, 12, 2, 0, 3, ""},
        {48, 3, 1, 13, 2, 1, 3, ""},
        {48, 3, 1, 3, 9, 1, 3, "The maximum number of tubes fed must be an integer between 1 and 8 (inclusive)."},
        {20, 2, 2, 3, 8, 0, 3,
         "The maximum number of tubes fed must be smaller to satisfy the constraint that all exit tubes are in the "
         "first row and inlet and outlet tubes are not adjacent."},
        {20, 2, 2, 3, 7, 0, 3, ""},
        {48, 3, 0, 3, 2, 1, 12, "The minimum number of outlets must be greater than or equal to 1."},
        {48, 3, 0, 3, 2, 1, -1, ""},
        // No depth rows: refused, never divided by; the minimum bound alone passes.
        {48, 0, 1, 3, 2, 1, 3, korvex::kNoDepthRows},
        {48, 0, 0, 3, 2, 1, 3, "The minimum number of inlets must be greater than or equal to 1."},
    };
    for (const Case& c : cases) {
        // A new object for each row keeps the settings not listed in the table at their defaults,
        // so nothing carries over from an earlier row.
        Orvik_ParamsDlg p;
        p.m_nTubes = c.tubes;
        p.m_nRows = c.rows;
        p.m_nMinInlets = c.minIn;
        p.m_nMaxInlets = c.maxIn;
        p.m_nMaxFed = c.fed;
        p.m_nInletExitApart = c.apart;
        p.m_nHxType = c.hx;
        std::string m;
        bool ok = p.Check(m);
        EXPECT_EQ(m, c.message) << c.tubes << "/" << c.rows << " min " << c.minIn << " max " << c.maxIn;
        // A failed check of a type that is neither exchanger stops without a message.
        EXPECT_EQ(ok, std::string(c.message).empty() && !(c.hx == -1 && c.minIn < 1));
    }
    // Only the generations differ from the defaults here, so the message also shows that the
    // defaults do not fail an earlier check.
    Orvik_ParamsDlg p;
    p.m_nGenerations = 0;
    std::string m;
    EXPECT_FALSE(p.Check(m));
    EXPECT_EQ(m, "The number of generations must be an integer greater than 0.");

    // Hairpin options made exclusive, first chosen wins.
    p.m_nNoHairpins = 1;
    p.m_nPredefinedPattern = 1;
    p.m_nFreeHairpins = 0;
    p.m_nUserPattern = 0;
    // Zero marks a chosen option and one an option not chosen. Free hairpins and the user pattern
    // both come in as 0; the free hairpins stand earlier in the order and stay 0, while the user
    // pattern is set to 1.
    p.NormaliseHairpins();
    EXPECT_EQ(std::vector<int>({p.m_nNoHairpins, p.m_nPredefinedPattern, p.m_nFreeHairpins, p.m_nUserPattern}),
              std::vector<int>({1, 1, 0, 1}));
}

// Gives each test a small coil of two rows of four tubes, set up for the evaporator (type 3), and
// two separate places: orvik, where the programs are installed, and o, where the optimiser runs
// and leaves its files.
class OptTest : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        smallCoil();
        doc->UpdateExtents();
        doc->m_nOptHxType = 3;
        orvik = tmp.path() / "exe" / "Orvik";
        // An empty file is enough, because the commands only need to find the simulator; the
        // scripts that replace the optimiser never start it.
        writeText(orvik / "COILS" / "FRIMO" / "ifrimo", "");
        o = *doc->EnsureOptimizerFolders("");
        // What the quiet simulator's folder is completed from.
        writeText(data / "fluids" / "R410A.FLD", "fluid file\n");
        writeText(data / "Table" / "R410A.ev", "R410A table\n");
        writeText(data / "HX" / "evset.txt", "evset\r\n");
    }
    // Installs a shell script under the optimiser's name and makes it executable for the owner.
    // Relative paths in the body resolve against o, the folder the run is started in. A further
    // call replaces the script, so one test can go through several outcomes.
    void fakeOrvik(const std::string& body) {
        writeText(orvik / "Orvik", "#!/bin/sh\n" + body + "\n");
        fs::permissions(orvik / "Orvik", fs::perms::owner_all);
    }
    fs::path orvik, o;
};

TEST_F(OptTest, ControlParametersChecksUserMarks) {
    doc->m_bUserInOut = 1;
    doc->m_userInOut = {{1, 1}, {2, 2}};
    // The hook plays the user typing in the dialog. Zero turns on the rule that inlet and exit
    // must not be adjacent, which tubes 1 and 2 break.
    msgs.editParams = [](Orvik_ParamsDlg& w) { w.m_nInletExitApart = 0; };
    const Orvik_ParamsDlg before = doc->m_dlgOptParams;
    doc->OnOptControlParameters();
    EXPECT_EQ(msgs.shown.back(), "Inlet and exit tubes must not be adjacent.");
    EXPECT_EQ(doc->m_bOptParamsSet, 0);
    EXPECT_EQ(doc->m_dlgOptParams.m_nInletExitApart, before.m_nInletExitApart);
    EXPECT_FALSE(fs::exists(o / "Orvik.par"));

    msgs.editParams = [](Orvik_ParamsDlg& w) { w.m_nInletExitApart = 1; };
    doc->OnOptControlParameters();
    EXPECT_EQ(doc->m_bOptParamsSet, 1);
    EXPECT_TRUE(fs::exists(o / "Orvik.par"));
    // Neither hook sets the counts; 8 and 2 are those of the fixture's coil.
    EXPECT_EQ(doc->m_dlgOptParams.m_nTubes, 8);
    EXPECT_EQ(doc->m_dlgOptParams.m_nRows, 2);

    // Tubes 0, 1 and 3 make three inlets against a maximum of two.
    doc->m_userInOut = {{0, 1}, {1, 1}, {3, 1}};
    msgs.editParams = [](Orvik_ParamsDlg& w) {
        w.m_nMinInlets = 1;
        w.m_nMaxInlets = 2;
    };
    doc->OnOptControlParameters();
    EXPECT_EQ(msgs.shown.back(), "Number of user selected inlets are more than maximum bound.");

    // The optimisation's exchanger decides the rules: a condenser's exit tubes in the front row.
    doc->m_nOptHxType = 12;
    // With four tubes per row, tube 5 lies in the second row. Marked as an exit, it breaks the
    // front row rule that the hook switches on with 0.
    doc->m_userInOut = {{5, 2}};
    msgs.editParams = [](Orvik_ParamsDlg& w) { w.m_nExitFront = 0; };
    doc->OnOptControlParameters();
    EXPECT_EQ(msgs.shown.back(), "All exit tubes must be in the first depth row.");
    msgs.editParams = nullptr;
    // With the marks off nothing is left to refuse, so the unedited settings are accepted and take
    // over the document's type 12.
    doc->m_bUserInOut = 0;
    doc->OnOptControlParameters();
    EXPECT_EQ(doc->m_dlgOptParams.m_nHxType, 12);

    // A type of -1 means that no exchanger has been chosen, and the command ends with an error.
    doc->m_nOptHxType = -1;
    doc->OnOptControlParameters();
    EXPECT_EQ(msgs.shown.back(), "Error copying Orvik parameters");
}

// Goes through the outcomes of a run in one folder: refused by the user, capacity from the trace,
// capacity from the log, no design, a design without a capacity, and a failed program. The order
// counts, since each run must first get rid of what the previous one left.
TEST_F(OptTest, OptimizeReportsTheTrace) {
    // ran.txt records that the script ran and in which folder. The script makes best1.dat itself
    // because the old one is deleted before the launch.
    fakeOrvik("pwd > ran.txt; echo 'Best capacity found: 12.3456' > orviktrace.log; touch ORVIKR/best1.dat");
    writeText(o / "ORVIKR" / "best3_simplified.opc", "old");
    writeText(o / "ORVIKR" / "best1.dat", "old");
    // Kept to show that starting the optimiser in its own folder leaves the working directory of
    // this process alone.
    const fs::path cwd = fs::current_path();
    // The last run's designs go only after the user is told which and says yes; an open one is named.
    korvex::CCoilDoc shown(msgs, tmp.path() / "exe", tmp.path() / "docs");
    // Setting the path is enough for the question to name best1.dat as open; this second document
    // never loads the file.
    shown.m_strDocPath = o / "ORVIKR" / "best1.dat";
    msgs.reply = false;
    doc->OnOptOptimize("R410A");
    ASSERT_EQ(msgs.asked.size(), 1u);
    EXPECT_EQ(msgs.asked[0], "Optimize Circuitry deletes the best designs of the last optimisation in " +
                                 (o / "ORVIKR").string() +
                                 ": best1.dat, best3_simplified.opc.\nbest1.dat is open in a window: the window keeps "
                                 "what it shows (Save writes it again).\nDelete them and optimise?");
    // After a no, the optimiser has not run and the old design still has its content.
    EXPECT_FALSE(fs::exists(o / "ran.txt"));
    EXPECT_EQ(fileText(o / "ORVIKR" / "best1.dat"), "old");
    msgs.reply = true;
    doc->OnOptOptimize("R410A");
    EXPECT_EQ(fs::current_path(), cwd);
    // canonical() resolves links in the temporary path, so that it can be compared with the
    // directory printed by the script's pwd.
    EXPECT_EQ(fileText(o / "ran.txt"), fs::canonical(o).string() + "\n");
    ASSERT_FALSE(msgs.shown.empty());
    // The trace says 12.3456, and the report rounds it to two decimals, 12.35.
    EXPECT_EQ(msgs.shown.back(),
              "Orvik has completed its simulations.  The best capacity found was 12.35 kW.\r\n"
              "Note: The capacity does not include the heat generated by fan.\r\n"
              "The best design is " +
                  (o / "ORVIKR" / "best1.dat").string() + ", the next best beside it (best2.dat, ...).\r\n");
    EXPECT_FALSE(fs::exists(o / "ORVIKR" / "best3_simplified.opc"));
    // Table.evp is the table's file name followed by the table's text. Table.cnd holds its name
    // line alone, the fixture having supplied only the .ev table.
    EXPECT_EQ(fileText(o / "COILS" / "FRIMO" / "Table" / "Table.evp"), "R410A.ev\r\nR410A table\n");
    EXPECT_EQ(fileText(o / "COILS" / "FRIMO" / "Table" / "Table.cnd"), "R410A.cd\r\n");
    // The quiet simulator's folder is complete: every folder it writes to and what it reads.
    const fs::path sim = o / "COILS" / "FRIMO";
    for (const char* sub : {"HX", "Results", "Diag"}) EXPECT_TRUE(fs::is_directory(sim / sub)) << sub;
    EXPECT_EQ(fileText(sim / "Table" / "R410A.ev"), "R410A table\n");
    EXPECT_EQ(fileText(sim / "fluids" / "R410A.FLD"), "fluid file\n");
    EXPECT_EQ(fileText(sim / "Table" / "usetable.txt"), " 1\r\n");
    EXPECT_EQ(fileText(sim / "HX" / "evset.txt"), "evset\r\n");
    const std::string coil = doc->WriteCoilData();
    // tubeset.dt1 is the coil text up to the line of tubes per row, 4,4,0,0,0. tubeset.dt3 starts
    // at the first line that holds just a 2; adding 2 to the position steps over the CR and LF in
    // front of it.
    EXPECT_EQ(fileText(o / "tubeset.dt1") + "X", coil.substr(0, coil.find("4,4,0,0,0")) + "X");
    EXPECT_EQ(fileText(o / "tubeset.dt3"), coil.substr(coil.find("\r\n2\r\n") + 2));

    // No trace this time: the earlier one is gone, the log's first capacity counts.
    fakeOrvik(
        "printf 'Korvex\\nDesign 1 Capacity= 9.876 kW\\nDesign 2 Capacity= 9.5 kW\\n' > orvik.log; "
        "touch ORVIKR/best1.dat");
    // The reply is still yes from the run before, so the question about deleting best1.dat does
    // not stop this one.
    doc->OnOptOptimize("R410A");
    // Left in the folder, the first run's trace would offer 12.35 as the result of a run that
    // never wrote it.
    EXPECT_FALSE(fs::exists(o / "orviktrace.log"));
    // The log lists 9.876 and then 9.5; the first, rounded, is 9.88.
    EXPECT_NE(msgs.shown.back().find("was 9.88 kW."), std::string::npos) << msgs.shown.back();

    fakeOrvik("exit 0");
    // The test removes the log itself, so that the previous run's capacities cannot be taken for
    // this one's. With best1.dat deleted before the launch and not made again, no design is left
    // to report.
    fs::remove(o / "orvik.log");
    doc->OnOptOptimize("R410A");
    EXPECT_EQ(msgs.shown.back(),
              "Orvik was unable to find enough valid designs.  Please try again with a higher number of generations "
              "or designs per generation.");
    // The results folder is made again when it is missing.
    fs::remove_all(o / "ORVIKR");
    // touch fails if ORVIKR does not exist, and the script would then end with an error status.
    // The message expected below belongs to a run that ended well and left a design, but no
    // capacity in a trace or log.
    fakeOrvik("touch ORVIKR/best1.dat");
    doc->OnOptOptimize("R410A");
    EXPECT_EQ(msgs.shown.back(), "Orvik has completed its simulations, but there were errors.");

    // A failed optimiser is named with its status and last words; its best file is not reported.
    struct Failure {
        const char* body;
        const char* says;
    };
    // Both scripts create best1.dat before they fail, so the file alone must not count as success.
    // The first ends with status 1 after printing a line; the second sends itself SIGSEGV, since
    // $$ is the script's own process number, and is reported as signal 11.
    for (const Failure& f : std::vector<Failure>{
             {"echo 'ifrimo not found: /x/ifrimo'; touch ORVIKR/best1.dat; exit 1",
              "exit status 1.\nIts last output:\nifrimo not found: /x/ifrimo"},
             {"touch ORVIKR/best1.dat; kill -SEGV $$", "ended by signal 11"},
         }) {
        fakeOrvik(f.body);
        doc->OnOptOptimize("R410A");
        const std::string& shown = msgs.shown.back();
        // rfind with position 0 tests whether the text starts with the sentence; what follows
        // differs by case and is searched for separately.
        EXPECT_EQ(shown.rfind("The optimisation failed; no design is reported.\nOrvik ", 0), 0u) << shown;
        EXPECT_NE(shown.find(f.says), std::string::npos) << shown;
    }
}

// Data needed by the simulator is looked for before the launch, and the message names the path
// that was not found. ran.txt would appear if the optimiser were started all the same.
TEST_F(OptTest, OptimizeNamesWhatTheSimulatorLacks) {
    fakeOrvik("touch ran.txt");
    fs::remove_all(data / "fluids");
    doc->OnOptOptimize("R410A");
    EXPECT_EQ(msgs.shown.back(), "The fluid files are not found\n" + (data / "fluids").string());
    // Put back so that only the property table is lacking in the next call: the fixture has a
    // table for R410A and none for R32.
    writeText(data / "fluids" / "R410A.FLD", "fluid file\n");
    doc->OnOptOptimize("R32");
    EXPECT_EQ(msgs.shown.back(), "The property table R32.ev is not found\n" + (data / "Table" / "R32.ev").string());
    EXPECT_FALSE(fs::exists(o / "ran.txt"));
}

// Puts one obstacle after another in the way and clears each before the next, so that every
// message belongs to a single cause. ran.txt must not exist at the end.
TEST_F(OptTest, OptimizeStopsBeforeTheLaunch) {
    fakeOrvik("touch ran.txt");
    // The templates cannot be written.
    fs::create_directories(o / "tubeset.dt1");
    // A directory now stands under the name of the first template, so no file can be opened for
    // writing there.
    doc->OnOptOptimize("R410A");
    EXPECT_EQ(msgs.shown.back(), "Could Not Open .dat File");
    EXPECT_FALSE(fs::exists(o / "ran.txt"));
    // Removes the empty directory, so the following calls get past the templates.
    fs::remove(o / "tubeset.dt1");

    // Only the chosen exchanger's simulator is needed; the condenser's is not part of the package.
    doc->m_nOptHxType = 12;
    doc->OnOptOptimize("R410A");
    EXPECT_EQ(msgs.shown.back(), "The quiet condenser simulator itorvo (version 5.0) not found\n" +
                                     (orvik / "COILS" / "TORVO" / "itorvo").string());
    doc->m_nOptHxType = 3;
    fs::remove(orvik / "COILS" / "FRIMO" / "ifrimo");
    doc->OnOptOptimize("R410A");
    EXPECT_EQ(msgs.shown.back(),
              "The quiet simulator ifrimo (version 5.0) not found\n" + (orvik / "COILS" / "FRIMO" / "ifrimo").string());
    // The simulator is restored before Orvik is removed, otherwise the message would still be
    // about the simulator.
    writeText(orvik / "COILS" / "FRIMO" / "ifrimo", "");
    fs::remove(orvik / "Orvik");
    doc->OnOptOptimize("R410A");
    EXPECT_EQ(msgs.shown.back(), "Orvik not found\n" + (orvik / "Orvik").string());
    EXPECT_FALSE(fs::exists(o / "ran.txt"));

    // A user pattern that is not a valid hairpin pattern: the layout may be cleared, no run.
    fakeOrvik("touch ran.txt");
    doc->m_dlgOptParams.m_nTubes = 8;
    doc->m_dlgOptParams.m_nRows = 2;
    // Zero chooses the user's own pattern, which makes the run depend on the coil's layout being a
    // valid hairpin pattern.
    doc->m_dlgOptParams.m_nUserPattern = 0;
    msgs.reply = true;
    doc->OnOptOptimize("R410A");
    ASSERT_FALSE(msgs.asked.empty());
    // The yes lets the command clear the layout, after which tube 3 holds 998, the value of an
    // unconnected tube. The command ends there, since a cleared layout has no pattern to optimise.
    EXPECT_EQ(doc->m_upstream[3], 998);
    EXPECT_FALSE(fs::exists(o / "ran.txt"));
}

// Clearing the layout changes the document in memory, so the result must go to the new path only.
// The data path and the .opc path move together, and the file opened first keeps its bytes.
TEST_F(OptTest, CleanHairpinLayoutMovesTheDocument) {
    // The document was opened from its own file; the clean layout is saved as another one.
    const fs::path first = tmp.path() / "first.dat", hp = tmp.path() / "hp.dat";
    ASSERT_TRUE(doc->OnSaveDocument(first));
    const std::string before = fileText(first);
    doc->m_dlgOptParams.m_nTubes = 8;
    doc->m_dlgOptParams.m_nRows = 2;
    // savePath is the answer given to the save dialog; an empty one, as used below, stands for
    // Cancel.
    msgs.savePath = hp.string();
    doc->MakeCleanHairpinLayout();
    EXPECT_EQ(msgs.savedAs, hp.string());
    EXPECT_EQ(doc->m_strDocPath, hp);
    EXPECT_EQ(doc->m_strOpcPath, (tmp.path() / "hp.opc").string());
    EXPECT_EQ(doc->m_upstream[0], korvex::kNotConnected);
    EXPECT_FALSE(doc->m_bModified);
    EXPECT_EQ(fileText(first), before);
    // Cancelled: nothing moves.
    msgs.savedAs.clear();
    msgs.savePath.clear();
    doc->MakeCleanHairpinLayout();
    EXPECT_TRUE(msgs.savedAs.empty());
    EXPECT_EQ(doc->m_strDocPath, hp);
}

// Covers the steps from a coil file to a seed: the marker built from the layout, the search for it
// in a file, the line of links, and the limit on the number of seeds.
TEST(Seeds, LinesAndSelection) {
    Orvik_ParamsDlg p;
    p.m_nTubes = 16;
    p.m_nRows = 1;
    // The marker is the coil file's line of tubes per row, filled up to five counts and enclosed
    // in line ends.
    const std::string marker = korvex::SeedMarker(p);
    EXPECT_EQ(marker, "\r\n16,0,0,0,0\r\n");
    // Builds a coil file with five head lines, the line of tubes per row, thirteen circuitry lines
    // and a last line. Thirteen lines of ten numbers give 130 places; those not supplied are
    // filled with 999.
    auto coil = [&](const std::vector<std::string>& circuitry, const std::string& rows = "16,0,0,0,0") {
        std::vector<std::string> l = {"Seed", "1,2,3", "1,2", "2,1", "1", rows};
        l.insert(l.end(), circuitry.begin(), circuitry.end());
        while (l.size() < 19) l.emplace_back("999,999,999,999,999,999,999,999,999,999");
        l.emplace_back("1");
        return joinCrlf(l);
    };
    // Starts as true, so the first call has to clear it. The 999 entries after the sixteenth tube
    // must not count as unconnected.
    bool unconnected = true;
    EXPECT_EQ(
        korvex::SeedLine(coil({"0,1,2,3,4,5,6,7,8,9", "10,11,12,13,14,15,999,999,999,999"}), marker, 16, unconnected),
        "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15:1");
    EXPECT_FALSE(unconnected);
    // Not every zero is written as I: those in the fifth and sixteenth places are, those in the
    // first and sixth stay 0.
    EXPECT_EQ(korvex::SeedLine(coil({"0,2,3,3,0,0,6,7,8,9", "10,11,12,13,14,0,1000,1000,1000,1000"}), marker, 16,
                               unconnected),
              "0 2 3 3 I 0 6 7 8 9 10 11 12 13 14 I:1");
    // A tube without a link keeps its place, and the coil is reported as not fully connected.
    EXPECT_EQ(korvex::SeedLine(coil({"0,1,999,3,4,5,6,7,8,9", "10,11,12,13,14,15,1000,1000,1000,1000"}), marker, 16,
                               unconnected),
              "0 1 999 3 4 5 6 7 8 9 10 11 12 13 14 15:1");
    EXPECT_TRUE(unconnected);
    // A coil with 15 tubes in its row does not fit a marker for 16 and gives an empty line.
    EXPECT_EQ(korvex::SeedLine(coil({}, "15,0,0,0,0"), marker, 16, unconnected), "");

    EXPECT_TRUE(korvex::SeedCoilMatches(coil({}), marker));
    // The marker has to be found near the start of the file and after some head text: 1100 blanks
    // in front of the coil, or a marker as the very first bytes, mean no match.
    EXPECT_FALSE(korvex::SeedCoilMatches(std::string(1100, ' ') + coil({}), marker));
    EXPECT_FALSE(korvex::SeedCoilMatches(marker + "rest", marker));
    // The shipped coils end their lines with LF alone and put a blank after each comma.
    auto lf = [](std::string text) {
        std::string out;
        for (char c : text)
            if (c != '\r') out += c;
        return out;
    };
    // Old Mac editors end them with CR alone; a Ctrl-Z may follow the last line.
    auto cr = [](std::string text) {
        std::string out;
        for (char c : text)
            if (c != '\n') out += c;
        return out;
    };
    for (const std::string& text :
         {lf(coil({"0, 1, 2, 3, 4, 5, 6, 7, 8, 9"}, "16, 0, 0, 0, 0")),
          coil({"0, 1, 2, 3, 4, 5, 6, 7, 8, 9"}, "16, 0,0 ,0, 0"), cr(coil({"0,1,2,3,4,5,6,7,8,9"})) + "\x1a"}) {
        EXPECT_TRUE(korvex::SeedCoilMatches(text, marker)) << text;
        // Only ten links are given, so tubes eleven to sixteen take the 999 of the next line.
        EXPECT_EQ(korvex::SeedLine(text, marker, 16, unconnected), "0 1 2 3 4 5 6 7 8 9 999 999 999 999 999 999:1");
    }
    // Four counts in place of five are not accepted, even though the spacing is.
    EXPECT_FALSE(korvex::SeedCoilMatches(lf(coil({}, "16, 0, 0, 0")), marker));
    // The example coil as shipped.
    Orvik_ParamsDlg example;
    example.m_nTubes = 36;
    example.m_nRows = 3;
    const std::string shipped = fileText(fs::path(KORVEX_DATA_DIR) / "examples" / "FRIMO.DAT");
    EXPECT_TRUE(korvex::SeedCoilMatches(shipped, korvex::SeedMarker(example)));
    EXPECT_EQ(korvex::SeedLine(shipped, korvex::SeedMarker(example), 36, unconnected).substr(0, 9), "13 1 2 3 ");

    korvex::RecordedMessages msgs;
    std::vector<std::string> seeds = {"/a/one.dat"};
    std::vector<std::string> candidates;
    for (int k = 0; k < 25; ++k) candidates.push_back("/a/f" + std::to_string(k) + ".dat");
    candidates.insert(candidates.begin(), "/A/ONE.DAT");
    korvex::AddSeeds(seeds, candidates, 20, msgs);
    // One seed is present and 26 candidates follow, the first differing from it only in letter
    // case. The list stops at the limit of 20, and the message is shown once.
    EXPECT_EQ(seeds.size(), 20u);
    EXPECT_EQ(msgs.shown, (std::vector<std::string>{"Stopped adding due to the popluation size limit"}));
}

TEST(Seeds, FolderListingAndSeedFile) {
    TempDir dir;
    Orvik_ParamsDlg p;
    p.m_nTubes = 48;
    p.m_nRows = 3;
    const std::string marker = korvex::SeedMarker(p);
    // Ends without a line end because the marker brings its own.
    std::string head = "Seed\r\n1,2\r\n1,2\r\n2,1\r\n1";
    std::string block;
    for (int k = 0; k < 13; ++k) block += k == 0 ? "0,1,2,3,4,5,6,7,8,9\r\n" : "10,11,12,13,14,15,16,17,18,19\r\n";
    writeText(dir.path() / "match.dat", head + marker + block);
    // 17, 16 and 15 also add up to 48 tubes in three rows, but the marker for 48 and 3 does not
    // match this uneven split.
    writeText(dir.path() / "other.DAT", head + "\r\n17,16,15,0,0\r\n" + block);
    writeText(dir.path() / "far.dat", std::string(1030, ' ') + head + marker + block);
    writeText(dir.path() / "match.txt", head + marker + block);
    // Of the other files, far.dat has its marker too far in and match.txt has the wrong extension.
    // The result holds bare names, so callers must put the folder in front before opening one.
    EXPECT_EQ(korvex::ListMatchingCoils(dir.path(), marker), (std::vector<std::string>{"match.dat"}));

    korvex::RecordedMessages msgs;
    ASSERT_TRUE(korvex::WriteSeedFile(dir.path(), {(dir.path() / "match.dat").string()}, p, msgs));
    std::string seeds = fileText(dir.path() / "seeds.txt");
    EXPECT_EQ(seeds.substr(0, 22), "0 1 2 3 4 5 6 7 8 9 10");
    EXPECT_EQ(seeds.substr(seeds.size() - 4), ":1\r\n");
    // An empty selection still writes the file, replacing the earlier seeds with nothing.
    ASSERT_TRUE(korvex::WriteSeedFile(dir.path(), {}, p, msgs));
    EXPECT_EQ(fileText(dir.path() / "seeds.txt"), "");
    EXPECT_TRUE(msgs.shown.empty());
}

}  // namespace
}  // namespace guitest

namespace guitest {
namespace {

// Conditions typed for the optimiser go to the optimiser's files only, each starting with the
// number of the chosen exchanger. The document's conditions and its saved coil.opc stay in mode 1
// at 27 degrees.
TEST_F(OptTest, ExchangerTypeWritesTheOptimizersModeFiles) {
    doc->m_dlgOpc.SetMode(1);
    doc->m_dlgOpc.m_fAirInletTemp = 27.0f;
    doc->m_dlgOpc.m_fRef3 = 90.0f;
    doc->m_dlgOpc.Accept();
    ASSERT_TRUE(doc->OnSaveDocument(tmp.path() / "coil.dat"));
    // Whatever is typed for the optimiser, the document keeps its own conditions.
    msgs.editOpc = [](korvex::EditOpc& c) {
        c.m_fAirInletTemp = 35.0f;
        c.m_fRef1 = 8.0f;
    };
    doc->OnOptSelectEvaporator();
    EXPECT_EQ(doc->m_nOptHxType, 3);
    for (const fs::path& f :
         {o / "COILS" / "frimo" / "HX" / "FRIMO.opc", o / "COILS" / "HX" / "FRIMO.opc", o / "COILS" / "frimo.opc"}) {
        std::string text = fileText(f);
        EXPECT_EQ(text.substr(0, 3), "3\r\n") << f;
        EXPECT_NE(text.find("Air inlet temperature (C)      ,35.000000"), std::string::npos) << f;
    }
    EXPECT_FLOAT_EQ(doc->m_dlgOpc.m_fAirInletTemp, 27.0f);
    EXPECT_EQ(doc->m_dlgOpc.m_nMode, 1);
    EXPECT_EQ(fileText(tmp.path() / "coil.opc").substr(0, 3), "1\r\n");

    doc->OnOptSelectCondenser();
    EXPECT_EQ(doc->m_nOptHxType, 12);
    // The condenser's file is also called FRIMO.opc, in the torvo folder. The common
    // COILS/frimo.opc is overwritten by each choice and so follows the latest one.
    EXPECT_EQ(fileText(o / "COILS" / "torvo" / "HX" / "FRIMO.opc").substr(0, 4), "12\r\n");
    EXPECT_EQ(fileText(o / "COILS" / "frimo.opc").substr(0, 4), "12\r\n");

    // The advanced options reach the quiet simulator's own folder.
    fs::create_directories(o / "COILS" / "FRIMO" / "HX");
    // Both HX folders must get the same text as the data folder's file. The one under FRIMO is
    // created by hand above, because no run has set it up in this test.
    ASSERT_TRUE(doc->WriteSimControlFile("evset.txt"));
    EXPECT_EQ(fileText(o / "COILS" / "FRIMO" / "HX" / "evset.txt"), fileText(data / "HX" / "evset.txt"));
    EXPECT_EQ(fileText(o / "COILS" / "HX" / "evset.txt"), fileText(data / "HX" / "evset.txt"));
}

// An old seeds.txt must not reach the next run by accident: answering no, cancelling the dialog or
// having no depth rows each removes it.
TEST_F(OptTest, SeedCommand) {
    writeText(o / "seeds.txt", "old\r\n");
    msgs.reply = false;
    doc->OnOptSeedDesigns();
    EXPECT_FALSE(fs::exists(o / "seeds.txt"));

    doc->m_dlgOptParams.m_nTubes = 8;
    doc->m_dlgOptParams.m_nRows = 2;
    ASSERT_TRUE(doc->OnSaveDocument(tmp.path() / "seed.dat"));
    msgs.reply = true;
    // seedsDone tells whether the seed dialog was confirmed; false acts as Cancel.
    msgs.seedsDone = true;
    msgs.seeds = {(tmp.path() / "seed.dat").string()};
    doc->OnOptSeedDesigns();
    EXPECT_EQ(fileText(o / "seeds.txt"), "0 1 2 3 4 5 6 7:1\r\n");
    msgs.seedsDone = false;
    doc->OnOptSeedDesigns();
    EXPECT_FALSE(fs::exists(o / "seeds.txt"));

    // The dialog lists the coils of this coil's layout, also while the parameters still hold
    // another coil's counts (their dialog cancelled, or never confirmed).
    doc->m_dlgOptParams.m_nTubes = 130;
    doc->m_dlgOptParams.m_nRows = 5;
    msgs.seedsDone = true;
    std::vector<std::string> listed;
    // Receives the parameters the command hands to the dialog and lists by them. Had they kept 130
    // tubes in 5 rows, the marker would not match the 4,4 layout of seed.dat and the list would be
    // empty.
    msgs.pickSeeds = [&](const korvex::Orvik_ParamsDlg& p) {
        listed = korvex::ListMatchingCoils(tmp.path(), korvex::SeedMarker(p));
        std::vector<std::string> chosen;
        for (const std::string& name : listed) chosen.push_back((tmp.path() / name).string());
        return chosen;
    };
    doc->OnOptSeedDesigns();
    EXPECT_EQ(listed, (std::vector<std::string>{"seed.dat"}));
    EXPECT_EQ(fileText(o / "seeds.txt"), "0 1 2 3 4 5 6 7:1\r\n");
    // The hook refers to a local variable of this test, while msgs belongs to the fixture.
    msgs.pickSeeds = nullptr;

    // No depth rows (no coil yet): no marker to match the seed coils by; refused before the
    // question.
    writeText(o / "seeds.txt", "old\r\n");
    doc->m_dlgCoilData.m_nDepthRows = 0;
    // Cleared so that the check below sees only questions from the coming call.
    msgs.asked.clear();
    msgs.seedsDone = true;
    doc->OnOptSeedDesigns();
    EXPECT_EQ(msgs.shown.back(), korvex::kNoDepthRows);
    EXPECT_TRUE(msgs.asked.empty());
    EXPECT_FALSE(fs::exists(o / "seeds.txt"));

    fs::remove_all(o);
    // The depth rows are still zero, yet the message is about the folder, so the folder is looked
    // for first.
    doc->OnOptSeedDesigns();
    EXPECT_EQ(msgs.shown.back(), "Orvik directory not found\n" + (data / "Orvik").string());
}

}  // namespace
}  // namespace guitest
