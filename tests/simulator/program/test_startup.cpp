// Start-up of the simulator: diagnostics file, property table, fluid set-up; and the programs.
#include <algorithm>
#include <cmath>

#include <platform.h>

#include "vxtypes.h"

#include "program/simmain.h"

#include "simulator/sim_fixture.h"

#include "build_kind.h"

using namespace simtest;
using namespace frimo;

namespace {

// A diagnostics file holding no message consists of exactly this record. The tests compare the
// whole file with it, or use its length as the offset at which the first note begins.
const std::string kFirst = std::string(kDiagFirstRecord) + "\n";

// Gives each test its own start-up state. STARTUP reports through the globals REFMIX and PTABLE,
// which outlive a test, so values left by an earlier one could otherwise satisfy the checks.
class StartupTest : public DataFolder {
protected:
    void SetUp() override {
        DataFolder::SetUp();
        REFMIX = RefmixArea{};
        // Zero is the opposite of what STARTUP sets when there is no usetable.txt, so a later 1
        // must come from the run itself.
        PTABLE.ITABLE = 0;
    }
    // The two vectors run in parallel, one mass fraction for each component name. The file goes
    // into "Table" while the program asks for table\TABLE.EVP, so the tests also depend on lookup
    // that ignores case.
    void putTable(const std::vector<std::string>& names, const std::vector<double>& xmass) {
        put("Table/TABLE.EVP", tableFile(names, xmass));
    }
};

TEST_F(StartupTest, SetsUpR134a) {
    putTable({"R134A"}, {1.0});
    putFluid("R134A.FLD");
    Outcome o = run([] { STARTUP(1); });
    ASSERT_FALSE(o.stop || o.error) << o.out << o.err << o.error.value_or("");
    EXPECT_EQ(o.out + o.err, "");

    const RefmixArea& m = REFMIX;
    EXPECT_EQ(m.NCOMP, 1);
    // The component arrays are used from index 1; slot 1 is the first component of the table.
    EXPECT_EQ(m.ICOMP[1], 1);
    // ".fld" is appended to a bare component name and the path is filled to 255 characters. The
    // file put above is R134A.FLD, so it too is found regardless of case.
    EXPECT_EQ(m.FLDPATH[1], veltrix::fixlen("fluids\\R134A.fld", 255));
    EXPECT_EQ(m.MIXPATH, veltrix::fixlen("fluids\\HMX.bnc", 255));
    EXPECT_EQ(m.REFST, "ASH");
    EXPECT_EQ(m.XMASS[1], 1.0);
    // The mass fraction must match the table exactly, while the mole fraction may differ by a few
    // units in the last place, as a computed value can.
    EXPECT_DOUBLE_EQ(m.XMOLE[1], 1.0);
    EXPECT_EQ(m.XMOLE[2], 0.0);
    EXPECT_DOUBLE_EQ(m.WMMIX, 102.032);
    EXPECT_DOUBLE_EQ(m.WMCOMP[1], 102.032);
    EXPECT_EQ(m.WMCOPY, m.WMMIX);
    EXPECT_EQ(m.XMCOPY[1], m.XMOLE[1]);
    EXPECT_DOUBLE_EQ(m.TCRIT, 374.21);
    EXPECT_DOUBLE_EQ(m.PCRIT, 4059.28);
    // The critical volume is expected as the reciprocal of the critical density: 1 / 5.017053 is
    // about 0.1993.
    EXPECT_DOUBLE_EQ(m.VCRIT, 1 / 5.017053);
    EXPECT_EQ(m.PCCOPY, m.PCRIT);
    EXPECT_EQ(PTABLE.ITABLE, 1);
    EXPECT_EQ(PTABLE.TABFILE, "table\\TABLE.EVP");
    EXPECT_EQ(RUNCTL.IQUIET, 1);
    EXPECT_EQ(RUNCTL.IDIAG, 1);
    // The reference state needs the saturation routines; until they answer, SETUP's error is
    // only noted here and the constants above are what the start-up relies on.
    const std::string d = diag();
    ASSERT_EQ(d.substr(0, kFirst.size()), kFirst);
    if (d.size() > kFirst.size()) {
        // The 23 characters are "Diagnostic note: " (17) plus "[SETUP" (6). What follows in the
        // message is left open.
        EXPECT_EQ(d.substr(kFirst.size(), 23), "Diagnostic note: [SETUP") << d;
    }
}

// A table naming a pseudo-pure fluid file: that file, as named, is the one component.
TEST_F(StartupTest, SetsUpAPseudoPureBlendByItsFileName) {
    putTable({"R410A.PPF"}, {1.0});
    putFluid("R410A.PPF");
    Outcome o = run([] { STARTUP(1); });
    ASSERT_FALSE(o.stop || o.error) << o.out << o.err << o.error.value_or("");
    const RefmixArea& m = REFMIX;
    EXPECT_EQ(m.NCOMP, 1);
    // The name already carries an extension, so no ".fld" is added and its upper case is kept.
    EXPECT_EQ(m.FLDPATH[1], veltrix::fixlen("fluids\\R410A.PPF", 255));
    EXPECT_DOUBLE_EQ(m.WMMIX, 72.5854);
    EXPECT_DOUBLE_EQ(m.TCRIT, 344.494);
    EXPECT_DOUBLE_EQ(m.PCRIT, 4901.2);
    EXPECT_EQ(diag(), kFirst);  // nothing to note: the set-up succeeded
}

// One fluid file per component of the table, in the table's order.
TEST_F(StartupTest, ThreeComponents) {
    putTable({"R32", "R125", "R134A"}, {0.25, 0.25, 0.5});
    // The mixture also gets HMX.BNC, the file MIXPATH points to; the single-component tests above
    // run without it.
    for (const char* f : {"R32.FLD", "R125.FLD", "R134A.FLD", "HMX.BNC"}) putFluid(f);
    Outcome o = run([] { STARTUP(0); });
    ASSERT_FALSE(o.stop || o.error) << o.out << o.err;
    const RefmixArea& m = REFMIX;
    EXPECT_EQ(m.NCOMP, 3);
    const char* names[] = {"R32", "R125", "R134A"};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(m.ICOMP[i], i);
        EXPECT_EQ(m.FLDPATH[i], veltrix::fixlen("fluids\\" + std::string(names[i - 1]) + ".fld", 255));
    }
    EXPECT_EQ(m.FLDPATH[4], "");
    EXPECT_EQ(m.XMASS[3], 0.5);
}

// A fluid the library cannot load is noted, padded to 255 characters, and stops the start-up
// with the library's message on the console: nothing after it could be right.
TEST_F(StartupTest, SetupErrorStopsTheRun) {
    putTable({"NOFLUID"}, {1.0});
    Outcome o = run([] { STARTUP(0); });
    EXPECT_EQ(o.stop, exitStatus(Ending::InputError)) << o.out << o.err;
    EXPECT_NE(o.out.find(" Error in setting up the refrigerant: [SETUP"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("NOFLUID"), std::string::npos) << o.out;
    const std::string d = diag();
    // This has to be an ASSERT: if the file were shorter than the first record, the substr below
    // would throw instead of reporting a failed check.
    ASSERT_EQ(d.substr(0, kFirst.size()), kFirst);
    const std::string note = d.substr(kFirst.size());
    // 17 characters of "Diagnostic note: ", the message padded to 255, and the newline: 273 in
    // all.
    ASSERT_EQ(note.size(), 17u + 255u + 1u) << d;
    EXPECT_EQ(note.substr(0, 23), "Diagnostic note: [SETUP");
    EXPECT_NE(note.find("NOFLUID"), std::string::npos) << note;
    // The path is stored before the library is asked to load it, so it is still there after the
    // failure.
    EXPECT_EQ(REFMIX.FLDPATH[1], veltrix::fixlen("fluids\\NOFLUID.fld", 255));
}

// A name the table reader refuses never becomes a fluid-file path.
TEST_F(StartupTest, UnsafeComponentNameStopsBeforeTheSetup) {
    putTable({"..\\R134A"}, {1.0});
    Outcome o = run([] { STARTUP(0); });
    EXPECT_EQ(o.stop, exitStatus(Ending::InputError));
    EXPECT_EQ(REFMIX.FLDPATH[1], "");
    EXPECT_NE(diag().find("component name '..\\R134A'"), std::string::npos) << diag();
}

TEST_F(StartupTest, TableSwitchFile) {
    putTable({"R134A"}, {1.0});
    putFluid("R134A.FLD");
    struct Case {
        const char* content;  // nullptr: no file
        int itable;
        // A leading space marks a message expected at the start of the console output together
        // with an input-error stop. For such cases itable is not checked.
        const char* error;
    };
    const Case cases[] = {
        {nullptr, 1, nullptr},
        {"0\n", 0, nullptr},
        {"  1 table on\n", 1, nullptr},
        {"", 0, " Error in file table\\usetable.txt, record 1: table switch missing."},
        {"on\n", 0, " Error in file table\\usetable.txt, record 1: table switch: invalid integer 'on' in column 1."},
        // Any other number used to mean the library, silently and many times slower.
        {"2\n", 0, " Error in file table\\usetable.txt, record 1: table switch 2 is not 0 (library) or 1 (table)."},
        {"-1\n", 0, " Error in file table\\usetable.txt, record 1: table switch -1 is not 0 (library) or 1 (table)."},
    };
    // All cases share one data folder, and PTABLE is not reset between them. The first three
    // expect 1, 0, 1 from a starting 0, so each run must change the switch itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content ? c.content : "(no file)");
        // Removing a file that is not there is no error, so the first case passes here too.
        fs::remove(dir.path() / "Table" / "usetable.txt");
        if (c.content) dir.write("Table/usetable.txt", c.content);
        Outcome o = run([] { STARTUP(0); });
        if (c.error && c.error[0] == ' ') {
            EXPECT_EQ(o.stop, exitStatus(Ending::InputError));
            // rfind with position 0 tests for a prefix; further console text may follow the
            // message.
            EXPECT_EQ(o.out.rfind(std::string(c.error) + "\n", 0), 0u) << o.out;
            continue;
        }
        EXPECT_FALSE(o.stop);
        if (c.error) {
            ASSERT_TRUE(o.error);
            EXPECT_EQ(o.error->substr(0, std::string(c.error).size()), c.error) << *o.error;
        } else {
            EXPECT_FALSE(o.error) << o.error.value_or("");
            EXPECT_EQ(PTABLE.ITABLE, c.itable);
        }
    }
}

// The diagnostics file is one file to the front end whatever the case of its name.
TEST_F(StartupTest, StaleResultAndDiagnosticsFilesGo) {
    dir.write("FRIMO.RES", "old result\n");
    dir.write("frimo.res", "old result\n");
    dir.write("Diag/DIAG.RES", "old\nmessages\n");
    dir.write("Diag/Diag.res", "old\n");
    Outcome o = run([] { STARTUP(0); });
    // The stop at the missing table comes after the clean-up, so stale files go even when the run
    // fails early.
    EXPECT_EQ(o.stop, exitStatus(Ending::InputError));  // no table
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.path())) left.push_back(e.path().filename().string());
    for (const auto& e : fs::directory_iterator(dir.path() / "Diag")) left.push_back(e.path().filename().string());
    // Directory order is unspecified, hence the sort. It goes by character code, which puts
    // "diag.res" after "Table".
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Diag", "HX", "Results", "Table", "diag.res", "fluids"}));
    EXPECT_EQ(diag(), kFirst);
}

TEST_F(StartupTest, NoDiagnosticsFolderIsAnInputOutputError) {
    // fs::remove deletes a directory only when it is empty, so this relies on the fixture leaving
    // Diag without files.
    fs::remove(dir.path() / "Diag");
    Outcome o = run([] { STARTUP(0); });
    EXPECT_EQ(o.stop, exitStatus(Ending::InputError));
    EXPECT_NE(o.out.find(" Input/output error: cannot create diag\\diag.res: No such file or directory"),
              std::string::npos)
        << o.out;
}

TEST_F(StartupTest, DiagnosticsTidyKeepsOnlyAFileWithMessages) {
    // Opening writes the first record; tidying then deletes a file that holds nothing more. The
    // second round adds a message, and the file must survive.
    DIAGOPEN();
    DIAGTIDY();
    EXPECT_FALSE(fs::exists(dir.path() / "Diag" / "diag.res"));
    DIAGOPEN();
    DIAGWRITE("a message");
    EXPECT_EQ(diag(), kFirst + "a message\n");  // written through at once
    DIAGTIDY();
    EXPECT_EQ(diag(), kFirst + "a message\n");
}

TEST(Banner, InteractiveEnd) {
    Console c;
    ENDBANR();
    // The widths add up: 24 characters, 19 blanks and the 37 of the version text make an 80-column
    // line.
    EXPECT_EQ(c.out.str(), "\n  Simulation completed. " + std::string(19, ' ') +
                               "FRIMO - Version of September 11, 2020\n " + std::string(78, '-') + "\n " +
                               std::string(55, ' ') + "Press ENTER to continue\n");
}

// The programs themselves, started as the front end and the optimiser start them.

TEST(Programs, EmptyDataFolderEndsAtTheMissingTable) {
    for (const char* program : {FRIMO_PROGRAM, IFRIMO_PROGRAM}) {
        SCOPED_TRACE(program);
        TempDir dir;
        // Only the diagnostics folder exists. Without it the run would end earlier, with the
        // input/output error, and never reach the table.
        fs::create_directories(dir.path() / "data" / "diag");
        ProgramRun r = runProgram(program, dir.path() / "data");
        EXPECT_EQ(r.status, exitStatus(Ending::InputError));
        // 99 is the combined length of the three expected lines, 37 + 38 + 24 with their newlines.
        EXPECT_EQ(
            r.out.substr(0, 99),
            " Error in opening the look-up table.\n File table\\TABLE.EVP does not exist.\n Program is terminated.\n");
        EXPECT_EQ(fileText(dir.path() / "data" / "diag" / "diag.res"), kFirst);
        // What a data folder holds, and what this one lacks.
        for (const char* what : {"HX\\ ", "Table\\ ", "Diag\\ ", "Results\\ ", "fluids\\ ", "FRIMO.DAT", "Table.evp"})
            EXPECT_NE(r.out.find(what), std::string::npos) << what << "\n" << r.out;
        // The list of what is lacking leaves out Diag\, because the lower-case "diag" made above
        // counts as present.
        EXPECT_NE(r.out.find(":" + std::string(" HX\\ Table\\ Results\\ fluids\\\n")), std::string::npos) << r.out;
    }
}

// With every input in place the example runs to its end in both builds, and neither waits.
TEST(Programs, ExampleRunCompletes) {
    RELEASE_ONLY();
    for (const char* program : {FRIMO_PROGRAM, IFRIMO_PROGRAM}) {
        SCOPED_TRACE(program);
        TempDir dir;
        const fs::path data = dir.path() / "data";
        for (const char* sub : {"HX", "Table", "Results", "Diag", "fluids"}) fs::create_directories(data / sub);
        for (const char* f : {"FRIMO.DAT", "FRIMO.OPC", "evset.txt"})
            fs::copy_file(fs::path(KORVEX_DATA_DIR) / "examples" / f, data / "HX" / f);
        fs::copy_file(fs::path(KORVEX_DATA_DIR) / "fluids" / "R134A.FLD", data / "fluids" / "R134A.FLD");
        // The table is the fluid's .ev file with its name as an extra first line. The temporary
        // stream closes at the end of the statement, so the file is complete before the program
        // starts.
        std::ofstream(data / "Table" / "Table.evp") << "R134A.ev\n"
                                                    << fileText(fs::path(KORVEX_DATA_DIR) / "table" / "R134A.ev");
        std::ofstream(data / "Table" / "usetable.txt") << " 1\n";

        ProgramRun r = runProgram(program, data);
        EXPECT_EQ(r.status, 0) << r.out;
        const bool quiet = std::string(program) == IFRIMO_PROGRAM;
        if (quiet) {
            // The console and capa.txt carry the same capacity, 4.8825 shown as 4.88. Comparing
            // the whole output also proves that no banner or prompt is printed.
            EXPECT_EQ(r.out, "  Another evaporator circuitry design; capacity =    4.88 kW\n");
            EXPECT_EQ(fileText(data / "capa.txt"), "    4.8825E+00\n");
        } else {
            EXPECT_NE(r.out.find("  Simulation completed."), std::string::npos) << r.out;
            EXPECT_EQ(fileText(data / "Results" / "SI.RES").find("Simulation has not been completed"),
                      std::string::npos);
            EXPECT_FALSE(fs::exists(data / "capa.txt"));
        }
    }
}

}  // namespace
