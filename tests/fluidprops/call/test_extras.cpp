// Special inputs, special outputs and special commands of the string-driven call, run stage by
// stage on VXCALL as the call sets it up.
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "veltrix.h"

#include "core/libflags.h"
#include "core/libgen.h"
#include "core/libstate.h"
#include "core/predefmix.h"
#include "core/splnstate.h"
#include "core/unittables.h"
#include "core/vxcall.h"

#include "fluidfile/fldsearch.h"

#include "critical/crthmx.h"

#include "limits/ranges.h"

#include "call/extras.h"

#include "fluidprops/lib_fixture.h"

namespace veltrix::testing {
namespace {

namespace fs = std::filesystem;

// The stages under test exchange most of their data through the global VXCALL, so a test first
// fills it with strings() and direct assignments, then runs one stage through inputs(), outputs()
// or command(), and reads the result from VXCALL and from the members here. VXCALL.status tells
// how the call would go on: go on, finished, state known or invalid. Files are named relative to
// the folder set up by the base class.
class SpecialTest : public InDataFolderTest {
protected:
    void SetUp() override {
        // The base set-up comes first and its tear-down last, so that everything in between runs
        // inside the base class's surroundings.
        InDataFolderTest::SetUp();
        VXCALL = {};
        STRPATH = {};
        // With every output at the not-set value, a test can tell an output that was written from
        // one that was left alone.
        out_.fill(kVxNotSet);
    }
    void TearDown() override {
        // Cleared here as well, so that the globals do not carry the strings or status of this
        // test into tests of other fixtures in the same program.
        VXCALL = {};
        STRPATH = {};
        InDataFolderTest::TearDown();
    }

    // Warnings, with codes below 0, are accepted. The vector counts from 0 and VXCALL.z from 1, so
    // {0.7, 0.3} lands in slots 1 and 2. Slots beyond the vector keep what they held. The
    // assertion ends only this helper, not the test that called it.
    void load(const std::vector<std::string>& files, std::vector<double> z) {
        int e = 0;
        std::string m;
        SETUP(static_cast<int>(files.size()), files, "fluids\\HMX.BNC", "DEF", e, m);
        ASSERT_LE(e, 0) << m;
        for (std::size_t i = 0; i < z.size(); ++i) VXCALL.z[i + 1] = z[i];
    }

    // The call's set-up of the strings: upper-cased 255-character texts.
    static void strings(const std::string& hin, const std::string& hout) {
        // Pads to the fixed length but leaves the case alone, so a test writes its words in
        // capitals, as the call would deliver them.
        VXCALL.hin = fixlen(hin);
        VXCALL.hout = fixlen(hout);
    }

    // Runs the input stage. The quality goes in as 0.25, a value no case expects back as a result:
    // still 0.25 afterwards means untouched, and kVxNotSet means the state was fixed directly.
    void inputs(double q0 = 0.25) {
        q_ = q0;
        SPCLINP(1, 0, x_.data(), y_.data(), x3_.data(), q_, out_.data(), units_, code_, msg_);
    }
    // Runs the output stage of the same routine, with q as the quality code of the state that was
    // found.
    void outputs(int iMass, double q) {
        q_ = q;
        SPCLINP(2, iMass, x_.data(), y_.data(), x3_.data(), q_, out_.data(), units_, code_, msg_);
    }
    // mode picks the first or the second stage of the commands. Code, message, unit text and unit
    // number land in the members, where the next call overwrites them.
    void command(int mode, const std::string& hfld, int iUnits = 0, double a = 0, double b = 0) {
        SPCLCMD(hfld, iUnits, mode, a, b, out_.data(), units_, iUnit_, texts_.data(), code_, msg_);
    }

    // The composition arrays count from 1, hence the extra element; the outputs below count from
    // 0.
    std::array<double, kVxMaxComp + 1> x_{}, y_{}, x3_{};
    std::array<double, kVxMaxOut> out_{};
    std::array<std::string, kVxMaxOut> texts_;
    std::string units_, msg_;
    int code_ = 0, iUnit_ = 0;
    double q_ = 0;
};

// ---- Special inputs --------------------------------------------------------------------

struct InputCase {
    const char* hin;
    // The flash option before the call; optOut is the one expected afterwards. Starting some cases
    // from 999 and others from 0 shows whether the stage replaced the option or left it.
    int optIn;
    double a, b;
    const char* hinOut;  // the input string afterwards
    double aOut, bOut;
    int optOut;
};

// Each row sets the input string, both values and the option, runs the stage and compares all of
// them again. Word inputs are rewritten into a two-letter flash with a quality, while a
// third-character code only changes the option.
TEST_F(SpecialTest, InputWordsBecomeOrdinaryFlashInputs) {
    load({"fluids\\R32.FLD"}, {1});
    // The values 7 and 8 mark inputs that a word may replace: NBP drops both and gives PQ with
    // 101.325 and 0, while PVAP keeps the first and turns the 8 into quality 1. The last rows must
    // come back exactly as they went in.
    const InputCase cases[] = {
        {"TH<", 999, 1, 2, "TH<", 1, 2, 600},
        {"TP<", 0, 1, 2, "TP<", 1, 2, 20},
        {"THL", 999, 1, 2, "THL", 1, 2, 400},
        {"TH>", 0, 1, 2, "TH>", 1, 2, 10},
        {"TPV", 0, 1, 2, "TPV", 1, 2, 20},
        {"NBP", 0, 7, 8, "PQ", 101.325, 0, 0},
        {"TLIQ", 0, 250, 8, "TQ", 250, 0, 0},
        {"PVAP", 0, 500, 8, "PQ", 500, 1, 0},
        {"TSAT", 0, 250, 8, "TQ", 250, 0, 0},
        {"PSAT", 0, 500, 8, "PQ", 500, 0, 0},
        {"DSAT", 0, 0.5, 8, "DQ", 0.5, 1, 0},  // below the critical density: vapour side
        {"DSAT", 0, 20, 8, "DQ", 20, 0, 0},
        {"SSAT2", 0, 100, 8, "SQ", 100, 1, 0},
        {"SSAT3", 0, 100, 8, "SQ", 100, 2, 0},
        {"HSAT2", 0, 100, 8, "HQ", 100, 1, 0},
        {"TSAT2", 0, 250, 8, "TQ", 250, 0, 0},
        {"TMELT", 0, 150, 8, "TQ", 150, -99, 0},
        {"PSUBL", 0, 1, 8, "PQ", 1, -98, 0},
        // Not special: two characters, no third-character code, not an exact match.
        {"TH", 999, 1, 2, "TH", 1, 2, 999},
        {"TDX", 0, 1, 2, "TDX", 1, 2, 0},
        {" TD&", 0, 1, 2, " TD&", 1, 2, 0},
        {"CRIT1", 0, 1, 2, "CRIT1", 1, 2, 0},
        {"TLIQX", 0, 1, 2, "TLIQX", 1, 2, 0},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.hin);
        strings(c.hin, "T");
        VXCALL.flashOpt = c.optIn;
        VXCALL.in1 = c.a;
        VXCALL.in2 = c.b;
        // 77 is no result of the stage, so finding kVxGoOn afterwards shows that the stage set the
        // status itself, also for the rows it does not treat as special.
        VXCALL.status = 77;
        inputs();
        EXPECT_EQ(rtrim(VXCALL.hin), c.hinOut);
        // The rewritten string must keep its full fixed length, padded with blanks, and not shrink
        // to "PQ".
        EXPECT_EQ(VXCALL.hin.size(), kTextLen);
        EXPECT_DOUBLE_EQ(VXCALL.in1, c.aOut);
        EXPECT_DOUBLE_EQ(VXCALL.in2, c.bOut);
        EXPECT_EQ(VXCALL.flashOpt, c.optOut);
        EXPECT_EQ(VXCALL.status, kVxGoOn);
        EXPECT_EQ(code_, 0);
        EXPECT_EQ(q_, 0.25);
    }
}

// With both temperature and density given, or at the critical point, there is nothing left to
// solve. The stage then stores the state in VXCALL, reports it as known and sets the quality to
// not set.
TEST_F(SpecialTest, DirectStatesSkipTheFlash) {
    load({"fluids\\R32.FLD"}, {1});
    strings("TD&", "P");
    VXCALL.in1 = 300;
    VXCALL.in2 = 10;
    inputs();
    EXPECT_EQ(VXCALL.status, kVxStateKnown);
    EXPECT_EQ(q_, kVxNotSet);
    EXPECT_EQ(VXCALL.t, 300);
    EXPECT_EQ(VXCALL.d, 10);

    strings("DT&", "P");
    // The letters give the order of the values: DT& means density first, so 12 goes to d and 280
    // to t, the reverse of TD& above.
    VXCALL.in1 = 12;
    VXCALL.in2 = 280;
    inputs();
    EXPECT_EQ(VXCALL.status, kVxStateKnown);
    EXPECT_EQ(VXCALL.t, 280);
    EXPECT_EQ(VXCALL.d, 12);

    strings("CRIT", "P");
    // Reset so that the pressure compared below can only come from the CRIT input.
    VXCALL.p = 0;
    inputs();
    double tc = 0, pc = 0, dc = 0;
    int e = 0;
    std::string m;
    // The expected values come from the critical-point routine itself, so the test does not depend
    // on the numbers in the fluid file. The check on tc at the end rules out that both sides
    // merely agree on a failure value.
    CRTHMX(VXCALL.z.data(), tc, pc, dc, e, m);
    EXPECT_EQ(VXCALL.status, kVxStateKnown);
    EXPECT_EQ(q_, kVxNotSet);
    EXPECT_DOUBLE_EQ(VXCALL.t, tc);
    EXPECT_DOUBLE_EQ(VXCALL.p, pc);
    EXPECT_DOUBLE_EQ(VXCALL.d, dc);
    EXPECT_GT(tc, 300);
}

TEST_F(SpecialTest, TripleStateOfAPureFluidAndLowerLimitOfAMixture) {
    load({"fluids\\R32.FLD"}, {1});
    for (const char* word : {"TRIP", "EOSMIN"}) {
        strings(word, "P");
        // 5 and 6 must both disappear: the stage replaces them with the triple-point temperature
        // and quality 0, and the flash is still to be done.
        VXCALL.in1 = 5;
        VXCALL.in2 = 6;
        inputs();
        EXPECT_EQ(rtrim(VXCALL.hin), "TQ");
        EXPECT_DOUBLE_EQ(VXCALL.in1, FLUIDK.ttpn[1]);
        EXPECT_EQ(VXCALL.in2, 0);
        EXPECT_EQ(VXCALL.status, kVxGoOn);
    }
    load({"fluids\\R32.FLD", "fluids\\R125.FLD"}, {0.7, 0.3});
    double tmin = 0, tmax = 0, dmax = 0, pmax = 0;
    // For a blend the lower limit of the model takes the place of the triple point, so the
    // expected temperature is worked out from the loaded composition.
    MODLIMS("EOS", VXCALL.z.data(), tmin, tmax, dmax, pmax);
    strings("TRIP", "P");
    inputs();
    EXPECT_EQ(rtrim(VXCALL.hin), "TQ");
    EXPECT_DOUBLE_EQ(VXCALL.in1, tmin);
    EXPECT_GT(tmin, 0);
}

// ---- Special outputs -------------------------------------------------------------------

TEST_F(SpecialTest, PhaseTextsOfTheQualityCodes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Codes without a text are printed as a whole number, right-aligned in 9 columns and cut
    // towards zero: -123.7 gives -123. A number that needs more than 9 columns, such as -1e9 with
    // its 11 characters, and NaN give nine asterisks.
    const struct {
        double q;
        const char* text;
    } cases[] = {
        {0.5, "Two-phase"},
        {1, "Saturated vapor"},
        {0, "Saturated liquid"},
        {50, "Superheated gas"},
        {-50, "Subcooled liquid"},
        {999, "Supercritical"},
        {998, "Superheated gas"},
        {-998, "Subcooled liquid"},
        {997, "Saturated"},
        {-997, "Supercritical"},
        {920, "Metastable"},
        {100, "Error code missing:       100"},
        {5000, "Error code missing:      5000"},
        {-9999990, "Error code missing:  -9999990"},
        {-123.7, "Error code missing:      -123"},
        // Integer parts that do not fit 9 columns are not converted.
        {1e12, "Error code missing: *********"},
        {-1e9, "Error code missing: *********"},
        {nan, "Error code missing: *********"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.q);
        strings("TP", "phase");
        // Replaces the lower-case word set just before, so the stage sees the capitals it compares
        // with.
        VXCALL.hout = fixlen("PHASE");
        outputs(0, c.q);
        EXPECT_EQ(rtrim(units_), c.text);
        EXPECT_EQ(units_.size(), kTextLen);
        // This value in the first output says that the answer is a text and stands in the units
        // string.
        EXPECT_EQ(out_[0], kVxTextOutput);
        EXPECT_EQ(VXCALL.status, kVxFinished);
        EXPECT_EQ(code_, 0);
    }
}

TEST_F(SpecialTest, OrdinaryOutputListsAreNotSpecialOutputs) {
    // Near misses: another word, a cut word, a longer word, and a list in which PHASE is only the
    // second entry. None may be taken for the special output, which must match the whole string.
    for (const char* hout : {"T", "PHA", "PHASE2", "D;PHASE"}) {
        SCOPED_TRACE(hout);
        strings("TP", hout);
        units_ = blankText();
        outputs(0, 0.5);
        EXPECT_EQ(VXCALL.status, kVxGoOn);
        EXPECT_EQ(out_[0], kVxNotSet);
        EXPECT_TRUE(isblank(units_));
    }
}

TEST_F(SpecialTest, FluidStringOfEachPhaseFromTheLoadedFiles) {
    load({"fluids\\R32.FLD", "fluids\\R125.FLD"}, {0.7, 0.3});
    x_[1] = 0.7, x_[2] = 0.3;
    // The vapour fractions differ from the liquid ones, so the second text shows that it was built
    // from y and not from x. These arrays are set by hand; no flash runs here.
    y_[1] = 0.8125, y_[2] = 0.1875;
    strings("TP", "LIQUIDFLUIDSTRING");
    outputs(0, 0.5);
    EXPECT_EQ(rtrim(units_), "R32;R125|0.700000000;0.300000000");
    EXPECT_EQ(out_[0], kVxTextOutput);
    EXPECT_EQ(VXCALL.status, kVxFinished);
    EXPECT_EQ(code_, 0);

    strings("TP", "VAPORFLUIDSTRING");
    outputs(0, 0.5);
    EXPECT_EQ(rtrim(units_), "R32;R125|0.812500000;0.187500000");

    // Mass basis: the fractions by the molar masses, marked as such.
    double wmix = 0;
    std::array<double, kVxMaxComp + 1> w{};
    // The stage is given molar fractions and converts them when the mass flag is 1. The same
    // conversion is done here to get the expected text, with 9 decimals as in the molar case.
    MOL2MAS(x_.data(), w.data(), wmix);
    char expected[128];
    std::snprintf(expected, sizeof expected, "R32;R125|%.9f;%.9f mass", w[1], w[2]);
    strings("TP", "LIQUIDFLUIDSTRING");
    outputs(1, 0.5);
    EXPECT_EQ(rtrim(units_), expected);
}

TEST_F(SpecialTest, FluidStringNamesAsTheFilesWereGiven) {
    // Only the folder and a ".FLD" in capitals are cut from the names the reader kept.
    MIXSEL.numcomp = 3;
    // The three names cover the rules: folder and capital extension go, a lower-case ".fld" stays,
    // and a drive letter with its colon goes. So "r125.fld" comes out unchanged and "c:R134A" as
    // R134A.
    FLDINFO.hinpnme[1] = fixlen("fluids\\R32.FLD");
    FLDINFO.hinpnme[2] = fixlen("r125.fld");
    FLDINFO.hinpnme[3] = fixlen("c:R134A");
    x_[1] = 0.5, x_[2] = 0.25, x_[3] = 0.25;
    strings("TP", "LIQUIDFLUIDSTRING");
    outputs(0, 0);
    EXPECT_EQ(rtrim(units_), "R32;r125.fld;R134A|0.500000000;0.250000000;0.250000000");
    EXPECT_EQ(VXCALL.status, kVxFinished);
}

TEST_F(SpecialTest, FluidStringThatWouldOverflowIsInvalid) {
    // Names of 70 characters: the fourth fills the text to its end, so the fifth finds no
    // blanks to join at.
    MIXSEL.numcomp = 5;
    // Three names with two separators take 212 of the 255 characters. After one more separator
    // only 42 are left for the 70 of the fourth name, so the text is full when the fifth is due.
    for (int j = 1; j <= 5; ++j) {
        FLDINFO.hinpnme[j] = fixlen(std::string(69, 'A') + std::to_string(j));
        x_[j] = 0.2;
    }
    strings("TP", "LIQUIDFLUIDSTRING");
    outputs(0, 0);
    // The case ends as invalid through the status alone: the code stays 0 here and the first
    // output is not marked as a text.
    EXPECT_EQ(VXCALL.status, kVxInvalid);
    EXPECT_EQ(out_[0], kVxNotSet);
    EXPECT_EQ(code_, 0);
}

TEST_F(SpecialTest, ComponentTextsOfASlot) {
    FLDINFO.hname[2] = fixlen("R125");
    FLDINFO.hcas[2] = fixlen("354-33-6");
    FLDINFO.hfullname[2] = fixlen("pentafluoroethane");
    // Both kinds of slash are in the name on purpose: the long text for slot -2 must start after
    // the last of them and keep the extension.
    FLDINFO.hinpnme[2] = fixlen("a/b\\R125.FLD");
    FLDINFO.hhash[2] = fixlen("0123456789");
    std::string s, l, c;
    CMPTEXTS(2, s, l, c);
    EXPECT_EQ(s, "R125        ");
    EXPECT_EQ(c, "354-33-6    ");
    EXPECT_EQ(rtrim(l), "pentafluoroethane");
    EXPECT_EQ(l.size(), 80u);
    // The argument carries the request as well as the slot: 2 asks for the names, -2 puts the file
    // name in the long text, and 1002 puts the hash in the short text with the other two not
    // defined.
    CMPTEXTS(-2, s, l, c);
    EXPECT_EQ(rtrim(l), "R125.FLD");
    CMPTEXTS(1002, s, l, c);
    EXPECT_EQ(s, "0123456789  ");
    EXPECT_EQ(rtrim(l), "not defined");
    EXPECT_EQ(c, "not defined ");
}

// ---- Special commands, first stage -----------------------------------------------------

TEST_F(SpecialTest, NoCommandPresetsTheOutputsOnly) {
    // Status, outputs and unit text are filled with recognisable values first, so the checks can
    // tell what the stage presets from what it leaves: the first 20 outputs are reset and the one
    // after them still holds 5.
    strings("TP", "D");
    VXCALL.status = 0;
    out_.fill(5);
    units_ = "x";
    command(1, "R32");
    EXPECT_EQ(VXCALL.status, kVxGoOn);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(out_[i], kVxNotSet);
    EXPECT_EQ(out_[20], 5);
    EXPECT_EQ(units_, blankText());
    EXPECT_EQ(msg_, blankText());
    EXPECT_NE(UNITTABLES.DIMCODES[1], 0);  // the unit tables were filled on the way
}

TEST_F(SpecialTest, PathStopsAtANul) {
    // The generation counter must have grown after the command. Results kept from before belong to
    // the old path and must not be used again.
    const auto gen = LIBGEN.gen;
    strings("PATH", "");
    // The length is passed because a string built from the literal alone would already end at the
    // NUL: 10 characters, the NUL and 10 more make 21. Only the first 10 may become the path.
    command(1, std::string("fluids/own\0rest of it", 21));
    EXPECT_EQ(VXCALL.status, kVxFinished);
    EXPECT_EQ(FLDPATH.hpath, fixlen("fluids/own"));
    EXPECT_GT(LIBGEN.gen, gen);
}

TEST_F(SpecialTest, FlagsAsksOrSetsASwitch) {
    const auto gen = LIBGEN.gen;
    strings("FLAGS", "CACHE");
    // For FLAGS the status carries the value of the switch into the stage, and -999 means a
    // question. The answer comes back both as the unit number and as the first output.
    VXCALL.status = -999;
    command(1, "");
    EXPECT_EQ(VXCALL.status, kVxFinished);
    EXPECT_EQ(iUnit_, 0);
    EXPECT_EQ(out_[0], 0);
    // The switch is stored the other way round: the answer 0 goes with -1 here, and setting 1
    // below turns the stored value into 0.
    EXPECT_EQ(LIBFLAGS.lcache2, -1);
    EXPECT_EQ(LIBGEN.gen, gen);  // a question changes nothing

    VXCALL.status = 1;
    // The switch is set all the same; the fluid string only changes the status from finished to
    // the warning, and nothing is loaded.
    command(1, "R32");  // a fluid string is not loaded here: warning -808
    EXPECT_EQ(VXCALL.status, kVxFlagsFluid);
    EXPECT_EQ(iUnit_, 1);
    EXPECT_EQ(out_[0], 1);
    EXPECT_EQ(LIBFLAGS.lcache2, 0);
    EXPECT_GT(LIBGEN.gen, gen);  // the previous call's state no longer counts

    strings("FLAGS", "NO SUCH SWITCH");
    VXCALL.status = 1;
    // An unknown switch is reported through the code 601.
    command(1, "");
    EXPECT_EQ(code_, 601);
}

TEST_F(SpecialTest, SplineNodesAsValues) {
    MIXSEL.numcomp = 2;
    SPLNDATA.nnodes = 2;
    SPLNDATA.tables = true;
    auto& row = SPLNDATA.node[2];
    // The row holds logarithms in another order than the outputs. The stage takes the exponential
    // and returns the first entry, then the fourth to sixth, then the second and third: 10, 250,
    // 800, 0.5, 0.4, 0.6.
    row = {std::log(10.0), std::log(0.4), std::log(0.6), std::log(250.0), std::log(800.0), std::log(0.5)};
    strings("SPLINENODES", "");
    // For this command the status carries the number of the node wanted. With two nodes stored, 1
    // and 2 are in range; 0, 3 and -1 further down give no values but are no error either.
    VXCALL.status = 2;
    command(1, "");
    EXPECT_EQ(VXCALL.status, kVxFinished);
    EXPECT_EQ(iUnit_, 2);
    const double expected[] = {10, 250, 800, 0.5, 0.4, 0.6};
    // The tolerance is relative because taking a logarithm and its exponential does not give back
    // the last digit, and the values run from 0.4 to 800.
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(out_[i], expected[i], 1e-12 * expected[i]) << i;
    EXPECT_EQ(out_[6], kVxNotSet);
    for (int n : {0, 3, -1}) {
        VXCALL.status = n;
        command(1, "");
        EXPECT_EQ(iUnit_, 2);
        EXPECT_EQ(out_[0], kVxNotSet);
    }
}

TEST_F(SpecialTest, VersionOfTheLibrary) {
    strings("", "DLL#");
    command(1, "");
    EXPECT_EQ(VXCALL.status, kVxFinished);
    EXPECT_EQ(iUnit_, 100000);
    EXPECT_EQ(rtrim(units_), "10.0");
    EXPECT_EQ(out_[0], kVxTextOutput);
    EXPECT_EQ(code_, 0);
    EXPECT_TRUE(isblank(msg_));
}

TEST_F(SpecialTest, UnitConversionBetweenTexts) {
    strings("KPA", "UNITCONV_P");
    // The unit to convert from comes in the fluid string and the unit to convert to in the input
    // string. 14.6959 psi at about 6.89476 kPa each gives 101.325.
    command(1, "PSIA", 2, 14.6959, 0);
    EXPECT_EQ(VXCALL.status, kVxFinished);
    EXPECT_NEAR(out_[0], 101.325, 1e-3);
    EXPECT_EQ(code_, 0);
    EXPECT_EQ(rtrim(units_), "KPA");  // the normalised to-unit
    EXPECT_EQ(iUnit_, 2);

    strings("KPA", "UNITCONV");  // no kind: nothing converted, no message
    command(1, "PSIA", 2, 14.6959, 0);
    EXPECT_EQ(VXCALL.status, kVxFinished);
    EXPECT_EQ(out_[0], kVxNotSet);
    EXPECT_EQ(code_, 0);
    EXPECT_TRUE(isblank(units_));
}

TEST_F(SpecialTest, UserUnitSystems) {
    // Fills the unit tables first, so that the code remembered below is the initial one and the
    // check that 0 keeps it has a meaning.
    UNITINI();
    const int tUser2 = unitCode(12, 1);
    strings("0;152", "UNITUSER2");
    command(1, "", 2);
    EXPECT_EQ(VXCALL.status, kVxFinished);
    EXPECT_EQ(iUnit_, 12);
    EXPECT_EQ(unitCode(12, 1), tUser2);  // 0 never changes a code
    EXPECT_EQ(unitCode(12, 2), 152);

    // Comma, blank and semicolon all separate entries. UNITUSER writes system 11 and UNITUSER2
    // system 12, so the last check makes sure that one leaves the other alone.
    strings("102, 155 206 0 0 0 0 0 0 0 0 0 882", "UNITUSER");
    command(1, "", 2);
    EXPECT_EQ(iUnit_, 11);
    EXPECT_EQ(unitCode(11, 1), 102);
    EXPECT_EQ(unitCode(11, 2), 155);
    EXPECT_EQ(unitCode(11, 3), 206);
    // The code 206 was given for the density only; the specific volume is not in the list and gets
    // the matching code 256 by itself.
    EXPECT_EQ(unitCode(11, 4), 256);  // the specific volume follows the density
    EXPECT_EQ(unitCode(11, 37), 882);
    EXPECT_EQ(unitCode(12, 1), tUser2);

    // A read error ends the list unreported; what was read before it counts.
    strings("103;x;999", "UNITUSER");
    command(1, "", 2);
    EXPECT_EQ(VXCALL.status, kVxFinished);
    EXPECT_EQ(unitCode(11, 1), 103);

    // A code outside its kind's range is refused and nothing of the list is taken.
    for (const char* list : {"101;999", "105", "0;0;0;152", "-101", "0;152;0;0;0;0;0;0;0;0;0;862"}) {
        SCOPED_TRACE(list);
        strings(list, "UNITUSER");
        command(1, "", 2);
        EXPECT_EQ(VXCALL.status, kVxInvalid);
        // Code 1 still being 103 shows that the whole list is checked before any of it is stored:
        // "101;999" starts with a valid 101 that must not be taken.
        EXPECT_EQ(unitCode(11, 1), 103);
        EXPECT_EQ(unitCode(11, 2), 155);
    }
}

TEST_F(SpecialTest, UnitSystemNumberOfAName) {
    const struct {
        const char* name;
        int number, code;
    } cases[] = {
        {"MASS SI", 2, 0},
        {"english", 5, 0},
        {"", 2, 0},
        {"NO SUCH", 2, 811},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        strings("", "UNITNUMB");
        // The 7 is passed as the unit system of the call and must not show up in the result, which
        // depends on the name alone: a blank or unknown name gives 2, and only the unknown one
        // also gives the code 811.
        command(1, c.name, 7);
        EXPECT_EQ(VXCALL.status, kVxFinished);
        EXPECT_EQ(iUnit_, c.number);
        EXPECT_EQ(code_, c.code);
    }
}

TEST_F(SpecialTest, UnitStringListsTheUnitsOfProperties) {
    load({"fluids\\R32.FLD"}, {1});
    // A blank name keeps the call's system; a named one is looked up.
    const struct {
        const char* hfld;
        int iUnits;
        const char* unit;
        int system;
    } cases[] = {{"", 2, "K", 2}, {"SI WITH C", 2, "C", 3}, {"english", 0, "F", 5}, {"NO SUCH", 3, "K", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hfld);
        strings("T;P", "UNITSTRING");
        // The unit string shows the unit of the first property, T, so K, C or F tells which system
        // was used. For the unknown name the 3 passed in is not kept: the answer is system 2.
        command(1, c.hfld, c.iUnits);
        EXPECT_EQ(VXCALL.status, kVxUnitsDone);
        EXPECT_EQ(iUnit_, c.system);
        EXPECT_EQ(rtrim(units_), c.unit);
        EXPECT_EQ(code_, 0);  // the list pass resets the message of the name
    }
    strings("T;P", "UNITS");  // any other text beginning with UNIT lists the units too
    command(1, "MASS SI", 0);
    EXPECT_EQ(VXCALL.status, kVxUnitsDone);
    EXPECT_EQ(rtrim(units_), "K");
}

TEST_F(SpecialTest, UnitStringWithoutPropertiesIsInvalid) {
    for (const char* hfld : {"", "MASS SI"}) {
        strings("", "UNITSTRING");
        // MASS SI names a unit system and not a property, so with an empty output string there is
        // nothing to list in either case.
        command(1, hfld, 2);
        EXPECT_EQ(VXCALL.status, kVxInvalid);
    }
}

// ---- Special commands, second stage ----------------------------------------------------

TEST_F(SpecialTest, SetrefStoresTheMixtureReference) {
    load({"fluids\\R32.FLD", "fluids\\R125.FLD"}, {0.7, 0.3});
    // A fluid string counts as remembered until the reference changes. It is filled here so that
    // the check below can see the command blank it, along with raising the generation counter.
    STRPATH.remembered = fixlen("R32;R125", kLongTextLen);
    auto gen = LIBGEN.gen;
    // The decimal comma is read as a point, so 273,15 becomes 273.15; only the semicolons separate
    // the values.
    strings("SETREF", "OTH;0;0;273,15;101.325");
    command(2, "", 0, 1);
    EXPECT_EQ(VXCALL.status, kVxFinished);
    EXPECT_EQ(STRPATH.hrefcode, "OTH");
    EXPECT_EQ(STRPATH.h0, 0);
    EXPECT_EQ(STRPATH.s0, 0);
    EXPECT_DOUBLE_EQ(STRPATH.t0, 273.15);
    EXPECT_DOUBLE_EQ(STRPATH.p0, 101.325);
    EXPECT_EQ(LIBFLAGS.imixref, 1);
    EXPECT_TRUE(isblank(STRPATH.remembered));
    EXPECT_GT(LIBGEN.gen, gen);

    // Without ";" the values stay; a mode other than 1 or 2 is 2.
    for (double a : {7.0, 1e300, std::nan("")}) {
        strings("SETREF", "NBP");
        command(2, "", 0, a);
        EXPECT_EQ(VXCALL.status, kVxFinished);
        EXPECT_EQ(STRPATH.hrefcode, "NBP");
        EXPECT_DOUBLE_EQ(STRPATH.t0, 273.15);
        EXPECT_EQ(LIBFLAGS.imixref, 2);
    }

    // Unreadable or missing values: invalid, and the stored values are kept.
    for (const char* hout : {"OTH;0;0;x;101", "OTH;0;0;273", "OTH;0;;273;101"}) {
        SCOPED_TRACE(hout);
        strings("SETREF", hout);
        command(2, "", 0, 1);
        EXPECT_EQ(VXCALL.status, kVxInvalid);
        EXPECT_DOUBLE_EQ(STRPATH.t0, 273.15);
        EXPECT_DOUBLE_EQ(STRPATH.p0, 101.325);
    }

    // Taken again, because the commands above may already have raised the counter and the check is
    // about SETREFOFF alone.
    gen = LIBGEN.gen;
    strings("SETREFOFF", "");
    command(2, "");
    EXPECT_EQ(VXCALL.status, kVxFinished);
    EXPECT_EQ(STRPATH.hrefcode, "DEF");
    EXPECT_EQ(LIBFLAGS.imixref, 0);
    EXPECT_GT(LIBGEN.gen, gen);
}

TEST_F(SpecialTest, ParsePassEndsACallThatNeedsNoState) {
    load({"fluids\\R32.FLD"}, {1});
    const struct {
        const char* hout;
        // NAME needs no thermodynamic state, so the call can end here. As soon as one output of
        // the list does need a state, as P does, the call must go on to the flash.
        int status;
    } cases[] = {{"NAME", kVxFinished}, {"T", kVxGoOn}, {"NAME;P", kVxGoOn}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hout);
        strings("TP", c.hout);
        VXCALL.t = 300;
        VXCALL.d = 100;
        command(2, "", 2, 300, 100);
        EXPECT_EQ(VXCALL.status, c.status);
        EXPECT_EQ(code_, 0) << msg_;
    }
    // A text output: its text is the unit text of the call.
    strings("TP", "NAME");
    command(2, "", 2, 300, 100);
    EXPECT_EQ(out_[0], kVxTextOutput);
    EXPECT_EQ(rtrim(units_), "R32");
}

TEST_F(SpecialTest, SatsplnFitsTheBoundaryOfTheComposition) {
    load({"fluids\\R32.FLD", "fluids\\R125.FLD"}, {0.7, 0.3});
    strings("SATSPLN", "T");
    command(2, "");
    EXPECT_EQ(VXCALL.status, kVxFinished);
    EXPECT_EQ(code_, 0) << msg_;
    EXPECT_EQ(SPLNDATA.iavail, 1);
    // The composition of the fit is kept with the splines; it must be the one in VXCALL.z at the
    // time of the command.
    EXPECT_DOUBLE_EQ(SPLNDATA.zfit[1], 0.7);
}

TEST_F(SpecialTest, EosmaxReturnsOneLimitWithAWarning) {
    load({"fluids\\R32.FLD"}, {1});
    double tmin = 0, tmax = 0, dmax = 0, pmax = 0;
    MODLIMS("EOS", VXCALL.z.data(), tmin, tmax, dmax, pmax);
    const struct {
        const char* hout;
        int iUnits;
        double value;
    } cases[] = {
        {"T", 0, tmax}, {"T", 3, tmax - 273.15}, {"P", 1, pmax / 1000}, {"D", 0, dmax}, {"Q", 0, kVxNotSet},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hout);
        strings("EOSMAX", c.hout);
        command(2, "", c.iUnits);
        EXPECT_EQ(VXCALL.status, kVxEosMax);
        EXPECT_NEAR(out_[0], c.value, 1e-9 * std::fabs(c.value));
        // All three limits are stored in VXCALL whichever one was asked for, always in the
        // internal units.
        EXPECT_DOUBLE_EQ(VXCALL.t, tmax);
        EXPECT_DOUBLE_EQ(VXCALL.p, pmax);
        EXPECT_DOUBLE_EQ(VXCALL.d, dmax);
        EXPECT_TRUE(isblank(units_));
    }
}

// ---- Through the call ------------------------------------------------------------------

class SpecialCallTest : public SpecialTest {
protected:
    void call(const std::string& hfld, const std::string& hin, const std::string& hout, int iUnits = 2, int iMass = 0,
              int iFlag = 0, double a = 0, double b = 0, int hUnitsLen = 255) {
        // Runs the whole call and not a single stage, so strings are passed as a caller writes
        // them and the results come through the argument list. The last argument limits the length
        // of the unit text.
        Veltrix(hfld, hin, hout, iUnits, iMass, iFlag, a, b, z_.data(), out_.data(), units_, iUnit_, x_.data(),
                y_.data(), x3_.data(), q_, code_, msg_, hUnitsLen);
    }
    std::array<double, kVxMaxComp + 1> z_{};
};

TEST_F(SpecialCallTest, CommandsEndTheCallWithTheirMessages) {
    // Loads the fluid for the cases that follow: those with an empty fluid string run on the
    // system already loaded.
    call("R32", "", "");
    ASSERT_EQ(code_, 0) << msg_;
    const struct {
        const char* hfld;
        const char* hin;
        const char* hout;
        int iFlag;
        int code;
    } cases[] = {
        {"", "FLAGS", "CACHE", -999, 0},       {"R32", "FLAGS", "CACHE", -999, -808},
        {"", "EOSMAX", "T", 0, -803},          {"", "EOSMAX", "Q", 0, -803},
        {"", "", "UNITSTRING", 0, 801},        {"", "0;999", "UNITUSER", 0, 801},
        {"", "SETREF", "OTH;0;0;x;1", 0, 801}, {"", "", "DLL#", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.hin) + " / " + c.hout);
        call(c.hfld, c.hin, c.hout, 2, 0, c.iFlag);
        EXPECT_EQ(code_, c.code) << msg_;
        if (c.code == 801) {
            // An invalid status of a stage has no message of its own; the call turns it into code
            // 801 with this text.
            EXPECT_EQ(rtrim(msg_), "[Veltrix error 801] Invalid input.");
        } else if (c.code == 0) {
            EXPECT_TRUE(isblank(msg_)) << msg_;
        }
    }
}

TEST_F(SpecialCallTest, TextOutputsOfAFlashedState) {
    call("R32;R125", "TQ", "LIQUIDFLUIDSTRING", 2, 0, 0, 250, 0.5);
    z_[1] = 0.7, z_[2] = 0.3;
    call("R32;R125", "TQ", "LIQUIDFLUIDSTRING", 2, 0, 0, 250, 0.5);
    ASSERT_EQ(code_, 0) << msg_;
    EXPECT_TRUE(isblank(msg_)) << msg_;  // the fractions that passed through the slot are no message
    EXPECT_EQ(out_[0], kVxTextOutput);
    // The expected text is built from the liquid fractions that the same call returned, so the
    // test does not depend on the numbers of the flash.
    char expected[96];
    std::snprintf(expected, sizeof expected, "R32;R125|%.9f;%.9f", x_[1], x_[2]);
    EXPECT_EQ(rtrim(units_), expected);

    call("", "TQ", "PHASE", 2, 0, 0, 250, 0.5);
    EXPECT_EQ(rtrim(units_), "Two-phase");
    call("", "TP", "PHASE", 2, 0, 0, 350, 0.1);
    EXPECT_EQ(rtrim(units_), "Superheated gas");
    // A state fixed directly has no quality code.
    call("", "TD&", "PHASE", 0, 0, 0, 300, 10);
    // The quality is still at the not-set value after TD&, and as a code without a text it is
    // printed as a number.
    EXPECT_EQ(rtrim(units_), "Error code missing:  -9999990");
    // The text is cut to the length the caller passes.
    call("", "TQ", "PHASE", 2, 0, 0, 250, 0.5, 5);
    // The text comes back at exactly 5 characters, cut in the middle of the word and not padded.
    EXPECT_EQ(units_, "Two-p");
}

TEST_F(SpecialCallTest, StateChangingCommandsSpoilThePreviousCall) {
    // Each command between two equal calls makes the second one flash again.
    const struct {
        const char* hin;
        const char* hout;
        int iFlag;
    } commands[] = {
        {"FLAGS", "CACHE", 0},
        {"SETREF", "NBP", 0},
        {"SETREFOFF", "-", 0},  // a second-stage command needs an output string to run at all
        {"PATH", "", 0},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.hin);
        call("R32", "TP", "D", 2, 0, 0, 300, 1);
        // The second of two equal calls may reuse the first one's state, which cacheValid shows as
        // 1. This has to hold before each command, or the 0 expected afterwards would prove
        // nothing.
        call("R32", "TP", "D", 2, 0, 0, 300, 1);
        ASSERT_EQ(code_, 0) << msg_;
        EXPECT_EQ(VXCALL.cacheValid, 1);  // the repeated call took the previous state
        call(std::string(c.hin) == "PATH" ? " " : "", c.hin, c.hout, 2, 0, c.iFlag);
        call("R32", "TP", "D", 2, 0, 0, 300, 1);
        EXPECT_EQ(code_, 0) << msg_;
        EXPECT_EQ(VXCALL.cacheValid, 0);
    }
    // Asking for a switch changes nothing.
    call("R32", "TP", "D", 2, 0, 0, 300, 1);
    // The flag -999 makes this a question, unlike the 0 in the table above, which sets the switch;
    // the state of the call before therefore still counts.
    call("", "FLAGS", "CACHE", 2, 0, -999);
    call("R32", "TP", "D", 2, 0, 0, 300, 1);
    EXPECT_EQ(VXCALL.cacheValid, 1);
}

}  // namespace
}  // namespace veltrix::testing
