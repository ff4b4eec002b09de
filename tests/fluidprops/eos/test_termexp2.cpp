// The term values' 2^x against std::exp2 over the clamped range of the term exponents.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "eos/termexp2.h"

namespace veltrix {
namespace {

using termexp2::exp2Pair;
using termexp2::exp2Term;
using termexp2::V2;

std::int64_t bitsOf(double v) {
    std::int64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Distance in units in the last place of two positive finite doubles.
std::int64_t ulpsApart(double a, double b) {
    const std::int64_t d = bitsOf(a) - bitsOf(b);
    return d < 0 ? -d : d;
}

// Every x of a dense sweep of [-100, 100], the table's breakpoints m/256 and their neighbours
// (where the remainder is at its ends), and the range ends.
std::vector<double> sweep() {
    std::vector<double> xs;
    for (int i = 0; i <= 2000000; ++i) xs.push_back(-100 + 1e-4 * i + 3.7e-9 * (i % 7));
    for (int m = -25600; m <= 25600; ++m) {
        const double b = m / 256.0;
        xs.push_back(b);
        xs.push_back(std::nextafter(b, -1e3));
        xs.push_back(std::nextafter(b, 1e3));
    }
    for (double x : {-100.0, 100.0, std::nextafter(-100.0, 0.0), std::nextafter(100.0, 0.0), 0.0, -0.0, 1e-300, -1e-300,
                     1e-17, -1e-17})
        xs.push_back(x);
    return xs;
}

TEST(TermExp2, WithinOneUlpOfTheLibraryOverTheClampedRange) {
    std::int64_t worst = 0;
    double at = 0;
    for (double x : sweep()) {
        const std::int64_t d = ulpsApart(exp2Term(x), std::exp2(x));
        if (d > worst) {
            worst = d;
            at = x;
        }
    }
    EXPECT_LE(worst, 1) << "at x = " << at;
    EXPECT_EQ(exp2Term(0.0), 1.0);
    EXPECT_EQ(exp2Term(-0.0), 1.0);
    EXPECT_EQ(exp2Term(100.0), 0x1p100);
    EXPECT_EQ(exp2Term(-100.0), 0x1p-100);
}

TEST(TermExp2, EachLaneOfAPairIsTheSingleValue) {
    const std::vector<double> xs = sweep();
    for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
        // Neighbouring and distant partners: a lane must not depend on the other one.
        for (double other : {xs[k + 1], xs[xs.size() - 1 - k]}) {
            const V2 v = exp2Pair(V2{xs[k], other});
            ASSERT_EQ(bitsOf(v[0]), bitsOf(exp2Term(xs[k]))) << xs[k];
            ASSERT_EQ(bitsOf(v[1]), bitsOf(exp2Term(other))) << other;
        }
    }
}

TEST(TermExp2, NanPassesThrough) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(exp2Term(nan)));
    const V2 v = exp2Pair(V2{nan, 1.0});
    EXPECT_TRUE(std::isnan(v[0]));
    EXPECT_EQ(v[1], 2.0);
}

}  // namespace
}  // namespace veltrix
