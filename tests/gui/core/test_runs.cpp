// Simulator runs with stand-in programs that leave fixed result files.
#include "gui_fixture.h"

namespace guitest {
namespace {

// A result file for n tubes; line 2 carries the six totals.
std::string resultFile(int n, int wrongTubeLine = 0) {
    std::string s =
        " Results of the run\r\n   4.9700   3.1000   1.8700  100.0000    7.2000    5.0000\r\nhead\r\nhead\r\n";
    for (int t = 1; t <= n; ++t)
        s += korvex::strprintf("%d %d.5 8.0 0.2 0.3 350.0 1.5 220.0 0.6 0.9 %d.0\r\n", t == wrongTubeLine ? t + 1 : t,
                               t, 10 + t);
    s += "air\r\nair\r\n";
    for (int t = 1; t <= n; ++t) s += korvex::strprintf("%d 26.%d 20.0\r\n", t, t);
    return s;
}

class RunTest : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        smallCoil();
        doc->m_dlgOpc.SetMode(3);
        doc->m_dlgOpc.m_fRef3 = 100.0f;
        writeText(data / "Table" / "R410A.ev", "R410A\n    2\ntable text\n");
        writeText(data / "Results" / "expected.res", resultFile(8));
        doc->MarkSaved();  // as opened from a file: Execute runs only a saved coil
    }
    // The stand-in simulator: a shell script in the program folder running in D.
    void fakeSimulator(const std::string& body, const char* name = "Frimo5.0") {
        fs::path p = tmp.path() / "exe" / name;
        writeText(p, "#!/bin/sh\n" + body + "\n");
        fs::permissions(p, fs::perms::owner_all);
    }
};

TEST_F(RunTest, EvaporatorRunReadsTheResults) {
    fakeSimulator("pwd > ran.txt; cp Results/expected.res Results/FRIMO.RES; echo summary > Results/SI.RES");
    const fs::path cwd = fs::current_path();
    doc->OnRunExecute("R410A");
    EXPECT_EQ(fs::current_path(), cwd);
    EXPECT_EQ(fileText(data / "ran.txt"), fs::canonical(data).string() + "\n");
    EXPECT_EQ(fileText(data / "Table" / "Table.evp"), "R410A.ev\r\nR410A\n    2\ntable text\n");
    EXPECT_EQ(fileText(data / "Table" / "Table.cnd"), "R410A.cd\r\n");
    EXPECT_TRUE(fs::exists(data / "HX" / "FRIMO.dat"));
    EXPECT_TRUE(fs::exists(data / "HX" / "FRIMO.opc"));
    EXPECT_TRUE(fs::exists(data / "HX" / "FRIMO.vel"));
    EXPECT_EQ(msgs.refrigerant, "R410A");
    EXPECT_TRUE(msgs.shown.empty()) << msgs.shown.front();
    EXPECT_TRUE(msgs.asked.empty());  // no DIAG.res, no question

    const auto& r = doc->m_results;
    EXPECT_EQ(doc->m_bResultsValid, 1);
    EXPECT_EQ(doc->m_bRunDone, 1);
    EXPECT_EQ(doc->m_nResultItem, -1);
    EXPECT_EQ(doc->m_dlgOpc.m_nRunMode, 3);
    EXPECT_FLOAT_EQ(r[1560], 4.97f);
    EXPECT_FLOAT_EQ(r[1563], 100.0f);
    EXPECT_FLOAT_EQ(r[1566], 7.2f);
    EXPECT_FLOAT_EQ(r[1567], 5.0f);
    EXPECT_FLOAT_EQ(r[1564], 0.0f);
    EXPECT_FLOAT_EQ(r[70], 8.5f);
    EXPECT_FLOAT_EQ(r[79], 18.0f);
    EXPECT_FLOAT_EQ(r[1300 + 2 * 7], 26.8f);
    EXPECT_EQ(doc->m_strResLine1, " Results of the run");
}

TEST_F(RunTest, TubeOutOfSequenceMarksTheResultsNotValid) {
    writeText(data / "Results" / "expected.res", resultFile(8, 3));
    fakeSimulator(
        "cp Results/expected.res Results/FRIMO.RES; echo summary > Results/SI.RES; echo problem > Diag/DIAG.res");
    msgs.reply = true;
    doc->OnRunExecute("R410A");
    ASSERT_EQ(msgs.asked.size(), 1u);
    EXPECT_EQ(msgs.asked[0], "The simulation program generated diagnostic messages.\nDo you want to read them?");
    EXPECT_EQ(msgs.diagnostics, (std::vector<std::string>{"problem\n"}));
    ASSERT_EQ(msgs.shown.size(), 1u);
    EXPECT_EQ(msgs.shown[0], "Error in res-file refrigerant-line:\n4 3.5 8.0 0.2 0.3 350.0 1.5 220.0 0.6 0.9 13.0");
    EXPECT_EQ(doc->m_bResultsValid, 0);
    EXPECT_FLOAT_EQ(doc->m_results[10], 2.5f);
}

TEST_F(RunTest, NothingLeftFromAnEarlierRun) {
    // A simulator that ends at once leaves no result file: the old ones are gone.
    writeText(data / "Results" / "FRIMO.RES", resultFile(8));
    writeText(data / "Results" / "SI.RES", "old summary\n");
    fakeSimulator("exit 0");
    doc->OnRunExecute("R410A");
    EXPECT_FALSE(fs::exists(data / "Results" / "FRIMO.RES"));
    EXPECT_FALSE(fs::exists(data / "Results" / "SI.RES"));
    ASSERT_EQ(msgs.shown.size(), 1u);
    EXPECT_EQ(msgs.shown[0],
              "The simulation failed; no results are shown.\n"
              "Frimo5.0 ended without completing the simulation (no summary in Results).");
    EXPECT_EQ(doc->m_bResultsValid, 0);
}

TEST_F(RunTest, RunsThatStopBeforeTheLaunch) {
    fakeSimulator("touch ran.txt");
    doc->m_bModified = true;
    doc->OnRunExecute("R410A");
    EXPECT_EQ(msgs.shown, (std::vector<std::string>{"Please save the file first."}));
    EXPECT_FALSE(fs::exists(data / "HX" / "FRIMO.dat"));

    // Inputs that cannot be written stop the run.
    doc->m_bModified = false;
    msgs.shown.clear();
    fs::remove_all(data / "HX");
    doc->OnRunExecute("R410A");
    EXPECT_EQ(msgs.shown, (std::vector<std::string>{"Could Not Open .dat File"}));
    EXPECT_FALSE(fs::exists(data / "ran.txt"));

    // The condenser simulator is not part of the package.
    fs::create_directories(data / "HX");
    msgs.shown.clear();
    writeText(data / "Table" / "Table.evp", "previous\r\n");
    doc->m_dlgOpc.SetMode(12);
    doc->MarkSaved();
    doc->OnRunExecute("R410A");
    EXPECT_EQ(msgs.shown,
              (std::vector<std::string>{"Torvo5.0 not found\n" + (tmp.path() / "exe" / "Torvo5.0").string()}));
    EXPECT_EQ(fileText(data / "Table" / "Table.evp"), "previous\r\n");
    EXPECT_EQ(fileText(data / "Table" / "Table.cnd"), "R410A.cd\r\n");
    EXPECT_TRUE(fs::exists(data / "HX" / "TORVO.dat"));

    // Mode none: nothing runs.
    msgs.shown.clear();
    doc->m_dlgOpc.SetMode(-1);
    doc->MarkSaved();
    doc->OnRunExecute("R410A");
    EXPECT_TRUE(msgs.shown.empty());

    fs::remove(tmp.path() / "exe" / "Frimo5.0");
    doc->m_dlgOpc.SetMode(3);
    doc->MarkSaved();
    doc->OnRunExecute("");
    EXPECT_EQ(msgs.shown,
              (std::vector<std::string>{"Frimo5.0 not found\n" + (tmp.path() / "exe" / "Frimo5.0").string()}));
    EXPECT_EQ(fileText(data / "Table" / "Table.evp"), ".ev\r\n");
}

TEST_F(RunTest, BritishResultsAfterTheRun) {
    fakeSimulator("cp Results/expected.res Results/FRIMO.RES; echo si > Results/SI.RES; echo bt > Results/BT.RES");
    EXPECT_TRUE(msgs.shown.empty());
    doc->DeriveCompanionPaths(tmp.path() / "mycoil.dat");
    doc->m_nUnitsWanted = 0;
    doc->OnRunExecute("R410A");
    EXPECT_EQ(doc->m_results.m_nUnitsHeld, 0);
    EXPECT_FLOAT_EQ(doc->m_results[1566], 7.2f * 1.8f + 32.0f);
    EXPECT_EQ(fileText(data / "Results" / "SI-mycoil.res"), "si\n");
    EXPECT_EQ(fileText(data / "Results" / "BT-mycoil.res"), "bt\n");
}

TEST_F(RunTest, AFailedRunShowsNoResults) {
    // A good run first: its results are on show until a failed one.
    const std::string good = "cp Results/expected.res Results/FRIMO.RES; echo summary > Results/SI.RES";
    // The failures keep a complete-looking result file: only the status and the summary decide.
    const std::string zeros = "cp Results/expected.res Results/FRIMO.RES; ";
    struct Case {
        std::string body;
        const char* says;
    };
    const std::vector<Case> cases = {
        {zeros + "printf ' \\r\\n  --- Simulation has not been completed succesfully ---\\r\\n' > Results/SI.RES",
         "Frimo5.0 ended without completing the simulation (so says its summary Results/SI.RES)."},
        {zeros + "echo summary > Results/SI.RES; echo '--- Simulation did NOT converge ---' >> Results/SI.RES; "
                 "echo 'NOT converged' ; exit 2",
         "Frimo5.0 ended with exit status 2 (not converged: the run did not reach its targets).\nIts last "
         "output:\nNOT converged"},
        {zeros + "echo summary > Results/SI.RES; echo 'Cannot open HX/FRIMO.DAT' >&2; exit 1",
         "Frimo5.0 ended with exit status 1 (an input error)."},
        // The simulator's closing prompt is no part of what went wrong.
        {zeros + "echo summary > Results/SI.RES; echo ' Pressure below zero'; "
                 "echo '                                                       Press ENTER to continue'; exit 3",
         "Frimo5.0 ended with exit status 3 (the model could not go on).\nIts last output:\n Pressure below zero"},
        {zeros + "echo summary > Results/SI.RES; kill -SEGV $$", "Frimo5.0 ended by signal 11 (a crash)."},
    };
    for (const Case& c : cases) {
        fakeSimulator(good);
        msgs.shown.clear();
        doc->OnRunExecute("R410A");
        ASSERT_EQ(doc->m_bResultsValid, 1) << msgs.shown.front();
        fakeSimulator("echo problem > Diag/DIAG.res; " + c.body);
        msgs.reply = false;
        msgs.asked.clear();
        doc->OnRunExecute("R410A");
        ASSERT_EQ(msgs.shown.size(), 1u) << c.body;
        EXPECT_EQ(msgs.shown[0], std::string("The simulation failed; no results are shown.\n") + c.says) << c.body;
        EXPECT_EQ(doc->m_bResultsValid, 0) << c.body;
        EXPECT_EQ(doc->m_bRunDone, 0) << c.body;
        // The diagnostics are offered whatever the outcome.
        EXPECT_EQ(msgs.asked.size(), 1u) << c.body;
    }
}

// What the window shows behind each box of a failed run: the earlier results already gone.
TEST_F(RunTest, AFailedRunTakesTheEarlierResultsOffBeforeItsBoxes) {
    struct Watching : korvex::RecordedMessages {
        const korvex::CCoilDoc* doc = nullptr;
        std::vector<std::pair<int, int>> atBox;  // results valid, views updated so far
        void show(std::string_view text) override {
            atBox.emplace_back(doc->m_bResultsValid, views);
            RecordedMessages::show(text);
        }
        bool ask(std::string_view text) override {
            atBox.emplace_back(doc->m_bResultsValid, views);
            return RecordedMessages::ask(text);
        }
    } watch;
    doc = std::make_unique<korvex::CCoilDoc>(watch, tmp.path() / "exe", tmp.path() / "docs");
    watch.doc = doc.get();
    smallCoil();
    doc->m_dlgOpc.SetMode(3);
    doc->MarkSaved();
    fakeSimulator("cp Results/expected.res Results/FRIMO.RES; echo summary > Results/SI.RES");
    doc->OnRunExecute("R410A");
    ASSERT_EQ(doc->m_bResultsValid, 1);
    ASSERT_TRUE(watch.atBox.empty());
    const int viewsBefore = watch.views;
    fakeSimulator("echo problem > Diag/DIAG.res; echo summary > Results/SI.RES; exit 3");
    doc->OnRunExecute("R410A");
    ASSERT_EQ(watch.atBox.size(), 2u);  // the diagnostics question, then the failure
    for (auto [valid, views] : watch.atBox) {
        EXPECT_EQ(valid, 0);
        EXPECT_GT(views, viewsBefore);
    }
    doc.reset();  // before the messages it reports to
}

// Results are this coil's only while its inputs are those of the run.
TEST_F(RunTest, AnEditTakesTheResultsOff) {
    doc->m_dlgOpc.m_fAirInletTemp = 26.7f;  // comes back from Fahrenheit as 26.699999
    doc->MarkSaved();
    fakeSimulator("cp Results/expected.res Results/FRIMO.RES; echo summary > Results/SI.RES");
    doc->OnRunExecute("R410A");
    ASSERT_EQ(doc->m_bResultsValid, 1);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->m_bResultsValid, 1);  // a check without an edit keeps them
    // Nor is a switch of units an edit, though the values come back only within single precision.
    for (int si : {0, 1}) {
        doc->m_dlgCoilData.m_bSiUnits = si;
        doc->m_dlgCoilData.ApplyUnitChoice();
        doc->m_dlgOpc.m_bSiUnits = si;
        doc->m_dlgOpc.ApplyUnitChoice();
        EXPECT_FALSE(doc->IsModified()) << si;
        EXPECT_EQ(doc->m_bResultsValid, 1) << si;
    }
    doc->m_dlgCorrection.m_fAirHtcFactor = 1.2f;
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->m_bResultsValid, 0);
    EXPECT_EQ(doc->m_bRunDone, 1);  // the summary of that run stays to be read
    ASSERT_TRUE(doc->OnSaveDocument(tmp.path() / "edited.dat"));
    doc->OnRunExecute("R410A");
    EXPECT_EQ(doc->m_bResultsValid, 1);
}

TEST_F(RunTest, ScratchNeverOverAnOpenDocument) {
    fakeSimulator("cp Results/expected.res Results/FRIMO.RES; echo summary > Results/SI.RES");
    // Another window holds the coil the scratch name would replace.
    const std::string mine = "the user's coil\r\n";
    writeText(data / "HX" / "FRIMO.DAT", mine);
    korvex::RecordedMessages otherMsgs;
    korvex::CCoilDoc other(otherMsgs, tmp.path() / "exe", tmp.path() / "docs");
    other.DeriveCompanionPaths(data / "HX" / "FRIMO.DAT");
    doc->OnRunExecute("R410A");
    ASSERT_EQ(msgs.shown.size(), 1u);
    EXPECT_EQ(msgs.shown[0].rfind((data / "HX" / "FRIMO.DAT").string() + " is open as a coil document", 0), 0u)
        << msgs.shown[0];
    EXPECT_EQ(fileText(data / "HX" / "FRIMO.DAT"), mine);
    EXPECT_FALSE(fs::exists(data / "HX" / "FRIMO.opc"));
    EXPECT_EQ(doc->m_bRunDone, 0);

    // The same when its conditions file is the scratch one, and when the document itself is bound there.
    other.DeriveCompanionPaths(data / "HX" / "frimo.dat");
    other.m_strDocPath = data / "elsewhere.dat";
    msgs.shown.clear();
    doc->OnRunExecute("R410A");
    EXPECT_EQ(msgs.shown.size(), 1u);
    other.m_strDocPath.clear();
    doc->DeriveCompanionPaths(data / "HX" / "FRIMO.DAT");
    msgs.shown.clear();
    doc->OnRunExecute("R410A");
    EXPECT_EQ(msgs.shown.size(), 1u);
    EXPECT_EQ(fileText(data / "HX" / "FRIMO.DAT"), mine);

    // A coil of its own name runs, and the scratch is written.
    doc->DeriveCompanionPaths(data / "HX" / "example.dat");
    msgs.shown.clear();
    doc->OnRunExecute("R410A");
    EXPECT_TRUE(msgs.shown.empty()) << msgs.shown.front();
    EXPECT_EQ(doc->m_bResultsValid, 1);
    EXPECT_NE(fileText(data / "HX" / "FRIMO.DAT"), mine);
}

// Condenser results put totals 5 and 6 in their own slots; the result table shows the block.
TEST_F(RunTest, CondenserTotalsAndResultTable) {
    writeText(data / "Results" / "TORVO.res", resultFile(8));
    doc->m_dlgOpc.m_nRunMode = 12;
    ASSERT_TRUE(doc->ReadResultFile("TORVO.res"));
    EXPECT_FLOAT_EQ(doc->m_results[1564], 7.2f);
    EXPECT_FLOAT_EQ(doc->m_results[1565], 5.0f);
    EXPECT_FLOAT_EQ(doc->m_results[1566], 0.0f);
    const std::string table = doc->WriteResultTable();
    EXPECT_EQ(table.substr(0, 40), " Results of the run\r\n   4.9700   3.1000 ");
    EXPECT_NE(
        table.find(
            "\r\n\r\nRefrigerant Side Data\r\n  1  1.5  8.0 0.20 0.30  350.0 1.50  220.0 0.600 0.9000 11.000\r\n"),
        std::string::npos);
    EXPECT_NE(table.find("\r\nAir Side Data\r\n  1  26.1  20.0\r\n"), std::string::npos);
    // A file cut inside the air lines is not complete.
    std::string cut = resultFile(8);
    writeText(data / "Results" / "TORVO.res", cut.substr(0, cut.rfind("8 26.8")));
    EXPECT_FALSE(doc->ReadResultFile("TORVO.res"));
    EXPECT_EQ(msgs.shown.back(), "Error in res-file air-line:\n(end of file)");
}

}  // namespace
}  // namespace guitest
