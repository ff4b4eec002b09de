/*
 * Runs GETENUM, which turns a name into its number, over a table of mode, text and expected
 * result, then checks its error message and its handling of blank input. Number, code_ and msg_
 * are all outputs of the same call, so they are checked before the next call overwrites them.
 */
#include <gtest/gtest.h>

#include "units_fixture.h"

namespace veltrix {
namespace {

using testing::UnitsTest;

// Returned for an unknown name with code 811, but also for blank text with code 0, so the number
// alone does not reveal an error.
constexpr int kNone = -9999970;

TEST_F(UnitsTest, GetenumNames) {
    // clang-format off
    struct Case {
        int mode;
        // A std::string rather than a C string, so that one row can hold a zero byte: "T\0x" with
        // length 3 still gives 1, the number of T.
        std::string text;
        int number;
    } cases[] = {
        {1, "mass si", 2},        {1, "MASS  SI", kNone},  {0, "C", 3},
        {1, "C", 3},              {2, "C", kNone},         {1, "CP", kNone},
        {0, "E", 5},              {2, "E", 5},             {0, "CP", 12},
        {2, "ETA", 281},          {2, "VIS", 281},         {2, "ETAB", 442},
        {2, "ETAB2", 442},        {2, "TTRP", kNone},      {3, "TTRP", 426},
        {2, "DTRP", 428},         {3, "DTRP", kNone},      {0, "WEB_SBL", 506},
        {3, "DOI_EOS", 491},      {0, "DOI_EOSXYZ", 491},  {0, "WEB_ABC", kNone},
        {0, "DOI_EO", kNone},     {0, std::string("T\0x", 3), 1},
        {0, " T", kNone},         {0, "T X", kNone},       {0, "T", 1},
        {0, "(z-1)/d", 323},      {0, "heatvapz_t", 362},  {3, "cas#", 471},
        {0, "TC", 241},           {3, "R", 18},            {0, "massbasesi", 21},
        {4, "T", kNone},          {-1, "T", kNone},        {0, "ANC-TDV", 303},
    };
    // clang-format on
    for (const Case& c : cases) {
        // No row expects 0, so a call that leaves number untouched fails.
        int number = 0;
        GETENUM(c.mode, c.text, number, code_, msg_);
        EXPECT_EQ(number, c.number) << c.mode << " '" << c.text << "'";
        EXPECT_EQ(code_, c.number == kNone ? 811 : 0) << c.text;
    }
}

TEST_F(UnitsTest, GetenumMessageAndBlankText) {
    int number = 0;
    GETENUM(0, "xyz", number, code_, msg_);
    EXPECT_EQ(code_, 811);
    EXPECT_EQ(trimmed(msg_), "[GETENUM error 811] Input string not recognized: XYZ");
    GETENUM(0, "   ", number, code_, msg_);
    EXPECT_EQ(code_, 0);
    EXPECT_EQ(number, kNone);
    // Success overwrites the earlier 811 text with blanks over the full width of 255.
    EXPECT_EQ(msg_, std::string(255, ' '));
}

}  // namespace
}  // namespace veltrix
