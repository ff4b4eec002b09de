// Spline fitting, evaluation and root search on synthetic node tables.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/libgen.h"
#include "core/libstate.h"
#include "core/splnstate.h"

#include "splines/splines.h"

#include "fluidprops/lib_fixture.h"

namespace veltrix {
namespace {

using testing::LibTest;

TEST(Splnset, CubicHasSecondDerivativeNearSixX) {
    std::vector<double> x, y, y2(41);
    for (int i = 0; i <= 40; ++i) {
        x.push_back(-2 + 0.1 * i);
        y.push_back(x.back() * x.back() * x.back());
    }
    SPLNSET(41, x.data(), y.data(), y2.data());
    EXPECT_EQ(y2[0], 0);
    EXPECT_EQ(y2[40], 0);
    // The natural end conditions disturb the first few points only.
    for (int i = 8; i <= 32; ++i) EXPECT_NEAR(y2[i], 6 * x[i], 1e-3) << x[i];
}

TEST(Splnset, EqualAbscissaeAndShortSetsStayFinite) {
    const std::vector<double> x = {0, 1, 1, 2, 3}, y = {0, 1, 2, 3, 5};
    std::vector<double> y2(5, -1);
    SPLNSET(5, x.data(), y.data(), y2.data());
    for (double v : y2) EXPECT_TRUE(std::isfinite(v));
    const std::vector<double> x2 = {0, 1}, yy = {3, 4};
    std::vector<double> z2(2, 7);
    SPLNSET(2, x2.data(), yy.data(), z2.data());
    EXPECT_EQ(z2[0], 0);
    EXPECT_EQ(z2[1], 0);
}

TEST(Trisolv, MatchesDenseSolveAndGuardsZeroPivot) {
    const int n = 6;
    const std::vector<double> b = {4, 5, 3, 6, 4, 5}, c = {1, -1, 2, 1, 0.5, 0}, a = {2, 1, -1, 0.5, 1, 0},
                              d = {1, 2, 3, 4, 5, 6};
    std::vector<double> u(n);
    TRISOLV(n, b.data(), c.data(), a.data(), d.data(), u.data());
    // Residuals of the full system: a[i-1] u[i-1] + b[i] u[i] + c[i] u[i+1] = d[i].
    for (int i = 0; i < n; ++i) {
        double r = b[i] * u[i] - d[i];
        if (i > 0) r += a[i - 1] * u[i - 1];
        if (i < n - 1) r += c[i] * u[i + 1];
        EXPECT_NEAR(r, 0, 1e-12) << i;
    }
    const std::vector<double> b0 = {0, 2, 2}, c0 = {1, 1, 0}, a0 = {1, 1, 0}, d0 = {1, 1, 1};
    std::vector<double> u0(3);
    TRISOLV(3, b0.data(), c0.data(), a0.data(), d0.data(), u0.data());
    for (double v : u0) EXPECT_TRUE(std::isfinite(v));
    EXPECT_NEAR(u0[2], 1.0 / 3, 1e-12);  // c'(1) = d'(1) = 0, then the usual elimination
}

// A synthetic boundary of a binary: ln T = 5.7 + 0.1 a - 0.02 a^2 over a = ln D.
class SplnTable : public LibTest {
protected:
    void SetUp() override {
        LibTest::SetUp();
        MIXSEL.numcomp = 2;
        SplndataArea& s = SPLNDATA;
        s.tables = true;
        s.nnodes = 30;
        for (int i = 1; i <= 30; ++i) {
            const double a = -4 + 0.2 * i;
            s.node[i][0] = a;
            s.node[i][1] = std::log(0.3 + 0.01 * i);
            s.node[i][2] = std::log(0.7 - 0.01 * i);
            s.node[i][3] = 5.7 + 0.1 * a - 0.02 * a * a;
            s.node[i][4] = 7 + a;
            s.node[i][5] = a - 1;
            s.node[i][6] = 100 * a;
            s.node[i][7] = 2 * a;
        }
        fit();
    }
    static void fit() {
        SplndataArea& s = SPLNDATA;
        s.tables = true;
        std::array<double, kSplnWork> x{}, y{}, y2{};
        for (int q = 1; q <= 7; ++q) {
            for (int i = 1; i <= s.nnodes; ++i) {
                x[i - 1] = s.node[i][0];
                y[i - 1] = s.node[i][q];
            }
            SPLNSET(s.nnodes, x.data(), y.data(), y2.data());
            for (int i = 1; i <= s.nnodes; ++i) s.y2[i][q] = y2[i - 1];
        }
    }
    std::array<double, kMaxComp + 1> z_{};
    int code_ = 0;
    std::string msg_;
};

TEST_F(SplnTable, GetExtrapolatesLinearlyAndHitsTheFirstNode) {
    double v = 0;
    const auto& s = SPLNDATA;
    SPLNGET(3, s.node[1][0], v, code_, msg_);
    EXPECT_DOUBLE_EQ(v, s.node[1][3]);
    const double a = s.node[1][0] - 1;
    SPLNGET(3, a, v, code_, msg_);
    const double slope = (s.node[1][3] - s.node[2][3]) / (s.node[1][0] - s.node[2][0]);
    EXPECT_NEAR(v, s.node[1][3] - slope, 1e-12);
    SPLNGET(6, s.node[30][0] + 2, v, code_, msg_);
    EXPECT_NEAR(v, 100 * (s.node[30][0] + 2), 1e-9);  // a straight line continues
}

TEST_F(SplnTable, EvalDerivativesMatchDifferencesOfValues) {
    double v0p = 0, v0m = 0, v0 = 0, v1 = 0, v2 = 0;
    const double d = 1.5;
    SPLNEVAL(3, 0, z_.data(), d + 0.001, v0p, code_, msg_);
    SPLNEVAL(3, 0, z_.data(), d, v0, code_, msg_);
    SPLNEVAL(3, 0, z_.data(), d - 0.001, v0m, code_, msg_);
    SPLNEVAL(3, 1, z_.data(), d, v1, code_, msg_);
    SPLNEVAL(3, 2, z_.data(), d, v2, code_, msg_);
    EXPECT_NEAR(v1, (v0p - v0m) / 0.002, 1e-6 * std::fabs(v1));
    EXPECT_NEAR(v2, (v0p + v0m - 2 * v0) / 1e-6, 1e-4 * std::fabs(v2));
    // Near zero density the differences look forward.
    double f1 = 0, a0 = 0, a1 = 0;
    SPLNEVAL(4, 1, z_.data(), 0.0005, f1, code_, msg_);
    SPLNEVAL(4, 0, z_.data(), 0.0005, a0, code_, msg_);
    SPLNEVAL(4, 0, z_.data(), 0.0025, a1, code_, msg_);
    EXPECT_NEAR(f1, (a1 - a0) / 0.002, 1e-9);
    SPLNEVAL(3, 0, z_.data(), 0, v0, code_, msg_);
    EXPECT_EQ(v0, 300);
    EXPECT_EQ(code_, 0);
}

TEST_F(SplnTable, EvalRangeOnAReversedTable) {
    SplndataArea& s = SPLNDATA;
    std::swap(s.node[1], s.node[30]);
    double lo = 0, hi = 0;
    SPLNEVAL(0, -1, z_.data(), 0, lo, code_, msg_);
    SPLNEVAL(0, -2, z_.data(), 0, hi, code_, msg_);
    EXPECT_NEAR(lo, std::exp(-3.8), 1e-12);
    EXPECT_NEAR(hi, std::exp(2.0), 1e-12);
}

TEST_F(SplnTable, RootFindsTargetsAndFailsOutsideTheRange) {
    // T = exp(5.7 + 0.1 a - 0.02 a^2) peaks at a = 2.5 beyond the table: take a target inside.
    double d = 1;
    SPLNROOT(3, 0, z_.data(), std::exp(5.7), d, code_, msg_);
    EXPECT_EQ(code_, 0);
    EXPECT_NEAR(std::log(d), 0, 1e-6);
    double lo = 0, hi = 0;
    SPLNEVAL(0, -1, z_.data(), 0, lo, code_, msg_);
    SPLNEVAL(0, -2, z_.data(), 0, hi, code_, msg_);
    d = 1;
    SPLNROOT(3, 0, z_.data(), 1e4, d, code_, msg_);
    EXPECT_EQ(code_, 151);
    EXPECT_TRUE(d == lo || d == hi) << d;
    EXPECT_NE(msg_.find("SPLNROOT error 151"), std::string::npos) << msg_;
}

// The roots found on a fitted store are kept for that fit alone: the same call answers the
// same, and after a new fit (a new generation) the root is searched again.
TEST_F(SplnTable, KeptRootsBelongToTheirFit) {
    auto root = [&](double target) {
        double d = 1;
        SPLNROOT(3, 0, z_.data(), target, d, code_, msg_);
        EXPECT_EQ(code_, 0) << msg_;
        return d;
    };
    const double target = std::exp(5.65);
    const double direct = root(target);  // a store without a fit keeps nothing
    SPLNDATA.iavail = 1;
    newGeneration();
    EXPECT_EQ(root(target), direct);
    EXPECT_EQ(root(target), direct);
    // Another boundary under the same inputs: ln T raised by 0.01 everywhere.
    for (int i = 1; i <= SPLNDATA.nnodes; ++i) SPLNDATA.node[i][3] += 0.01;
    fit();
    newGeneration();
    const double moved = root(target);
    SPLNDATA.iavail = 0;
    EXPECT_EQ(moved, root(target));
    EXPECT_NE(moved, direct);
    EXPECT_LT(moved, direct);  // T rises with D at the root: a higher line reaches it sooner
}

TEST_F(SplnTable, NoNodesGive631) {
    SPLNDATA = {};
    double v = 1;
    SPLNGET(3, 0, v, code_, msg_);
    EXPECT_EQ(code_, 631);
    EXPECT_EQ(v, 0);
    SPLNEVAL(3, 0, z_.data(), 1, v, code_, msg_);
    EXPECT_EQ(code_, 631);
    EXPECT_EQ(v, 300);
    double d = 2;
    SPLNROOT(3, 0, z_.data(), 300, d, code_, msg_);
    EXPECT_EQ(code_, 631);
    EXPECT_EQ(d, 2);
}

TEST_F(SplnTable, AuxPredictsFromItsWindow) {
    std::array<double, kMaxComp + 1> x{0, 0.5, 0.5};
    double t = 0, p = 0, dinc = 0;
    SPLNAUX(2, 0, 3, 0, 1, t, p, dinc, x.data());  // m <= k
    EXPECT_EQ(t, 300);
    EXPECT_EQ(p, 0);
    EXPECT_EQ(dinc, 0);
    EXPECT_EQ(x[1], 0.5);
    // k = 1: the stored values of node 10.
    const auto& s = SPLNDATA;
    SPLNAUX(10, 0, 1, 0, 3, t, p, dinc, x.data());
    EXPECT_NEAR(t, std::exp(s.node[10][3]), 1e-9);
    EXPECT_NEAR(p, std::exp(s.node[10][4]), 1e-9);
    EXPECT_NEAR(dinc, std::exp(s.node[10][5]), 1e-9);
    const double x1 = std::exp(s.node[10][1]), x2 = std::exp(s.node[10][2]);
    EXPECT_NEAR(x[1], x1 / (x1 + x2), 1e-12);
    // Three nodes reproduce the quadratic ln T exactly.
    SPLNAUX(20, 0, 3, 1, std::exp(0.5), t, p, dinc, x.data());
    EXPECT_NEAR(std::log(t), 5.7 + 0.05 - 0.005, 1e-12);
    // A fraction far below the rest, predicted far from it, becomes its square root.
    std::array<double, kMaxComp + 1> w{0, 1e-8, 1};
    SPLNAUX(10, 0, 1, 0, 3, t, p, dinc, w.data());
    EXPECT_NEAR(w[1], 1e-4 / (1e-4 + x2), 1e-12);
}

TEST_F(SplnTable, AuxRefinementWindowStopsAtTheLastNode) {
    // Insertion next to the top of the table: the window (k = 3, two nodes past M) would
    // reach rows 30..32, beyond the stored nodes; it is held to rows 28..30.
    double t = 0, p = 0, dinc = 0;
    std::array<double, kMaxComp + 1> x{0, 0.5, 0.5};
    const double a = SPLNDATA.node[29][0] + 0.1;
    SPLNAUX(30, -2, 3, 1, std::exp(a), t, p, dinc, x.data());
    EXPECT_NEAR(std::log(t), 5.7 + 0.1 * a - 0.02 * a * a, 1e-10);
}

}  // namespace
}  // namespace veltrix
