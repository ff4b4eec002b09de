#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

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
    const double expect[] = {0.98, 1.03, 0.96, 1.05, 0.94, 1.07, 0.92, 1.09, 0.90, 1.11, 0.88,
                             1.13, 0.86, 1.15, 0.84, 1.17, 0.82, 1.19, 0.80, 1.0,  0.98};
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

TEST(RootStep, FalsePositionAloneOnlyOutsideAUsableBracket) {
    // Mode 3 after two records (the density solver's order): the step is replaced by the
    // bracket's false-position point only when it leaves a bracket both of whose ends are
    // usable; a replacement within 1e-8 of the step switches to the probes, which shift the
    // points.
    struct Case {
        const char* what;
        double xneg, fneg, xpos, fpos;
        int allowneg;
        double x, expected;
        bool shifted;
    };
    const double cube = std::cbrt(3.0);  // first probe, 2/3 of the way from 3 to 1 in logs
    const Case cases[] = {
        {"one end only", 1, -1, 3, -0.5, 0, 5, 5, false},
        {"inside", 1, -1, 3, 1, 0, 2, 2, false},
        {"outside", 1, -1, 3, 1, 0, 5, 2, false},
        {"below", 1, -1, 3, 1, 0, 0.5, 2, false},
        {"negative end refused", -1, -1, 3, 1, 0, 5, 5, false},
        {"negative end allowed", -1, -1, 3, 1, 1, 5, 1, false},
        {"replacement equals the step", 1, -1, 3, 1e-9, 0, 3 + 1e-9, cube, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RootStepWork w;
        double x = 0;
        ROOTSTEP(0, c.allowneg, 0, w, x, 0);
        for (auto [xi, fi] : {std::pair{c.xneg, c.fneg}, std::pair{c.xpos, c.fpos}}) {
            w.x[1] = xi;
            w.f[1] = fi;
            double xr = xi;
            ROOTSTEP(1, c.allowneg, 0, w, xr, 1);
        }
        x = c.x;
        ROOTSTEP(3, c.allowneg, 0, w, x, 2);
        EXPECT_NEAR(x, c.expected, 1e-12);
        EXPECT_EQ(w.x[2], c.shifted ? c.xpos : c.xneg);
    }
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
        {"cubic with inflection at root", [](double x) { return std::pow(x - 3, 3) + 0.01 * (x - 3); }, 1.0, 3.0, 1e-4},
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


// Every proposal of a caller's loop, and the records the caller may read, folded into one
// 64-bit digest of their bit patterns: any change of a single step shows.
struct Digest {
    std::uint64_t h = 1469598103934665603ull;
    void add(double v) {
        std::uint64_t b = 0;
        std::memcpy(&b, &v, sizeof b);
        for (int i = 0; i < 8; ++i) {
            h ^= (b >> (8 * i)) & 0xff;
            h *= 1099511628211ull;
        }
    }
    void add(const RootStepWork& w) {
        for (int e = 0; e <= 8; ++e) {
            add(w.x[e]);
            add(w.f[e]);
        }
        add(w.f[19]);
        add(static_cast<double>(w.count));
        add(w.negknown ? 1.0 : 0.0);
        add(w.posknown ? 1.0 : 0.0);
    }
};

// A fixed number of passes of the usual loop (no convergence test, so late passes run the
// fallbacks on a residual that no longer moves); spline steps from pass spline on.
std::uint64_t stepDigest(const std::function<double(double)>& f, double x0, int passes, int variant, int allowneg,
                         double lo, double hi, int spline) {
    RootStepWork w;
    double x = 0;
    ROOTSTEP(0, 0, 0, w, x, 0);
    w.x[5] = lo;
    w.x[6] = hi;
    Digest d;
    x = x0;
    for (int n = 1; n <= passes; ++n) {
        w.x[1] = x;
        w.f[1] = f(x);
        ROOTSTEP(n == 1 ? 1 : 1234, allowneg, variant, w.x.data(), w.f.data(), x, n, w.count, w.negknown, w.posknown);
        if (n == 1) x *= 1.01;
        if (spline > 0 && n >= spline) ROOTSTEP(8, allowneg, variant, w, x, n);
        if (n % 7 == 0) {
            double g = 0.5;
            ROOTSTEP(11, allowneg, variant, w, g, n);
        }
        d.add(x);
        d.add(w);
    }
    return d.h;
}

TEST(RootStep, SameStepsOverRootProblems) {
    struct Case {
        const char* name;
        std::function<double(double)> f;
        double x0;
        int passes, variant, allowneg;
        double lo, hi;
        int spline;
        std::uint64_t digest;
    };
    const auto cubic = [](double x) { return (x - 2) * (x * x + 1); };
    const auto wave = [](double x) { return 2 + std::sin(3 * x); };  // no root: the stall test acts
    const auto kink = [](double x) { return std::cbrt(x - 3); };
    const auto tiny = [](double x) { return std::log(x / 1e-3); };
    const Case cases[] = {
        // History lengths around the ten records kept: 9, 10, 11 and many wraps.
        {"cubic, 9 records", cubic, 5.0, 9, 22, 0, 0, 0, 0, 0x51583f6fe910c8a0},
        {"cubic, 10 records", cubic, 5.0, 10, 22, 0, 0, 0, 0, 0xea9b3e529657c29c},
        {"cubic, 11 records", cubic, 5.0, 11, 22, 0, 0, 0, 0, 0xb5a2e668c625babb},
        {"cubic, 45 records", cubic, 5.0, 45, 22, 0, 0, 0, 0, 0xa5f2f28e2bf087e3},
        {"wave, variant 20", wave, 2.0, 40, 20, 0, 0, 0, 0, 0x5426f61e520845da},
        {"wave, variant 21", wave, 2.0, 40, 21, 0, 0, 0, 0, 0x8dbeb0f9e483cae6},
        {"wave, variant 22", wave, 2.0, 40, 22, 0, 0, 0, 0, 0x8dbeb0f9e483cae6},
        {"wave, variant 25", wave, 2.0, 40, 25, 0, 0, 0, 0, 0x8dbeb0f9e483cae6},
        {"wave, tolerance 10", wave, 2.0, 40, 0, 0, 0, 0, 0, 0xba91f87f5e3e321f},
        {"kink, early bracket, spline from pass 5", kink, 2.5, 30, 22, 0, 0, 0, 5, 0xda53838ce58ea718},
        {"kink, spline from pass 20", kink, 1.0, 30, 22, 1, 0, 0, 20, 0x91a9c0efe4604dde},
        {"kink, range", kink, 1.0, 30, 22, 0, 0.5, 3.5, 0, 0x4e12479d98eb51b9},
        {"small root, log secant", tiny, 0.05, 30, 22, 0, 0, 0, 5, 0xcb2ad14ff3a9a157},
        {"small root, range", tiny, 0.05, 30, 11, 0, 1e-6, 0.09, 0, 0x36ff38cc1b4d9477},
    };
    for (const Case& c : cases) {
        const std::uint64_t got = stepDigest(c.f, c.x0, c.passes, c.variant, c.allowneg, c.lo, c.hi, c.spline);
        EXPECT_EQ(got, c.digest) << c.name;
    }
}

// The every-pass step (mode 1234) has a path of its own beside the staged one; both must
// leave the same point, records, counter and flags, bit for bit, over searches that meet the
// bail-outs, the log-secant, the false position, range clamps and (late) the stall test.
TEST(RootStep, EveryPassStepMatchesTheStagedStages) {
    struct Case {
        const char* name;
        std::function<double(double)> f;
        std::vector<double> seeds;  // points recorded (mode 1) before the passes
        double x0, lo, hi;          // lo == hi: no range
        int allowneg, variant;
    };
    const auto flat = [](double x) { return x < 1.5 ? -1.0 : 1.0; };
    const auto creep = [](double x) { return 1e-3 * std::atan(x - 7) + 1e-5; };
    const std::vector<Case> cases = {
        {"smooth root", [](double x) { return x * x - 2; }, {}, 3, 0, 0, 0, 22},
        {"flat stretch", flat, {}, 3, 0, 0, 0, 22},
        {"equal residuals outside the bracket", flat, {3, 1}, 0.5, 0, 0, 0, 22},
        {"small x", [](double x) { return std::log(x / 0.01); }, {0.09}, 0.08, 0, 0, 0, 21},
        {"range clamp", [](double x) { return x - 50; }, {}, 2, 0.5, 4, 0, 22},
        {"negative allowed", [](double x) { return x + 3; }, {}, 1, 0, 0, 1, 20},
        {"slow creep", creep, {}, 1, 0, 0, 0, 22},
        {"no stall test", creep, {}, 1, 0, 0, 0, 25},
        {"no move test", [](double x) { return x - 50; }, {}, 2, 0.5, 4, 0, 11},
    };
    auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (const Case& c : cases) {
        RootStepWork w;
        double x = c.x0;
        ROOTSTEP(0, 0, 0, w, x, 0);
        w.x[5] = c.lo;
        w.x[6] = c.hi;
        for (double xs : c.seeds) step(w, 1, xs, c.f(xs));
        for (int pass = 1; pass <= 40 && std::isfinite(x); ++pass) {
            w.x[1] = x;
            w.f[1] = c.f(x);
            RootStepWork staged = w;
            double xs = x;
            rootstep_detail::allStages(1234, c.allowneg, c.variant, staged.x.data(), staged.f.data(), xs, pass,
                                       staged.count, staged.negknown, staged.posknown);
            ROOTSTEP(1234, c.allowneg, c.variant, w.x.data(), w.f.data(), x, pass, w.count, w.negknown, w.posknown);
            ASSERT_TRUE(same(x, xs)) << c.name << " pass " << pass;
            for (int i = 0; i < kRootWorkLen; ++i) {
                ASSERT_TRUE(same(w.x[i], staged.x[i])) << c.name << " pass " << pass << " x" << i;
                ASSERT_TRUE(same(w.f[i], staged.f[i])) << c.name << " pass " << pass << " f" << i;
            }
            ASSERT_EQ(w.count, staged.count) << c.name << " pass " << pass;
            ASSERT_EQ(w.negknown, staged.negknown) << c.name;
            ASSERT_EQ(w.posknown, staged.posknown) << c.name;
        }
    }
}

}  // namespace
}  // namespace veltrix
