// The main run routine: its input files, debug traces, placeholders and the dispatch.
#include <cstring>

#include "areas/runin.h"

#include "io/writers.h"

#include "simulator/sim_fixture.h"

using namespace simtest;
using namespace frimo;

namespace {

// Compared with whole files, so every byte counts: the first line holding a single space, the
// two-space indent, the spelling and the final newline. The same text also closes the placeholder
// FRIMO.RES.
const std::string kPlaceholderSummary = " \n  --- Simulation has not been completed succesfully ---\n";

// Builds the operating-conditions file one record per value: record 1 is the run type in two
// columns, and value number n lands in record n + 1. Seven values therefore end at record 8, and
// leaving one off the list cuts the file short by exactly one record.
std::vector<std::string> opc(int irun, const std::vector<double>& values) {
    std::vector<std::string> r = {rec("(I2)", {irun})};
    for (double v : values) r.push_back(opcValue("value", v));
    return r;
}

// Gives each test a coil of one slab with NTOT of 2, set after the base fixture's own set-up. The
// placeholder tables are expected to have two numbered rows under these values, so changing them
// means changing that expected text.
class RunsimTest : public DataFolder {
protected:
    void SetUp() override {
        DataFolder::SetUp();
        COILDAT.NSLAB[1] = 1;
        COILDAT.NTOT[1] = 2;
    }
};

TEST_F(RunsimTest, OperatingConditionsAsTheDriversGetThem) {
    // With two slabs the coil's mass flow and the slab's differ, so the two can be told apart
    // below.
    COILDAT.NSLAB[1] = 2;
    put("HX/FRIMO.OPC", opc(3, {5.0, 101.3, 0.5, 5.0, 4.0, 0.2, 72.0}));
    Outcome o = run(RDOPC);
    ASSERT_FALSE(o.stop || o.error) << o.out;
    EXPECT_EQ(RUNCTL.IRUN, 3);
    // 5.0 + 273.15 in double precision. TREF5 starts from the same 5.0 but uses the
    // single-precision constant, so the two results differ in the sixth decimal, and exact
    // comparison keeps the two conversions from being merged.
    EXPECT_EQ(runin().TAI, 278.15);
    EXPECT_EQ(runin().TREF5, 278.149993896484375);  // single-precision 273.15, added in double
    EXPECT_EQ(HXRES.PAIR, 101.3);
    EXPECT_EQ(runin().RHAI, 0.5);
    EXPECT_EQ(HXRES.p1, 5.0);
    EXPECT_EQ(HXRES.T1, 4.0);
    // The file gives the mass flow per hour and the program keeps it per second: 72 / 3600 = 0.02
    // for the coil, then 0.02 / 2 slabs = 0.01 for each slab.
    EXPECT_DOUBLE_EQ(runin().XMCOIL, 0.02);
    EXPECT_DOUBLE_EQ(runin().XMSLAB, 0.01);

    // Run type 7 has two refrigerant temperatures and its mass flow in record 9; neither p1
    // nor T1 is set.
    HXRES = HxresArea{};
    // Record 5 holds 45.0 and record 7 holds 7.0, the two temperatures checked below. The 36.0 in
    // record 9 gives 36 / 3600 = 0.01. The area was cleared first because p1 and T1 still held 5.0
    // and 4.0 from the previous read, which would hide whether this run type sets them.
    std::vector<std::string> r = opc(7, {20.0, 100.0, 0.4, 45.0, 5.0, 7.0, 6.0, 36.0});
    put("HX/FRIMO.OPC", r);
    ASSERT_FALSE(run(RDOPC).stop);
    EXPECT_EQ(runin().TREF5, 45.0 + 273.149993896484375);
    EXPECT_EQ(runin().TREF7, 7.0 + 273.149993896484375);
    EXPECT_DOUBLE_EQ(runin().XMCOIL, 0.01);
    EXPECT_EQ(HXRES.p1, 0.0);
    EXPECT_EQ(HXRES.T1, 0.0);

    // A field without a decimal point has eight implied decimals: an air pressure of 2e-7 kPa,
    // which the check of the conditions refuses, showing the value as typed.
    r[2] = opcValue("air pressure, no decimal point", "20");
    put("HX/FRIMO.OPC", r);
    Outcome bad = run(RDOPC);
    // The number is stored before the range check stops the run, so it can still be read here: 20
    // times ten to the minus eight.
    EXPECT_EQ(HXRES.PAIR, 20e-8);
    EXPECT_EQ(bad.stop, exitStatus(Ending::InputError));
    // Calling rfind with position 0 can match only at the very start, so this is a "starts with"
    // test that leaves later output, such as the pause's prompt, free.
    EXPECT_EQ(
        bad.out.rfind(" Error in file hx\\FRIMO.OPC, record 3: air inlet pressure (kPa) 20 is outside 50 to 200.\n", 0),
        0u)
        << bad.out;
}

// Every fault of the file ends the run with the read-error message and a pause; the
// placeholders are in place and the diagnostics file says where the file went wrong.
TEST_F(RunsimTest, OperatingConditionsFaults) {
    const std::string readError = "      Error in reading file hx\\FRIMO.OPC.  Execution is terminated.\n";
    struct Case {
        const char* name;
        std::vector<std::string> file;
        const char* detail;
    };
    std::vector<std::string> letter = opc(3, {26.7, 101.3, 0.5, 7.0, 5.0, 0.2, 100.0});
    // Index 3 is record 4, and index 40 is column 41, inside the value. The expected message still
    // says column 33, because it reports where the field starts and not where the bad character
    // is.
    letter[3][40] = 'x';
    // The short files are one record short for their run type: six values fill records 1 to 7, so
    // reading record 8 meets the end; run type 7 needs one value more, so seven values fail at
    // record 9.
    const std::vector<Case> cases = {
        {"ends before the mass flow", opc(3, {26.7, 101.3, 0.5, 7.0, 5.0, 0.2}),
         "hx\\FRIMO.OPC: record 8: end of file"},
        {"run type 7 without record 9", opc(7, {26.7, 101.3, 0.5, 45.0, 5.0, 7.0, 6.0}),
         "hx\\FRIMO.OPC: record 9: end of file"},
        {"empty", {}, "hx\\FRIMO.OPC: record 1: end of file"},
        {"run type 9", opc(9, {26.7, 101.3, 0.5}), "hx\\FRIMO.OPC: record 1: run type 9 is not 1 to 8"},
        {"run type 0", opc(0, {26.7, 101.3, 0.5}), "run type 0 is not 1 to 8"},
        {"letter in a value", letter, "hx\\FRIMO.OPC: record 4, column 33: invalid number"},
        {"letter in the run type", {"3a"}, "hx\\FRIMO.OPC: record 1, column 1: invalid integer"},
        // Columns 1-2 hold the run type; a third digit would leave run type 1 of " 10".
        {"run type 10",
         {" 10", "Inlet air temperature [C]         0.26700000E+02"},
         "hx\\FRIMO.OPC: record 1: run type 10 does not fit columns 1-2 (1 to 8)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the summary makes each case prove that its own read put the placeholder there,
        // not an earlier case.
        fs::remove(dir.path() / "Results" / "SI.RES");
        DIAGOPEN();
        put("HX/FRIMO.OPC", c.file);
        Outcome o = run(RDOPC);
        EXPECT_EQ(o.stop, exitStatus(Ending::InputError));
        EXPECT_EQ(o.out.substr(0, readError.size()), readError);
        // The console says what the diagnostics file says, then the pause's prompt.
        EXPECT_EQ(o.out.substr(readError.size(), 15), " hx\\FRIMO.OPC: ") << o.out;
        // The search begins after the general message, so the detail has to appear in the part
        // that follows it.
        EXPECT_NE(o.out.find(c.detail, readError.size()), std::string::npos) << o.out;
        // Only a length is tested here: the output must run more than three characters past the
        // message and the detail together.
        EXPECT_GT(o.out.size(), readError.size() + std::strlen(c.detail) + 3);
        EXPECT_NE(diag().find(c.detail), std::string::npos) << diag();
        EXPECT_EQ(fileText(dir.path() / "Results" / "SI.RES"), kPlaceholderSummary);
    }
}

TEST_F(RunsimTest, OperatingConditionsFileMissing) {
    Outcome o = run(RDOPC);
    EXPECT_EQ(o.stop, exitStatus(Ending::InputError));
    // The expected line is 60 characters long including its newline, which is why the prefix is
    // cut at 60.
    EXPECT_EQ(o.out.substr(0, 60), " File hx\\FRIMO.OPC does not exist. Execution is terminated.\n");
}

// The simulation-control file as the front end writes it (its captions end in a comma at
// column 32). Without the file the defaults hold; a file that is there holds every setting,
// each under its own caption and within its range.
TEST_F(RunsimTest, SimulationControlFile) {
    // Each caption is exactly 32 characters, so whatever is appended starts in column 33, where
    // the setting is read.
    const std::string htc = "HTC evaporation correlation    ,", air = "0=N, 1=Y for airflow adjust.   ,",
                      sections = "Number of sections in a tube   ,";
    // An absent optional means no file at all, while an empty vector means a file with no records:
    // the first yields the defaults, the second is an error. The four expected settings are
    // compared only when error is null; the zeros in the failing rows are fillers.
    struct Case {
        const char* name;
        std::optional<std::vector<std::string>> file;
        int ihtc, iafadj, nsect, isw4;
        const char* error;  // the error's start (a malformed record) or its console message
    };
    // The accepted rows show what is tolerated: text after a tab behind the value, a blank
    // caption, a missing or blank fourth record (ISW4 is then 0) and lines after the fourth. A
    // non-blank caption must be the expected one, so a doubled first line is caught at record 2
    // instead of shifting every later setting.
    const std::vector<Case> cases = {
        {"no file", std::nullopt, 1, 0, 1, 0, nullptr},
        {"all four", std::vector{htc + "2", air + "1", sections + "12", "Reserved" + std::string(24, ' ') + "1"}, 2, 1,
         12, 1, nullptr},
        {"as the front end writes it",
         std::vector{htc + "1\t!1=Jung, 2=Thome", air + "0", sections + "10", std::string(),
                     std::string("File evset.txt set control values for the FRIMO")},
         1, 0, 10, 0, nullptr},
        {"ends after three", std::vector{htc + "2", air + "1", sections + "3"}, 2, 1, 3, 0, nullptr},
        {"without captions",
         std::vector{std::string(32, ' ') + "2", std::string(32, ' ') + "0", std::string(32, ' ') + " 4"}, 2, 0, 4, 0,
         nullptr},
        {"ends after two", std::vector{htc + "2", air + "1"}, 0, 0, 0, 0, "record 3: sections per tube missing."},
        {"empty", std::vector<std::string>{}, 0, 0, 0, 0, "record 1: boiling heat-transfer correlation missing."},
        {"first line twice", std::vector{htc + "1", htc + "1", air + "0", sections + "10"}, 0, 0, 0, 0,
         "record 2: caption \"HTC evaporation correlation    ,\" where the air-flow adjustment switch is expected."},
        {"correlation 0", std::vector{htc + "0", air + "0", sections + "10"}, 0, 0, 0, 0,
         "record 1: boiling heat-transfer correlation 0 is outside 1 to 2."},
        {"correlation 9", std::vector{htc + "9", air + "0", sections + "10"}, 0, 0, 0, 0,
         "record 1: boiling heat-transfer correlation 9 is outside 1 to 2."},
        {"adjustment 9", std::vector{htc + "1", air + "9", sections + "10"}, 0, 0, 0, 0,
         "record 2: air-flow adjustment switch 9 is outside 0 to 1."},
        {"no sections", std::vector{htc + "1", air + "0", sections + " 0"}, 0, 0, 0, 0,
         "record 3: sections per tube 0 is outside 1 to 99."},
        {"negative sections", std::vector{htc + "1", air + "0", sections + "-5"}, 0, 0, 0, 0,
         "record 3: sections per tube -5 is outside 1 to 99."},
        {"letter in the sections", std::vector{htc + "2", air + "1", sections + "1x", std::string("1")}, 0, 0, 0, 0,
         "record 3: sections per tube: invalid integer '1x' in column 33."},
        {"letter in the correlation", std::vector{htc + "a"}, 0, 0, 0, 0,
         "record 1: boiling heat-transfer correlation: invalid integer 'a' in column 33."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(dir.path() / "HX" / "evset.txt");
        if (c.file) put("HX/evset.txt", *c.file);
        // Starting from 1 makes the zeros checked at the end of the loop prove that the routine
        // clears both entries.
        SIMSW.IFINC[1] = SIMSW.IFINC[2] = 1;
        Outcome o = run(RDSIMSW);
        if (c.error && std::string(c.error).starts_with("record")) {
            EXPECT_EQ(o.stop, exitStatus(Ending::InputError));
            EXPECT_EQ(o.out.rfind(" Error in file hx\\evset.txt, " + std::string(c.error) + "\n", 0), 0u) << o.out;
            continue;
        }
        if (c.error) {
            ASSERT_TRUE(o.error);
            EXPECT_EQ(o.error->substr(0, std::string(c.error).size()), c.error) << *o.error;
            continue;
        }
        ASSERT_FALSE(o.error || o.stop) << o.error.value_or("") << o.out;
        EXPECT_EQ(SIMSW.IHTC, c.ihtc);
        EXPECT_EQ(SIMSW.IAFADJ[1], c.iafadj);
        EXPECT_EQ(SIMSW.NSECT[1], c.nsect);
        EXPECT_EQ(SIMSW.ISW4, c.isw4);
        EXPECT_EQ(SIMSW.IFINC[1], 0);
        EXPECT_EQ(SIMSW.IFINC[2], 0);
    }
}

TEST_F(RunsimTest, DebugSwitchOpensTheTraceFiles) {
    // The title fills columns 1 to 48, which puts the switch in column 49.
    const std::string title(48, 't');
    const fs::path traces[] = {dir.path() / "Diag" / "diag82.txt", dir.path() / "Diag" / "place.txt",
                               dir.path() / "Diag" / "iter.txt"};
    // On a file system that distinguishes case this is a different file from place.txt, and the
    // last check of the test expects it to be gone.
    dir.write("Diag/PLACE.TXT", "stale trace\n");
    struct Case {
        std::optional<std::string> record;
        int idebug;
        const char* error;
    };
    // Order matters. The traces are not deleted between cases, so the rows expecting none must
    // come before the row that switches them on. The rows after it all end in an error and skip
    // the trace check.
    const Case cases[] = {
        {std::nullopt, 0, nullptr},
        {title + "0", 0, nullptr},
        {"short title", 0, nullptr},
        {title + "1", 1, nullptr},
        {title + "x", 0, " Error in file diag\\manage.txt, record 1: debug switch: invalid integer 'x' in column 49."},
        {std::string(), 0, " Error in file diag\\manage.txt, record 1: debug switch missing."},
        {title + "2", 0, " Error in file diag\\manage.txt, record 1: debug switch 2 is not 0 or 1."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record.value_or("(no file)"));
        fs::remove(dir.path() / "Diag" / "manage.txt");
        // An empty record is written as a file without any line, which is reported as a missing
        // switch. A line that merely ends before column 49 reads as 0.
        if (c.record) dir.write("Diag/manage.txt", c.record->empty() ? "" : *c.record + "\n");
        Outcome o = run(RDDEBUG);
        if (c.error && c.error[0] == ' ') {
            EXPECT_EQ(o.stop, exitStatus(Ending::InputError));
            EXPECT_EQ(o.out.rfind(std::string(c.error) + "\n", 0), 0u) << o.out;
            continue;
        }
        if (c.error) {
            ASSERT_TRUE(o.error);
            EXPECT_EQ(o.error->substr(0, std::string(c.error).size()), c.error) << *o.error;
            continue;
        }
        ASSERT_FALSE(o.error) << *o.error;
        EXPECT_EQ(RUNCTL.IDEBUG, c.idebug);
        for (const fs::path& t : traces) EXPECT_EQ(fs::exists(t), c.idebug == 1) << t;
    }
    // The units opened by the row with switch 1 must still be open here, although failing reads
    // came after it.
    EXPECT_TRUE(traceFiles().unit82.isOpen() && traceFiles().unit95.isOpen() && traceFiles().unit100.isOpen());
    for (const fs::path& t : traces) EXPECT_EQ(fileText(t), "");
    EXPECT_FALSE(fs::exists(dir.path() / "Diag" / "PLACE.TXT"));
}

TEST_F(RunsimTest, PlaceholdersReplaceEarlierFiles) {
    // The old content is longer than any of the placeholders, so a file rewritten without being
    // truncated would show a tail of x.
    for (const char* f : {"SI.RES", "BT.RES", "FRIMO.RES"}) dir.write(fs::path("Results") / f, std::string(5000, 'x'));
    Outcome o = run(WRPLACE);
    ASSERT_FALSE(o.stop || o.error);
    EXPECT_EQ(fileText(dir.path() / "Results" / "SI.RES"), kPlaceholderSummary);
    EXPECT_EQ(fileText(dir.path() / "Results" / "BT.RES"), kPlaceholderSummary);
    EXPECT_EQ(fileText(dir.path() / "Results" / "FRIMO.RES"),
              " CAPACITY;TOTAL,SENSIBLE,LATENT;Mref,T2sat,Tsup (kW,kW,kW,kg/h,C,C)\n"
              "      0.000000  0.000000  0.000000     0.0000    0.00    0.00\n"
              "\n"
              "  REFRIGERANT SIDE DATA\n"
              "    1   0.0   0.0 0.00 0.00    0.0  0.00    0.0 0.000 0.0000  0.000\n"
              "    2   0.0   0.0 0.00 0.00    0.0  0.00    0.0 0.000 0.0000  0.000\n"
              "\n"
              "  AIR SIDE DATA\n"
              "    1   0.0   0.0\n"
              "    2   0.0   0.0\n"
              "\n"
              "  HEAT TRANSFER RESISTANCES (K/kW)\n"
              "  refrigerant, tube material, tube-to-fin contact,condensate, air, condensate+air\n"
              "    1    0.0000    0.0000    0.0000    0.0000    0.0000    0.0000\n"
              "    2    0.0000    0.0000    0.0000    0.0000    0.0000    0.0000\n"
              " \n"
              "  --- Simulation has not been completed succesfully ---\n");

    // Without the folder the first file cannot be created. The message names SI.RES, so that one
    // is attempted before the other two, and the routine does not create the folder itself.
    fs::remove_all(dir.path() / "Results");
    o = run(WRPLACE);
    EXPECT_EQ(o.stop, exitStatus(Ending::InputError));
    EXPECT_NE(o.out.find(" Input/output error: cannot create results\\SI.RES: No such file or directory"),
              std::string::npos)
        << o.out;
}

}  // namespace
