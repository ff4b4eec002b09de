// Records of real fields only take a short way round the layout interpreter; they must read
// exactly as the interpreter reads them, errors included.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "recio/case_name.h"

#include "recio.h"
#include "recio_detail.h"

using recio::Format;
using recio::RecordError;

namespace {

struct Source : recio::detail::RecordSource {
    void next() override { throw RecordError(file, recordNo, 0, "the layout needs another record"); }
};

struct Outcome {
    std::vector<std::uint64_t> bits;
    std::string error;
};

Outcome general(const Format& fmt, const std::string& record, std::size_t n) {
    std::vector<double> v(n, -99.0);
    Outcome o;
    Source src;
    src.record = record;
    recio::detail::stripCr(src.record);  // as every record source does
    src.file = "t.ev";
    src.recordNo = 3;
    try {
        recio::detail::readFormatted(fmt, recio::detail::slots({std::span<double>(v)}), src);
    } catch (const RecordError& e) {
        o.error = e.what();
    }
    for (double x : v) o.bits.push_back(std::bit_cast<std::uint64_t>(x));
    return o;
}

Outcome viaParse(const Format& fmt, const std::string& record, std::size_t n) {
    std::vector<double> v(n, -99.0);
    Outcome o;
    try {
        recio::parse(fmt, record, {std::span<double>(v)}, "t.ev", 3);
    } catch (const RecordError& e) {
        o.error = e.what();
    }
    for (double x : v) o.bits.push_back(std::bit_cast<std::uint64_t>(x));
    return o;
}

struct PlainCase {
    const char* layout;
    std::string record;
    std::size_t targets;
    bool converts;  // every field converts, so the short way answers alone
};

void PrintTo(const PlainCase& c, std::ostream* os) { *os << caseName(std::string(c.layout) + " " + c.record); }

class RecioPlainLayout : public ::testing::TestWithParam<PlainCase> {};

TEST_P(RecioPlainLayout, ReadsAsTheInterpreter) {
    const PlainCase& c = GetParam();
    const Format fmt(c.layout);
    ASSERT_NE(fmt.plain(), nullptr);
    const Outcome want = general(fmt, c.record, c.targets);
    const Outcome got = viaParse(fmt, c.record, c.targets);
    EXPECT_EQ(got.bits, want.bits);
    EXPECT_EQ(got.error, want.error);
    std::vector<double> v(c.targets, 0.0);
    std::string record = c.record;
    recio::detail::stripCr(record);
    EXPECT_EQ(recio::detail::readPlain(fmt, {std::span<double>(v)}, record), c.converts);
    EXPECT_EQ(want.error.empty(), c.converts) << want.error;
}

const std::string kEntry =
    " 0.4000000000000000D+02 0.0000000000000000D+00-0.5868569561813454D+03 0.2285545745218923D+03";

INSTANTIATE_TEST_SUITE_P(
    Records, RecioPlainLayout,
    ::testing::Values(
        PlainCase{"(4D23.16)", kEntry, 4, true},
        // Fewer targets than fields: the rest of the record is not read, whatever it holds.
        PlainCase{"(4D23.16)", kEntry.substr(0, 46) + "   garbage", 2, true},
        // A short record reads its missing fields as blanks, an all-blank field as zero.
        PlainCase{"(4D23.16)", kEntry.substr(0, 30), 4, true}, PlainCase{"(4D23.16)", "", 4, true},
        PlainCase{"(3E12.4)", "    1.5E+03     -2.5e-1      7.25d2", 3, true},
        PlainCase{"(3E12.4)", "1.5+3       1.5-3       1.5Q3", 3, true},
        // No decimal point: the layout's decimals are implied; blanks within a field mean nothing.
        PlainCase{"(3E12.4)", "       12345 1 2 3 4     -5E2", 3, true},
        PlainCase{"(3F8.3)", "     .5      5.   -0.0", 3, true},
        PlainCase{"(4E12.4)", "          5.      -.5e-3     1.5d+03    +1.5E-03", 4, true},
        PlainCase{"(2D30.20)", "0.123456789012345678901234567 +17976931348623157D292", 2, true},
        // Below the range: strtod's zero and denormal.
        PlainCase{"(3D23.16)", "0.1000000000000000D-3990.4940656458412465D-323            -0.2D-330", 3, true},
        PlainCase{"(2F6.2)", "\t1.5\t 2.25\r", 2, true}, PlainCase{"(T5,F4.1,3X,F3.1)", "xxxx 2.5abc1.5", 2, true},
        PlainCase{"('ab',F3.1,2X,E9.2)", "xx1.5yy  1.0D-2", 2, true},
        // The interpreter's errors: a letter, two points, an exponent beyond the range, a lone sign.
        PlainCase{"(3D23.16)", kEntry.substr(0, 23) + " 0.40000000x0000000D+02", 3, false},
        PlainCase{"(2F6.2)", "  1.50 1.2.3", 2, false}, PlainCase{"(2D12.4)", "  1.0D+00     1.0D+999", 2, false},
        PlainCase{"(2F5.1)", "1.5  -", 2, false}, PlainCase{"(2E8.1)", " 1.5e3x 1.5d+3", 2, false},
        PlainCase{"(2E8.1)", "  1.5e+  inf   ", 2, false}));

TEST(RecioPlainLayout, OnlyRealFieldsInOneRecord) {
    EXPECT_NE(Format("(22D23.16)").plain(), nullptr);
    EXPECT_NE(Format("5(D23.16,1X)").plain(), nullptr);
    EXPECT_EQ(Format("(5(D23.16,1X),I5)").plain(), nullptr);
    EXPECT_EQ(Format("(1PE10.3)").plain(), nullptr);
    EXPECT_EQ(Format("(F10.3/F10.3)").plain(), nullptr);
    EXPECT_EQ(Format("(A10,F10.3)").plain(), nullptr);
    EXPECT_EQ(Format("(2X)").plain(), nullptr);
    // More targets than fields go on to the next record: the interpreter's business.
    double a = 0, b = 0;
    EXPECT_FALSE(recio::detail::readPlain(Format("(F5.1)"), {a, b}, "  1.5"));
    float f = 0;
    EXPECT_FALSE(recio::detail::readPlain(Format("(F5.1)"), {f}, "  1.5"));
}

// The conversion rounds as strtod does, over the whole range and at full precision.
TEST(RecioPlainLayout, ConversionMatchesStrtod) {
    std::mt19937_64 rng(20261215);
    std::uniform_int_distribution<int> exponent(-330, 310);
    std::uniform_int_distribution<std::uint64_t> digits(0, 99999999999999999ull);
    char text[64], fortran[64];
    for (int n = 0; n < 20000; ++n) {
        const int e = exponent(rng);
        std::snprintf(text, sizeof text, "%s0.%017lluE%+04d", n % 2 ? "-" : "",
                      static_cast<unsigned long long>(digits(rng)), e);
        std::snprintf(fortran, sizeof fortran, "%s", text);
        for (char* p = fortran; *p; ++p)
            if (*p == 'E') *p = 'D';
        const double want = std::strtod(text, nullptr);
        double got = -99.0;
        const auto c = recio::detail::toReal(fortran, 0, 0, got);
        if (std::isinf(want)) {
            EXPECT_EQ(c, recio::detail::Conv::Range) << fortran;
        } else {
            ASSERT_EQ(c, recio::detail::Conv::Ok) << fortran;
            ASSERT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want)) << fortran;
        }
    }
}

// Fields as the tables write them read in place; each must equal strtod's value bit for bit,
// on both sides of the exact range (mantissas about 2^53, scales about 1e22) and at zero.
TEST(RecioPlainLayout, TableFieldsMatchStrtod) {
    std::mt19937_64 rng(20261216);
    std::uniform_int_distribution<int> exponent(-30, 30), pick(0, 3);
    std::uniform_int_distribution<std::uint64_t> digits(0, 9999999999999999ull);
    const std::uint64_t edges[] = {
        0, 9007199254740991ull, 9007199254740992ull, 9007199254740993ull, 9999999999999999ull, 1000000000000000ull};
    const Format fmt("(3D23.16)");
    char field[3][40], record[128];
    for (int n = 0; n < 20000; ++n) {
        std::string text[3];
        for (int f = 0; f < 3; ++f) {
            const std::uint64_t m = pick(rng) == 0 ? edges[n % 6] : digits(rng);
            std::snprintf(field[f], sizeof field[f], "%s0.%016llu%c%+03d", (n + f) % 2 ? "-" : " ",
                          static_cast<unsigned long long>(m), "DdEe"[f], exponent(rng));
            text[f] = field[f];
            for (char& c : text[f])
                if (c == 'D' || c == 'd' || c == 'e') c = 'E';
        }
        std::snprintf(record, sizeof record, "%23s%23s%23s", field[0], field[1], field[2]);
        double v[3] = {-99, -99, -99};
        ASSERT_TRUE(recio::detail::readPlain(fmt, {std::span<double>(v)}, record)) << record;
        for (int f = 0; f < 3; ++f)
            ASSERT_EQ(std::bit_cast<std::uint64_t>(v[f]),
                      std::bit_cast<std::uint64_t>(std::strtod(text[f].c_str(), nullptr)))
                << field[f];
    }
}

}  // namespace
