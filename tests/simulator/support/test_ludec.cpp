/*
 * Factors small matrices in place with LUDEC, then solves with LUSOL from those factors and the
 * row swaps in indx, so LUDEC has to run first with the same n and np. The matrix is a flat array
 * filled from element 0, while indx and the right-hand side are used from element 1, which is why
 * they are one longer than n.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "support/ludec.h"

namespace {

using frimo::LUDEC;
using frimo::LUSOL;

// Column-major n x n block with leading dimension np.
std::vector<double> matrix(int np, const std::vector<std::vector<double>>& rows) {
    std::vector<double> a(np * np, 0.0);
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < rows[i].size(); ++j) a[i + j * np] = rows[i][j];
    return a;
}

TEST(Ludec, TwoByTwoSwapsToTheLargerPivotFigure) {
    const int np = 3;  // leading dimension larger than n
    std::vector<double> a = matrix(np, {{1, 2}, {3, 4}});
    int indx[3] = {};
    double parity = 0;
    LUDEC(a.data(), 2, np, indx, parity);
    EXPECT_EQ(indx[1], 2);
    EXPECT_EQ(indx[2], 2);
    EXPECT_EQ(parity, -1);
    EXPECT_DOUBLE_EQ(a[0], 3);
    EXPECT_DOUBLE_EQ(a[np], 4);
    // Below the diagonal stands the multiplier: row (1, 2) less 1/3 of row (3, 4) leaves 2 - 4/3 =
    // 2/3 as the second pivot.
    EXPECT_DOUBLE_EQ(a[1], 1.0 / 3);
    EXPECT_DOUBLE_EQ(a[1 + np], 2.0 / 3);
    double b[3] = {0, 5, 6};
    LUSOL(a.data(), 2, np, indx, b);
    EXPECT_DOUBLE_EQ(b[1], -4);
    EXPECT_DOUBLE_EQ(b[2], 4.5);
}

TEST(Ludec, TieAndZeroPivot) {
    // Equal pivot figures in column 1: the later row wins.
    std::vector<double> a = matrix(2, {{1, 1}, {2, 1}});
    int indx[3] = {};
    double parity = 0;
    LUDEC(a.data(), 2, 2, indx, parity);
    // Measured against the largest entry of its own row, each figure is 1 (1/1 and 2/2), although
    // 2 is the larger number.
    EXPECT_EQ(indx[1], 2);
    // A singular matrix: the zero diagonal becomes the single-precision 1e-20.
    std::vector<double> s = matrix(2, {{1, 1}, {1, 1}});
    LUDEC(s.data(), 2, 2, indx, parity);
    EXPECT_EQ(s[1 + 2], 9.999999682655225e-21);
}

TEST(Ludec, ZeroRowStaysFinite) {
    std::vector<double> a = matrix(3, {{2, 0, 0}, {0, 0, 0}, {0, 0, 4}});
    int indx[4] = {};
    double parity = 0;
    LUDEC(a.data(), 3, 3, indx, parity);
    for (double v : a) EXPECT_TRUE(std::isfinite(v));
}

TEST(Ludec, SolvesAThreeBySystemWithLeadingZeroRightHandSide) {
    const std::vector<std::vector<double>> rows = {{4, 1, 0}, {1, 3, 1}, {0, 1, 2}};
    std::vector<double> a = matrix(3, rows);
    int indx[4] = {};
    double parity = 0;
    LUDEC(a.data(), 3, 3, indx, parity);
    EXPECT_EQ(parity, 1);
    double b[4] = {0, 0, 0, 1};
    LUSOL(a.data(), 3, 3, indx, b);
    for (int i = 0; i < 3; ++i) {
        double r = 0;
        // The product uses rows, since LUDEC has overwritten a with its factors.
        for (int j = 0; j < 3; ++j) r += rows[i][j] * b[j + 1];
        EXPECT_NEAR(r, i == 2 ? 1 : 0, 1e-14);
    }
}

}  // namespace
