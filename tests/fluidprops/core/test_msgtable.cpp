// The message table and the number formatter.
#include <climits>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "vxtypes.h"

#include "core/msgtable.h"

using namespace veltrix;

namespace {

// MSGTABLE leaves errmsg alone for a number or insert it has no text for, so finding this text
// again means no entry matched.
constexpr const char* kUntouched = "text the caller left here";

// Calls MSGTABLE the way the error recorder words a recorded number: the values formatted,
// the upper limit of number 17 shown as NA when it is exactly 0.
std::string word(int number, int w, std::string_view name, std::string_view extra, double v1, double v2, double v3) {
    std::string t1 = fmtnum(v1), t2 = fmtnum(v2);
    // The substitution concerns the third value of number 17 alone; a lower limit of 0 is still
    // printed as 0, as in the TD row with Dmin = 0 mol/l.
    std::string t3 = (number == 17 && v3 == 0) ? "NA" : fmtnum(v3);
    std::string msg = kUntouched;
    // The inserts travel with explicit lengths. Here they are the true sizes; the InsertLengths
    // test covers lengths that differ.
    MSGTABLE(number, w, name, extra, t1, t2, t3, msg, static_cast<int>(name.size()), static_cast<int>(extra.size()),
             static_cast<int>(t1.size()), static_cast<int>(t2.size()), static_cast<int>(t3.size()));
    return msg;
}

// One call of word and the text it must give. The inserts have no fixed meaning: the number
// decides what its name, extra, w and values stand for, so a new row has to follow that number's
// own text.
struct MsgCase {
    // The sign often picks error or warning for the bracket, but some texts fix the word
    // themselves: -1 with w 4 prints as error 1, and 22 prints as warning 22.
    int number;
    // Selects a variant, such as pressure below zero for 4 with 1, or carries a component number,
    // as 3 does for 102. For 105, 103 prints as component #3 but 100 as component 100. 777 and 888
    // make extra the whole text.
    int w;
    // Often the routine for the bracket, but a flash code for 17 and 248, where TP becomes TPFLSH,
    // a file name for 101 with 2, and word and number together for 75.
    const char* name;
    // Ends up in different places: after the text for 109 with -1, as the composition list for 8,
    // or as the property letter for 17, where P goes with MPa.
    const char* extra;
    // The text decides the order: number 238 prints v3 first, as the temperature, then v1 and v2
    // as the input and its limit.
    double v1, v2, v3;
    const char* expected;  // nullptr: errmsg stays as the caller passed it
};

// The nullptr rows mark where a family ends: 700 and 720 read as CHECKSTATE warnings, while 699
// and 721 leave the message alone. The expected texts are written without padding, which the test
// adds.
const MsgCase kMsgCases[] = {
    // Texts composed by the caller override every number, also those with a text of their own.
    {124, 777, "SATT", "Own words here", 0, 0, 0, "[SATT warning 124] Own words here"},
    {-5, 888, "XYZ", "Own words", 0, 0, 0, "[XYZ error -5] Own words"},
    {4, 888, "TPRHO", "Composed", 1, 0, 0, "[TPRHO error 4] Composed"},
    {9999, 777, "ANY", "x", 0, 0, 0, "[ANY warning 9999] x"},

    // Range family: bracket from the recorded name and the literal tag, or the body alone.
    {1, 4, "SATT", "below", 50, 90.6941, 0,
     "[SATT error 1] Temperature below triple-point or minimum temperature: T = 50.0000 K, "
     "Tmin = 90.6941 K;"},
    {-1, 4, "TPRHO", "below", 50, 90.6941, 0,
     "[TPRHO error 1] Temperature below triple-point or minimum temperature: T = 50.0000 K, "
     "Tmin = 90.6941 K;"},
    {-1, 7, "TPRHO", "", 700, 625, 0,
     "[TPRHO warning 1] Temperature above upper limit: T = 700.000 K, Tmax = 625.000 K;"},
    {1, 8, "TPRHO", "", 1000, 625, 0,
     "[TPRHO error 1] Temperature above 1.5x(upper limit): T = 1000.00 K, Tmax = 625.000 K;"},
    {2, 1, "", "", -0.5, 0, 0, " Density below zero: D = -0.500000 mol/L;"},
    {2, 1, "    ", "", -0.5, 0, 0, " Density below zero: D = -0.500000 mol/L;"},
    {2, 2, "TDFLSH", "", 0.001, 0.0015, 0,
     "[TDFLSH error 2] Density below triple-point vapor density: D = 0.100000E-02 mol/L, "
     "Dtrp = 0.150000E-02 mol/L."},
    {2, 5, "TPRHO", "", 40, 35.5, 0,
     "[TPRHO error 2] Density above upper limit: D = 40.0000 mol/L, Dmax = 35.5000 mol/L;"},
    {4, 1, "TPRHO", "", -1, 0, 0, "[TPRHO error 4] Pressure below zero: P = -1.00000 MPa;"},
    {-4, 2, "SATP", "below", 0.001, 0.0015, 0,
     "[SATP warning -4] Pressure below triple-point pressure: P = 0.100000E-02 MPa, "
     "Ptrp = 0.150000E-02 MPa."},
    {-4, 6, "", "", 200, 100, 0, " Pressure above upper limit: P = 200.000 MPa, Pmax = 100.000 MPa;"},
    {8, 0, "SATT", "0.5, 0.6", 1.1, 0, 0,
     "[SATT error 8] Compositions out of range, xsum = 1.10000 mol frac, x(i) = 0.5, 0.6"},
    {8, 3, "", "0.7", 1.1, 0, 0, " Compositions out of range, xsum = 1.10000 mol frac, x(i) = 0.7"},
    // Combinations the family does not list fall through to a table without them.
    {1, 7, "TPRHO", "", 1, 2, 0, nullptr},
    {-1, 8, "TPRHO", "", 1, 2, 0, nullptr},
    {2, 3, "TPRHO", "", 1, 2, 0, nullptr},
    {-4, 1, "TPRHO", "", 1, 2, 0, nullptr},

    {16, 2, "TPFLSH", "", 0, 0, 0, " Inputs are within the solid phase;"},
    {16, 1, "TPFLSH", "", 0, 0, 0, nullptr},

    // Flash input codes: the code opens the bracket, its letters name the values and units.
    {17, 0, "TP", "P", 50, 0.1, 0,
     "[TPFLSH error 17] Input value of 50.0000 MPa for P is outside limits: Pmin = 0.100000 MPa "
     "and Pmax = NA MPa."},
    {17, 0, "TD", "D", 50, 0, 40,
     "[TDFLSH error 17] Input value of 50.0000 mol/l for D is outside limits: Dmin = 0 mol/l "
     "and Dmax = 40.0000 mol/l."},
    {248, 0, "TP", "", 300, 1, 0,
     "[TPFLSH error 248] Single-phase iteration did not converge for T = 300.000 K and "
     "P = 1.00000 MPa."},
    {248, 0, "DS", "", 10, 5, 0,
     "[DSFLSH error 248] Single-phase iteration did not converge for D = 10.0000 mol/l and "
     "S = 5.00000 J/mol-K."},
    {248, 0, "HE", "", 10, 5, 0,
     "[HEFLSH error 248] Single-phase iteration did not converge for H = 10.0000 J/mol and "
     "E = 5.00000 J/mol."},
    {248, 0, "QX", "", 1, 2, 0,
     "[QXFLSH error 248] Single-phase iteration did not converge for Q = 1.00000  and "
     "X = 2.00000 ."},
    {238, 0, "PH", "h", 5, -10, 250,
     "[PHFLSH error 238] No root exists in the liquid phase for the input temperature 250.000 K; "
     "h = 5.00000 and hmin = -10.0000 J/mol."},
    {-239, 0, "TE", "", 0, 0, 0,
     "[TEFLSH warning -239] Two solutions exist for the input values; the lower density root has "
     "been calculated."},

    // Variants selected by the integer insert.
    {105, 103, "FEQ", "", 0, 0, 0, "[SETUP error 105] Selected equation (FEQ) not found for component #3"},
    {105, 100, "FEQ", "water.fld", 0, 0, 0,
     "[SETUP error 105] Selected equation of state (FEQ) not found for component 100: water.fld"},
    {101, 101, "SETMIX", "air.mix", 0, 0, 0, "[SETMIX error 101] Error in opening mixture file: air.mix"},
    {101, 2, "nofile.fld", "", 0, 0, 0,
     "[SETUP error 101] Error in opening file for component 2: filename = nofile.fld"},
    {102, 102, "ignored", "", 0, 0, 0, "[SETUP error 102] Error in file or premature end of file"},
    {102, 3, "R134A.FLD", "", 0, 0, 0,
     "[SETUP error 102] Error in file or premature end of file for component 3: R134A.FLD"},
    {102, 3, "R134A", "; R134A.FLD, line 9 (header): critical temperature expected, found \"abc\"", 0, 0, 0,
     "[SETUP error 102] Error in file or premature end of file for component 3: R134A; R134A.FLD, line 9 "
     "(header): critical temperature expected, found \"abc\""},
    {109, 0, "SETFLUIDS", "", 0, 0, 0, "[SETFLUIDS error 109] Insufficient fluid names; n=0."},
    {109, -1, "SETFLUIDS", "xyz", 0, 0, 0,
     "[SETFLUIDS error 109] Too many fluid names; additional text sent to routine: xyz"},
    {117, 1, "", "", 0, 0, 0,
     "[SETUP error 117] Estimation of mixing parameters is not possible for most mixtures "
     "containing water, helium, hydrogen, neon, carbon monoxide, fluorine, methanol, or ethanol."},
    {117, 2, "", "", 0, 0, 0,
     "[SETUP error 117] Mixture data have not been fitted for one or more binary pairs in the "
     "specified mixture; the mixture is outside the range of the model and calculations will not "
     "be made."},
    {117, 3, "", "", 0, 0, 0, nullptr},
    {-117, 10, "", "", 0, 0, 0,
     "[SETUP warning -117] Mixture data have not been fitted for one or more binary pairs in the "
     "specified mixture; the mixing parameters have been estimated."},
    {-117, 80, "", "", 0, 0, 0,
     "[SETUP warning -117] Binary interaction parameters are not presently available for this "
     "mixture; alternative mixing rules from a similar substance have been used."},
    {-117, 0, "", "", 0, 0, 0, nullptr},

    // The name insert carries word and number for 75, 76, 810 of either sign.
    {-75, 0, "warning -75", "T = 20 K", 0, 0, 0,
     "[TRNPRP warning -75] Inputs to the viscosity correlation are out of range - results may be "
     "in error; T = 20 K"},
    {76, 0, "error 76", "", 0, 0, 0,
     "[TRNPRP error 76] Inputs to the thermal conductivity correlation are out of range - results "
     "may be in error; "},
    {-810, 0, "warning -810", "", 0, 0, 0,
     "[Veltrix warning -810] One or more of the input properties is not thermophysically defined "
     "for two-phase states and cannot be calculated."},

    // Fixed routine names ignore the recorded one; other texts take it.
    {124, 0, "IGNORED", "", 400, 0, 0,
     "[SATT error 124] Iteration for saturation state did not converge for T = 400.000 K."},
    {143, 0, "SATP", "", 0, 0, 0, "[SATP error 143] Input value equal to or less than zero."},
    {22, 3, "NBP", "", 300, 0, 0,
     "[SETUP warning 22] Minimum temperature for component 3 is greater than IIR reference "
     "temperature: Tmin = 300.000 K, Tref = 273.15 K; will use default: NBP"},
    {510, 0, "[TRNECS error 1] x", "", 0, 0, 0,
     "[TRNPRP warning -510] Pure fluid correlation out of range; attempted to use ECS method, it "
     "generated error: [TRNECS error 1] x"},
    {-114, 0, "", "", 0, 0, 0,
     "[SETUP warning -114] Entry of \"Air\" for fluid name is ambiguous; the pseudo-pure fluid "
     "file \"Air.ppf\" was read in.  To use air as a mixture, send \"Air.mix\" to the setup "
     "routines."},
    {691, 0, "bad token", "", 0, 0, 0,
     "[RPNEQN error 691] Error in setup of reverse Polish notation equations:  bad token"},
    {853, 0, "XYZ", "", 0, 0, 0, "[ALLPROPS error 853] Unknown parameter:  XYZ"},
    {-803, 0, "", "", 0, 0, 0,
     "[Veltrix warning -803] The maximum density of the equation of state does not occur at the "
     "maximum pressure and temperature.  Only T, P, or D can be returned one at a time.  "
     "Properties at Tmax and Pmax are not the same as at Tmax and Dmax."},
    {290, 0, "", "", 0, 0, 0, "[PHIDERVPR error 290] V+vtrans < b"},

    {700, 0, "T = 300 K", "", 0, 0, 0, "[CHECKSTATE warning 700] State appears to be two-phase:  T = 300 K"},
    {-705, 0, "x", "", 0, 0, 0, "[CHECKSTATE warning -705] State appears to be two-phase:  x"},
    {720, 0, "", "", 0, 0, 0, "[CHECKSTATE warning 720] State appears to be two-phase:  "},
    {721, 0, "x", "", 0, 0, 0, nullptr},
    {-721, 0, "x", "", 0, 0, 0, nullptr},
    {699, 0, "x", "", 0, 0, 0, nullptr},
    {0, 0, "x", "", 0, 0, 0, nullptr},
    {9999, 0, "x", "", 0, 0, 0, nullptr},
};

TEST(MsgTable, TextsByNumberAndInsert) {
    for (const MsgCase& c : kMsgCases) {
        std::string got = word(c.number, c.w, c.name, c.extra, c.v1, c.v2, c.v3);
        // A worded message comes back padded with blanks to the full text length, so the expected
        // text is padded too. The untouched one must keep its 25 characters exactly, which shows
        // that it was not even padded.
        std::string want = c.expected ? fixlen(c.expected) : std::string(kUntouched);
        EXPECT_EQ(got, want) << "number " << c.number << ", insert " << c.w;
    }
}

TEST(MsgTable, InsertLengths) {
    // Hands over lengths that need not match the strings, with the second and third values empty
    // and given a length of -1. The result is trimmed, so a text that ends in a blank, such as
    // number 601 with no extra, loses it.
    auto call = [](int number, int w, std::string_view name, int nameLen, std::string_view extra, int extraLen,
                   std::string_view v1, int vlen1) {
        std::string msg = kUntouched;
        MSGTABLE(number, w, name, extra, v1, "", "", msg, nameLen, extraLen, vlen1, -1, -1);
        return std::string(rtrim(msg));
    };
    // Only the given lengths count; negative ones as 0.
    EXPECT_EQ(call(143, 0, "SATPXYZ", 4, "", 0, "", 0), "[SATP error 143] Input value equal to or less than zero.");
    // An empty name still leaves a bracket here, while the range family further down drops the
    // bracket altogether.
    EXPECT_EQ(call(143, 0, "SATP", -3, "", 0, "", 0), "[ error 143] Input value equal to or less than zero.");
    EXPECT_EQ(call(601, 0, "SETREF", 6, "abcdef", 3, "", 0), "[SETREF error 601] Invalid input: abc");
    EXPECT_EQ(call(601, 0, "SETREF", 6, "abc", -2, "", 0), "[SETREF error 601] Invalid input:");
    // A name shorter than its length reads as blank-padded, as from a fixed field.
    EXPECT_EQ(call(601, 0, "AB", 4, "x", 1, "", 0), "[AB   error 601] Invalid input: x");
    // A name of length 0 counts as blank for the range family.
    EXPECT_EQ(call(4, 1, "TPRHO", 0, "", 0, "-1.00000", 8), " Pressure below zero: P = -1.00000 MPa;");
    // A length of 3 is enough for the name to count as nonblank, and it cuts TPRHO to TPR.
    EXPECT_EQ(call(4, 1, "TPRHO", 3, "", 0, "-1.00000", 8), "[TPR error 4] Pressure below zero: P = -1.00000 MPa;");
    // A value occupies at most the 13 characters of its field.
    EXPECT_EQ(call(124, 0, "", 0, "", 0, "1234567890123456", 16),
              "[SATT error 124] Iteration for saturation state did not converge for "
              "T = 1234567890123 K.");
}

TEST(MsgTable, MessageIsCutAt255) {
    std::string extra(300, 'x');
    std::string msg;
    // The bracket and the blank after it take 21 characters, so 234 of the 300 letters fit.
    MSGTABLE(-1, 777, "ROUTINE", extra, "", "", "", msg, 7, 300, 0, 0, 0);
    EXPECT_EQ(msg, ("[ROUTINE warning -1] " + extra).substr(0, 255));

    // A range-family message is cut after the bracket is put in front of its body.
    std::string name(250, 'N');
    // The body alone would fit easily. With 251 characters of bracket and name in front, four
    // characters remain, and the message ends in " err".
    MSGTABLE(4, 1, name, "", "1.00000", "", "", msg, 250, 0, 7, 0, 0);
    EXPECT_EQ(msg, ("[" + name + " error 4] Pressure").substr(0, 255));
}

TEST(FmtNum, Values) {
    // Numbers are given to six significant digits. Magnitudes from 0.1 to 999999 after rounding
    // are written plainly, other nonzero ones as a fraction below 1 with an exponent, so 0.0015
    // becomes 0.150000E-02. Thus 999999.6 rounds to 1000000 and goes to 0.100000E+07, while
    // 0.09999996 rounds up to 0.1 and stays plain. At -1e99 the leading 0 is dropped, since with
    // it the text would need 14 characters and the field has 13.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {300, "300.000"},
        {0.5, "0.500000"},
        {12.3456789, "12.3457"},
        {0.0015, "0.150000E-02"},
        {123456, "123456"},
        {0, "0"},
        {-0.0, "0"},
        {0.001, "0.100000E-02"},
        {1, "1.00000"},
        {-0.5, "-0.500000"},
        {-123456, "-123456"},
        {-12.3456789, "-12.3457"},
        {-0.0015, "-0.150000E-02"},
        {1.5e7, "0.150000E+08"},
        {0.1, "0.100000"},
        {999999.4, "999999"},
        // The choice of notation follows the value rounded to six digits.
        {999999.6, "0.100000E+07"},
        {0.09999996, "0.100000"},
        {0.0999994, "0.999994E-01"},
        // Three-digit exponents.
        {1e99, "0.100000E+100"},
        {9.999996e98, "0.100000E+100"},
        {1e-100, "0.100000E-99"},
        {1e-101, "0.100000E-100"},
        {-1e99, "-.100000E+100"},
        {-1e98, "-0.100000E+99"},
        {1.7976931348623157e308, "0.179769E+309"},
        {INFINITY, "Infinity"},
        {-INFINITY, "-Infinity"},
        {NAN, "NaN"},
    };
    for (const auto& c : cases) {
        int first = 0, last = 0;
        std::string field;
        // The integer 12345 must not show up: with 611 as the third argument the double is
        // written. With 1, as in the Integers test, the integer is written instead and the double
        // is ignored.
        FMTNUM(c.value, 12345, 611, first, last, field);
        // The size and positions are asserted first, because substr throws when its start lies
        // beyond the end of the string.
        ASSERT_EQ(field.size(), 13u) << c.value;
        ASSERT_TRUE(first >= 1 && first <= last && last <= 13) << c.value;
        // first and last count from 1 and are both inclusive. A text of 7 characters such as
        // 300.000 therefore gives last - first + 1 = 7.
        EXPECT_EQ(field.substr(first - 1, last - first + 1), c.text) << c.value;
        // With last at 13 the second piece is empty and has to count as blank.
        EXPECT_TRUE(isblank(field.substr(0, first - 1)) && isblank(field.substr(last))) << c.value;
        EXPECT_EQ(fmtnum(c.value), c.text);
    }
}

TEST(FmtNum, Integers) {
    // INT_MIN is the delicate value: its magnitude does not fit in an int, so negating it before
    // printing would overflow. Its 11 characters still fit in the field.
    const struct {
        int value;
        const char* text;
    } cases[] = {{0, "0"}, {42, "42"}, {-7, "-7"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
    for (const auto& c : cases) {
        int first = 0, last = 0;
        std::string field;
        FMTNUM(99.5, c.value, 1, first, last, field);
        ASSERT_EQ(field.size(), 13u);
        EXPECT_EQ(field.substr(first - 1, last - first + 1), c.text);
        EXPECT_EQ(fmtint(c.value), c.text);
    }
}

}  // namespace
