/*
 * Reads and writes library variables by name through PASSCMN and compares the result with the
 * global structures behind the names. Pass holds the arguments and outputs of a call; its setters
 * fill one value slot, call PASSCMN and return the object, so the outcome can be checked in the
 * same expression. A set that gets past the index check also resets library state, which the tests
 * detect by planting MIXSEL.ipure = 1 and remembering LIBGEN.gen. Values therefore have to be
 * planted after any set that would wipe them. The closing tests load fluids to show that a change
 * reaches the property calls and that state kept from an earlier call is dropped.
 */
#include <array>
#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "veltrix.h"

#include "core/libgen.h"
#include "core/vxcall.h"

#include "call/lastcall.h"

#include "fluidprops/call/call_fixture.h"
#include "fluidprops/fluid_loader.h"
#include "fluidprops/lib_fixture.h"

namespace veltrix {
namespace {

using namespace std::string_literals;

// One PASSCMN call with its outputs kept for the checks.
struct Pass {
    // The value slots serve both directions: a set reads from them and a get writes to them. What
    // one call leaves there is what the next one starts with.
    std::string hval = blankText();
    int ival = 0;
    double dval = 0;
    // Room for the longest row the tests use: a term count of 56 is accepted below and 57 is
    // refused.
    std::array<double, 56> darr{};
    // No test expects -1, so a call that failed to set the code cannot pass for a success.
    int errcode = -1;
    std::string errmsg;

    // Returns the object itself, so get("tcrit", 3).dval reads the value just fetched. The
    // previous contents of the slots are not cleared here; whatever is cleared is PASSCMN's doing.
    Pass& get(std::string_view name, int icomp = 1, int jcomp = 0) {
        PASSCMN(name, 0, icomp, jcomp, hval, ival, dval, darr, errcode, errmsg);
        return *this;
    }
    // Passes every slot along, and the name decides which one is stored. An array is set by
    // filling darr first and then calling this directly.
    Pass& set(std::string_view name, int icomp = 1, int jcomp = 0) {
        PASSCMN(name, 1, icomp, jcomp, hval, ival, dval, darr, errcode, errmsg);
        return *this;
    }
    // Fills dval before the call because the set stores what it finds there. jcomp stays 0, so the
    // pair parameters cannot be set this way.
    Pass& setReal(std::string_view name, double v, int icomp = 1) {
        dval = v;
        return set(name, icomp);
    }
    Pass& setInt(std::string_view name, int v, int icomp = 1) {
        ival = v;
        return set(name, icomp);
    }
    Pass& setText(std::string_view name, const std::string& v, int icomp = 1) {
        hval = v;
        return set(name, icomp);
    }
};

class Passcmn : public testing::LibTest {};

TEST_F(Passcmn, NamesMatchInAnyCaseAndStopAtABlankOrNul) {
    // The spellings with an embedded NUL need the s suffix: it keeps the literal's full length,
    // while a plain literal would end at the NUL and never bring it to PASSCMN.
    const std::vector<std::string> spellings = {"tcrit",          "TCRIT",        "Tcrit",   "tCrIt",
                                                "tcrit and more", "TCRIT\0more"s, "tcrit\0"s};
    // Rises by 1 for each spelling, 400 to 406. A spelling that stored nothing would leave the
    // previous number in place and fail.
    double v = 400;
    for (const std::string& name : spellings) {
        SCOPED_TRACE(name);
        Pass p;
        EXPECT_EQ(p.setReal(name, v, 3).errcode, 0);
        EXPECT_EQ(FLUIDK.tcrit[3], v);
        EXPECT_EQ(p.get("tcrit", 3).dval, v);
        v += 1;
    }
    Pass p;
    EXPECT_EQ(p.setReal("CREDCP0", 12.5, 2).errcode, 0);
    EXPECT_EQ(CP0COEF.credCp0[2], 12.5);
    EXPECT_EQ(p.get("credcp0", 2).dval, 12.5);
    EXPECT_EQ(p.get("credCp0", 2).dval, 12.5);
}

// Each alias in turn writes a new value, which must show up in the field itself and through every
// alias of the same row. Aliases that each had storage of their own would fail the inner loop.
TEST_F(Passcmn, EveryAliasReachesItsVariable) {
    struct Row {
        std::vector<std::string> names;
        // Points straight into the library's globals, so a store can be seen without relying on a
        // get.
        double* field;
    };
    const int s = 4;
    const std::vector<Row> rows = {
        {{"dcrit", "rhocfeq", "rhocpr"}, &FLUIDK.dcrit[s]},
        {{"deos", "dxeos"}, &FLUIDK.dxeos[s]},
        {{"dzfeq", "d0feq", "rho0feq", "dz", "rhoz"}, &FLUIDK.rhoz[s]},
        {{"pcrit", "pcfeq"}, &FLUIDK.pcrit[s]},
        {{"peos", "pxeos"}, &FLUIDK.pxeos[s]},
        {{"tcrit", "tcfeq"}, &FLUIDK.tcrit[s]},
        {{"tzred", "t0feq", "tz"}, &FLUIDK.tz[s]},
        {{"accen"}, &FLUIDK.accen[s]},
        {{"dipole"}, &FLUIDK.dipole[s]},
        {{"dtpn"}, &FLUIDK.dtpn[s]},
        {{"dtpv"}, &FLUIDK.dtpv[s]},
        {{"ptpn"}, &FLUIDK.ptpn[s]},
        {{"reos"}, &FLUIDK.reos[s]},
        {{"tmeos"}, &FLUIDK.tmeos[s]},
        {{"txeos"}, &FLUIDK.txeos[s]},
        {{"tnbp"}, &FLUIDK.tnbp[s]},
        {{"ttpn"}, &FLUIDK.ttpn[s]},
        {{"wmas"}, &FLUIDK.wmas[s]},
        {{"tcpr"}, &CUBICK.tcpr[s]},
        {{"pcpr"}, &CUBICK.pcpr[s]},
        {{"acnpr"}, &CUBICK.acnpr[s]},
        {{"tredcp0"}, &CP0COEF.tredcp0[s]},
    };
    // A new value for each name: dcrit writes 1.25, rhocfeq 2.25 and rhocpr 3.25, so no alias can
    // pass on what the one before it left.
    double v = 1.25;
    for (const Row& row : rows) {
        for (const std::string& name : row.names) {
            SCOPED_TRACE(name);
            Pass p;
            EXPECT_EQ(p.setReal(name, v, s).errcode, 0);
            EXPECT_EQ(*row.field, v);
            for (const std::string& other : row.names) EXPECT_EQ(p.get(other, s).dval, v) << other;
            v += 1;
        }
    }
    // The reducing volume follows the reducing density.
    Pass().setReal("rhoz", 4.0, s);
    // 1 / 4.0 is exactly 0.25 in binary, so the derived volume can be compared with ==.
    EXPECT_EQ(FLUIDK.vz[s], 0.25);

    const std::vector<std::pair<std::vector<std::string>, int*>> ints = {
        {{"ntermf", "nfeqterms"}, &FEQCOEF.ntermf[s]}, {{"ncrt", "nfeqcrt"}, &FEQCOEF.ncrt[s]},
        {{"ncp0poly"}, &CP0COEF.ncp0poly[s]},          {{"ncp0exp"}, &CP0COEF.ncp0exp[s]},
        {{"ifluidid"}, &FLUIDK.ifluidid[s]},
    };
    // Runs from 1 to 7 over the seven names. The numbers must stay small because some counts are
    // bounded: ncp0poly gets 5 and ncp0exp 6, well below the 20 heat capacity terms that fit a
    // row.
    int n = 1;
    for (const auto& [names, field] : ints) {
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            Pass p;
            EXPECT_EQ(p.setInt(name, n, s).errcode, 0);
            EXPECT_EQ(*field, n);
            for (const std::string& other : names) EXPECT_EQ(p.get(other, s).ival, n) << other;
            ++n;
        }
    }
}

TEST_F(Passcmn, IndexBoundsComeBeforeTheName) {
    struct Case {
        std::string name;
        int icomp, jcomp, code;
    };
    // The limit depends on the name: hdir takes 41 but not 42, tcrit takes 20 but not 21, and r
    // takes 0 and -20 but not -21. The unknown name gives 113 at 30 and 601 at 5, which proves
    // that the bounds are checked first. INT_MIN is there because it has no positive counterpart
    // in int, so taking its absolute value would overflow.
    const std::vector<Case> cases = {
        {"hdir", 41, 0, 0},    {"hdir", 42, 0, 113},       {"hdir", -42, 0, 113},
        {"hdir", 30, 25, 0},   {"hdir", 0, 0, 113},        {"tcrit", 41, 0, 113},
        {"tcrit", 21, 0, 113}, {"tcrit", 20, 0, 0},        {"tcrit", 1, 25, 113},
        {"tcrit", 0, 0, 113},  {"tcrit", -3, 0, 113},      {"nosuch", 30, 0, 113},
        {"nosuch", 5, 0, 601}, {"nosuch", 0, 21, 113},     {"r", 0, 0, 0},
        {"r", -20, 0, 0},      {"r", -21, 0, 113},         {"fprkij", 2, 0, 113},
        {"fprkij", 0, 2, 113}, {"fprkij", 2, 20, 0},       {"d2adnn", 0, 0, 113},
        {"dpdn", 0, 0, 0},     {"tcrit", INT_MIN, 0, 113}, {"tcrit", 1, INT_MIN, 113},
    };
    for (const Case& c : cases) {
        for (int iset : {0, 1}) {
            SCOPED_TRACE(c.name + " " + std::to_string(c.icomp) + " " + std::to_string(c.jcomp) + " set " +
                         std::to_string(iset));
            // Planted for each case: a reset would turn it to 0 and change the generation saved on
            // the next line, so a refused call that reset anyway is caught.
            MIXSEL.ipure = 1;
            const auto gen = LIBGEN.gen;
            Pass p;
            // Old contents for the slots, so that the clearing done by a failed get can be seen.
            p.hval = "x";
            p.dval = 7;
            PASSCMN(c.name, iset, c.icomp, c.jcomp, p.hval, p.ival, p.dval, p.darr, p.errcode, p.errmsg);
            EXPECT_EQ(p.errcode, c.code);
            // The message has its full length after a success too, when it carries no error.
            EXPECT_EQ(p.errmsg.size(), kTextLen);
            if (c.code == 113) {
                EXPECT_EQ(rtrim(p.errmsg), "[PASSCMN error 113] Number of components out of bounds.");
                // Refused before anything: no store and no reset.
                EXPECT_EQ(MIXSEL.ipure, 1);
                EXPECT_EQ(LIBGEN.gen, gen);
            }
            if (iset == 0) {
                EXPECT_EQ(p.hval.size(), kTextLen);
                // A get that fails must not leave the caller's old value looking like an answer.
                // For a set no such clearing is checked.
                if (c.code != 0) {
                    EXPECT_TRUE(isblank(p.hval));
                    EXPECT_EQ(p.dval, 0);
                }
            }
        }
    }
    // Holds because the last refusal in the table is a 113; moving the 601 case to the end would
    // change the number expected here.
    EXPECT_EQ(ERRSTATE.ierrnum, 113);  // the last recorded error of the library
}

TEST_F(Passcmn, UnknownNamesGive601AndASetStillResets) {
    // A leading blank is not trimmed, so " tcrit" does not find tcrit and the message shows two
    // blanks before it. "NoSuchVar x" is reported in lower case and without what follows its
    // blank.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {" tcrit", "[PASSCMN error 601] Invalid input:  tcrit"},
        {"", "[PASSCMN error 601] Invalid input:"},
        {"   ", "[PASSCMN error 601] Invalid input:"},
        {"NoSuchVar x", "[PASSCMN error 601] Invalid input: nosuchvar"},
        {"tcritx", "[PASSCMN error 601] Invalid input: tcritx"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE("'" + name + "'");
        Pass p;
        p.dval = 5;
        p.get(name, 2);
        EXPECT_EQ(p.errcode, 601);
        EXPECT_EQ(rtrim(p.errmsg), text);
        EXPECT_EQ(p.dval, 0);
        EXPECT_EQ(ERRSTATE.ierrnum, 601);

        // Planted after the get and before the set, so that any change seen below comes from the
        // set. The r of 8.0 shows the reset as well, since the gas constant must return to its
        // default.
        MIXSEL.ipure = 1;
        FLUIDK.r = 8.0;
        const auto gen = LIBGEN.gen;
        EXPECT_EQ(p.setReal(name, 500, 2).errcode, 601);
        EXPECT_EQ(MIXSEL.ipure, 0);
        EXPECT_EQ(FLUIDK.r, kRDefault);
        EXPECT_NE(LIBGEN.gen, gen);
    }
    // The blank after the colon is kept, with nothing after it.
    Pass p;
    p.get("");
    // The text up to the colon is 34 characters, so 36 takes in two blanks. The comparison is made
    // on the untrimmed message, since rtrim would remove the very blanks in question.
    EXPECT_EQ(p.errmsg.substr(0, 36), "[PASSCMN error 601] Invalid input:  ");
    // While the library suppresses messages only the numbers come back.
    ERRSTATE.ierrdepth = 1;
    EXPECT_EQ(p.get("nosuch").errcode, 601);
    EXPECT_EQ(p.errmsg, blankText());
    EXPECT_EQ(p.get("tcrit", 21).errcode, 113);
    EXPECT_EQ(p.errmsg, blankText());
}

TEST_F(Passcmn, OnlyIsetOneWrites) {
    FLUIDK.tcrit[2] = 350;
    // Values other than 1 act as a get: 2, -1 and INT_MAX must read just as 0 does. The 999 placed
    // in dval would appear in tcrit if one of them stored.
    for (int iset : {0, 2, -1, INT_MAX}) {
        Pass p;
        p.dval = 999;
        PASSCMN("tcrit", iset, 2, 0, p.hval, p.ival, p.dval, p.darr, p.errcode, p.errmsg);
        EXPECT_EQ(p.errcode, 0);
        EXPECT_EQ(p.dval, 350) << iset;
    }
    EXPECT_EQ(FLUIDK.tcrit[2], 350);
}

TEST_F(Passcmn, GetClearsTheOtherOutputsAndLeavesDarr) {
    // The variable itself is 0, so the 0 expected in dval is a real reading that replaces the 9
    // placed there.
    FLUIDK.wmas[1] = 0;
    Pass p;
    p.hval = "old text";
    p.ival = 9;
    p.dval = 9;
    // The name is a scalar, so the caller's array has to come back as it was, while the unused
    // text and integer slots are blanked and zeroed.
    p.darr[0] = 42;
    p.get("wmas");
    EXPECT_EQ(p.errcode, 0);
    EXPECT_EQ(p.hval, blankText());
    EXPECT_EQ(p.ival, 0);
    EXPECT_EQ(p.dval, 0.0);
    EXPECT_EQ(p.darr[0], 42);
}

TEST_F(Passcmn, HeosSetsTheFamilyCaseSensitively) {
    struct Case {
        std::string code;
        std::string stored;
        int family;
        bool saved;
    };
    // Codes are held as three characters: "PR" is padded to "PR " and "HMXLONG" cut to "HMX". An
    // unrecognised code such as "hmx" is still stored, with family 0. AGA is the one row that does
    // not replace the saved code, so "OLD" has to survive there.
    const std::vector<Case> cases = {
        {"HMX", "HMX", 10, true},  {"FEQ", "FEQ", 20, true},     {"FEX", "FEX", 20, true}, {"BWR", "BWR", 30, true},
        {"AGA", "AGA", 40, false}, {"PR ", "PR ", 50, true},     {"PR", "PR ", 50, true},  {"PRT", "PRT", 50, true},
        {"PR3", "PR3", 53, true},  {"ECS", "ECS", 60, true},     {"ZRF", "ZRF", 70, true}, {"hmx", "hmx", 0, true},
        {"Fe1", "Fe1", 0, true},   {"HMXLONG", "HMX", 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        MIXSEL.hsavedmix = "OLD";
        Pass p;
        EXPECT_EQ(p.setText("heos", c.code).errcode, 0);
        EXPECT_EQ(MIXSEL.heos, c.stored);
        EXPECT_EQ(MIXSEL.kfammix, c.family);
        EXPECT_EQ(MIXSEL.hsavedmix, c.saved ? c.stored : "OLD");
        // The variable's name matches in upper case although the code it holds is case sensitive;
        // the text comes back padded to full length.
        p.get("HEOS");
        EXPECT_EQ(p.hval, fixlen(c.stored));
    }
}

TEST_F(Passcmn, PairParametersAreSymmetricAndFollowKijZero) {
    for (int kijzero : {0, 1}) {
        SCOPED_TRACE(kijzero);
        // Both tables are cleared on each pass; otherwise the kij values stored with the flag at 0
        // would still be there when the second pass expects zeros.
        CUBICK.fprkij = {};
        CUBICK.kij = {};
        LIBFLAGS.ikijzero = kijzero;
        Pass p;
        for (int k = 0; k < 6; ++k) p.darr[k] = 0.01 * (k + 1);
        EXPECT_EQ(p.set("fprkij", 2, 5).errcode, 0);
        Pass back;
        back.darr.fill(-1);
        // Written as (2, 5) and read as (5, 2), so the value has to be found whichever component
        // is named first.
        EXPECT_EQ(back.get("FPRKIJ", 5, 2).errcode, 0);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(back.darr[k], 0.01 * (k + 1));
        EXPECT_EQ(back.darr[6], -1);  // six values, no more
        for (int k = 1; k <= 6; ++k) {
            EXPECT_EQ(CUBICK.fprkij[k][2][5], 0.01 * k);
            // darr counts from 0 and the tables from 1, so darr[0] = 0.01 lands in
            // fprkij[1][2][5]. With the flag at 1 the parameters are still stored in fprkij, but
            // the kij in use stays 0.
            const double inUse = kijzero == 0 ? 0.01 * k : 0.0;
            EXPECT_EQ(CUBICK.kij[k][2][5], inUse);
            EXPECT_EQ(CUBICK.kij[k][5][2], inUse);
        }
    }
}

TEST_F(Passcmn, ResetUndoesRAndMixtyp) {
    Pass p;
    // The set reports success, yet 8.0 does not last: the reset that comes with every accepted set
    // puts the default back. The same happens to mixtyp below.
    EXPECT_EQ(p.setReal("r", 8.0).errcode, 0);
    EXPECT_EQ(FLUIDK.r, kRDefault);
    EXPECT_EQ(p.setReal("RXGAS", 8.0).errcode, 0);
    EXPECT_EQ(p.get("r").dval, kRDefault);
    EXPECT_EQ(p.setInt("mixtyp", 3).errcode, 0);
    EXPECT_EQ(MIXSEL.mixtyp, 0);
    EXPECT_EQ(p.get("mixtyp").ival, 0);
}

TEST_F(Passcmn, SwitchesAndTheBinaryParameterMarks) {
    Pass p;
    // A nonzero switch is held as -1 and read back as 1, so the 7 written here appears as neither
    // 7 nor -1 to the caller.
    EXPECT_EQ(p.setInt("lcache1", 7).errcode, 0);
    EXPECT_EQ(LIBFLAGS.lcache1, -1);
    EXPECT_EQ(p.get("lcache1").ival, 1);
    p.setInt("LCACHE2", 0);
    EXPECT_EQ(LIBFLAGS.lcache2, 0);
    EXPECT_EQ(p.get("lcache2").ival, 0);
    LIBFLAGS.lerrswt = 5;
    MIXSEL.ipure = 1;
    const auto gen = LIBGEN.gen;
    EXPECT_EQ(p.get("lerrswt").ival, 1);
    EXPECT_EQ(MIXSEL.ipure, 0);  // a get of a switch resets too
    EXPECT_NE(LIBGEN.gen, gen);

    // The mark reads as 1 only when both variables behind it are set; either one alone gives 0.
    for (auto [a, b, expected] : {std::array{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}}) {
        MIXSEL.ihmxbnc = a;
        BNCPAIRS.ihmxmxm = b;
        EXPECT_EQ(p.get("ihmxbnc").ival, expected);
        // Accepted without an error, although nothing is stored.
        EXPECT_EQ(p.setInt("ihmxbnc", 5).errcode, 0);
        EXPECT_EQ(MIXSEL.ihmxbnc, a);  // read only
    }
}

TEST_F(Passcmn, TextsAre255CharactersEachWay) {
    Pass p;
    EXPECT_EQ(p.setText("hpath", "fluids/extra").errcode, 0);
    EXPECT_EQ(FLDPATH.hpath, fixlen("fluids/extra"));
    EXPECT_EQ(p.get("HPATH").hval, fixlen("fluids/extra"));
    // Longer than a text slot, so only the first 255 characters are kept. Slot 41 is the highest
    // index hdir accepts.
    const std::string longName(300, 'a');
    p.setText("hdir", longName, 41);
    EXPECT_EQ(FLDFILES.hdir[41], std::string(255, 'a'));
    EXPECT_EQ(p.get("hdir", 41).hval.size(), kTextLen);
    p.setText("hinpnme", "R134A.FLD", 3);
    EXPECT_EQ(FLDINFO.hinpnme[3], fixlen("R134A.FLD"));
    EXPECT_EQ(p.get("hinpnme", 3).hval, fixlen("R134A.FLD"));
}

TEST_F(Passcmn, ArraysFollowTheirCountsAndStayInTheirRows) {
    const int s = 2;
    Pass p;
    // A count of 0 stores nothing, yet the reset runs.
    p.darr.fill(3.0);
    MIXSEL.ipure = 1;
    // Relies on the term count of component 2 still being 0, so none of the 56 values in darr may
    // be stored.
    EXPECT_EQ(p.set("afeq", s).errcode, 0);
    EXPECT_EQ(FEQCOEF.afeq[s][1], 0);
    EXPECT_EQ(MIXSEL.ipure, 0);

    // The count must be stored before the row, because it decides how much of darr is used: with
    // 5, the values 1 to 5 land in slots 1 to 5 and slot 6 stays 0.
    EXPECT_EQ(p.setInt("ntermf", 5, s).errcode, 0);
    for (int k = 0; k < 56; ++k) p.darr[k] = k + 1;
    EXPECT_EQ(p.set("tifeq", s).errcode, 0);
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(FEQCOEF.tifeq[s][k], k);
    EXPECT_EQ(FEQCOEF.tifeq[s][6], 0);
    Pass back;
    // Marks the array so that entries past the count, which a get must leave alone, can be told
    // from real values.
    back.darr.fill(-1);
    back.get("tifeq", s);
    EXPECT_EQ(back.darr[4], 5);
    EXPECT_EQ(back.darr[5], -1);

    // Counts that would take a row past its room are refused; so is a darr without room.
    struct Count {
        std::string name;
        int value, code;
    };
    CP0COEF.ncp0cosh[s] = 2;
    // The order matters, since each count is tested against those already stored. With 2 cosh
    // terms and ncp0poly at 15, ncp0exp may be 3, which makes 20, but not 4, which would make 21.
    // ncrt is not held to the row length, so 99 passes.
    const std::vector<Count> counts = {
        {"ntermf", 56, 0}, {"ntermf", 57, 113}, {"ntermf", -1, 113},   {"ncp0poly", 15, 0},
        {"ncp0exp", 3, 0}, {"ncp0exp", 4, 113}, {"ncp0poly", -2, 113}, {"ncrt", 99, 0},
    };
    for (const Count& c : counts) {
        SCOPED_TRACE(c.name + " " + std::to_string(c.value));
        Pass q;
        q.get(c.name, s);
        // Read before the set so that a refused count can be shown to leave the old one in place.
        const int before = q.ival;
        EXPECT_EQ(q.setInt(c.name, c.value, s).errcode, c.code);
        EXPECT_EQ(q.get(c.name, s).ival, c.code == 0 ? c.value : before);
    }
    EXPECT_EQ(CP0COEF.heatCapacityTerms(s), 20);
    std::array<double, 3> small{9, 9, 9};
    int code = 0;
    std::string msg;
    std::string h;
    int iv = 0;
    double dv = 0;
    // Written directly, since the table above left 56 here. Five terms against an array of three
    // must be refused in both directions, with neither the row nor the array partly filled.
    FEQCOEF.ntermf[s] = 5;
    PASSCMN("afeq", 1, s, 0, h, iv, dv, small, code, msg);
    EXPECT_EQ(code, 113);
    EXPECT_EQ(FEQCOEF.afeq[s][1], 0);
    PASSCMN("afeq", 0, s, 0, h, iv, dv, small, code, msg);
    EXPECT_EQ(code, 113);
    EXPECT_EQ(small[0], 9);

    // A count beyond the row left by anyone else is clamped to the row.
    FEQCOEF.ntermf[s] = 70;
    back.get("afeq", s);
    EXPECT_EQ(back.errcode, 0);
    PASSCMN("afeq", 0, s, 0, h, iv, dv, {}, code, msg);  // no room at all
    EXPECT_EQ(code, 113);

    // Rows of fixed length and the derivative results.
    for (int k = 0; k < 20; ++k) p.darr[k] = 0.5 * k;
    // This row always takes 20 values: the last, darr[19] = 0.5 * 19 = 9.5, goes to slot 20.
    EXPECT_EQ(p.set("prcoef", s).errcode, 0);
    EXPECT_EQ(CUBICK.prcoef[s][20], 9.5);
    DERIVBUF.dpdn[7] = 70;
    DERIVBUFMORE.xlnfi[20] = -2;
    DERIVBUF.d2adnn[4][3] = 43;
    DERIVBUFMORE.dlnphiidxj[20][3] = 203;
    EXPECT_EQ(back.get("dpdn").darr[6], 70);
    // The whole vector comes back whatever component is named, so even -7 is accepted as an index
    // here.
    EXPECT_EQ(back.get("xlnfi", -7).darr[19], -2);
    // icomp picks the second index and darr runs along the first, so element [4][3] arrives in
    // darr[3]. A swapped order would miss the 43.
    EXPECT_EQ(back.get("d2adnn", 3).darr[3], 43);
    EXPECT_EQ(back.get("DLNPHIIDXJ", 3).darr[19], 203);
}

// With a loaded fluid: a changed coefficient row governs the next property call, and putting
// it back restores the value exactly (the reset leaves no cached result behind).
TEST_F(Passcmn, ChangedCoefficientsReachThePropertyCalls) {
    // An ASSERT, because the pressures compared below mean nothing unless the fluid was loaded.
    ASSERT_EQ(testing::loadPureFluid("R134A"), 0);
    std::array<double, kMaxComp + 1> x{};
    x[1] = 1;
    double p0 = 0, p1 = 0, p2 = 0;
    PRESTD(300, 1, x.data(), p0);
    // The same state again, so the reference pressure is the one a repeated call gives.
    PRESTD(300, 1, x.data(), p0);

    Pass row;
    ASSERT_EQ(row.get("afeq").errcode, 0);
    // Keeps an exact copy of the row. Dividing by 1.01 later could differ in the last bit, and the
    // final comparison with p0 allows no difference.
    const auto saved = row.darr;
    row.darr[0] *= 1.01;
    row.set("afeq");
    PRESTD(300, 1, x.data(), p1);
    EXPECT_NE(p1, p0);
    row.darr = saved;
    row.set("afeq");

    // Writing the exponents back as read keeps the evaluator's view of them.
    Pass l;
    l.get("dlifeq");
    // These are derived from the exponents, so storing the same exponents must bring out the same
    // values.
    const int maxl = FEQCOEF.maxlfeq[1];
    const bool general = FEQCOEF.lgenfeq[1];
    l.set("dlifeq");
    EXPECT_EQ(FEQCOEF.maxlfeq[1], maxl);
    EXPECT_EQ(FEQCOEF.lgenfeq[1], general);
    PRESTD(300, 1, x.data(), p2);
    EXPECT_EQ(p2, p0);

    // A changed exponent reaches the evaluator, which reads it through its integer part.
    int k = 0;
    while (k < FEQCOEF.npowf[1] && l.darr[k] != 1) ++k;
    ASSERT_LT(k, FEQCOEF.npowf[1]);
    l.darr[k] = 2;
    l.set("dlifeq");
    // The integer copy counts from 1, hence k + 1. If it were not rebuilt on a set, the evaluator
    // would go on using the old exponent 1.
    EXPECT_EQ(FEQCOEF.ilfeq[1][k + 1], 2);
    PRESTD(300, 1, x.data(), p1);
    EXPECT_NE(p1, p0);
    l.darr[k] = 1;
    l.set("dlifeq");
    PRESTD(300, 1, x.data(), p2);
    EXPECT_EQ(p2, p0);
}

// The previous string-driven call's state must not outlive a changed variable; a get, or a
// set refused before anything was stored, leaves it usable.
class PasscmnCache : public testing::CallTest {};

// Each step first leaves a call state behind, then makes one PASSCMN call, then asks LASTCALL
// whether that state still counts.
TEST_F(PasscmnCache, ASetSpoilsThePreviousCallsState) {
    load("R32;R125|0.7;0.3");
    struct Step {
        const char* what;
        int iset, icomp;
        const char* name;
        bool hit;
    };
    // Storing the value a variable already holds spoils the state too, because the stored number
    // is not compared. An unknown name also does, since its set resets without storing, while an
    // index refusal returns before any of that.
    const Step steps[] = {
        {"get", 0, 1, "tcrit", true},
        {"set of the value it holds", 1, 1, "tcrit", false},
        {"set refused by its index", 1, 30, "tcrit", true},
        {"set of an unknown name", 1, 1, "nosuch", false},
        {"get of a cache switch", 0, 1, "lcache2", false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        VxcallArea& v = VXCALL;
        v.in1 = 300;
        v.in2 = 500;
        v.flashOpt = 0;
        v.hin = fixlen("TP");
        v.z = z;
        v.t = 300, v.p = 500, v.d = 0.2;
        testing::Comp x{}, y{}, x3{};
        double q = 0.5, dl = 12, dv = 0.2;
        int code = 0;
        std::string msg;
        // The first argument selects the action: this call, with 2, leaves the state that the
        // later one, with 1, is held against. The inputs in v must stay the same between the two,
        // or a miss would not be due to PASSCMN.
        LASTCALL(2, 2, 0, 0, x.data(), y.data(), x3.data(), q, dl, dv, code, msg);

        Pass p;
        // The set writes back the number already there, so a miss can come only from the reset and
        // not from a changed critical temperature.
        p.dval = FLUIDK.tcrit[1];
        PASSCMN(s.name, s.iset, s.icomp, 0, p.hval, p.ival, p.dval, p.darr, p.errcode, p.errmsg);

        // Raised by hand just before the question is asked: it stays 1 on a hit, and on a miss
        // LASTCALL has to take it away.
        v.cacheValid = 1;
        LASTCALL(1, 2, 0, 0, x.data(), y.data(), x3.data(), q, dl, dv, code, msg);
        EXPECT_EQ(v.cacheValid == 1, s.hit);
    }
}

}  // namespace
}  // namespace veltrix
