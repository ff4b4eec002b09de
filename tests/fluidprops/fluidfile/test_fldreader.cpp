/*
 * Runs the fluid file reader on small files built from text pieces and checks the global areas it
 * fills. FldReader writes each text to a temporary folder, puts the name in FLDFILES and calls
 * SETFLD, which takes the model codes found in MODCODES as requests and overwrites them with what
 * it used. A test that loads more than once therefore calls resetModels in between, unless it
 * means to keep the codes. PrBlock skips the file search and hands a single Peng-Robinson block to
 * RDPRBLK.
 */
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "fluidfile/prblock.h"

#include "fluidprops/block_file.h"
#include "fluidprops/lib_fixture.h"

#include "editor_forms.h"

namespace veltrix {
namespace {

namespace fs = std::filesystem;

// A small but complete fluid file: header, key lines, a Helmholtz equation and an ideal-gas
// block. Tests cut pieces out or splice blocks in.
const std::string kHeader =
    "TESTF              !short name\n"
    "74-84-0            !CAS number\n"
    "test fluid         !full name\n"
    "CH3CH3 {C2H6}      !chemical formula\n"
    "R-170              !synonym\n"
    "30.069             !molar mass [g/mol]\n"
    "90.368             !triple point temperature [K]\n"
    "184.569            !normal boiling point [K]\n"
    "305.322            !critical temperature [K]\n"
    "4872.2             !critical pressure [kPa]\n"
    "6.856886685        !critical density [mol/L]\n"
    "0.0995             !acentric factor\n"
    "0.0                !dipole moment [Debye]\n"
    "NBP                !default reference state\n"
    "10.0               !version number\n";

// Six lines, which together with the fifteen of the header fix the line numbers expected in the
// error messages and the cut position in the truncation test. Adding or removing a line in either
// piece shifts those numbers.
const std::string kKeys =
    "1035               :UN:        UN Number\n"
    "alkane             :Family:    Family\n"
    "1428.0             :Heat:      Heating value [kJ/mol]\n"
    "5.5                :GWP:       IPCC (2007)\n"
    "????               :InChI:     Standard InChI String\n"
    "434e2a40           :Hash:      Standard hash code\n";

// The marker is "#" for the standard block or "@" for an alternative one. The counts "2  4"
// announce two term rows of four numbers, so rows and counts must change together. The true
// critical point, 305.3 and 6.87, differs from the 305.322 and 6.856886685 further down, which
// lets a test tell the two sources apart.
std::string eosBlock(const std::string& marker, const std::string& model) {
    return marker + "EOS               !Equation of state\n" + model +
           "  Helmholtz equation of state for the test fluid\n"
           ":TRUECRITICALPOINT:  305.3    6.87  !true critical point [K, mol/l]\n"
           ":DOI: 10.1000/test\n"
           "?\n"
           "?```````````\n"
           "?comment line\n"
           "!```````````\n"
           "90.368             !Lower temperature limit [K]\n"
           "675.0              !Upper temperature limit [K]\n"
           "900000.0           !Upper pressure limit [kPa]\n"
           "22.419             !Maximum density [mol/L]\n"
           "CPP                !Pointer to Cp0 model\n"
           "30.069             !Molar mass [g/mol]\n"
           "90.368             !Triple point temperature [K]\n"
           "1.142              !Pressure at triple point [kPa]\n"
           "21.668             !Density at triple point [mol/L]\n"
           "184.569            !Normal boiling point temperature [K]\n"
           "0.0995             !Acentric factor\n"
           "305.322  4872.2  6.856886685  !Tc [K], pc [kPa], rhoc [mol/L]\n"
           "305.322  6.856886685          !Reducing parameters [K, mol/L]\n"
           "8.314472                      !Gas constant [J/mol-K]\n"
           "2  4  0  0  0                 !term counts\n"
           " 0.5   0.25  1.  0.\n"
           "-1.0   1.0   1.  0.\n"
           "\n";
}

// The count line "1 0   0 0" calls for one row of two numbers, " 4.0    0.0".
const std::string kCpp =
    "#AUX               !Ideal-gas heat capacity\n"
    "CPP  ideal gas heat capacity function\n"
    "?\n"
    "!```````````\n"
    "0.                 !\n"
    "10000.             !\n"
    "0.                 !\n"
    "0.                 !\n"
    "1.0     8.314472   !Reducing parameters for T, Cp0\n"
    "1 0   0 0          !Nterms\n"
    " 4.0    0.0\n"
    "\n";

const std::string kEnd = "@END\nc        1         2\n";

// The header, the key lines (with the blank line that ends them), the blocks and the end.
std::string fileWith(const std::string& blocks, const std::string& keys = kKeys + "\n") {
    // The blank line after the keys comes from the default argument alone, so a caller that passes
    // its own keys must add it.
    return kHeader + keys + blocks + kEnd;
}

std::string goodFile() { return fileWith(eosBlock("#", "FEQ") + kCpp); }

// The setup state a file is read in: every model code at its default, every text "NUL".
class FldReader : public testing::LibTest {
protected:
    void SetUp() override {
        LibTest::SetUp();
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string; dir is set only once the folder exists.
        std::string pattern = (fs::temp_directory_path() / "veltrix-fld-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        FLDFILES = {};
        FLDPATH.hpath = fixlen(dir.string());
        // With a single component the mixture model follows the file, which the check on
        // MIXSEL.heos depends on.
        MIXSEL.numcomp = 1;
        MODFAM("ZRF");
        MIXSEL.hmxeta = MIXSEL.hmxtcx = MIXSEL.hmxstn = MIXSEL.hmxde = "ZRF";
        for (int i = 0; i <= kMaxSlot; ++i) FLDFILES.hfldname[i] = fixlen("NUL");
        resetModels();
    }
    // As the model request of every setup leaves them.
    static void resetModels() {
        // SETFLD reads these codes as requests, so a code left by an earlier load would act as a
        // request for that model. "ZRF" stands for no particular choice: the file's standard block
        // is then taken.
        ModcodesArea& c = MODCODES;
        for (int i = 0; i <= kMaxSlot; ++i) c.eos[i] = c.cp0[i] = c.eta[i] = c.tcx[i] = "ZRF";
        for (int i = 0; i <= kMaxComp; ++i) {
            c.stn[i] = c.de[i] = "ZRF";
            for (auto* t : {&c.teos, &c.tcp0, &c.teta, &c.ttcx, &c.tstn, &c.tde}) (*t)[i] = fixlen("NUL");
        }
    }
    void TearDown() override {
        std::error_code ec;
        // The working folder has to be left before it is removed. The error_code forms keep a
        // failed clean-up from throwing, and home is empty unless readThroughWorkingFolder was
        // called.
        if (!home.empty()) fs::current_path(home, ec);
        fs::remove_all(dir, ec);
        FLDFILES = {};
        LibTest::TearDown();
    }

    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before SETFLD opens it.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }

    int load(int slot, const std::string& name, const std::string& text) {
        write(name, text);
        return loadOnly(slot, name);
    }
    // Reads a file that is already in the folder, or one that is deliberately absent. The 0 passed
    // to SETFLD means that an incoming code is not merged into the result.
    int loadOnly(int slot, const std::string& name) {
        FLDFILES.hfldname[slot] = fixlen(name);
        int code = 0;
        SETFLD(slot, FLDFILES.hfldname, 0, code, msg);
        return code;
    }
    std::string message() const { return std::string(rtrim(msg)); }
    // The files are read through the folder "." (the temporary folder made the working one):
    // a message is cut at 255 characters, and one that names the file then has the same length
    // wherever the temporary folder lies.
    void readThroughWorkingFolder() {
        // The old folder must be saved before the change, since TearDown returns to it.
        home = fs::current_path();
        fs::current_path(dir);
        FLDPATH.hpath = fixlen(".");
    }

    fs::path dir, home;
    std::string msg;
};

TEST_F(FldReader, CompleteFileFillsHeaderKeysAndModels) {
    ASSERT_EQ(load(1, "TESTF.FLD", goodFile()), 0) << message();
    const FldinfoArea& f = FLDINFO;
    EXPECT_EQ(rtrim(f.hname[1]), "TESTF");
    EXPECT_EQ(f.hcas[1], "74-84-0     ");
    // Only the part in braces of "CH3CH3 {C2H6}" is stored.
    EXPECT_EQ(rtrim(f.hformula[1]), "C2H6");
    EXPECT_EQ(f.hrefdef[1], "NBP");
    EXPECT_DOUBLE_EQ(f.hfileversion[1], 10.0);
    EXPECT_DOUBLE_EQ(FLUIDK.dipole[1], 0.0);
    EXPECT_EQ(rtrim(f.hunnumber[1]), "1035");
    EXPECT_EQ(rtrim(f.hfamily[1]), "alkane");
    EXPECT_EQ(rtrim(f.hinchi[1]), "Not available");
    EXPECT_EQ(rtrim(f.hsafety[1]), "Not available");  // no key line: the default
    // The value in the file is multiplied by 1000: 1428.0 becomes 1428000.
    EXPECT_DOUBLE_EQ(f.hcombust[1], 1428000.0);
    EXPECT_DOUBLE_EQ(f.gwp[1], 5.5);
    // The file has no line for this value, so -1 marks it as not given.
    EXPECT_DOUBLE_EQ(f.odp[1], -1.0);
    EXPECT_EQ(f.hhash[1], "434e2a40  ");
    EXPECT_EQ(FLUIDK.ifluidid[1], 102);
    EXPECT_NE(f.ihashnum[1], 0);
    EXPECT_EQ(rtrim(f.hdoi[1][1]), "10.1000/test");
    EXPECT_DOUBLE_EQ(f.tctrue[1], 305.3);
    EXPECT_DOUBLE_EQ(f.dctrue[1], 6.87);

    EXPECT_EQ(MODCODES.eos[1], "FEQ");
    EXPECT_EQ(MIXSEL.heos, "FEQ");  // one component: the mixture takes the file's model
    EXPECT_EQ(MIXSEL.kfamk[1], kFamFEQ);
    EXPECT_EQ(rtrim(MODCODES.teos[1]), "FEQ  Helmholtz equation of state for the test fluid");
    EXPECT_EQ(CP0COEF.kcp0mod[1], kCp0Model);
    EXPECT_EQ(rtrim(MODCODES.tcp0[1]), "CPP  ideal gas heat capacity function");
    EXPECT_EQ(MODCODES.eta[1], "NUL");  // no viscosity block: the fall-back code
    EXPECT_NE(rtrim(FLDFILES.hdir[1]).find("TESTF.FLD"), std::string_view::npos);
    // No Peng-Robinson block: the cubic constants are the equation's.
    EXPECT_DOUBLE_EQ(CUBICK.tcpr[1], FLUIDK.tcrit[1]);
    EXPECT_DOUBLE_EQ(CUBICK.pcpr[1], FLUIDK.pcrit[1]);
    EXPECT_DOUBLE_EQ(CUBICK.acnpr[1], FLUIDK.accen[1]);
}

TEST_F(FldReader, AlternativeBlockIsReadOnlyWhenAskedFor) {
    const std::string file = fileWith(eosBlock("#", "FEQ") + eosBlock("@", "FEK") + kCpp);
    ASSERT_EQ(load(1, "ALT.FLD", file), 0) << message();
    EXPECT_EQ(MODCODES.eos[1], "FEQ");
    EXPECT_TRUE(rtrim(MODCODES.teos[1]).starts_with("FEQ"));

    // The first load left "FEQ" in the slot. The text checked below starts with the model name of
    // the block, so it proves that the "@" block was read and not merely that the requested code
    // survived.
    resetModels();
    MODCODES.eos[1] = "FEK";  // as a model request for the setup leaves it
    ASSERT_EQ(loadOnly(1, "ALT.FLD"), 0) << message();
    EXPECT_EQ(MODCODES.eos[1], "FEK");
    EXPECT_TRUE(rtrim(MODCODES.teos[1]).starts_with("FEK"));
}

// A request for "FEK" that the file cannot meet is dropped without an error, and the "#" block is
// used. A viscosity request is treated differently: "VS9" without its block gives error 105.
TEST_F(FldReader, GergRequestWithoutItsBlockFallsBackToTheFileEquation) {
    MODCODES.eos[1] = "FEK";
    ASSERT_EQ(load(1, "NOFEK.FLD", goodFile()), 0) << message();
    EXPECT_EQ(MODCODES.eos[1], "FEQ");
    EXPECT_EQ(MIXSEL.kfamk[1], kFamFEQ);
}

// The unknown model comes first in the file, so finding "FEQ" afterwards shows that its block was
// passed over and the next one read, with the warning still returned.
TEST_F(FldReader, UnknownEquationModelIsAWarningAndReadingGoesOn) {
    const std::string file = fileWith(eosBlock("@", "XYZ") + eosBlock("#", "FEQ") + kCpp);
    EXPECT_EQ(load(1, "UNK.FLD", file), -107);
    EXPECT_EQ(message(), "[SETUP warning -107] Unknown model XYZ encountered in file for component 1.");
    EXPECT_EQ(MODCODES.eos[1], "FEQ");
}

// Seven and nine characters are both refused, but the value is stored all the same, padded to ten.
TEST_F(FldReader, HashMustHaveEightCharacters) {
    struct Case {
        std::string value;
        int code;
    };
    for (const Case& c : {Case{"434e2a40", 0}, Case{"434e2a4", 911}, Case{"434e2a401", 911}}) {
        SCOPED_TRACE(c.value);
        resetModels();
        // Pads the value to 19 characters so that the key starts in the same column as in kKeys: 8
        // characters take 11 blanks, 7 take 12.
        std::string keys = c.value + std::string(19 - c.value.size(), ' ') + ":Hash:  hash code\n";
        EXPECT_EQ(load(1, "HASH.FLD", fileWith(eosBlock("#", "FEQ") + kCpp, keys + "\n")), c.code);
        EXPECT_EQ(FLDINFO.hhash[1], fixlen(c.value, 10));
        if (c.code != 0) {
            EXPECT_EQ(message(), "[SETFLD error 911] Hash number must be exactly eight characters long.");
        }
    }
}

// These lines have no ":Key:" part and are recognised by the text after "!". The heat of
// combustion is scaled by 1000 here too, 2.5 to 2500, while hfus is stored as typed.
TEST_F(FldReader, OlderCommentKeys) {
    const std::string keys = "2.5   !heat of combustion\nrefrigerant   !family\n0.5  !hfus\n";
    ASSERT_EQ(load(1, "OLD.FLD", fileWith(eosBlock("#", "FEQ") + kCpp, keys + "\n")), 0) << message();
    EXPECT_DOUBLE_EQ(FLDINFO.hcombust[1], 2500.0);
    EXPECT_EQ(rtrim(FLDINFO.hfamily[1]), "refrigerant");
    EXPECT_DOUBLE_EQ(FLDINFO.hfus[1], 0.5);
}

// Passing kKeys without the extra line break puts "#EOS" directly under the hash line. It must end
// the key lines and still be read as the start of a block.
TEST_F(FldReader, BlockRightAfterTheKeyLinesIsNotTakenForAKeyLine) {
    ASSERT_EQ(load(1, "NOBLANK.FLD", fileWith(eosBlock("#", "FEQ") + kCpp, kKeys)), 0) << message();
    EXPECT_EQ(MODCODES.eos[1], "FEQ");
    EXPECT_EQ(CP0COEF.kcp0mod[1], kCp0Model);
}

// The same file gives error 107 in slot 1 and loads without complaint in slot 21, where the heat
// capacity block is not required.
TEST_F(FldReader, MissingIdealGasBlockIsAnErrorForComponentsOnly) {
    const std::string file = fileWith(eosBlock("#", "FEQ"));
    EXPECT_EQ(load(1, "NOCP0.FLD", file), 107);
    EXPECT_EQ(message(), "[SETUP error 107] Ideal-gas heat capacity equation not found for component 1.");
    EXPECT_EQ(loadOnly(21, "NOCP0.FLD"), 0) << message();
    EXPECT_EQ(MODCODES.eos[21], "FEQ");
}

// With the third argument at 1, the incoming code competes with the result of this load. Error 107
// displaces the warning -117, but an incoming 117 is kept although the file has the same defect,
// and the message then comes back blank.
TEST_F(FldReader, KeepMergesTheIncomingResult) {
    write("NOCP0.FLD", fileWith(eosBlock("#", "FEQ")));
    FLDFILES.hfldname[1] = fixlen("NOCP0.FLD");
    int code = -117;
    SETFLD(1, FLDFILES.hfldname, 1, code, msg);
    EXPECT_EQ(code, 107);  // an error replaces a kept warning
    code = 117;
    resetModels();
    SETFLD(1, FLDFILES.hfldname, 1, code, msg);
    EXPECT_EQ(code, 117);  // the first error stays
    EXPECT_TRUE(isblank(msg));
}

TEST_F(FldReader, MissingFiles) {
    EXPECT_EQ(loadOnly(1, "NOSUCH.FLD"), 101);
    EXPECT_EQ(message(), "[SETUP error 101] Error in opening file for component 1: filename = NOSUCH.FLD");
    EXPECT_EQ(rtrim(FLDFILES.hdir[1]), "File not found");
    // In slot 25 the same missing file is only a warning, and its code is also left in ERRSTATE.
    EXPECT_EQ(loadOnly(25, "NOSUCH.FLD"), -101);
    EXPECT_EQ(ERRSTATE.ierrsaved, -101);  // handed out at the end of the setup
}

TEST_F(FldReader, TruncatedFileIsError102WhereverItIsCut) {
    // Every cut through the header, the key lines and the equation block; the only cut that
    // leaves a readable file (just before the first block) lacks the equation of state.
    const std::string full = kHeader + kKeys + "\n" + eosBlock("#", "FEQ");
    std::vector<std::string> lines;
    std::istringstream in(full);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // Zero-based index of the blank line: 15 header lines and 6 key lines take 0 to 20, so this is
    // 21. A file cut after it has complete keys but no block, hence error 105 with the default
    // code "ZRF" in the message.
    const std::size_t blankAfterKeys = 15 + 6;
    readThroughWorkingFolder();
    std::string prefix;
    // The list ends with two term rows and a blank line, so stopping two short leaves the second
    // row out of the longest prefix. The counts promise two rows, which makes even that file
    // incomplete.
    for (std::size_t n = 0; n + 2 < lines.size(); ++n) {  // up to the last term row
        prefix += lines[n] + "\n";
        SCOPED_TRACE("cut after line " + std::to_string(n + 1));
        resetModels();
        const int code = load(1, "CUT.FLD", prefix);
        EXPECT_EQ(code, n == blankAfterKeys ? 105 : 102) << message();
        if (n == blankAfterKeys) {
            EXPECT_EQ(message(),
                      "[SETUP error 105] Selected equation of state (ZRF) not found for "
                      "component 1: CUT.FLD");
        }
        if (code == 102) {
            EXPECT_TRUE(
                message().starts_with("[SETUP error 102] Error in file or premature end of file for "
                                      "component 1: TESTF; "))
                << message();
            EXPECT_TRUE(message().ends_with(" expected, found the end of the file")) << message();
        }
    }
}

// A value line that does not read: the documented text, then the file, the line, what the line
// should hold and what it holds as typed.
TEST_F(FldReader, UnreadableLineNamesFileLineFieldAndValue) {
    // The text is replaced at its first occurrence, so each entry must be long enough to hit the
    // intended line: "!molar" in lower case is the header, "!Molar" the equation block. The value
    // is quoted up to the "!" comment. "nan" and "1e3x" are refused although a plain C conversion
    // would accept all or part of them.
    const struct Case {
        const char* line;  // as in the good file
        const char* typed;
        const char* detail;
    } cases[] = {
        {"305.322            !critical", "3O5.322            !critical",
         "line 9 (header): critical temperature expected, found \"3O5.322\""},
        {"30.069             !molar", "nan                !molar",
         "line 6 (header): molar mass expected, found \"nan\""},
        {"0.0995             !acentric", "abc                !acentric",
         "line 12 (header): acentric factor expected, found \"abc\""},
        {"675.0              !Upper temperature", "1e3x               !Upper temperature",
         "line 32 (#EOS FEQ block): the upper temperature limit expected, found \"1e3x\""},
        {"305.322  4872.2  6.856886685  !Tc", "305.322  abc  6.856886685  !Tc",
         "line 42 (#EOS FEQ block): the critical temperature, pressure and density expected, found "
         "\"305.322  abc  6.856886685\""},
        {"2  4  0  0  0  ", "2  four  0  0  0",
         "line 45 (#EOS FEQ block): the term counts (56 terms at most) expected, found \"2  four  0  0  0\""},
        {" 4.0    0.0\n", " 4.0    zero\n", "line 59 (#AUX CPP block): 2 numbers expected, found \"4.0    zero\""},
    };
    readThroughWorkingFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string file = goodFile();
        const std::size_t at = file.find(c.line);
        ASSERT_NE(at, std::string::npos);
        file.replace(at, std::string(c.line).size(), c.typed);
        resetModels();
        EXPECT_EQ(load(1, "BADNUM.FLD", file), 102);
        EXPECT_EQ(message(), std::string("[SETUP error 102] Error in file or premature end of file for "
                                         "component 1: TESTF; ./BADNUM.FLD, ") +
                                 c.detail);
    }
}

// The file has no viscosity or thermal conductivity block of its own, so both codes come from the
// "ECS" model of the transport block, even though that block is marked "@". An explicit request
// for "VS9" is not replaced by "ECS" but reported as error 105.
TEST_F(FldReader, TransportDefaultsBecomeTheFallbackCodes) {
    const std::string trn =
        "@TRN               !alternative transport\n"
        "ECS  extended corresponding states\n!``\n"
        "100.0\n500.0\n10000.0\n20.0\nFEQ TRN.FLD\nVS1\nTC1\nNUL\n"
        "1\n0.5\n300.0\n0\n0 0 0\n0 0 0\nTK3\n";
    ASSERT_EQ(load(1, "TRN.FLD", fileWith(eosBlock("#", "FEQ") + kCpp + trn)), 0) << message();
    EXPECT_EQ(MODCODES.eta[1], "ECS");
    EXPECT_EQ(MODCODES.tcx[1], "ECS");
    // A requested viscosity model that the file does not have.
    resetModels();
    MODCODES.eta[1] = "VS9";
    EXPECT_EQ(loadOnly(1, "TRN.FLD"), 105);
    EXPECT_EQ(message(), "[SETUP error 105] Selected equation (VS9) not found for component #1");
}

// As with an unknown equation of state, the result is a warning, not an error.
TEST_F(FldReader, UnknownSurfaceTensionModelWarns) {
    const std::string stn = "#STN               !surface tension\nST9  unknown form\n!``\n";
    EXPECT_EQ(load(1, "STN.FLD", fileWith(eosBlock("#", "FEQ") + kCpp + stn)), -107);
    EXPECT_EQ(message(), "[SETUP warning -107] Unknown model ST9 encountered in file for component 1.");
}

// No file is written for the name "BDATA". The family set by MODFAM and the "CPP" code placed in
// the slot are all that SETFLD has to work from when it sets kfamk and kcp0mod.
TEST_F(FldReader, BdataUsesTheModelsAlreadyInTheSlot) {
    MODFAM("FEQ");
    MODCODES.cp0[1] = "CPP";
    FLDFILES.hfldname[1] = fixlen("BDATA");
    int code = 0;
    SETFLD(1, FLDFILES.hfldname, 0, code, msg);
    EXPECT_EQ(code, 0) << message();
    EXPECT_EQ(MODCODES.eos[1], "FEQ");
    EXPECT_EQ(MIXSEL.kfamk[1], kFamFEQ);
    EXPECT_EQ(CP0COEF.kcp0mod[1], kCp0Model);
    EXPECT_TRUE(isblank(FLDFILES.hdir[1]));  // nothing searched
}

// RDLITSEC consumes the information lines and the "!" separator, so the next line left for the
// caller is the first value, "12.5". The comment after the web address is dropped. If the text
// ends before any body, the result is 102.
TEST_F(FldReader, InformationLinesAlone) {
    FLDINFO.hname[2] = fixlen("TESTF");
    testing::BlockFile b(":DOI: 10.1/x\n:WEB: https://example.org/a  !home\n!``\n12.5\n");
    int code = 0;
    RDLITSEC(2, b.unit, "#", "VS1", code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(rtrim(FLDINFO.hdoi[2][2]), "10.1/x");
    EXPECT_EQ(rtrim(FLDINFO.hweb[2][2]), "https://example.org/a");
    EXPECT_EQ(b.nextLine(), "12.5");

    testing::BlockFile cut(":DOI: 10.1/x\n");
    RDLITSEC(2, cut.unit, "#", "VS1", code);
    EXPECT_EQ(code, 102);
}

// ---- Peng-Robinson block

// Lines 1-12 of a block, with the critical density and gas constant given.
std::string prBlock(const std::string& dc, const std::string& rgas, const std::string& coefficients) {
    // Eleven fixed lines come first, and the coefficients text must open with the count line.
    // Density and gas constant are passed as text, so a test can supply something unreadable.
    return "150.0              !Lower temperature limit [K]\n"
           "500.0              !Upper temperature limit [K]\n"
           "60000.0            !Upper pressure limit [kPa]\n"
           "25.0               !Maximum density [mol/L]\n"
           "   CPP             !Pointer to Cp0 model\n"
           "44.0               !Molar mass [g/mol]\n"
           "0.2                !Acentric factor\n"
           "310.0              !Critical temperature [K]\n"
           "5000.0             !Critical pressure [kPa]\n" +
           dc + "                !Critical density [mol/L]\n" + rgas + "             !Gas constant [J/mol-K]\n" +
           coefficients;
}

class PrBlock : public testing::LibTest {
protected:
    int read(int mode, const std::string& text, int slot = 1) {
        testing::BlockFile b(text);
        int code = 0;
        RDPRBLK(mode, b.unit, slot, code, msg);
        // Fetches the line after the block, which shows exactly where RDPRBLK stopped reading.
        after = b.nextLine();
        return code;
    }
    std::string msg, after;
};

// Mode 0 treats the block as the model in use, so its values go to the slot's constants in FLUIDK.
// The inverse of the critical density is stored as well: 1/10.0 gives vz = 0.1. The file's 8.31 is
// kept only in rfile, while reos and r take kRDefault.
TEST_F(PrBlock, InForceModelSetsTheSlotConstants) {
    MIXSEL.numcomp = 1;
    FLUIDK.r = 0;
    ASSERT_EQ(read(0, prBlock("10.0", "8.31", "0\n")), 0) << msg;
    const FluidkArea& k = FLUIDK;
    EXPECT_DOUBLE_EQ(k.tmeos[1], 150.0);
    EXPECT_DOUBLE_EQ(k.dxeos[1], 25.0);
    EXPECT_EQ(MODCODES.cp0[1], "CPP");
    EXPECT_DOUBLE_EQ(k.wmas[1], 44.0);
    EXPECT_DOUBLE_EQ(k.rhoz[1], 10.0);
    EXPECT_DOUBLE_EQ(k.vz[1], 0.1);
    EXPECT_DOUBLE_EQ(k.tcrit[1], 310.0);
    EXPECT_DOUBLE_EQ(k.tz[1], 310.0);
    EXPECT_DOUBLE_EQ(k.pcrit[1], 5000.0);
    EXPECT_DOUBLE_EQ(k.accen[1], 0.2);
    EXPECT_DOUBLE_EQ(k.dtpn[1], 25.0);
    EXPECT_DOUBLE_EQ(k.rfile[1], 8.31);
    EXPECT_DOUBLE_EQ(k.reos[1], kRDefault);
    EXPECT_DOUBLE_EQ(k.r, kRDefault);
    EXPECT_DOUBLE_EQ(CUBICK.prcoef[1][1], 0.0);
    EXPECT_EQ(CUBICK.ivtrans[1], 0);
}

// Mode 1 puts the critical constants and the coefficients in CUBICK and leaves FLUIDK alone: the
// 300.0 set beforehand stays in tcrit while tcpr receives 310.0.
TEST_F(PrBlock, AlternativeModelKeepsTheSlotConstants) {
    FLUIDK.tcrit[2] = 300.0;
    FLUIDK.wmas[2] = 30.0;
    FLUIDK.tmeos[2] = 90.0;
    ASSERT_EQ(read(1, prBlock("10.0", "8.31", "1\n-0.004\n"), 2), 0) << msg;
    EXPECT_DOUBLE_EQ(FLUIDK.tcrit[2], 300.0);
    EXPECT_DOUBLE_EQ(FLUIDK.wmas[2], 30.0);
    EXPECT_DOUBLE_EQ(FLUIDK.tmeos[2], 90.0);
    EXPECT_DOUBLE_EQ(FLUIDK.rhoz[2], 0.0);
    EXPECT_DOUBLE_EQ(CUBICK.tcpr[2], 310.0);
    EXPECT_DOUBLE_EQ(CUBICK.pcpr[2], 5000.0);
    EXPECT_DOUBLE_EQ(CUBICK.acnpr[2], 0.2);
    EXPECT_DOUBLE_EQ(CUBICK.prcoef[2][1], -0.004);
    EXPECT_EQ(CUBICK.ivtrans[2], 1);
}

// Reading goes on across lines until the announced count of three is reached and stops there,
// leaving "next" unread.
TEST_F(PrBlock, CoefficientsMayRunOverSeveralLines) {
    ASSERT_EQ(read(1, prBlock("10.0", "8.31", "3\n0.1 0.2\n0.3\nnext\n")), 0) << msg;
    EXPECT_DOUBLE_EQ(CUBICK.prcoef[1][1], 0.1);
    EXPECT_DOUBLE_EQ(CUBICK.prcoef[1][2], 0.2);
    EXPECT_DOUBLE_EQ(CUBICK.prcoef[1][3], 0.3);
    EXPECT_EQ(after, "next");
}

TEST_F(PrBlock, FaultyBlocksAreError102) {
    FLDINFO.hname[1] = fixlen("PRFLUID");
    const std::vector<std::string> faulty = {
        prBlock("10.0", "8.31", "21\n"),               // more than the table holds
        prBlock("10.0", "8.31", "3\n0.1 0.2\n"),       // list cut short
        prBlock("10.0", "8.31", ""),                   // no count line
        prBlock("ten", "8.31", "0\n"),                 // unreadable value
        prBlock("10.0", "8.31", "0\n").substr(0, 60),  // cut in the limits
    };
    for (const std::string& text : faulty) {
        SCOPED_TRACE(text);
        EXPECT_EQ(read(1, text), 102);
        EXPECT_TRUE(rtrim(msg).starts_with(
            "[SETUP error 102] Error in file or premature end of file for component 1: PRFLUID; "))
            << msg;
    }
    // What the short list gave before the file ended stays.
    EXPECT_EQ(CUBICK.ivtrans[1], 1);
    // none
    EXPECT_DOUBLE_EQ(CUBICK.prcoef[1][1], 0.1);
}

TEST_F(PrBlock, CopyModeTakesTheCriticalConstants) {
    FLUIDK.tcrit[3] = 369.89;
    FLUIDK.pcrit[3] = 4251.2;
    FLUIDK.accen[3] = 0.1521;
    recio::InFile closed;
    int code = -1;
    RDPRBLK(2, closed, 3, code, msg);
    EXPECT_EQ(code, 0);
    EXPECT_DOUBLE_EQ(CUBICK.tcpr[3], 369.89);
    EXPECT_DOUBLE_EQ(CUBICK.pcpr[3], 4251.2);
    EXPECT_DOUBLE_EQ(CUBICK.acnpr[3], 0.1521);
}

// The Peng-Robinson block inside a file: with or without the separator line before its body.
TEST_F(FldReader, PengRobinsonBlockWithAndWithoutSeparator) {
    const std::string body = prBlock("10.0", "8.31", "0\n") + "\n";
    const std::string head = "#EOS               !cubic\nPR   Peng-Robinson equation\n";
    const std::vector<std::string> openings = {
        "?\n?comment\n!```````\n",  // the usual form
        "?\n?comment\n",            // comment lines run straight into the body
        ":DOI: 10.1/pr\n",          // information line, then the body
        "",                         // body right after the model line
    };
    for (const std::string& opening : openings) {
        SCOPED_TRACE(opening);
        FLUIDK.tmeos[1] = FLUIDK.rhoz[1] = 0;
        resetModels();
        MODCODES.eos[1] = "PR ";
        ASSERT_EQ(load(1, "PR.FLD", fileWith(head + opening + body + kCpp)), 0) << message();
        EXPECT_DOUBLE_EQ(FLUIDK.tmeos[1], 150.0);
        EXPECT_DOUBLE_EQ(FLUIDK.rhoz[1], 10.0);
        EXPECT_EQ(MODCODES.eos[1], "PR ");
        EXPECT_EQ(MIXSEL.kfamk[1], kFamPR);
    }
}


// Bundled fluid files as a Windows editor leaves them read as the LF file: the same header, the
// same constants and the same equation, to the last coefficient.
TEST_F(FldReader, EditorFormsOfBundledFilesReadAsTheLfFile) {
    for (const char* fluid : {"R32", "R125"}) {
        std::ifstream in(std::string(KORVEX_DATA_DIR) + "/fluids/" + fluid + ".FLD", std::ios::binary);
        std::stringstream lf;
        lf << in.rdbuf();
        const std::vector<editorforms::Form> forms = editorforms::forms(lf.str());
        ASSERT_NE(forms[3].text.find('\t'), std::string::npos) << fluid;
        struct Read {
            std::string cas, hash;
            int id;
            std::array<double, 6> constants;
            FeqcoefArea feq;
        };
        std::vector<Read> reads;
        for (const editorforms::Form& f : forms) {
            SCOPED_TRACE(std::string(fluid) + ", " + f.name);
            resetModels();
            ASSERT_EQ(load(1, "X.FLD", f.text), 0) << message();
            const FluidkArea& k = FLUIDK;
            reads.push_back({FLDINFO.hcas[1],
                             FLDINFO.hhash[1],
                             k.ifluidid[1],
                             {k.wmas[1], k.tcrit[1], k.pcrit[1], k.dcrit[1], k.accen[1], k.tnbp[1]},
                             FEQCOEF});
            const Read& a = reads.front();
            const Read& b = reads.back();
            EXPECT_EQ(b.cas, a.cas);
            EXPECT_EQ(b.hash, a.hash);
            EXPECT_EQ(b.id, a.id);
            EXPECT_EQ(b.constants, a.constants);
            EXPECT_EQ(b.feq.ntermf, a.feq.ntermf);
            for (auto m : {&FeqcoefArea::afeq, &FeqcoefArea::tifeq, &FeqcoefArea::difeq, &FeqcoefArea::dlifeq,
                           &FeqcoefArea::alphafeq, &FeqcoefArea::betafeq, &FeqcoefArea::gammafeq})
                EXPECT_EQ(b.feq.*m, a.feq.*m);
        }
    }
}

// The CAS number is its line's first word: blanks before it or a comment within its columns
// leave it as it is.
TEST_F(FldReader, CasNumberIsTheFirstWordOfItsLine) {
    const std::string good = goodFile();
    const std::size_t at = good.find("74-84-0");
    ASSERT_NE(at, std::string::npos);
    const std::size_t end = good.find('\n', at);
    for (const char* line : {"74-84-0 !CAS number", "  74-84-0", "74-84-0", "74-84-0!"}) {
        SCOPED_TRACE(line);
        resetModels();
        std::string text = good;
        text.replace(at, end - at, line);
        ASSERT_EQ(load(1, "TESTF.FLD", text), 0) << message();
        EXPECT_EQ(FLDINFO.hcas[1], "74-84-0     ");
        EXPECT_EQ(FLDINFO.hhash[1], "434e2a40  ");
    }
}

}  // namespace
}  // namespace veltrix
