/*
 * Checks the guarded arithmetic helpers around the points where they replace the plain result with
 * a substitute. The first test evaluates its calls while the table is built and compares the
 * results in one loop; the second checks the tolerance tests close to their limits. Nothing is
 * shared between the two.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "core/guarded.h"

namespace veltrix {
namespace {

TEST(Guarded, SubstitutesAtTheBoundaries) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        double got, want;
    } cases[] = {
        {"SDIVBIG at threshold", SDIVBIG(1, 1e-20), 1e20},
        {"SDIVBIG above", SDIVBIG(1, 2e-20), 5e19},
        {"SDIVBIG carries no sign", SDIVBIG(3, -1e-21), 1e20},
        {"SDIVBIG NaN divisor", SDIVBIG(1, nan), 1e20},
        {"SDIVONE", SDIVONE(4, 0), 1},
        {"SDIVONE5 at threshold", SDIVONE5(7, 1e-5), 1},
        {"SDIVFLAG", SDIVFLAG(1, 0), -9999960},
        {"SEXP6 capped", SEXP6(13.81552), 1e6},
        {"SEXP6 below cap", SEXP6(13.8155), std::exp(13.8155)},
        {"SEXP6 underflow", SEXP6(-1000), 0},
        {"SEXP9 capped", SEXP9(20.7233), 1e9},
        {"SEXP12 at lower cut", SEXP12(-200), std::exp(-200.0)},
        {"SEXP12 below lower cut", SEXP12(-200.0001), 0},
        {"SEXP100 at cap", SEXP100(230), std::exp(230.0)},
        {"SEXP100 above cap", SEXP100(230.0001), 1e100},
        {"SLOG negative", SLOG(-2), -2},
        {"SLOG zero", SLOG(0), 0},
        {"SSQRT negative", SSQRT(-4), 0},
        {"CBRTS negative", CBRTS(-8), -2},
        {"SPOW negative base integral exponent", SPOW(-2, 3), -8},
        {"SPOW negative base fractional exponent", SPOW(-2, 0.5), 0},
        {"SPOW 0^0", SPOW(0, 0), 0},
        {"SPOW 0^-1", SPOW(0, -1), 0},
        {"SPOW huge exponent", SPOW(2, 2e10), 2e10},
        {"SPOW huge exponent small base", SPOW(0.5, 2e10), 0},
        // An exponent beyond any 32-bit integer is still tested for integrality correctly.
        {"SPOW negative base exponent 1e12", SPOW(-1, 1e12), 1},
        {"SPOW negative base exponent 4e9+0.5", SPOW(-1, 4e9 + 0.5), 0},
        {"NZONE zero", NZONE(0), 1},
        {"NZONE at tolerance", NZONE(1e-10), 1},
        {"NZONE beyond tolerance", NZONE(-2e-10), -2e-10},
    };
    // The comparison allows a few rounding steps, and a NaN leaking out of a helper would fail it.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.got, c.want) << c.what;
}

TEST(Guarded, ToleranceTests) {
    EXPECT_TRUE(NEARZERO(1e-10));
    EXPECT_FALSE(NONZERO(1e-10));
    // A difference of 1e-10 is already too much here, while NEARZERO above still accepts 1e-10
    // itself.
    EXPECT_FALSE(NEAREQ(0, 1e-10));
    EXPECT_TRUE(NEAREQ(0, 0.99e-10));
    // Equal values fail when they are this small, so RELEQ is not a plain equality test. At 100 a
    // gap of 5e-5, or 5e-7 of the size, passes and one of 2e-4 does not.
    EXPECT_FALSE(RELEQ(1e-17, 1e-17));
    EXPECT_TRUE(RELEQ(100, 100.00005));
    EXPECT_FALSE(RELEQ(100, 100.0002));
}

}  // namespace
}  // namespace veltrix
