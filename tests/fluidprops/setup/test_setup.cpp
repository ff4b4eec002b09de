/*
 * Loads fluids through SETUP, SETUP0 and SETMOD and checks what they leave in the global areas:
 * component count, model codes, reference offsets and the record of the last setup. Those areas
 * outlive a call, so several tests run one setup on top of another to see whether the loaded
 * system is reused, read again or cleared. Tests that edit or delete files call useScratch first
 * and work on copies under a relative fluids folder. A failed load is judged by its code, its
 * message and expectEmpty together, since a right code with old data still loaded would be wrong.
 */
#include <cmath>
#include <functional>

#include "eos/tdprops.h"

#include "fluidprops/setup/setup_fixture.h"

namespace veltrix {
namespace {

namespace fs = std::filesystem;
using testing::kBnc;
using testing::SetupTest;

// Shares its name with testing::BundledFluid, so a using declaration for that one in this file
// would clash.
class BundledFluid : public SetupTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BundledFluid, LoadsWithoutReferenceState) {
    const std::string fluid = GetParam();
    // With "NA" no reference state is applied, so hoff and soff must stay 0 and the checks see the
    // file load alone.
    ASSERT_EQ(setup({fluid}, "NA"), 0) << msg();
    EXPECT_TRUE(isblank(msg_));
    EXPECT_EQ(MIXSEL.numcomp, 1);
    EXPECT_EQ(MIXSEL.kfammix, kFamFEQ);
    EXPECT_EQ(MIXSEL.kfamk[1], kFamFEQ);
    EXPECT_GT(FLUIDK.wmas[1], 0);
    EXPECT_EQ(SETUPSTATUS.setupstat, -1);
    EXPECT_EQ(SETUPSTATUS.needsetup, 0);
    EXPECT_EQ(REFSTATE.ldone, 1);
    EXPECT_EQ(REFSTATE.hoff[1], 0);
    EXPECT_EQ(REFSTATE.soff[1], 0);
    // Codes are stored padded with blanks to three characters, hence the blank after NA.
    EXPECT_EQ(LASTSETUP.refcode, "NA ");
    EXPECT_EQ(std::string(rtrim(LASTSETUP.files[1])), fileName(fluid));
    int n = 0;
    // A count of -2 is a query: it loads nothing and returns the number of components through the
    // error-code argument.
    SETUP(-2, {}, "", "", n, msg_);
    EXPECT_EQ(n, 1);
}

INSTANTIATE_TEST_SUITE_P(Fluids, BundledFluid,
                         ::testing::Values("R134A", "R32", "R125", "R22", "R143A", "R152A", "R1234YF", "PROPANE",
                                           "ISOBUTAN", "CO2", "AMMONIA", "NITROGEN"));

// An unchanged system is not read again; a new reference-state code only moves the reference.
TEST_F(SetupTest, SecondIdenticalSetupOpensNoFile) {
    useScratch();
    copyWithDefault("R134A", {"ZRF"});
    ASSERT_EQ(setup({"R134A"}, "NA"), 0) << msg();
    // With the file gone, a setup can succeed only from what is already in memory.
    fs::remove(fs::path("fluids") / "R134A.FLD");

    EXPECT_EQ(setup({"R134A"}, "NA"), 0) << msg();
    EXPECT_EQ(MIXSEL.numcomp, 1);
    EXPECT_EQ(MIXSEL.kfamk[1], kFamFEQ);
    EXPECT_EQ(SETUPSTATUS.setupstat, -1);

    // The file's default "ZRF": h = s = 0 at 298.15 K and 0.001 mol/L.
    ASSERT_EQ(setup({"R134A"}, "DEF"), 0) << msg();
    EXPECT_EQ(LASTSETUP.refcode, "DEF");
    EXPECT_NE(REFSTATE.hoff[1], 0);
    const auto x = pure(1);
    // h and s start at 1, so the zeros expected below must have been written by PEHSG.
    double p = 0, e = 0, h = 1, s = 1, g = 0;
    PEHSG(298.15, 0.001, x.data(), p, e, h, s, g);
    EXPECT_NEAR(h, 0, 1e-8);
    EXPECT_NEAR(s, 0, 1e-10);

    // A model request forces the reload, which now misses the file.
    std::string m;
    // The request names the model already in use, yet it still ends the shortcut. SETMOD answers
    // an accepted request with -912, not 0.
    SETMOD(1, "EOS", "FEQ", {"FEQ"}, code_, m);
    EXPECT_EQ(code_, -912);
    EXPECT_EQ(setup({"R134A"}, "NA"), 101);
    expectEmpty();
}

// A file edited between two setups under the same names is read again, also when the edit
// keeps its size and its time stamp has not moved on (two writes within the clock's step).
struct EditCase {
    // Also becomes part of the test's name, where GoogleTest accepts no blanks or punctuation.
    const char* name;
    std::vector<std::string> fluids;
    const char* file;  // in the fluids folder
    const char* from;  // every place
    const char* to;    // as long as from
    // Reads from memory one value that comes from the edited number, which shows which version of
    // the file is loaded.
    std::function<double()> seen;
    // Compared exactly, without a tolerance.
    double before, after;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EditCase; without it a failing case would be printed as raw bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class EditedFile : public SetupTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditedFile, IsReadAgain) {
    const EditCase& c = GetParam();
    const fs::path bundled = fs::path(KORVEX_DATA_DIR) / "fluids";
    useScratch();
    // The whole folder is copied because the pair case needs two fluid files and HMX.BNC together.
    fs::copy(bundled, "fluids", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // Zero or below passes, because a negative code is a warning and the system is loaded all the
    // same.
    ASSERT_LE(setup(c.fluids, "DEF"), 0) << msg();
    EXPECT_EQ(c.seen(), c.before);

    const fs::path file = fs::path("fluids") / c.file;
    std::stringstream text;
    // Read and written in binary mode, so line endings survive and the size comparison below is
    // exact.
    text << std::ifstream(file, std::ios::binary).rdbuf();
    std::string s = text.str();
    const std::string_view from = c.from;
    ASSERT_NE(s.find(from), std::string::npos);
    // The replacement is as long as the text it replaces, so positions further on stay valid while
    // the search moves ahead. Every occurrence has to change, since a value may stand in more than
    // one place in the file.
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1))
        s.replace(at, from.size(), c.to);
    const auto size = fs::file_size(file);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before its size is checked and the setup reads it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << s;
    ASSERT_EQ(fs::file_size(file), size);

    ASSERT_LE(setup(c.fluids, "DEF"), 0) << msg();
    EXPECT_EQ(c.seen(), c.after);
    // Unchanged since: the shortcut holds again.
    ASSERT_LE(setup(c.fluids, "DEF"), 0) << msg();
    EXPECT_EQ(c.seen(), c.after);
}

// Returns the second parameter of the pair 1-2, the one the PairFile case edits; the other outputs
// of GETKTV are dropped.
double gammaT() {
    std::string code, bnc, ref, model;
    std::array<std::string, 6> names;
    double p[6] = {};
    GETKTV(1, 2, code, p, bnc, names, ref, model);
    return p[1];
}

// The pair text matches only the leading digits of the parameter, so the rest of the number stays
// in the file: 1.04209 followed by 00819859575 becomes 1.05209 followed by the same digits. That
// is why the expected values are longer than the edited text.
INSTANTIATE_TEST_SUITE_P(Files, EditedFile,
                         ::testing::Values(EditCase{"FluidFile",
                                                    {"R134A"},
                                                    "R134A.FLD",
                                                    "102.032 ",
                                                    "102.033 ",
                                                    [] { return FLUIDK.wmas[1]; },
                                                    102.032,
                                                    102.033},
                                           EditCase{"PairFile",
                                                    {"R32", "R125"},
                                                    "HMX.BNC",
                                                    "KW1  1.0 1.04209",
                                                    "KW1  1.0 1.05209",
                                                    gammaT,
                                                    1.0420900819859575,
                                                    1.0520900819859575}),
                         [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// Every way a setup can stop while loading leaves nothing loaded, after a loaded system.
struct FailCase {
    const char* name;
    // Passed to SETUP as it stands, apart from the length of files, so a case can give the two
    // separately.
    int nc;
    std::vector<std::string> files;
    std::string bnc;
    // Runs after the good load and before the failing setup; null when a case needs no
    // preparation.
    std::function<void()> before;
    int code;
    // Only a part of the message, looked for anywhere in it, so long file names need not be
    // spelled out.
    const char* text;
};

void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

class SetupFailure : public SetupTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(SetupFailure, LeavesNothingLoaded) {
    const FailCase& c = GetParam();
    // Loads a good system first; otherwise expectEmpty could pass simply because nothing had ever
    // been loaded.
    ASSERT_EQ(setup({"R134A"}, "NA"), 0) << msg();
    if (c.before) c.before();
    SETUP(c.nc, c.files, c.bnc, "NA", code_, msg_);
    EXPECT_EQ(code_, c.code);
    EXPECT_NE(msg().find(c.text), std::string::npos) << msg();
    expectEmpty();
    // 0 is the state with nothing loaded, against -1 after a successful setup.
    EXPECT_EQ(SETUPSTATUS.setupstat, 0);
    // The next setup loads again.
    EXPECT_EQ(setup({"R134A"}, "NA"), 0) << msg();
    EXPECT_EQ(MIXSEL.kfamk[1], kFamFEQ);
}

const std::string kR134a = "fluids\\R134A.FLD";
// 7 + 250 + 4 = 261 characters, too long for an entry of the file table.
const std::string kLongName = "fluids\\" + std::string(250, 'X') + ".FLD";

// The cases also fix the order of the checks. Twenty-one copies of one fluid stop at 113, and
// three copies against a request for two stop at 114, both ahead of the 122 for a fluid given
// twice. An overlong pair-file name is refused even for a single component, which has no pair to
// look up. The last duplicate case mixes a full file name with the bare name R32, so the
// comparison cannot rest on the spelling of the names.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetupFailure,
    ::testing::Values(
        FailCase{"MissingFile",
                 1,
                 {"fluids\\NOSUCH.FLD"},
                 kBnc,
                 nullptr,
                 101,
                 "[SETUP error 101] Error in opening file for component 1: filename = NOSUCH.FLD"},
        FailCase{"NoComponents", 0, {}, kBnc, nullptr, 113, "[SETUP error 113] Number of components out of bounds."},
        FailCase{"TooManyComponents", 21, std::vector<std::string>(21, kR134a), kBnc, nullptr, 113, "error 113"},
        FailCase{"FileNameTooLong",
                 1,
                 {kLongName},
                 kBnc,
                 nullptr,
                 101,
                 "[SETUP error 101] Error in opening file for component 1: filename = fluids\\XXX"},
        FailCase{"BncNameTooLong",
                 1,
                 {kR134a},
                 "fluids\\" + std::string(260, 'B'),
                 nullptr,
                 101,
                 "[SETUP error 101] Error in opening mixture file: fluids\\BBB"},
        FailCase{"CountDiffersFromRequest",
                 3,
                 {kR134a, kR134a, kR134a},
                 kBnc,
                 [] {
                     // Leaves a request for two components pending, which the setup with three
                     // then contradicts. The outputs are local, so the fixture's code_ and msg_
                     // are left alone.
                     int e = 0;
                     std::string m;
                     SETMOD(2, "EOS", "HMX", {"FEQ", "FEQ"}, e, m);
                 },
                 114,
                 "[SETUP error 114] Number of components does not match value sent to SETMOD."},
        // A blend of a fluid with itself: its pair would be estimated, its answers another fluid's.
        FailCase{"FluidGivenTwice",
                 2,
                 {"fluids\\R32.FLD", "fluids\\R32.FLD"},
                 kBnc,
                 nullptr,
                 122,
                 "[SETUP error 122] Fluid file fluids/R32.FLD for component 2: the fluid R32 is component 1 already; "
                 "a blend holds each fluid once."},
        FailCase{"FluidGivenTwiceByAnotherName",
                 3,
                 {"fluids\\R32.FLD", "fluids\\R125.FLD", "R32"},
                 kBnc,
                 nullptr,
                 122,
                 "for component 3: the fluid R32 is component 1 already"},
        FailCase{"MixtureWithoutPairFile",
                 2,
                 {kR134a, "fluids\\R32.FLD"},
                 "fluids\\NOSUCH.BNC",
                 nullptr,
                 101,
                 "[SETHMX error 101] Error in opening mixture file: fluids\\NOSUCH.BNC"}),
    [](const ::testing::TestParamInfo<FailCase>& info) { return std::string(info.param.name); });

TEST_F(SetupTest, SetmodRequestAndUnknownKind) {
    std::string m;
    // A count of 0 is refused with SETUP's message, although SETMOD was the routine called.
    SETMOD(0, "EOS", "HMX", {}, code_, m);
    EXPECT_EQ(code_, 113);
    EXPECT_EQ(std::string(rtrim(m)), "[SETUP error 113] Number of components out of bounds.");

    // Lower case is accepted, and "pr" is stored as "PR " with its padding. Component 2 lies
    // outside the request and shows the reset code ZRF.
    SETMOD(1, "eos", "hmx", {"pr"}, code_, m);
    EXPECT_EQ(code_, -912);
    EXPECT_EQ(MODCODES.eos[1], "PR ");
    EXPECT_EQ(MODCODES.eos[2], "ZRF");
    EXPECT_EQ(MIXSEL.kfammix, kFamPR);  // one component: its own code is the mixture's
    EXPECT_EQ(MODREQ.nc, 1);
    EXPECT_EQ(SETUPSTATUS.needsetup, 1);
    // The reset is used up by the first request, which is what lets the TCX request below keep the
    // PR code.
    EXPECT_EQ(SETUPSTATUS.lmodreset, 0);

    // A second request adds to the first instead of resetting it.
    SETMOD(1, "TCX", "", {"TC1"}, code_, m);
    EXPECT_EQ(MODCODES.eos[1], "PR ");
    EXPECT_EQ(MODCODES.tcx[1], "TC1");
    EXPECT_EQ(MIXSEL.hmxtcx, "TC1");

    // Arms the reset again by hand. The unknown kind XYZ then fails with 504, but only after the
    // codes of both earlier requests have been wiped.
    SETUPSTATUS.lmodreset = -1;
    SETMOD(1, "XYZ", "HMX", {"FEQ"}, code_, m);
    EXPECT_EQ(code_, 504);
    EXPECT_EQ(std::string(rtrim(m)), "[SETMOD error 504] Unknown model type specified: XYZ");
    EXPECT_EQ(MODCODES.eos[1], "ZRF");  // the reset step ran
    EXPECT_EQ(MODCODES.tcx[1], "ZRF");
    EXPECT_EQ(MODCODES.etaci[1], "NUL");
    EXPECT_EQ(MODCODES.etaci[21], "ZRF");
}

// The calling program is trusted with its own names: an absolute path loads, and the
// binary-parameter file is found beside it; a bare name from elsewhere stays refused.
TEST_F(SetupTest, CallerNamesMayBeAbsolute) {
    useScratch();  // nothing to find in the working folder
    // The temporary path is extended in place and turned into a string, to which the file names
    // are joined below.
    const std::string dir = fs::path(KORVEX_DATA_DIR).append("fluids").string();
    int err = 0;
    SETUP(2, {dir + "/R32.FLD", dir + "/R125.FLD"}, "HMX.BNC", "DEF", err, msg_);
    EXPECT_EQ(err, 0) << msg();
    EXPECT_EQ(MIXSEL.numcomp, 2);
    // The folder used by the successful call above is not remembered for a bare name.
    SETUP(1, {"R134A"}, "HMX.BNC", "DEF", err, msg_);
    EXPECT_EQ(err, 101) << msg();
}

TEST_F(SetupTest, Setup0SplitsNames) {
    // Mixes both separators, and the blank after the semicolon must not become part of the second
    // name.
    const std::string names = "fluids\\R134A.FLD; fluids\\R32.FLD|fluids\\R125.FLD";
    // Three names reach the setup as one mixture.
    SETUP0(0, names, kBnc, "NA", code_, msg_);
    // A count of 0 lets the text decide how many components there are.
    EXPECT_EQ(code_, 0) << msg();
    EXPECT_EQ(MIXSEL.numcomp, 3);
    EXPECT_EQ(std::string(rtrim(LASTSETUP.files[2])), "fluids\\R32.FLD");
    EXPECT_EQ(std::string(rtrim(LASTSETUP.files[3])), "fluids\\R125.FLD");
    EXPECT_EQ(std::string(rtrim(FLDINFO.hname[3])), "R125");

    // A count that disagrees with the text is an error in both directions: with 2 the surplus name
    // is quoted back, with 4 the message gives the 3 names found.
    SETUP0(2, names, kBnc, "NA", code_, msg_);
    EXPECT_EQ(code_, 109);
    EXPECT_EQ(msg(),
              "[SETUP0 error 109] Too many fluid names; additional text sent to routine: "
              "fluids\\R125.FLD");
    SETUP0(4, names, kBnc, "NA", code_, msg_);
    EXPECT_EQ(code_, 109);
    EXPECT_EQ(msg(), "[SETUP0 error 109] Insufficient fluid names; n=3.");

    SETUP0(1, "fluids\\R32.FLD", kBnc, "NA", code_, msg_);
    EXPECT_EQ(code_, 0) << msg();
    EXPECT_EQ(MIXSEL.numcomp, 1);
    // A count of -1 is a query that returns the version code in place of an error code.
    SETUP0(-1, "", kBnc, "", code_, msg_);
    EXPECT_EQ(code_, kVersionCode);

    // A name longer than a table entry is refused, not cut.
    SETUP0(1, "fluids\\" + std::string(300, 'N') + ".FLD", kBnc, "NA", code_, msg_);
    EXPECT_EQ(code_, 101);
    EXPECT_EQ(MIXSEL.numcomp, 0);
}

// "OTH" cannot come through the setup: the default reference state is used instead.
TEST_F(SetupTest, OthReferenceFallsBackToDefault) {
    useScratch();
    // The copy's default is "NA", so falling back to it must leave hoff at 0.
    copyWithDefault("R32", {"NA"});
    EXPECT_EQ(setup({"R32"}, "OTH"), -105);
    EXPECT_EQ(msg(),
              "[SETUP warning -105] Must use routine SETREF for (OTH) reference state "
              "choice; default (DEF) will be used.");
    // The record holds the code really used, not the "OTH" that was asked for.
    EXPECT_EQ(LASTSETUP.refcode, "DEF");
    EXPECT_EQ(REFSTATE.hoff[1], 0);
    EXPECT_EQ(SETUPSTATUS.setupstat, -1);
}

// A file default "OT0" puts the ideal gas at the file's T0 and P0 at its H0 and S0.
TEST_F(SetupTest, FileDefaultIdealGasReference) {
    useScratch();
    // The second line gives T0, P0, H0 and S0 in that order: 300 K, 100 kPa, 1000 J/mol and 5
    // J/(mol K).
    copyWithDefault("PROPANE", {"OT0", "300.0 100.0 1000.0 5.0"});
    ASSERT_EQ(setup({"PROPANE"}, "DEF"), 0) << msg();
    EXPECT_EQ(REFSTATE.hrefcode[1], "OT0");
    const auto x = pure(1);
    // Ideal-gas density p / (R T), where kPa over J/mol gives mol/L: about 100 / (8.314 * 300) =
    // 0.0401. R has to come from reos, because a slightly different constant would shift the
    // density and with it the entropy.
    const double d = 100.0 / (FLUIDK.reos[1] * 300.0);
    double p = 0, e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0, a = 0, g = 0;
    IGPROPS(300.0, d, x.data(), p, e, h, s, cv, cp, w, a, g);
    EXPECT_NEAR(h, 1000.0, 1e-7);
    EXPECT_NEAR(s, 5.0, 1e-9);
}

TEST_F(SetupTest, ModqueryAnswersModelTexts) {
    ASSERT_EQ(setup({"R134A"}, "NA"), 0) << msg();
    std::string code, text;
    MODQUERY(1, "eos", code, text);
    EXPECT_EQ(code, "FEQ");
    EXPECT_EQ(text.size(), kTextLen);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the rest of the text is left open.
    EXPECT_EQ(text.rfind("FEQ  Helmholtz equation of state for R-134a", 0), 0u) << text;
    std::string eta, vis;
    MODQUERY(1, "ETA", code, eta);
    MODQUERY(1, "VIS", code, vis);
    // ETA and VIS are two names for the same kind of model and must give the same text.
    EXPECT_EQ(eta, vis);
    MODQUERY(1, "DE", code, text);
    EXPECT_FALSE(isblank(text));
    // Component 2 is a valid number with nothing loaded, so it answers "NUL". A number out of
    // range or an unknown kind, as in the loop below, answers with blanks instead.
    MODQUERY(2, "EOS", code, text);  // not loaded
    EXPECT_EQ(code, "NUL");
    for (auto [comp, kind] : {std::pair{0, "EOS"}, {21, "EOS"}, {1, "XYZ"}}) {
        MODQUERY(comp, kind, code, text);
        EXPECT_EQ(code, "   ");
        EXPECT_TRUE(isblank(text)) << comp << kind;
    }
}

// A file whose constants would make every property nonsense is refused by the setup, which
// names the file, the line and the constant; a line that does not read names the file, the
// line, what it should hold and what it holds; so is a pair file with a parameter that is not
// a number refused.
TEST_F(SetupTest, FilesWithUnusableConstantsAreRefused) {
    useScratch();
    // Copies of a bundled file with one line replaced (lines counted from 1).
    auto copyEdited = [](const std::string& from, const std::string& to, int lineNo, const std::string& text) {
        // Reads from the bundled folder each time, never from the scratch copy, so edits do not
        // pile up from case to case. Line number 0 matches no line and gives a plain copy. Both
        // streams close on return, before a setup opens the file.
        std::ifstream in(fs::path(KORVEX_DATA_DIR) / "fluids" / from);
        std::ofstream out(fs::path("fluids") / to);
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) out << (n == lineNo ? text : line) << '\n';
    };
    copyEdited("R32.FLD", "R32.FLD", 0, "");
    copyEdited("R125.FLD", "R125.FLD", 0, "");
    copyEdited("PROPANE.FLD", "PROPANE.FLD", 0, "");
    const struct Case {
        int line;
        const char* text;
        // A text that starts with a bracket marks a line that cannot be read, expected as error
        // 102. Any other text describes a number that was read but refused, expected as error 122.
        const char* message;
    } cases[] = {
        {38, "0.0 !molar mass [g/mol]", "molar mass = 0"},
        {38, "-102.032 !molar mass [g/mol]", "molar mass = -102.032"},
        {44, "374.21 -4059.28 5.017053 !Tc, pc, rhoc", "critical pressure = -4059.28"},
        {44, "-1 4059.28 5.017053 !Tc, pc, rhoc", "critical temperature = -1"},
        {45, "374.18 0 !reducing parameters", "reducing density = 0"},
        {44, "374.21 4059.28 -1 !Tc, pc, rhoc", "critical density = -1"},
        {6, "-1 !molar mass", "molar mass (header) = -1"},
        {9, "-1e300 !critical temperature", "critical temperature (header) = -1e+300"},
        {10, "0.0 !critical pressure", "critical pressure (header) = 0"},
        {11, "0 !critical density", "critical density (header) = 0"},
        {8, "-247 !normal boiling point", "normal boiling point (header) = -247"},
        {34, "-1 !upper temperature limit", "upper temperature limit = -1"},
        {35, "0 !upper pressure limit", "upper pressure limit = 0"},
        {36, "-16.26 !maximum density", "upper density limit = -16.26"},
        {9, "1e300 !critical temperature", "critical temperature (header) = 1e+300; it must be at most 10000"},
        {44, "374.21 4059.28 1e300 !Tc, pc, rhoc", "critical density = 1e+300; it must be at most 1000"},
        {12, "1e300 !acentric factor", "acentric factor (header) = 1e+300; it must lie from -1 to 5"},
        {40, "-1 !pressure at the triple point", "triple-point pressure = -1; it must lie from 0 to 1e+08"},
        {39, "0 !triple point temperature", "triple-point temperature = 0; it must be a positive number"},
        {33, "1e300 !lower temperature limit", "lower temperature limit = 1e+300; it must be at most 10000"},
        {6, "1.0D+300 !molar mass", "molar mass (header) = 1e+300; it must be at most 10000"},
        {9, "abc !critical temperature", "(header): critical temperature expected, found \"abc\""},
        {44, "374.21 4059.28 nan !Tc, pc, rhoc",
         "(#EOS FEQ block): the critical temperature, pressure and density expected, found \"374.21 4059.28 nan\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        copyEdited("R134A.FLD", "R134A.FLD", c.line, c.text);
        const bool unread = c.message[0] == '(';
        EXPECT_EQ(setup({"R134A"}, "NA"), unread ? 102 : 122);
        const std::string line = "line " + std::to_string(c.line);
        EXPECT_EQ(msg(),
                  unread
                      ? "[SETUP error 102] Error in file or premature end of file for component 1: R134a; "
                        "fluids/R134A.FLD, " +
                            line + " " + c.message
                      : "[SETUP error 122] Fluid file fluids/R134A.FLD for component 1: " + line + ", " + c.message +
                            (std::string(c.message).find("; ") == std::string::npos ? "; it must be a positive number."
                                                                                    : "."));
        expectEmpty();
    }

    // Replaces the last refused R134A with a plain copy before the pair file is edited.
    copyEdited("R134A.FLD", "R134A.FLD", 0, "");
    copyEdited("HMX.BNC", "HMX.BNC", 24, "KW1  1.0 nan 1.0 1.005093412808611 1.0 0.0");
    EXPECT_EQ(setup({"R32", "R125"}, "NA") > 0, true) << msg();
    EXPECT_NE(msg().find("[RDBNC error 123] A pair parameter is not a finite number in the "
                         "binary-parameter file fluids"),
              std::string::npos)
        << msg();
    EXPECT_NE(msg().find("KW1  1.0 nan 1.0"), std::string::npos) << msg();
    // Both lines hold finite numbers and so pass the check behind error 123. The zero in the first
    // place and the -1.0 in the third are caught by the range check, error 125, which also quotes
    // the line.
    for (const char* line : {"KW1  0.0 1.042 1.0 1.005 1.0 0.0", "KW1  1.0 1.042 -1.0 1.005 1.0 0.0"}) {
        copyEdited("HMX.BNC", "HMX.BNC", 24, line);
        EXPECT_GT(setup({"R32", "R125"}, "NA"), 0) << line;
        EXPECT_NE(msg().find("[RDBNC error 125] A parameter of the quadratic mixing rule is outside "
                             "its range"),
                  std::string::npos)
            << msg();
        EXPECT_NE(msg().find(line), std::string::npos) << msg();
    }
}

}  // namespace
}  // namespace veltrix
