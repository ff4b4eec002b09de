#include <algorithm>
#include <cfenv>
#include <cmath>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include "core/numutil.h"

#include "fluidprops/lib_fixture.h"

namespace veltrix {
namespace {

class NumUtil : public testing::LibTest {
protected:
    void SetUp() override {
        LibTest::SetUp();
        resetNumWork();
    }
};

// Column-major storage, leading dimension lda, of a matrix given by its rows.
std::vector<double> byColumns(std::initializer_list<std::initializer_list<double>> rows, int lda) {
    std::vector<double> a(static_cast<std::size_t>(lda) * rows.size(), 0.0);
    int i = 1;
    for (const auto& row : rows) {
        int j = 1;
        for (double v : row) matAt(a.data(), lda, i, j++) = v;
        ++i;
    }
    return a;
}

// True when fn runs without a floating-point division by zero.
template <class Fn> bool noDivByZero(Fn fn) {
    std::feclearexcept(FE_ALL_EXCEPT);
    fn();
    return !std::fetestexcept(FE_DIVBYZERO);
}

TEST_F(NumUtil, CubicRoots) {
    struct Case {
        const char* what;
        double c[3];
        double r[3];
    } cases[] = {
        {"(x-1)(x-2)(x-3)", {-6, 11, -6}, {1, 3, 2}},
        {"(x+1)(x-2)(x-3): smallest negative", {6, 1, -4}, {3, 3, 2}},
        {"x^3-1: one real root", {-1, 0, 0}, {1, 1, 1}},
        {"(x-1)^2(x+2): D exactly 0", {2, -3, 0}, {1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        double r[3] = {-99, -99, -99};
        CUBICRT(c.c, r);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(r[i], c.r[i], 1e-12) << i;
    }
}

TEST_F(NumUtil, FitModes) {
    const double x[] = {1, 3, 4, 6, 7};
    const double y[] = {2, 6, 5, 9, 8};
    struct Case {
        const char* what;
        int npts, ncoef;
        double value;
        int errcode;
    } cases[] = {
        {"evaluate 1 + 2x - x^2 at 2", -1, 3, 1.0, 0},
        {"no points", 0, 3, 0.0, 0},
        {"one point", 1, 3, 2.0, 0},
        {"constant: mean", 5, 1, 6.0, 0},
        {"constant, npts <= -2", -3, 1, 0.0, 0},
        {"two points: line through them at 2", 2, 3, 4.0, 0},
        {"more coefficients than points", 5, 6, 0.0, 679},
        {"npts below -1", -3, 2, 0.0, 679},
        {"no coefficients", 4, 0, 0.0, 621},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        double coef[6] = {1, 2, -1, 0, 0, 0};
        double value = -99;
        int errcode = -1;
        std::string errmsg;
        FITL(c.npts, c.ncoef, 6, x, y, 2.0, value, coef, errcode, errmsg);
        EXPECT_DOUBLE_EQ(value, c.value);
        EXPECT_EQ(errcode, c.errcode);
        EXPECT_EQ(errmsg, fixlen(c.errcode == 679 ? "[FITL error 679] Invalid inputs." : ""));
        if (c.npts == 2) {
            EXPECT_DOUBLE_EQ(coef[0], 0.0);  // intercept
            EXPECT_DOUBLE_EQ(coef[1], 2.0);  // slope
        }
    }
}

TEST_F(NumUtil, FitLeastSquares) {
    // Points on an exact quadratic are reproduced; a straight line through scattered points
    // is the regression line (slope 1.5, intercept -1/6 for these three).
    const double x[] = {-1, 0, 1, 2, 4};
    double y[5];
    for (int k = 0; k < 5; ++k) y[k] = 1 - 2 * x[k] + 0.5 * x[k] * x[k];
    double coef[3], value = 0;
    int errcode = -1;
    std::string errmsg;
    FITL(5, 3, 4, x, y, 3.0, value, coef, errcode, errmsg);
    ASSERT_EQ(errcode, 0);
    EXPECT_NEAR(coef[0], 1.0, 1e-12);
    EXPECT_NEAR(coef[1], -2.0, 1e-12);
    EXPECT_NEAR(coef[2], 0.5, 1e-12);
    EXPECT_NEAR(value, -0.5, 1e-12);

    const double xs[] = {0, 1, 2}, ys[] = {0, 1, 3};
    FITL(3, 2, 2, xs, ys, 1.0, value, coef, errcode, errmsg);
    ASSERT_EQ(errcode, 0);
    EXPECT_NEAR(coef[0], -1.0 / 6.0, 1e-12);
    EXPECT_NEAR(coef[1], 1.5, 1e-12);
    EXPECT_NEAR(value, 4.0 / 3.0, 1e-12);
}

TEST_F(NumUtil, NewtonInterpolation) {
    const double x[] = {1, 2, 3, 5}, y[] = {1, 4, 9, 25};  // y = x^2
    struct Case {
        int n;
        double xeval, value;
    } cases[] = {{4, 4.0, 16.0}, {3, -1.5, 2.25}, {1, 7.0, 1.0}, {0, 4.0, 0.0}, {21, 4.0, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        double value = -99;
        int errcode = -1;
        std::string errmsg;
        NEWTINT(c.n, x, y, c.xeval, value, errcode, errmsg);
        EXPECT_NEAR(value, c.value, 1e-12);
        EXPECT_EQ(errcode, 0);
    }
    // Two equal abscissae: their divided difference is 0, so 1 + 0 (x-1) + 2 (x-1)^2.
    const double xd[] = {1, 1, 2}, yd[] = {1, 2, 4};
    double value = 0;
    int errcode = 0;
    std::string errmsg;
    EXPECT_TRUE(noDivByZero([&] { NEWTINT(3, xd, yd, 3.0, value, errcode, errmsg); }));
    EXPECT_DOUBLE_EQ(value, 9.0);
}

TEST_F(NumUtil, PivotRowChoosesLargestScaledEntry) {
    const int lda = 3;
    const auto a = byColumns({{1, 5, 0}, {2, 1, 0}, {3, 4, 0}}, lda);
    const double tie[] = {1, 10, 3};     // ratios 1, 0.2, 1: the first position wins
    const double scaled[] = {2, 10, 3};  // ratios 0.5, 0.2, 1
    PIVOTROW(3, lda, 1, a.data(), tie);
    EXPECT_EQ(lastPivotOrder()[0], 1);
    PIVOTROW(3, lda, 1, a.data(), scaled);
    EXPECT_EQ(lastPivotOrder()[0], 3);
    EXPECT_EQ(lastPivotOrder()[2], 1);
    // Column 2 among positions 2..3 (rows 2 and 1): 1/10 against 5/2.
    PIVOTROW(3, lda, 2, a.data(), scaled);
    EXPECT_EQ(lastPivotOrder()[0], 3);
    EXPECT_EQ(lastPivotOrder()[1], 1);
    EXPECT_EQ(lastPivotOrder()[2], 2);
    // Beyond the pivot order: nothing changes.
    const auto before = lastPivotOrder();
    std::vector<double> big((kPivotLen + 1) * (kPivotLen + 1), 1.0), s(kPivotLen + 1, 1.0);
    PIVOTROW(kPivotLen + 1, kPivotLen + 1, 1, big.data(), s.data());
    EXPECT_EQ(lastPivotOrder(), before);
}

TEST_F(NumUtil, LinearSolveRefusals) {
    const int n65 = kPivotLen + 1;
    std::vector<double> identity65(n65 * n65, 0.0);
    for (int i = 1; i <= n65; ++i) matAt(identity65.data(), n65, i, i) = 1.0;
    struct Case {
        const char* what;
        int n, lda;
        std::vector<double> a;
        bool keepsMessage;
    } cases[] = {
        {"n = 0", 0, 2, byColumns({{1, 0}, {0, 1}}, 2), true},
        {"beyond the pivot order", n65, n65, identity65, true},
        {"zero row", 2, 2, byColumns({{1, 2}, {0, 0}}, 2), false},
        {"zero first column", 2, 2, byColumns({{0, 2}, {0, 3}}, 2), false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> b(std::max(c.n, 1), 1.0);
        int errcode = 0;
        std::string errmsg = fixlen("caller text");
        LINSOLVE(c.n, c.lda, c.a.data(), b.data(), errcode, errmsg);
        EXPECT_EQ(errcode, 621);
        EXPECT_EQ(errmsg, fixlen(c.keepsMessage ? "caller text" : ""));
    }
}

TEST_F(NumUtil, LinearSolveWithPivotingAndReuse) {
    // Column 1 starts with 0, so the factors only work through the pivot order; lda > n.
    const int lda = 4;
    auto a = byColumns({{0, 2, 1}, {1, 1, 1}, {4, 1, 0}}, lda);
    double b[] = {-1, 2, 2};  // x = (1, -2, 3)
    int errcode = 0;
    std::string errmsg;
    LINSOLVE(3, lda, a.data(), b, errcode, errmsg);
    ASSERT_EQ(errcode, 0);
    EXPECT_NEAR(b[0], 1.0, 1e-14);
    EXPECT_NEAR(b[1], -2.0, 1e-14);
    EXPECT_NEAR(b[2], 3.0, 1e-14);

    // Factoring the factors again would give a different answer.
    double b2[] = {-1, -0.5, 2};  // x = (0.5, 0, -1)
    errcode = -191;
    LINSOLVE(3, lda, a.data(), b2, errcode, errmsg);
    EXPECT_EQ(errcode, 0);
    EXPECT_NEAR(b2[0], 0.5, 1e-14);
    EXPECT_NEAR(b2[1], 0.0, 1e-14);
    EXPECT_NEAR(b2[2], -1.0, 1e-14);
}

TEST_F(NumUtil, LinearSolveSingularReplacesLaterPivot) {
    auto a = byColumns({{1, 1}, {1, 1}}, 2);
    double b[] = {1, 1};
    int errcode = -1;
    std::string errmsg;
    LINSOLVE(2, 2, a.data(), b, errcode, errmsg);
    EXPECT_EQ(errcode, 0);
    EXPECT_EQ(matAt(a.data(), 2, 2, 2), 1.0000000200408773e20);
    EXPECT_EQ(replacedPivots(), 1);  // the only sign of a singular matrix
    EXPECT_DOUBLE_EQ(b[0], 1.0);
    EXPECT_DOUBLE_EQ(b[1], 0.0);

    auto good = byColumns({{2, 1}, {1, 3}}, 2);
    double b2[] = {1, 1};
    LINSOLVE(2, 2, good.data(), b2, errcode, errmsg);
    EXPECT_EQ(replacedPivots(), 0);
}

TEST_F(NumUtil, MinEigen) {
    const double r = std::sqrt(0.5);
    struct Case {
        const char* what;
        std::initializer_list<std::initializer_list<double>> rows;
        double shift, eig, v1, v2, vtol;
    } cases[] = {
        {"smallest of 1 and 3", {{2, 1}, {1, 2}}, 0.0, 1.0, r, -r, 1e-3},
        {"nearest the shift", {{2, 1}, {1, 2}}, 2.9, 3.0, r, r, 1e-3},
        // The start vector is already an eigenvector: 1 is never seen.
        {"diag(3, 1)", {{3, 0}, {0, 1}}, 0.0, 3.0, 1.0, 0.0, 0.0},
        // Shift just above 1: the solve flips the vector's sign, which the end undoes.
        {"v(1) made positive", {{1, 0}, {0, 2}}, 1.1, 1.0, 1.0, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto a = byColumns(c.rows, kNumSmall);
        double v[2] = {0, 0}, eig = c.shift;
        int errcode = -1;
        std::string errmsg;
        MINEIGEN(2, a.data(), v, eig, errcode, errmsg);
        EXPECT_EQ(errcode, 0);
        EXPECT_NEAR(eig, c.eig, 1e-7);
        EXPECT_NEAR(v[0], c.v1, c.vtol);
        EXPECT_NEAR(v[1], c.v2, c.vtol);
        EXPECT_NEAR(v[0] * v[0] + v[1] * v[1], 1.0, 1e-12);
    }
}

TEST_F(NumUtil, MinEigenFailures) {
    // Eigenvalues +1 and -1 with shift 0: the vector alternates between e1 and e2, and the
    // Rayleigh quotient stays 0, so the 21st pass ends it with v = e1.
    const auto swapRows = byColumns({{0, 1}, {1, 0}}, kNumSmall);
    double v[2], eig = 0.0;
    int errcode = 0;
    std::string errmsg;
    MINEIGEN(2, swapRows.data(), v, eig, errcode, errmsg);
    EXPECT_EQ(errcode, 151);
    EXPECT_EQ(errmsg, fixlen("[MINEIGEN error 151] Iteration failed to converge."));
    EXPECT_EQ(eig, 0.0);
    EXPECT_EQ(v[0], 1.0);
    EXPECT_EQ(v[1], 0.0);

    // A zero row of a - shift: the factorisation's 621 comes back.
    const auto zeroRow = byColumns({{2, 0}, {0, 1}}, kNumSmall);
    eig = 2.0;
    MINEIGEN(2, zeroRow.data(), v, eig, errcode, errmsg);
    EXPECT_EQ(errcode, 621);
    EXPECT_EQ(errmsg, blankText());

    std::vector<double> tooBig(kNumSmall * (kNumSmall + 1), 1.0);
    std::vector<double> v21(kNumSmall + 1);
    MINEIGEN(kNumSmall + 1, tooBig.data(), v21.data(), eig, errcode, errmsg);
    EXPECT_EQ(errcode, 621);
}

TEST_F(NumUtil, SplineValueUsesThePointsOwnInterval) {
    // Natural spline through (0,0), (1,1), (2,0), (3,1): with equal steps the interior y''
    // solve 4 M2 + M3 = -12, M2 + 4 M3 = 12, so y2 = (0, -4, 4, 0). On 0..1 the spline is
    // S = 5x/3 - 2x^3/3; the data are symmetric about (1.5, 0.5), so S(3 - t) = 1 - S(t).
    const double x[] = {0, 1, 2, 3}, y[] = {0, 1, 0, 1}, y2[] = {0, -4, 4, 0};
    const double xd[] = {3, 2, 1, 0}, yd[] = {1, 0, 1, 0}, y2d[] = {0, 4, -4, 0};
    auto s1 = [](double t) { return 5 * t / 3 - 2 * t * t * t / 3; };
    struct Case {
        double xeval, value;
    } cases[] = {
        {0.0, 0.0},         {0.5, s1(0.5)},  // interval 1 (the cubic of interval 2 gives 0.5 here)
        {0.25, s1(0.25)},   {1.0, 1.0},     {1.5, 0.5}, {2.5, 1 - s1(0.5)},  // interval n-1
        {2.9, 1 - s1(0.1)}, {3.0, 1.0},     {4.0, 2.0},  // beyond x(n): the line through the last two points
        {-1.0, -1.0},                                    // before x(1): the line through the first two
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xeval);
        double value = -99;
        int errcode = -1;
        std::string errmsg;
        CSPLNVAL(4, x, y, y2, c.xeval, value, errcode, errmsg);
        EXPECT_NEAR(value, c.value, 1e-14);
        EXPECT_EQ(errcode, 0);
        CSPLNVAL(4, xd, yd, y2d, c.xeval, value, errcode, errmsg);  // descending abscissae
        EXPECT_NEAR(value, c.value, 1e-14);
    }
}

TEST_F(NumUtil, SplineValueWithFewPoints) {
    // Exactly sized data, so a read past the points shows under the sanitizers.
    struct Case {
        const char* what;
        std::vector<double> x, y;
        double xeval, value;
    } cases[] = {
        {"one point", {2}, {5}, 7.0, 5.0},
        {"two points, inside", {1, 3}, {2, 6}, 2.5, 5.0},
        {"two points, beyond", {1, 3}, {2, 6}, 4.0, 8.0},
        {"two points, descending", {3, 1}, {6, 2}, 0.0, 0.0},
        {"two points, one abscissa", {1, 1}, {2, 6}, 1.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<double> y2(c.x.size(), 0.0);
        double value = -99;
        int errcode = -1;
        std::string errmsg;
        const int n = static_cast<int>(c.x.size());
        EXPECT_TRUE(
            noDivByZero([&] { CSPLNVAL(n, c.x.data(), c.y.data(), y2.data(), c.xeval, value, errcode, errmsg); }));
        EXPECT_DOUBLE_EQ(value, c.value);
        EXPECT_EQ(errcode, 0);
    }

    double value = -99;
    int errcode = 0;
    std::string errmsg;
    CSPLNVAL(0, nullptr, nullptr, nullptr, 1.0, value, errcode, errmsg);
    EXPECT_EQ(value, 0.0);
    EXPECT_EQ(errcode, 631);
    EXPECT_EQ(errmsg, fixlen("[CSPLNVAL error 631] No data have been saved."));
}

TEST_F(NumUtil, LuDecomposition) {
    struct Case {
        const char* what;
        std::initializer_list<std::initializer_list<double>> rows;
        std::vector<int> indx;
        double d, det;
    } cases[] = {
        {"row swap", {{0, 1}, {1, 0}}, {2, 2}, -1.0, -1.0},
        {"two swaps", {{1, 2, 3}, {4, 5, 6}, {7, 8, 10}}, {3, 3, 3}, 1.0, -3.0},
        // Singular: equal rows tie (the later wins) and the zero pivot is replaced.
        {"equal rows", {{1, 1}, {1, 1}}, {2, 2}, -1.0, -9.999999682655225e-21},
        // A zero row gets scale 0 instead of a division by zero.
        {"zero row", {{1, 2}, {0, 0}}, {1, 2}, 1.0, 9.999999682655225e-21},
        {"zero row swapped down", {{0, 0}, {1, 1}}, {2, 2}, -1.0, -9.999999682655225e-21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int n = static_cast<int>(c.indx.size()), lda = n + 1;
        auto a = byColumns(c.rows, lda);
        std::vector<int> indx(n, 0);
        double d = 0;
        EXPECT_TRUE(noDivByZero([&] { LUDET(a.data(), n, lda, indx.data(), d); }));
        EXPECT_EQ(indx, c.indx);
        EXPECT_EQ(d, c.d);
        double det = d;
        for (int i = 1; i <= n; ++i) det *= matAt(a.data(), lda, i, i);
        EXPECT_NEAR(det, c.det, 1e-12 * std::fabs(c.det));
    }
}

}  // namespace
}  // namespace veltrix
