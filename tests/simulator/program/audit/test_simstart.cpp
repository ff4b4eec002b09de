// The start-up as a returning routine, and the opening banner.
#include <algorithm>

#include <platform.h>

#include "vxtypes.h"

#include "areas/circdat.h"

#include "properties/libwrap.h"

#include "coil/cirset.h"

#include "program/simmain.h"
#include "program/simstart.h"

#include "simulator/sim_fixture.h"

namespace {

using namespace frimo;
using namespace simtest;

const fs::path kData = KORVEX_DATA_DIR;

const std::vector<std::string>& kSmallCoil = kTwoRowTestCoil;

// Returns the text before each '\n', without the newline. Text after the last newline is dropped,
// so "a\nb" gives {"a"} while "a\n\n" gives {"a", ""}. A line must therefore end in a newline to
// be seen by the tests.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> r;
    std::size_t from = 0;
    for (std::size_t nl = text.find('\n'); nl != std::string::npos; nl = text.find('\n', from)) {
        r.push_back(text.substr(from, nl - from));
        from = nl + 1;
    }
    return r;
}

// The areas reset here are globals that outlive a test, so each test starts from fresh ones and
// can't pass on values an earlier run left.
class SimstartTest : public DataFolder {
protected:
    void SetUp() override {
        DataFolder::SetUp();
        REFMIX = RefmixArea{};
        PTABLE = PtableArea{};
        TUBERES = TuberesArea{};
        CIRCDAT = CircdatArea{};
    }
    // A run folder for one coil-model call (run type 5) on the small coil with the R134a table.
    void layRun() {
        for (const auto& f : fs::directory_iterator(kData / "fluids"))
            fs::copy_file(f.path(), dir.path() / "fluids" / f.path().filename(), fs::copy_options::overwrite_existing);
        // The selector file holds the table's name as its first line and the table's own text
        // after it, so this line has to be written before the append below. The appending stream
        // is a temporary, closed at the end of its statement, so the file is complete before a run
        // reads it.
        put("Table/Table.evp", {"R134A.ev"});
        std::ofstream(dir.path() / "Table" / "Table.evp", std::ios::app) << fileText(kData / "table" / "R134A.ev");
        put("Table/usetable.txt", {" 1"});
        put("HX/evset.txt", {"Boiling HTC correlation (1, 2)  1", "Air flow adjustment (0, 1)      0",
                             "Sections per tube                4", "Reserved                        0"});
        put("HX/FRIMO.DAT", kSmallCoil);
        // The run type comes first, then the conditions in the order the run reads them.
        put("HX/FRIMO.OPC",
            {" 5", opcValue("Inlet air temperature [C]", 26.7), opcValue("Inlet air pressure [kPa]", 101.325),
             opcValue("Inlet air relative humidity [-]", 0.5), opcValue("Inlet pressure [kPa]", 350.0),
             opcValue("Inlet quality [-]", 0.2), opcValue("Refrigerant mass flow [kg/h]", 60.0)});
    }
};

// Unlike the program's start-up, a missing table returns after its pause, and the stale result
// file and the molar masses a caller set up survive.
TEST_F(SimstartTest, MissingTableReturnsAndKeepsWhatTheProgramWouldClear) {
    put("FRIMO.RES", {"stale"});
    put("Diag/DIAG.RES", {"old message"});
    REFMIX.WMCOMP[1] = 102.03;
    REFMIX.XMASS[1] = 1.0;
    // layRun() is not called in this test, which is what leaves the table missing.
    Outcome o = run([] { SIMSTART(0); });
    EXPECT_FALSE(o.stop.has_value());
    EXPECT_FALSE(o.error.has_value());
    EXPECT_NE(
        o.out.find(
            " Error in opening the look-up table.\n File table\\TABLE.EVP does not exist.\n Program is terminated.\n"),
        std::string::npos)
        << o.out;
    EXPECT_TRUE(fs::exists(dir.path() / "FRIMO.RES"));
    EXPECT_EQ(REFMIX.WMCOMP[1], 102.03);
    // The mass fraction set to 1.0 above is back at zero, so the start-up did reset part of
    // REFMIX; the molar mass was kept, not merely never reached.
    EXPECT_EQ(REFMIX.XMASS[1], 0.0);
    EXPECT_EQ(PTABLE.ITABLE, -1);
    EXPECT_EQ(RUNCTL.IDIAG, 1);
    CLOSERUN();
    // Equality, not a search: the old message must be gone and nothing but the first record
    // written.
    EXPECT_EQ(diag(), std::string(kDiagFirstRecord) + "\n");
}

// A whole run returns in both builds; only the interactive one writes the result files and the
// closing banner.
TEST_F(SimstartTest, RunReturnsInBothBuilds) {
    layRun();
    for (int iquiet : {1, 0}) {
        SCOPED_TRACE(iquiet);
        // Both passes share one folder, so a summary from one must not be found by the other.
        // Removing a file that isn't there is no error.
        fs::remove(dir.path() / "Results" / "SI.RES");
        Outcome o = run([iquiet] { SIMSTART(iquiet); });
        CLOSERUN();
        ASSERT_FALSE(o.stop.has_value()) << o.out;
        // The message is evaluated only when the assertion fails, and then o.error holds a value
        // to dereference.
        ASSERT_FALSE(o.error.has_value()) << *o.error;
        EXPECT_EQ(RUNCTL.IQUIET, iquiet);
        EXPECT_EQ(REFMIX.NCOMP, 1);
        EXPECT_EQ(REFMIX.ICOMP[1], 1);
        EXPECT_EQ(veltrix::rtrim(REFMIX.FLDPATH[1]), "fluids\\R134A.fld");
        EXPECT_GT(REFMIX.WMCOMP[1], 100.0);
        EXPECT_EQ(PTABLE.ITABLE, 1);
        const bool banner = o.out.find("Simulation completed.") != std::string::npos;
        // Comparing the two flags checks both ways: the banner is present at iquiet 0 and absent
        // at 1.
        EXPECT_EQ(banner, iquiet == 0) << o.out;
        const std::string si = fileText(dir.path() / "Results" / "SI.RES");
        if (iquiet == 0)
            EXPECT_NE(si.find("SIMULATION SUMMARY"), std::string::npos) << si;
        else
            EXPECT_EQ(si.find("SIMULATION SUMMARY"), std::string::npos) << si;
    }
}

// The program's start-up clears the composition the wrappers keep between FIXPRP and TPDENW
// (both stop at the missing table); the returning form leaves it for its caller.
TEST_F(SimstartTest, WrapperCompositionClearedOnlyByTheProgramStartUp) {
    for (bool program : {true, false}) {
        SCOPED_TRACE(program);
        // Set again in each pass, because the first one, through STARTUP, clears it.
        libwrapState().fixComp[1] = 0.25;
        Outcome o = run([program] { program ? STARTUP(1) : SIMSTART(1); });
        CLOSERUN();
        EXPECT_EQ(o.stop.has_value(), program);
        EXPECT_EQ(libwrapState().fixComp[1], program ? 0.0 : 0.25);
    }
}

TEST(Openbanr, TableDescription) {
    // A plain TEST has no fixture to reset the area, so it is done here.
    PTABLE = PtableArea{};
    PTABLE.TABTITLE = "R134A test table";
    PTABLE.NPRES = 40;
    PTABLE.PLOWER = 50.0;
    // Printed with one decimal, 3000.04 must come out as 3000.0.
    PTABLE.PUPPER = 3000.04;
    std::string out;
    {
        Console c;
        OPENBANR();
        out = c.out.str();
    }
    const std::vector<std::string> r = splitLines(out);
    // Matches whole lines, so leading and trailing blanks count, such as the one after "[kPa]".
    auto has = [&r](const std::string& line) { return std::find(r.begin(), r.end(), line) != r.end(); };
    // The box's side is 65 characters long with stars at indexes 14 and 64, the ends of the
    // border's 14 blanks and 51 stars.
    std::string side(65, ' ');
    side[14] = side[64] = '*';
    EXPECT_TRUE(has(std::string(14, ' ') + std::string(51, '*')));
    EXPECT_TRUE(has(side));
    EXPECT_TRUE(has(std::string(14, ' ') + std::string(51, '-')));
    std::string title = "R134A test table";
    // The title is printed at its full width of 80: 16 characters and 64 blanks.
    title.resize(80, ' ');
    EXPECT_TRUE(has(" " + std::string(10, ' ') + "REFRIGERANT: " + title));
    EXPECT_TRUE(has(std::string(11, ' ') + "Configuration of Refrigerant Property Table"));
    EXPECT_TRUE(has(std::string(14, ' ') + "Number of pressure points...........:      40"));
    EXPECT_TRUE(has(std::string(14, ' ') + "Lower-limit pressure................:      50.0 [kPa] "));
    EXPECT_TRUE(has(std::string(14, ' ') + "Upper-limit pressure................:    3000.0 [kPa] "));
    // Stops the test here if nothing was printed, since back() on an empty vector is undefined.
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.back(), std::string(50, ' ') + "Press ENTER to continue");
    EXPECT_NE(out.find("FRIMO (September 14, 2020)"), std::string::npos);
    EXPECT_NE(out.find("model of a finned-tube evaporator"), std::string::npos);
}

}  // namespace
