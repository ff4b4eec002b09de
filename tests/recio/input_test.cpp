/*
 * Checks how recio::parse turns one record into reals, integers and text by the columns of a
 * layout. Table cases run through parameterised bodies that build a Format, parse the record into
 * targets filled beforehand and compare what arrives. The last table holds records and targets
 * that do not fit their layout, where the RecordError must carry the file, the record number and
 * the column.
 */
#include <limits>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "recio/case_name.h"

#include "recio.h"

using recio::Format;
using recio::RecordError;

namespace {

struct RealCase {
    const char* layout;
    const char* record;
    std::vector<double> values;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of
// RealCase; otherwise a failing case would be shown as raw bytes.
void PrintTo(const RealCase& c, std::ostream* os) { *os << caseName(std::string(c.layout) + " " + c.record); }

class RecioRealInput : public ::testing::TestWithParam<RealCase> {};

TEST_P(RecioRealInput, ReadsByColumns) {
    const RealCase& c = GetParam();
    // The size of values sets how many items are read. No case expects -99, so a target left
    // untouched shows up even where zero is expected.
    std::vector<double> got(c.values.size(), -99.0);
    recio::parse(Format(c.layout), c.record, {got});
    ASSERT_EQ(got.size(), c.values.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_DOUBLE_EQ(got[i], c.values[i]) << c.layout << " '" << c.record << "' item " << i;
}

// A field without a decimal point takes the layout's decimals: "   150" under F6.2 is 150 / 100 =
// 1.5, and "20E1" under E10.2 is 0.20 * 10 = 2. Blanks inside a number drop out, so " 1 2 3 4"
// under F8.2 is 1234, then 12.34. T5 starts the next field at column 5, and 3X passes over "abc".
INSTANTIATE_TEST_SUITE_P(
    Fields, RecioRealInput,
    ::testing::Values(RealCase{"(F10.3)", "", {0.0}}, RealCase{"(F6.2)", "  1.5", {1.5}},
                      RealCase{"(F6.2)", "   150", {1.5}}, RealCase{"(F8.2)", " 1 2 3 4", {12.34}},
                      RealCase{"(E16.8)", "              20", {2e-7}}, RealCase{"(E10.2)", "1.5+3", {1500.0}},
                      RealCase{"(E10.2)", "1.5D3", {1500.0}}, RealCase{"(E10.2)", "1.5d3", {1500.0}},
                      RealCase{"(D10.2)", "1.5E+03", {1500.0}}, RealCase{"(E10.2)", "1.5E-2", {0.015}},
                      RealCase{"(E10.2)", "20E1", {2.0}}, RealCase{"(F7.3,F6.3)", "  1.500-2.250", {1.5, -2.25}},
                      RealCase{"(2F6.3)", " 1.500-2.250", {1.5, -2.25}},
                      RealCase{"(2F5.1)", "  1.5  2.5\r", {1.5, 2.5}},
                      RealCase{"(T5,F4.1,3X,F3.1)", "xxxx 2.5abc1.5", {2.5, 1.5}},
                      RealCase{"('ab',F3.1)", "xx1.5", {1.5}},
                      // Without an exponent in the field kP divides by 10^k; with one it does nothing.
                      RealCase{"(1PF6.2,E8.2)", "   1.5  1.5E2", {0.15, 150.0}}));

struct IntCase {
    const char* layout;
    const char* record;
    std::vector<int> values;
};

void PrintTo(const IntCase& c, std::ostream* os) { *os << caseName(std::string(c.layout) + " " + c.record); }

class RecioIntInput : public ::testing::TestWithParam<IntCase> {};

TEST_P(RecioIntInput, ReadsByColumns) {
    const IntCase& c = GetParam();
    std::vector<int> got(c.values.size(), -99);
    recio::parse(Format(c.layout), c.record, {got});
    EXPECT_EQ(got, c.values) << c.layout << " '" << c.record << "'";
}

// Fields are cut by width before blanks drop out: "1 2  3" under 2I3 splits into "1 2" and "  3",
// giving 12 and 3. The lowest int has no positive counterpart in int, so negating after conversion
// to int would overflow.
INSTANTIATE_TEST_SUITE_P(Fields, RecioIntInput,
                         ::testing::Values(IntCase{"(I5)", "   42", {42}}, IntCase{"(I5)", "", {0}},
                                           IntCase{"(2I3)", "1 2  3", {12, 3}}, IntCase{"(I3,I3)", " -1 -2", {-1, -2}},
                                           IntCase{"(3I2)", "+1-2\t3", {1, -2, 3}},
                                           IntCase{"(I11)", "-2147483648", {std::numeric_limits<int>::min()}}));

TEST(RecioInput, TextAndMixedTargets) {
    std::string a, b, c;
    recio::parse(Format("(A5,A3,A)"), "ab", {a, b, c});
    EXPECT_EQ(a, "ab   ");
    EXPECT_EQ(b, "   ");
    EXPECT_EQ(c, "");
    recio::parse(Format("(A3,A)"), "abcdefg", {a, b});
    EXPECT_EQ(a, "abc");
    EXPECT_EQ(b, "defg");

    long long big = 0;
    float f = 0;
    int arr[2] = {};
    // I12 takes a value too large for a 32-bit int, and the span takes one field per element, so
    // 2I2 fills both.
    recio::parse(Format("(I12,F5.1,2I2)"), " 99999999999  2.5 7 8", {big, f, std::span<int>(arr)});
    EXPECT_EQ(big, 99999999999LL);
    EXPECT_FLOAT_EQ(f, 2.5f);
    EXPECT_EQ(arr[0], 7);
    EXPECT_EQ(arr[1], 8);
}

// The column counts from 1 and is where the failing field starts, not the offending character: "
// 4x2" under I5 reports 1, though the x stands in column 4.
struct BadField {
    const char* layout;
    const char* record;
    int column;
    enum Target { Int, Real, Text } target;
};

void PrintTo(const BadField& c, std::ostream* os) { *os << caseName(std::string(c.layout) + " " + c.record); }

class RecioBadField : public ::testing::TestWithParam<BadField> {};

TEST_P(RecioBadField, NamesFileRecordAndColumn) {
    const BadField& c = GetParam();
    int i1 = 0, i2 = 0;
    double r1 = 0, r2 = 0;
    std::string s1, s2;
    try {
        switch (c.target) {
        case BadField::Int: recio::parse(Format(c.layout), c.record, {i1, i2}, "data.txt", 7); break;
        case BadField::Real: recio::parse(Format(c.layout), c.record, {r1, r2}, "data.txt", 7); break;
        case BadField::Text: recio::parse(Format(c.layout), c.record, {s1, s2}, "data.txt", 7); break;
        }
        FAIL() << c.layout << " '" << c.record << "' was accepted";
    } catch (const RecordError& e) {
        EXPECT_EQ(e.file(), "data.txt");
        EXPECT_EQ(e.record(), 7);
        EXPECT_EQ(e.column(), c.column) << e.what();
        EXPECT_NE(std::string(e.what()).find("data.txt: record 7, column " + std::to_string(c.column)),
                  std::string::npos)
            << e.what();
    }
}

// In "  1.51e999" the first F5.1 field is "  1.5", so the overflowing "1e999" is reported at
// column 6. Where another record is needed, the column is the one after the last field read: 4
// after a single I3.
INSTANTIATE_TEST_SUITE_P(
    Fields, RecioBadField,
    ::testing::Values(
        BadField{"(I5,I5)", "  4x2", 1, BadField::Int}, BadField{"(2I3)", "  1 x2", 4, BadField::Int},
        BadField{"(2I3)", "  1  -", 4, BadField::Int}, BadField{"(I3,I12)", "  199999999999", 4, BadField::Int},
        BadField{"(2F6.2)", "  1.50 1.2.3", 7, BadField::Real}, BadField{"(2E10.2)", "1.5E", 1, BadField::Real},
        BadField{"(2F5.1)", "  .  ", 1, BadField::Real}, BadField{"(2F5.1)", "1.5 x", 1, BadField::Real},
        BadField{"(2F5.1)", "  1.51e999", 6, BadField::Real},
        // Layout and target of different kinds.
        BadField{"(I3,F6.2)", "  1  2.50", 4, BadField::Int}, BadField{"(2I3)", "  1  2", 1, BadField::Real},
        BadField{"(2A3)", "abcdef", 1, BadField::Int}, BadField{"(2F3.1)", "1.5", 1, BadField::Text},
        // One record only: "/" and reversion both need another.
        BadField{"(I3/I3)", "  1  2", 4, BadField::Int}, BadField{"(I3)", "  1  2", 4, BadField::Int}));

}  // namespace
