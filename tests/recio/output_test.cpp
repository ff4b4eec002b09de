/*
 * Checks the writing side: recio::format turns values and a layout into a list of records, and
 * recio::formatFree writes a list without a layout. The tables of good layouts share one body,
 * which compares whole record lists, so the number of records and their trailing blanks count too.
 * Faulty layouts must already fail when the Format is built, while values of the wrong kind fail
 * in format.
 */
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "recio/case_name.h"

#include "recio.h"

using recio::Format;
using recio::Out;
using recio::RecordError;

namespace {

struct OutputCase {
    const char* layout;
    std::vector<Out> values;
    std::vector<std::string> records;
};

void PrintTo(const OutputCase& c, std::ostream* os) {
    std::string s = c.layout;
    for (const Out& o : c.values) {
        s += ' ';
        std::visit(
            [&s](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // The visitor is compiled once for each alternative of the variant, so the
                // branches must be if constexpr: std::to_string does not accept a string.
                if constexpr (std::is_same_v<T, std::string>) {
                    s += v;
                } else if constexpr (std::is_same_v<T, double>) {
                    // std::to_string would print 1e-200 as 0.000000 and 1.5e100 with over a
                    // hundred digits; "%g" keeps such cases short and distinct.
                    char buf[32];
                    std::snprintf(buf, sizeof buf, "%g", v);
                    s += buf;
                } else {
                    s += std::to_string(v);
                }
            },
            o.v);
    }
    *os << caseName(s);
}

const double kInf = std::numeric_limits<double>::infinity();

class RecioOutputTable : public ::testing::TestWithParam<OutputCase> {};

TEST_P(RecioOutputTable, MakesRecords) {
    const OutputCase& c = GetParam();
    EXPECT_EQ(recio::format(Format(c.layout), c.values), c.records) << c.layout;
}

// A number wider than its field becomes asterisks, never a cut number: -12345 needs six columns
// and I5 has five. The .3 in I5.3 asks for at least three digits, hence 007.
INSTANTIATE_TEST_SUITE_P(
    Integers, RecioOutputTable,
    ::testing::Values(OutputCase{"(I5)", {42}, {"   42"}}, OutputCase{"(I5)", {123456}, {"*****"}},
                      OutputCase{"(I5)", {-1234}, {"-1234"}}, OutputCase{"(I5)", {-12345}, {"*****"}},
                      OutputCase{"(I5.3)", {7}, {"  007"}},
                      OutputCase{"(I20)", {std::numeric_limits<long long>::min()}, {"-9223372036854775808"}}));

INSTANTIATE_TEST_SUITE_P(
    Fixed, RecioOutputTable,
    ::testing::Values(OutputCase{"(F10.3)", {3.14159}, {"     3.142"}}, OutputCase{"(F10.3)", {-2.5}, {"    -2.500"}},
                      OutputCase{"(F6.2)", {3}, {"  3.00"}}, OutputCase{"(F5.2)", {-0.001}, {"-0.00"}},
                      OutputCase{"(F4.3)", {0.5}, {".500"}}, OutputCase{"(F5.3)", {-0.5}, {"-.500"}},
                      OutputCase{"(F5.0)", {3.0}, {"   3."}}, OutputCase{"(F6.2)", {12345.0}, {"******"}},
                      OutputCase{"(1PF8.2)", {1.25}, {"   12.50"}}, OutputCase{"(-1PF8.3)", {12.5}, {"   1.250"}},
                      OutputCase{"(F8.3)", {std::nan("")}, {"     NaN"}}, OutputCase{"(F8.3)", {kInf}, {"Infinity"}},
                      OutputCase{"(F4.1)", {-kInf}, {"-Inf"}}));

// With kP the mantissa has k digits before the point and the exponent falls by k: 1234.56 is
// 0.1235E+04 under E14.4 but 12.346E+02 under 2PE12.4. A three-digit exponent takes the letter's
// place, so 1.5e100 gives 0.1500+101.
INSTANTIATE_TEST_SUITE_P(
    Exponent, RecioOutputTable,
    ::testing::Values(
        OutputCase{"(E14.4)", {1234.56}, {"    0.1235E+04"}}, OutputCase{"(1PE14.4)", {1234.5}, {"    1.2345E+03"}},
        OutputCase{"(2PE12.4)", {1234.56}, {"  12.346E+02"}}, OutputCase{"(E12.4)", {-0.000123456}, {" -0.1235E-03"}},
        OutputCase{"(E10.4)", {-1234.56}, {"-.1235E+04"}}, OutputCase{"(E9.4)", {-1234.56}, {"*********"}},
        OutputCase{"(E10.3)", {0.0}, {" 0.000E+00"}}, OutputCase{"(E11.4)", {1.5e100}, {" 0.1500+101"}},
        OutputCase{"(E11.4)", {1e-200}, {" 0.1000-199"}}, OutputCase{"(E9.4)", {1.5e100}, {".1500+101"}},
        OutputCase{"(E8.4)", {1.5e100}, {"********"}}, OutputCase{"(D14.4)", {1234.56}, {"    0.1235D+04"}},
        // The scale factor stays in force for the items after it.
        OutputCase{"(1PE11.3,E11.3,0PE11.3)", {1.5, 2.5, 3.5}, {"  1.500E+00  2.500E+00  0.350E+01"}}));

// A short text is set to the right of its field, though input pads it on the right. T moves the
// position without erasing, so 'XY' at column 3 replaces just "cd". Blanks in a layout count only
// inside quotes.
INSTANTIATE_TEST_SUITE_P(
    TextAndPositions, RecioOutputTable,
    ::testing::Values(OutputCase{"(A5)", {"abcdefgh"}, {"abcde"}}, OutputCase{"(A5)", {"ab"}, {"   ab"}},
                      OutputCase{"(A)", {"hello world"}, {"hello world"}}, OutputCase{"(3X,I2)", {7}, {"    7"}},
                      OutputCase{"(I2,T10,I2)", {1, 2}, {" 1" + std::string(7, ' ') + " 2"}},
                      OutputCase{"('abcdef',T3,'XY')", {}, {"abXYef"}}, OutputCase{"('X=',I3)", {5}, {"X=  5"}},
                      OutputCase{"('it''s',1X,\"say \"\"hi\"\"\")", {}, {"it's say \"hi\""}},
                      OutputCase{"( I 5 , f 6 . 1 )", {1, 2.5}, {"    1   2.5"}},
                      OutputCase{"I5,F6.1", {1, 2.5}, {"    1   2.5"}}));

// Values left over at the end of a layout start a new record at its last inner group, repeat count
// included: 'A' appears once, then 2(I2) takes 3 and 4, then 5. With no values left, literals are
// still written up to the next field that needs one.
INSTANTIATE_TEST_SUITE_P(
    RecordsAndRepeats, RecioOutputTable,
    ::testing::Values(OutputCase{"(I3/I3)", {1, 2}, {"  1", "  2"}}, OutputCase{"(I3//I3)", {1, 2}, {"  1", "", "  2"}},
                      OutputCase{"(I3/)", {1}, {"  1", ""}},
                      // X only positions: nothing trails the last field.
                      OutputCase{"(2(I3,1X))", {1, 2}, {"  1   2"}}, OutputCase{"(2I3,2X,'|')", {1, 2}, {"  1  2  |"}},
                      OutputCase{"(I3)", {1, 2, 3}, {"  1", "  2", "  3"}},
                      OutputCase{"('A',2(I2))", {1, 2, 3, 4, 5}, {"A 1 2", " 3 4", " 5"}},
                      OutputCase{"(I3,' end',I3,' more')", {1}, {"  1 end"}},
                      OutputCase{"(I3,' x')", {1, 2}, {"  1 x", "  2 x"}}, OutputCase{"(I3)", {}, {""}}));

TEST(RecioOutput, WrongValueKindNamesTheItem) {
    EXPECT_THROW(recio::format(Format("(I5)"), {2.5}), RecordError);
    EXPECT_THROW(recio::format(Format("(F5.1)"), {"x"}), RecordError);
    EXPECT_THROW(recio::format(Format("(A5)"), {1}), RecordError);
    // Values with nowhere to go would loop for ever.
    EXPECT_THROW(recio::format(Format("('a')"), {1}), RecordError);
}

// Each item follows one blank. Reals keep up to nine significant digits, and 1.0 keeps its point
// so that it differs from an integer.
TEST(RecioOutput, FreeFormat) {
    EXPECT_EQ(recio::formatFree({1, 2.5, "abc", -3}), " 1 2.5 abc -3");
    EXPECT_EQ(recio::formatFree({1.0, 0.1, 1e20, 1.0 / 3}), " 1.0 0.1 1E+20 0.333333333");
    EXPECT_EQ(recio::formatFree(std::vector<Out>{std::size_t{4}}), " 4");
}

struct BadLayout {
    const char* layout;
    int column;
};

void PrintTo(const BadLayout& c, std::ostream* os) { *os << caseName(c.layout); }

class RecioBadLayout : public ::testing::TestWithParam<BadLayout> {};

TEST_P(RecioBadLayout, NamesThePosition) {
    const BadLayout& c = GetParam();
    try {
        Format f(c.layout);
        FAIL() << c.layout << " was accepted";
    } catch (const RecordError& e) {
        EXPECT_EQ(e.file(), "<format>");
        EXPECT_EQ(e.record(), 0);
        EXPECT_EQ(e.column(), c.column) << c.layout << ": " << e.what();
    }
}

// Columns count from 1 in the layout as written, blanks included: the F in "(I5 F3.1)" is at 5. An
// unclosed parenthesis or quote is reported where it opens, and a missing part where it was
// expected, as at the ")" of "(F10)".
INSTANTIATE_TEST_SUITE_P(Layouts, RecioBadLayout,
                         ::testing::Values(BadLayout{"(I5", 1}, BadLayout{"(I5))", 5}, BadLayout{"(I5,Q3)", 5},
                                           BadLayout{"(F10)", 5}, BadLayout{"(I5,,I3)", 5}, BadLayout{"(I5,)", 5},
                                           BadLayout{"(I5 F3.1)", 5}, BadLayout{"('abc)", 2}, BadLayout{"(0I5)", 2},
                                           BadLayout{"(T0)", 3}, BadLayout{"(3'ab')", 2}, BadLayout{"(-2I5)", 2}));

}  // namespace
