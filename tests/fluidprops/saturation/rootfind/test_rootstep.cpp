#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/rootstep.h"

namespace veltrix {
namespace {

// Records (x, f) as the caller does before asking for the next point.
double step(RootStepWork& w, int mode, double x, double f, int pass = 1, int variant = 22) {
    w.x[1] = x;
    w.f[1] = f;
    double xn = x;
    ROOTSTEP(mode, 0, variant, w, xn, pass);
    return xn;
}

TEST(RootStep, InitialiseThenRecordOnePoint) {
    RootStepWork w;
    w.x.fill(5);
    w.f.fill(5);
    w.count = 3;
    double x = 0;
    ROOTSTEP(0, 0, 0, w, x, 0);
    EXPECT_EQ(w.f[3], -1e20);
    EXPECT_EQ(w.f[4], 1e20);
    EXPECT_EQ(w.f[7], -1e20);
    EXPECT_EQ(w.f[8], 100);
    EXPECT_EQ(w.x[10], 0);
    EXPECT_EQ(w.count, 0);

    EXPECT_EQ(step(w, 1, 2, -1), 2);  // recording does not move x
    EXPECT_TRUE(w.negknown);
    EXPECT_FALSE(w.posknown);
    EXPECT_EQ(w.x[3], 2);
    EXPECT_EQ(w.x[7], 2);
    EXPECT_EQ(w.f[3], -1);
    EXPECT_EQ(w.f[7], -1);
    EXPECT_EQ(w.x[0], 2);
    EXPECT_EQ(w.f[0], -1);
    EXPECT_EQ(w.x[9], 2);
}

TEST(RootStep, DampedSecantInsideBracket) {
    RootStepWork w;
    double x = 0;
    ROOTSTEP(0, 0, 0, w, x, 0);
    step(w, 1, 1, -1);
    EXPECT_DOUBLE_EQ(step(w, 1234, 3, 1), 2.25);
    EXPECT_TRUE(w.posknown);
    EXPECT_EQ(w.x[4], 3);
    EXPECT_EQ(w.x[8], 0);  // only mode-1 calls keep their own record
    EXPECT_EQ(w.x[0], 3);
    EXPECT_EQ(w.x[2], 1);
}

TEST(RootStep, EqualResidualsProbeTheBracket) {
    RootStepWork w;
    double x = 0;
    ROOTSTEP(0, 0, 0, w, x, 0);
    step(w, 1, 1, -1);
    step(w, 1, 4, 1);
    // Same residual again: no secant, the first probe lies 2/3 of the way from the positive
    // end to the negative end, in logarithms.
    const double p = step(w, 1234, 2, 1);
    EXPECT_NEAR(p, std::exp((std::log(4.0) + 2 * std::log(1.0)) / 3), 1e-12);
    EXPECT_EQ(w.count, 1);
}

TEST(RootStep, PercentageProbesWithoutBracketOrRange) {
    RootStepWork w;
    double x = 0;
    ROOTSTEP(0, 0, 0, w, x, 0);
    std::vector<double> factors;
    double xc = 10;
    for (int i = 0; i < 21; ++i) {
        double xn = xc;
        ROOTSTEP(6, 0, 22, w, xn, 1);
        factors.push_back(xn / xc);
        xc = xn;
    }
    const double expect[] = {0.98, 1.03, 0.96, 1.05, 0.94, 1.07, 0.92, 1.09, 0.90, 1.11,
                             0.88, 1.13, 0.86, 1.15, 0.84, 1.17, 0.82, 1.19, 0.80, 1.0, 0.98};
    for (std::size_t i = 0; i < factors.size(); ++i) EXPECT_NEAR(factors[i], expect[i], 1e-12) << i;
}

TEST(RootStep, RangeClampAboveUpperLimit) {
    RootStepWork w;
    double x = 0;
    ROOTSTEP(0, 0, 0, w, x, 0);
    w.x[5] = 1;
    w.x[6] = 10;
    // No bracket: a proposal above the range goes to its middle.
    x = 50;
    ROOTSTEP(4, 0, 22, w, x, 1);
    EXPECT_DOUBLE_EQ(x, 5.5);
    EXPECT_EQ(w.count, 1);
    // Both ends known: half-way from the upper bracket end to the limit.
    step(w, 1, 2, -1);
    step(w, 1, 4, 1);
    x = 50;
    ROOTSTEP(4, 0, 22, w, x, 1);
    EXPECT_DOUBLE_EQ(x, 7);
    // Below the lower limit: half-way from the limit to the lower bracket end.
    x = -3;
    ROOTSTEP(4, 0, 22, w, x, 1);
    EXPECT_DOUBLE_EQ(x, 1.5);
    EXPECT_EQ(w.count, 2);  // the lower side does not count
}

TEST(RootStep, FourthClampSwitchesToRangeProbes) {
    RootStepWork w;
    double x = 0;
    ROOTSTEP(0, 0, 0, w, x, 0);
    w.x[5] = 1;
    w.x[6] = 100;
    for (int i = 0; i < 3; ++i) {
        x = 500;
        ROOTSTEP(4, 0, 22, w, x, 1);
        EXPECT_DOUBLE_EQ(x, 50.5);
    }
    x = 500;
    ROOTSTEP(4, 0, 22, w, x, 1);
    // Fallback over the range in logarithms: counter 4 -> |4| + 1 = 5, fraction 11/12.
    EXPECT_NEAR(x, std::exp((std::log(1.0) + 11 * std::log(100.0)) / 12), 1e-9);
    EXPECT_EQ(w.count, 5);
}

TEST(RootStep, StallTestOnlyLateAndNotWithVariant25) {
    // Six nearly equal residuals, all of one sign: the stall test would move the bracket end
    // back to the mode-1 record and start the cool-down.
    auto run = [](int pass, int variant) {
        RootStepWork w;
        double x = 0;
        ROOTSTEP(0, 0, 0, w, x, 0);
        for (int i = 0; i < 6; ++i) step(w, 1234, 1 + 0.01 * i, 1.0 + 1e-5 * i, pass, variant);
        return w.f[19];
    };
    EXPECT_NE(run(21, 22), 0);
    EXPECT_EQ(run(20, 22), 0);
    EXPECT_EQ(run(30, 25), 0);
}

TEST(RootStep, SplineStepThroughRecentPoints) {
    // Points of f = x^3 - 8; the next point is the natural cubic spline x(f) at f = 0
    // (2.1201537468 worked out by hand from the four points), inside the bracket.
    RootStepWork w;
    double x = 0;
    ROOTSTEP(0, 0, 0, w, x, 0);
    for (double xi : {1.0, 3.0, 1.5, 2.5}) step(w, 1, xi, xi * xi * xi - 8);
    x = 2.5;
    ROOTSTEP(8, 0, 22, w, x, 4);
    EXPECT_EQ(x, 2.5);  // not before pass 5
    ROOTSTEP(8, 0, 22, w, x, 5);
    EXPECT_GT(x, 1.5);
    EXPECT_LT(x, 2.5);
    EXPECT_NEAR(x, 2.1201537468277682, 1e-12);
}

// The caller's loop: evaluate, record, step, stop on a small residual.
int solve(const std::function<double(double)>& f, double x0, double& x, int maxPass = 100) {
    RootStepWork w;
    double xs = 0;
    ROOTSTEP(0, 0, 0, w, xs, 0);
    x = x0;
    for (int n = 1; n <= maxPass; ++n) {
        const double fx = f(x);
        if (std::fabs(fx) < 1e-12) return n;
        x = step(w, n == 1 ? 1 : 1234, x, fx, n);
        if (n == 1) x *= 1.01;
    }
    return -1;
}

TEST(RootStep, ConvergesOnTypicalFunctions) {
    struct Case {
        const char* name;
        std::function<double(double)> f;
        double x0, root, tol;
    };
    const Case cases[] = {
        {"cubic", [](double x) { return (x - 2) * (x * x + 1); }, 5.0, 2.0, 1e-9},
        {"cubic with inflection at root", [](double x) { return std::pow(x - 3, 3) + 0.01 * (x - 3); },
         1.0, 3.0, 1e-4},
        {"flat far side", [](double x) { return std::tanh(2 * (x - 4)); }, 2.0, 4.0, 1e-9},
        {"nearly flat", [](double x) { return 1e-6 * (x - 7); }, 6.0, 7.0, 1e-5},
        {"small positive root", [](double x) { return std::log(x / 1e-3); }, 0.05, 1e-3, 1e-12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double x = 0;
        const int passes = solve(c.f, c.x0, x);
        EXPECT_GT(passes, 0);
        EXPECT_NEAR(x, c.root, c.tol);
    }
}

}  // namespace
}  // namespace veltrix
