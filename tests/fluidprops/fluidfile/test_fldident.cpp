/*
 * Checks how a typed fluid name or CAS number becomes a file name, a hash text and a special-fluid
 * index. FLDALIAS rewrites the name in place and leaves further results in FLDPATH.altname and the
 * slot's alias, so both are read straight after the call. CASPARSE turns text into a 32-bit
 * number, CASHASH writes the hash text for a CAS number, and HASHIDX derives an index from the
 * two, filling in or replacing the hash on the way.
 */
#include "fluidfile/fldident.h"
#include "fluidfile/fldsearch.h"

#include "fluidprops/lib_fixture.h"

namespace veltrix {
namespace {

using FldIdent = testing::LibTest;

// For "carbon dioxide" the name keeps its typed spelling and gains ".FLD", while altname and the
// slot's alias both become "CO2.FLD". For "fluids\\R134A" no alias applies, so altname is blank,
// yet the slot's alias still gets the file name without its folder.
TEST_F(FldIdent, AliasCases) {
    struct Case {
        const char* given;
        const char* name;     // name afterwards
        const char* altname;  // blank: no alias applied
        const char* hfldalias;
        // With -114 or 901 the name itself is rewritten, not only altname: "R1234ze" comes back as
        // "R1234ZEE.FLD".
        int code;
    };
    const Case cases[] = {
        {"carbon dioxide", "carbon dioxide.FLD", "CO2.FLD", "CO2.FLD", 0},
        {"R-134a", "R-134a.FLD", "R134A.FLD", "R134A.FLD", 0},
        {"R134A.FLD", "R134A.FLD", "", "R134A.FLD", 0},
        {"n-butane", "n-butane.FLD", "BUTANE.FLD", "BUTANE.FLD", 0},
        {"N-C4", "N-C4.FLD", "BUTANE.FLD", "BUTANE.FLD", 0},
        {"iso-butane", "iso-butane.FLD", "ISOBUTAN.FLD", "ISOBUTAN.FLD", 0},
        {"R1234ze(E)", "R1234ze(E)", "R1234ZEE.FLD", "R1234ZEE.FLD", 0},
        {"R1336MZZ(Z)", "R1336MZZ(Z)", "R1336MZZZ.FLD", "R1336MZZZ.FLD", 0},
        {"R1234YF(X)", "R1234YF(X).FLD", "R1234YFX.FLD", "R1234YFX.FLD", 0},
        {"fluids\\carbon dioxide.fld", "fluids\\carbon dioxide.fld", "CO2.FLD", "CO2.FLD", 0},
        {"fluids\\R134A", "fluids\\R134A.FLD", "", "R134A.FLD", 0},
        {"AIR.PPF", "AIR.PPF", "", "AIR.PPF", 0},
        {"r410a.ppf", "r410a.ppf", "", "R410A.PPF", 0},
        {"C:\\fluids\\air", "C:\\fluids\\AIR.PPF", "AIR.PPF", "AIR.PPF", -114},
        {"R1234ze", "R1234ZEE.FLD", "R1234ZEE.FLD", "R1234ZEE.FLD", 901},
        {"x\\r1336mzz", "x\\R1336MZZZ.FLD", "R1336MZZZ.FLD", "R1336MZZZ.FLD", 901},
        // Only six blanks are removed.
        {"a b c d e f g h", "a b c d e f g h.FLD", "ABCDEFG H.FLD", "ABCDEFG H.FLD", 0},
    };
    for (const Case& c : cases) {
        std::string name = fixlen(c.given), msg;
        // Starting at -1 shows that FLDALIAS sets 0 itself when there is nothing to report.
        int code = -1;
        FLDALIAS(3, name, code, msg);
        EXPECT_EQ(rtrim(name), c.name) << c.given;
        EXPECT_EQ(rtrim(FLDPATH.altname), c.altname) << c.given;
        EXPECT_EQ(rtrim(fldAlias(3)), c.hfldalias) << c.given;
        EXPECT_EQ(code, c.code) << c.given;
    }
}

TEST_F(FldIdent, AliasMessages) {
    std::string name = fixlen("air"), msg;
    int code = 0;
    FLDALIAS(1, name, code, msg);
    EXPECT_EQ(rtrim(msg),
              "[SETUP warning -114] Entry of \"Air\" for fluid name is ambiguous; the pseudo-pure "
              "fluid file \"Air.ppf\" was read in.  To use air as a mixture, send \"Air.mix\" to the "
              "setup routines.");

    name = fixlen("R1234ze");
    FLDALIAS(2, name, code, msg);
    EXPECT_EQ(rtrim(msg),
              "[SETUP error 901] The file name R1234ZE is no longer valid, please use "
              "R1234ZEE instead.");
    EXPECT_EQ(ERRSTATE.ierrsaved, 901);

    // A new call starts clean.
    name = fixlen("R32");
    FLDALIAS(2, name, code, msg);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(isblank(msg));
}

// Adding ".FLD" to 253 characters would need 257, so the name is left untouched; 251 plus four
// makes 255, which still fits.
TEST_F(FldIdent, AliasNeverCutsALongName) {
    const std::string longName(253, 'x');
    std::string name = longName, msg;
    int code = 0;
    FLDALIAS(1, name, code, msg);
    EXPECT_EQ(name, longName);

    std::string name251(251, 'y');
    FLDALIAS(41, name251, code, msg);
    EXPECT_EQ(rtrim(name251), std::string(251, 'y') + ".FLD");
}

// Hash values above 0x7fffffff come out negative: 0xb43a7600 is 3023730176, and less 2^32 that is
// -1271237120. The dashes matter: "7732-18-5" gives this value, but "7732185" is read as plain
// hexadecimal, 124985733.
TEST_F(FldIdent, CasparseValues) {
    const std::pair<const char*, int> cases[] = {
        {"434e2a40", 1129196096},
        {"74-84-0", 1129196096},
        {"7732185", 124985733},
        {"1234-56-7", 19088743},
        {"b43a7600", -1271237120},
        {"8d757b4p", 0},
        {"7732-18-5", -1271237120},
        {"434e2a4", 0x434e2a4},
        {"434e2a40f", 1129196096},
        {"  4 34e", 0x434e},
        {"", 0},
        {"12g", 0},
        {"1333-74-0p", 0},
        {"10024-97-2", static_cast<int>(0xe0647c00u)},
        {"106-99-0", static_cast<int>(0xcd07ca00u)},
        {"cd07ca00", static_cast<int>(0xcd07ca00u)},
        {"74-82-8", static_cast<int>(0x8ae7a700u)},
    };
    for (auto [text, value] : cases) {
        const std::string padded = fixlen(text, 15);
        EXPECT_EQ(CASPARSE(padded, 15), value) << text;
    }
    // Only n characters count; a decimal reading is used when the hexadecimal one fails.
    EXPECT_EQ(CASPARSE("12345678", 4), 0x1234);
    // The count cuts the text to "+12"; the sign rules out hexadecimal, so the decimal reading
    // gives 12.
    EXPECT_EQ(CASPARSE("+12g", 3), 12);
    EXPECT_EQ(CASPARSE("99 , x", 6), 99);
}

// A known CAS number yields its hash; an unknown one yields its digits without dashes, and only if
// the hash was blank.
TEST_F(FldIdent, CashashWritesOnlyOnAMatchOrIntoBlank) {
    std::string hash = blankText(10);
    CASHASH("74-84-0", hash);
    EXPECT_EQ(hash, "434e2a40  ");
    hash = blankText(10);
    CASHASH("1234-56-7", hash);
    EXPECT_EQ(hash, "1234567   ");
    hash = "kept";
    CASHASH("1234-56-7", hash);
    EXPECT_EQ(hash, "kept");
    // The result is cut to the width of the string passed in, here six characters.
    hash = blankText(6);
    CASHASH("1333740p", hash);
    EXPECT_EQ(hash, "8d757b");
}

// Either argument can identify the fluid: "8d757b4p" alone gives 11. A hash that merely repeats
// the CAS digits is replaced, while "77c8bee0x" matches nothing, stays as it is and gives 0.
TEST_F(FldIdent, HashidxSpecialFluids) {
    struct Case {
        const char* cas;
        const char* hash;
        const char* hashAfter;
        int index;
    };
    const Case cases[] = {
        {"7732-18-5", "", "b43a7600", 1},
        {"74-82-8", "", "8ae7a700", 101},
        {"", "", "", 23},
        {"7732185", "7732185", "b43a7600", 1},
        {"1234-56-7", "", "1234567", 0},
        {"", "8d757b4p", "8d757b4p", 11},
        {"124-38-9", "77c8bee0", "77c8bee0", 31},
        {"124-38-9", "77c8bee0x", "77c8bee0x", 0},
        {"1333-74-0o", "", "8d757b4o", 13},
        {"124-38-9", "", "77c8bee0", 31},
    };
    for (const Case& c : cases) {
        std::string hash = fixlen(c.hash, 10);
        int index = -1;
        HASHIDX(fixlen(c.cas, 12), hash, index);
        EXPECT_EQ(index, c.index) << c.cas << "/" << c.hash;
        EXPECT_EQ(hash, fixlen(c.hashAfter, 10)) << c.cas << "/" << c.hash;
    }
}

}  // namespace
}  // namespace veltrix
