/*
 * Checks how a two-letter input code and its two values are brought into one canonical order.
 * GETINPUTS takes the letters in either case, swaps the values along with them, numbers each
 * letter and picks out temperature, density and pressure where the pair has them. Pairs it cannot
 * use end in error 601.
 */
#include <string>

#include <gtest/gtest.h>

#include "limits/getinputs.h"

#include "fluidprops/lib_fixture.h"

namespace veltrix {
namespace {

using InputsTest = testing::LibTest;

// i1 and i2 are the alphabet positions of the canonical letters, such as D = 4 and T = 20; swapped
// tells whether the two values trade places.
struct PairCase {
    std::string hin;
    const char* hab;
    int i1, i2;
    bool swapped;
};

TEST_F(InputsTest, CanonicalSpellingAndLetterNumbers) {
    const PairCase cases[] = {
        {"pt", "TP", 20, 16, true}, {"TP", "TP", 20, 16, false}, {"DT", "TD", 20, 4, true},  {"PD", "DP", 4, 16, true},
        {"HP", "PH", 16, 8, true},  {"sp", "PS", 16, 19, true},  {"ES", "SE", 19, 5, true},  {"HS", "SH", 19, 8, true},
        {"QT", "TQ", 20, 17, true}, {"QD", "DQ", 4, 17, true},   {"HD", "DH", 4, 8, true},   {"TH", "TH", 20, 8, false},
        {"QE", "QE", 17, 5, false}, {"TT", "TT", 20, 20, false}, {"HQ", "HQ", 8, 17, false},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.hin);
        std::string hab, h1, h2, msg;
        int i1 = -1, i2 = -1, err = -1;
        double a2 = 0, b2 = 0, t = 0, d = 0, p = 0;
        // The two values differ so that a swap shows: "pt" becomes "TP" with a2 = 2.5 and b2 =
        // 1.5.
        GETINPUTS(c.hin, hab, h1, h2, i1, i2, 1.5, 2.5, a2, b2, t, d, p, err, msg);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(hab, c.hab);
        EXPECT_EQ(h1, hab.substr(0, 1));
        EXPECT_EQ(h2, hab.substr(1, 1));
        EXPECT_EQ(i1, c.i1);
        EXPECT_EQ(i2, c.i2);
        EXPECT_EQ(a2, c.swapped ? 2.5 : 1.5);
        EXPECT_EQ(b2, c.swapped ? 1.5 : 2.5);
    }
}

TEST_F(InputsTest, PicksGivenTemperatureDensityPressure) {
    std::string hab, h1, h2, msg;
    int i1 = 0, i2 = 0, err = -1;
    double a2 = 0, b2 = 0, t = 0, d = 0, p = 0;
    GETINPUTS("pt", hab, h1, h2, i1, i2, 1000, 280, a2, b2, t, d, p, err, msg);
    EXPECT_EQ(t, 280);
    EXPECT_EQ(d, 0);
    EXPECT_EQ(p, 1000);

    // t still holds 280 from the call before, so 300 is a default that the call writes.
    GETINPUTS("DP", hab, h1, h2, i1, i2, 3, 500, a2, b2, t, d, p, err, msg);
    EXPECT_EQ(t, 300);  // no temperature in the pair
    EXPECT_EQ(d, 3);
    EXPECT_EQ(p, 500);

    // A T in second place is not picked up (that spelling is never canonical anyway).
    GETINPUTS("TT", hab, h1, h2, i1, i2, 250, 260, a2, b2, t, d, p, err, msg);
    EXPECT_EQ(t, 250);
}

TEST_F(InputsTest, UnusablePairsGive601) {
    // The explicit length 2 keeps the NUL in the string; a plain literal would stop at "T".
    const std::string cases[] = {"HE", "EH", std::string("T\0", 2), "XP", "PX", "T"};
    for (const std::string& c : cases) {
        SCOPED_TRACE(c);
        std::string hab, h1, h2, msg;
        int i1 = 0, i2 = 0, err = 0;
        double a2 = 0, b2 = 0, t = 0, d = 0, p = 0;
        GETINPUTS(c, hab, h1, h2, i1, i2, 7, 8, a2, b2, t, d, p, err, msg);
        EXPECT_EQ(err, 601);
        EXPECT_NE(msg.find("[GETINPUTS error 601] Invalid input:"), std::string::npos);
        // The NUL of the input must not reach the message text.
        EXPECT_EQ(msg.find('\0'), std::string::npos);
    }
    std::string hab, h1, h2, msg;
    int i1 = 0, i2 = 0, err = 0;
    double a2 = 0, b2 = 0, t = 0, d = 0, p = 0;
    GETINPUTS("HE", hab, h1, h2, i1, i2, 7, 8, a2, b2, t, d, p, err, msg);
    EXPECT_EQ(hab, "EH");  // rewritten first, then refused; outputs keep their values
    EXPECT_EQ(a2, 8);
    // The message quotes the caller's spelling, not the reordered one.
    EXPECT_EQ(rtrim(msg), "[GETINPUTS error 601] Invalid input: HE");
}

}  // namespace
}  // namespace veltrix
