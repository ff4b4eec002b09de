// The equation-language compiler: markers, command codes, coefficient lines and its failures.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "core/eqnprog.h"

#include "fluidfile/rpncompile.h"

#include "fluidprops/block_file.h"
#include "fluidprops/lib_fixture.h"

namespace veltrix::testing {
namespace {

// Every program here is compiled into this slot; sec() reads it back.
constexpr int kSlot = 1;

struct Result {
    int code = 0;
    std::string msg;
    std::string next;  // the line after where the compiler stopped
};

// Compiles the text as if it were a block of a fluid file. The slot is not cleared first, so a
// second call in the same test adds to the first; loops that need a fresh start call clearEqnProg.
// The line read afterwards shows how much of the file the compiler consumed.
Result compile(int mode, const std::string& text) {
    BlockFile f(text);
    Result r;
    RPNEQN(mode, kSlot, f.unit, r.code, r.msg);
    r.msg = std::string(rtrim(r.msg));
    r.next = f.nextLine();
    return r;
}

// Sections count from 1. The tests show $VR, $DG and $RF of mode -1 in sections 1, 2 and 4, $VR
// and $DG of mode -2 in 6 and 7, $CE of mode -3 in 10, and $FN of mode n in 10 + n.
const EqnSection& sec(int s) { return EQNPROG.s[kSlot].sec[s]; }

const std::string kPrefix = "[RPNEQN error 691] Error in setup of reverse Polish notation equations:  ";

class RpnCompile : public LibTest {};

TEST_F(RpnCompile, ViscosityBlockOfTheExample) {
    const Result r = compile(-1,
                             "some text that is no marker\n"
                             "$VR RED\n"
                             "$dg sum:2 ! dilute gas\n"
                             "$DG SQRT\n"
                             "$RF SUMEX:3\n"
                             "$CF\n"
                             "1 300 10 0 0\n"
                             "! a comment line\n"
                             "2 0.5 0 0 0\n"
                             "3, 1, 0, 0, 2\n"
                             "4 0 1 0 0\n"
                             "5 0 2 0 1\n"
                             "6.5d0 0 3 0 0   ! last line\n"
                             "next\n");
    EXPECT_EQ(r.code, 0) << r.msg;
    EXPECT_EQ(r.next, "next");
    EXPECT_EQ(sec(1).ncmd, 1);
    EXPECT_EQ(sec(1).code[1], 459);
    EXPECT_EQ(sec(1).ncoef[1], 1);
    ASSERT_EQ(sec(2).ncmd, 2);
    EXPECT_EQ(sec(2).code[1], 1);
    EXPECT_EQ(sec(2).ncoef[1], 2);
    EXPECT_EQ(sec(2).code[2], 202);
    EXPECT_EQ(sec(4).code[1], 2);
    EXPECT_EQ(sec(3).ncmd, 0);
    EXPECT_EQ(sec(1).firstcoef, 1);
    EXPECT_EQ(sec(2).firstcoef, 2);
    EXPECT_EQ(sec(4).firstcoef, 4);
    EXPECT_EQ(EQNPROG.ncoefused, 6);
    const auto& p = EQNPROG.s[kSlot];
    // Lines count from 1 and columns from 0. The fifth column goes to kexp as an integer: "3, 1,
    // 0, 0, 2" gives coef[3][0] = 3 and kexp[3] = 2.
    EXPECT_EQ(p.coef[3][0], 3);
    EXPECT_EQ(p.kexp[3], 2);
    EXPECT_EQ(p.coef[6][0], 6.5);
    EXPECT_EQ(p.kexp[5], 1);
}

TEST_F(RpnCompile, CommandCodes) {
    struct Row {
        const char* cmd;
        // Numbered commands are a base plus their number: V7 is 1100 + 7, C5 is 1200 + 5, and the
        // constant 42 is 2000 + 42. V123 gets 1999, since 1100 + 123 = 1223 would fall among the C
        // codes. CP and CI2 begin with C but are commands of their own.
        int code;
    } rows[] = {{"POP<", 624},  {"EXIT<>", 636}, {"JUMP=", 641}, {"JUMP>", 645}, {"V7", 1107},
                {"=C12", 1412}, {"JP3", 1503},   {"JMP3", 1603}, {"42", 2042},   {"1234", 3234},
                {"C5", 1205},   {"CP", 513},     {"CI2", 509},   {"=TRED", 457}, {"POWR", 135},
                {"V123", 1999}, {"=V99", 1399},  {"ETA", 505},   {"0", 2000},    {"SUMLOGL", 10}};
    for (const Row& row : rows) {
        // Clears this slot only. The mark left by "ETA" outlives the clears for the two rows after
        // it, as the check behind the loop expects.
        clearEqnProg(kSlot);
        const Result r = compile(3, std::string("$FN ") + row.cmd + "\n$CF\n");
        EXPECT_EQ(r.code, 0) << row.cmd << ": " << r.msg;
        ASSERT_EQ(EQNPROG.s[kSlot].sec[13].ncmd, 1) << row.cmd;
        EXPECT_EQ(EQNPROG.s[kSlot].sec[13].code[1], row.code) << row.cmd;
    }
    // "ETA" marks that the thermal-conductivity routines must pass the viscosity.
    EXPECT_EQ(EQNPROG.letaeqn, -1);
}

TEST_F(RpnCompile, CoefficientCounts) {
    const Result r = compile(1,
                             "$FN CNST:5 RED SUM:3 + DUP:2 SUM\n$CF\n"
                             "1 0 0 0 0\n2 0 0 0 0\n3 0 0 0 0\n4 0 0 0 0\n5 0 0 0 0\n6 0 0 0 0\n"
                             "7 0 0 0 0\nrest\n");
    EXPECT_EQ(r.code, 0) << r.msg;
    const EqnSection& s = sec(11);
    ASSERT_EQ(s.ncmd, 6);
    // CNST takes one line whatever its number says, and SUM without a number takes none. The total
    // of 1 + 1 + 3 + 0 + 2 + 0 = 7 lines leaves "rest" unread.
    const int want[] = {1, 1, 3, 0, 2, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s.ncoef[i + 1], want[i]) << i;
    EXPECT_EQ(r.next, "rest");
    EXPECT_EQ(EQNPROG.ncoefused, 7);
}

TEST_F(RpnCompile, TwoBlocksOfOneFileNumberTheirLinesOnAndTwelveColumns) {
    EXPECT_EQ(compile(-1, "$DG SUM:2\n$CF\n1 0 0 0 0\n2 0 0 0 0\n").code, 0);
    const Result r = compile(-3,
                             "$CE CMPLX:1 CNST\n$CF\n^12TERMS\n"
                             "1 2 3 4 5.9 6 7 8 9 10 11 12\n^END12TERMS\n13 0 0 0 7\n");
    EXPECT_EQ(r.code, 0) << r.msg;
    EXPECT_EQ(sec(10).firstcoef, 3);
    const auto& p = EQNPROG.s[kSlot];
    EXPECT_EQ(p.coef[3][11], 12);
    EXPECT_EQ(p.kexp[3], 5);
    EXPECT_EQ(p.coef[4][0], 13);
    EXPECT_EQ(p.kexp[4], 7);
    EXPECT_EQ(EQNPROG.ncoefused, 4);
}

TEST_F(RpnCompile, SizeLimits) {
    // Lines hold 255 characters: 250 commands over five lines of one section compile, and
    // one more does not.
    std::string block;
    // Each line has 3 + 50 * 3 = 153 characters, well within the line length, so only the number
    // of commands is put to the test.
    for (int l = 0; l < 5; ++l) {
        block += "$DG";
        for (int i = 0; i < 50; ++i) block += " PI";
        block += "\n";
    }
    Result r = compile(-1, block + "$CF\n");
    EXPECT_EQ(r.code, 0) << r.msg;
    EXPECT_EQ(sec(2).ncmd, 250);
    r = compile(-1, block + "$DG PI\n$CF\n");
    EXPECT_EQ(r.code, 691);
    EXPECT_EQ(r.msg, kPrefix + "Array size not large enough for number of commands.");

    std::string lines;
    for (int i = 0; i < 299; ++i) lines += "1 0 0 0 0\n";
    // Coefficient lines keep counting across blocks of a slot, so each size has to start from an
    // empty program.
    clearEqnProg();
    r = compile(-1, "$DG SUM:299\n$CF\n" + lines);
    EXPECT_EQ(r.code, 0) << r.msg;
    clearEqnProg();
    // The 300th line is supplied, so the failure comes from the limit and not from the end of the
    // file.
    r = compile(-1, "$DG SUM:300\n$CF\n" + lines + "1 0 0 0 0\n");
    EXPECT_EQ(r.msg, kPrefix + "Array size not large enough for the number of coefficients.");
}

TEST_F(RpnCompile, Failures) {
    // The modes -4 and 6 lie just outside those used here, and $DG is unknown once $RF has been
    // read. A number that cannot be read in a command, as in 4.5, SUM:x or VX, is reported as the
    // end of the file and not as unknown input.
    struct Row {
        int mode;
        const char* text;
        const char* detail;
    } rows[] = {
        {-4, "$DG PI\n$CF\n", "Incorrect input for mode."},
        {6, "$DG PI\n$CF\n", "Array size not large enough for the input mode."},
        {-1, "$RF PI\n$DG PI\n$CF\n", "Unknown function:  $DG"},
        {-2, "$VV PI\n$CF\n", "Unknown function:  $VV"},
        {-3, "$DG PI\n$CF\n", "Unknown function:  $DG"},
        {-1, "$DG POP=>\n$CF\n", "Invalid input for conditional command."},
        {-1, "$DG EXITS\n$CF\n", "Invalid input for conditional command."},
        {-1, "$DG -2\n$CF\n", "Unknown input:  -2"},
        {-1, "$DG FOO\n$CF\n", "Unknown input:  FOO"},
        {-1, "$DG 4.5\n$CF\n", "Premature end of file."},
        {-1, "$DG SUM:x\n$CF\n", "Premature end of file."},
        {-1, "$DG VX\n$CF\n", "Premature end of file."},
        {-1, "$DG PI\n", "Premature end of file."},
        {2, "no markers at all\n", "Premature end of file."},
        {-1, "$DG SUM:1\n$CF\n1 2 x 0 0\n", "Missing or incorrect entry in coefficients:  1 2 x 0 0"},
        {-1, "$DG SUM:1\n$CF\n1 2 3 0\n", "Missing or incorrect entry in coefficients:  1 2 3 0"},
        {-1, "$DG SUM:1\n$CF\n1 2 3 0 1.5\n", "Missing or incorrect entry in coefficients:  1 2 3 0 1.5"},
    };
    for (const Row& row : rows) {
        clearEqnProg();
        const Result r = compile(row.mode, row.text);
        EXPECT_EQ(r.code, 691) << row.text;
        EXPECT_EQ(r.msg, kPrefix + row.detail) << row.text;
    }
}

// A user function may end with the file; its program is kept.
TEST_F(RpnCompile, UserFunctionEndsWithTheFile) {
    // Unlike the $DG block among the failures above, an $FN block needs no $CF line to close it.
    const Result r = compile(5, "$FN PI TEMP *\n");
    EXPECT_EQ(r.code, 0) << r.msg;
    EXPECT_EQ(sec(15).ncmd, 3);
}

// The end of the file while coefficient lines are still expected leaves no program that
// would read an earlier fluid's lines.
TEST_F(RpnCompile, EndOfFileInTheCoefficientLines) {
    auto& p = EQNPROG.s[kSlot];
    p.coef[2][0] = 99;  // an earlier fluid's line
    const Result r = compile(-1, "$VR RED\n$DG SUM:1\n$CF\n1 1 1 0 0\n");
    EXPECT_EQ(r.code, 691);
    EXPECT_EQ(r.msg, kPrefix + "Premature end of file.");
    EXPECT_EQ(sec(1).ncmd, 0);
    EXPECT_EQ(sec(2).ncmd, 0);
}

// Emptying every program clears the slot the compiler wrote, and it is found written again
// when the compiler writes it next.
TEST_F(RpnCompile, EmptyingAllProgramsClearsACompiledSlot) {
    // The second pass shows that a cleared slot is noticed as written once more; otherwise the
    // next clear would leave its contents in place.
    for (int pass = 0; pass < 2; ++pass) {
        const Result r = compile(-1, "$VR RED\n$DG SUM:1\n$CF\n1 300 10 0 0\n2 0.5 0 0 0\n");
        ASSERT_EQ(r.code, 0) << r.msg;
        ASSERT_EQ(sec(2).ncmd, 1);
        clearEqnProg();
        EXPECT_EQ(sec(1).ncmd, 0);
        EXPECT_EQ(sec(2).ncmd, 0);
        // The stored codes and coefficients are checked as well as the counts, because the clear
        // empties the arrays themselves.
        EXPECT_EQ(sec(2).code[1], 0);
        EXPECT_EQ(EQNPROG.s[kSlot].coef[1][0], 0);
        EXPECT_EQ(EQNPROG.s[kSlot].coef[2][0], 0);
        EXPECT_EQ(EQNPROG.ncoefused, 0);
    }
}

// An unreadable coefficient line empties the first section of the mode.
TEST_F(RpnCompile, BadCoefficientLineEmptiesTheFirstSection) {
    // The bad line is the second, which belongs to $DG, yet section 6 of $VR is the one emptied
    // while section 7 keeps its command. The end of the file, tested above, empties both.
    const Result r = compile(-2, "$VR RED\n$DG SUM:1\n$CF\n1 1 1 0 0\nbad\n");
    EXPECT_EQ(r.code, 691);
    EXPECT_EQ(sec(6).ncmd, 0);
    EXPECT_EQ(sec(7).ncmd, 1);
}

}  // namespace
}  // namespace veltrix::testing
