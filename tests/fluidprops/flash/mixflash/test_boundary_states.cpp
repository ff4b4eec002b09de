// States of R410A (and, at the critical point, other blends) next to and on their phase
// boundaries and above the critical pressure, through the public flashes: each comes back as the state given, checked against the saturation at
// given temperature and the flash at given temperature and density, or as an error.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "veltrix.h"

#include "fluidprops/flash/mixflash/mixflash_support.h"

#include "build_kind.h"

namespace veltrix::testing {
namespace {

struct State {
    double t = 0, p = 0, d = 0, q = 0, e = 0, h = 0, s = 0;
    int code = -1;
    std::string msg;
};

class BoundaryStates : public MixFlashTest {
protected:
    void SetUp() override {
        MixFlashTest::SetUp();
        r410a_.files = {"R32", "R125"};
        r410a_.z[1] = 0.6976;
        r410a_.z[2] = 0.3024;
    }
    const double* z() const { return r410a_.z.data(); }

    State td(double t, double d) {
        State s;
        double dl = 0, dv = 0, cv = 0, cp = 0, w = 0, x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
        s.t = t;
        s.d = d;
        TDFLSH(t, d, z(), s.p, dl, dv, x, y, s.q, s.e, s.h, s.s, cv, cp, w, s.code, s.msg);
        return s;
    }
    State ab(const char* hab, double a, double b) {
        State s;
        double dl = 0, dv = 0, cv = 0, cp = 0, w = 0, x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
        ABFLSH(hab, a, b, z(), 0, s.t, s.p, s.d, dl, dv, x, y, s.q, s.e, s.h, s.s, cv, cp, w, s.code, s.msg);
        return s;
    }
    double bubble(double t, double& dl) {
        double p = 0, dv = 0, x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
        int code = 0;
        std::string msg;
        SATT(t, z(), kphLiquid, p, dl, dv, x, y, code, msg);
        EXPECT_EQ(code, 0) << msg;
        return p;
    }
    Blend r410a_;
};

// The saturated liquid and the states 0.1 % inside the dome at it: the density pairs converge
// to the temperature of the state (they had come back 26 to 37 K low as a warning).
TEST_F(BoundaryStates, DensityPairsGiveBackTheSaturatedLiquid) {
    if (!setupBlend(r410a_)) GTEST_SKIP() << skipReason_;
    for (double t : {220.0, 265.0, 280.0, 300.0}) {
        double dl = 0;
        bubble(t, dl);
        for (double d : {dl, dl * 0.999}) {
            const State given = td(t, d);
            ASSERT_EQ(given.code, 0) << given.msg;
            for (const char* hab : {"DH", "DE", "DS", "DQ"}) {
                const double b = hab[1] == 'H'   ? given.h
                                 : hab[1] == 'E' ? given.e
                                 : hab[1] == 'S' ? given.s
                                                 : std::max(given.q, 0.0);
                if (hab[1] == 'Q' && !(given.q > 0 && given.q < 1)) continue;
                const State got = ab(hab, d, b);
                SCOPED_TRACE(std::string(hab) + " at " + std::to_string(t) + " K, D = " + std::to_string(d));
                ASSERT_LE(got.code, 0) << got.msg;
                EXPECT_NEAR(got.t, t, 2e-4);
                EXPECT_NEAR(got.p, given.p, 1e-5 * given.p);
                EXPECT_NEAR(got.h, given.h, 1e-6 * std::fabs(given.h) + 1e-3);
            }
        }
    }
}

// Above the critical pressure and just below it: the temperature of the state at given
// pressure and density, from the flash at given temperature and pressure (it had failed with
// 215 at 5000 kPa, and ended at other temperatures without an error at 4900 kPa).
TEST_F(BoundaryStates, PressureDensityFlashAboveTheCriticalPressure) {
    if (!setupBlend(r410a_)) GTEST_SKIP() << skipReason_;
    for (double p : {4900.0, 5000.0, 6000.0}) {
        for (double t = 360; t <= 460; t += 20) {
            const State tp = ab("TP", t, p);
            ASSERT_EQ(tp.code, 0) << tp.msg;
            const State pd = ab("PD", p, tp.d);
            SCOPED_TRACE(std::to_string(p) + " kPa, " + std::to_string(t) + " K");
            EXPECT_EQ(pd.code, 0) << pd.msg;
            EXPECT_NEAR(pd.t, t, 1e-6 * t);
            EXPECT_NEAR(pd.h, tp.h, 1e-6 * std::fabs(tp.h));
        }
    }
}

// Bubble points at given pressure up to 20 kPa below the critical region's top: where the
// saturation at given temperature has the point, so has the saturation at given pressure, and
// the two agree.
TEST_F(BoundaryStates, BubblePointsNearTheCriticalPressure) {
    if (!setupBlend(r410a_)) GTEST_SKIP() << skipReason_;
    // Up to 4890 kPa the line at given temperature is smooth (to about 4892 kPa); above it that
    // line breaks off near the critical point, and a point there is either right or an error.
    for (double p : {4600.0, 4650.0, 4700.0, 4750.0, 4800.0, 4850.0, 4880.0, 4890.0, 4895.0, 4900.0}) {
        for (int kph : {kphLiquid, kphVapour}) {
            double t = 0, dl = 0, dv = 0, x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
            int code = 0;
            std::string msg;
            SATP(p, z(), kph, t, dl, dv, x, y, code, msg);
            SCOPED_TRACE(std::to_string(p) + " kPa, side " + std::to_string(kph));
            if (p > 4890 && code > 0) continue;
            ASSERT_EQ(code, 0) << msg;
            double pt = 0, dlt = 0, dvt = 0;
            SATT(t, z(), kph, pt, dlt, dvt, x, y, code, msg);
            ASSERT_EQ(code, 0) << msg;
            // The dew side comes from the pressure-form iteration, which stops at 1e-4 here.
            EXPECT_NEAR(pt, p, (kph == kphLiquid ? 1e-6 : 1e-4) * p);
        }
    }
}

// The enthalpy flash over the top pressure levels up to 0.95 of the critical pressure: no
// failure, and along each isobar the temperature never falls as the enthalpy rises.
TEST_F(BoundaryStates, EnthalpyFlashUpToNearTheCriticalPressure) {
    if (!setupBlend(r410a_)) GTEST_SKIP() << skipReason_;
    double tc = 0, pc = 0, dc = 0;
    int code = 0;
    std::string msg;
    CRITP(z(), tc, pc, dc, code, msg);
    ASSERT_GT(pc, 4000);
    for (double f : {0.85, 0.9, 0.95}) {
        const double p = f * pc;
        const double hlo = ab("TP", 220, p).h, hhi = ab("TP", 420, p).h;
        double tlast = 0;
        for (int j = 0; j <= 120; ++j) {
            const double h = hlo + (hhi - hlo) * j / 120;
            const State s = ab("PH", p, h);
            ASSERT_LE(s.code, 0) << p << " kPa, " << h << " J/mol: " << s.msg;
            EXPECT_GE(s.t, tlast - 1e-9) << p << " kPa, " << h << " J/mol";
            tlast = s.t;
        }
    }
}

// Next to the critical point the flash at given temperature and density must agree with the
// flash at given pressure and enthalpy that produced the state: a density inside the envelope
// had been answered as a single phase at a pressure 0.1 % low. Each answer is checked against
// the flash at its own temperature and pressure, which must give the density back.
TEST_F(BoundaryStates, TemperatureDensityFlashNextToTheCriticalPoint) {
    if (!setupBlend(r410a_)) GTEST_SKIP() << skipReason_;
    double tc = 0, pc = 0, dc = 0;
    int code = 0;
    std::string msg;
    CRITP(z(), tc, pc, dc, code, msg);
    ASSERT_LE(code, 0) << msg;
    int checked = 0;
    for (double f : {0.96, 0.965, 0.97, 0.975, 0.98}) {
        for (double dt = -2; dt <= 1.01; dt += 0.2) {
            const double p = f * pc;
            const State start = ab("TP", tc + dt, p);
            ASSERT_LE(start.code, 0) << start.msg;
            const State ph = ab("PH", p, start.h);
            if (ph.code > 0) continue;
            const State td = this->td(ph.t, ph.d);
            SCOPED_TRACE("T = " + std::to_string(ph.t) + " K, D = " + std::to_string(ph.d));
            if (td.code > 0) continue;
            ++checked;
            EXPECT_NEAR(td.p, p, 1e-5 * p);
            const State back = ab("TP", ph.t, td.p);
            ASSERT_LE(back.code, 0) << back.msg;
            EXPECT_NEAR(back.d, ph.d, 1e-5 * ph.d);
        }
    }
    EXPECT_GT(checked, 60);
}

// R507A near its azeotrope at low temperature: its saturation estimates lie some 7 % above the
// mixture's own pressures, and its glide vanishes. A pressure just above the bubble point is
// liquid (it had come back as the metastable vapour), and a density inside the dome has the
// saturation pressure (the split iteration had failed there).
TEST_F(BoundaryStates, NearAzeotropeNextToItsSaturationLine) {
    Blend r507a;
    r507a.files = {"R125", "R143A"};
    r507a.z[1] = 0.411839711774438;
    r507a.z[2] = 0.588160288225562;
    if (!setupBlend(r507a)) GTEST_SKIP() << skipReason_;
    const double* zz = r507a.z.data();
    const double t = 220;
    double pb = 0, dl = 0, dv = 0, x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
    int code = 0;
    std::string msg;
    SATT(t, zz, kphLiquid, pb, dl, dv, x, y, code, msg);
    ASSERT_EQ(code, 0) << msg;
    for (double f : {1.005, 1.01, 1.02}) {
        State s;
        double sdl = 0, sdv = 0, cv = 0, cp = 0, w = 0, xs[kMaxComp + 1] = {}, ys[kMaxComp + 1] = {};
        TPFLSH(t, f * pb, zz, s.d, sdl, sdv, xs, ys, s.q, s.e, s.h, s.s, cv, cp, w, s.code, s.msg);
        ASSERT_LE(s.code, 0) << s.msg;
        EXPECT_GT(s.d, 0.9 * dl) << "P = " << f * pb;
    }
    for (double f : {0.999, 0.99, 0.9, 0.1}) {
        State s;
        double sdl = 0, sdv = 0, cv = 0, cp = 0, w = 0, xs[kMaxComp + 1] = {}, ys[kMaxComp + 1] = {};
        TDFLSH(t, f * dl, zz, s.p, sdl, sdv, xs, ys, s.q, s.e, s.h, s.s, cv, cp, w, s.code, s.msg);
        SCOPED_TRACE("D = " + std::to_string(f * dl));
        ASSERT_LE(s.code, 0) << s.msg;
        EXPECT_NEAR(s.p, pb, 1e-4 * pb);
        EXPECT_GT(s.q, 0);
        EXPECT_LT(s.q, 1);
    }
}

// At and beside the estimated critical point of several blends, states of the flash at given T
// and P (or a saturated state at T and a density 0.5 % off it) sent back through another pair
// had come back with code 0 as no equilibrium state: a single phase 2 mK off inside the
// envelope, a split with q = 1.5, a saturated state 0.1 K off; at the point itself the flash
// at T and P depended on where it started. The answer is the state given, another state with
// the same inputs that the flash at its own T and P confirms, or an error. Beside the point a
// DQ a little inside the bubble line had come back 90 K down the dome, and a PS at the dew
// line 20 uK off with its entropy 1e-4 J/(mol K) away.
TEST_F(BoundaryStates, PairsAtTheEstimatedCriticalPointAnswerRightOrRefuse) {
    const Blend r407c{{"R32", "R125", "R134A"}, {0, 0.38110941995399333, 0.17955888866201603, 0.4393316913839906}};
    const Blend r404a{{"R125", "R143A", "R134A"}, {0, 0.35781678402631834, 0.6039192209326105, 0.038263995041071225}};
    const Blend r507a{{"R125", "R143A"}, {0, 0.411839711774438, 0.588160288225562}};
    const Blend r436a{{"PROPANE", "ISOBUTAN"}, {0, 0.6265277329894203, 0.3734722670105797}};
    const Blend r454b{{"R32", "R1234YF"}, {0, 0.8292479218087119, 0.17075207819128815}};
    const Blend r407a{{"R32", "R125", "R134A"}, {0, 0.3464198543607966, 0.30031555211430766, 0.35326459352489575}};
    struct Case {
        const Blend* blend;
        double dt;  // T - Tc
        double fp;  // P / pc of a state at T and P; 0: a saturated state at T
        int kph;    // of the saturated state: the bubble or the dew point
        double fd;  // its density over the saturated one
        const char* pairs;
    };
    const Case cases[] = {
        {&r404a, 0, 1.0, 0, 1, "PH PS TD DH"},
        {&r404a, 0, 0.999, 0, 1, "PH PS TD DH"},
        {&r407c, 0, 1.0, 0, 1, "PH PS TD DH"},
        {&r407c, -0.01, 1.0, 0, 1, "PH PS TD DH"},
        {&r407c, -1, 0.98, 0, 1, "PH PS"},
        {&r507a, 0, 1.0, 0, 1, "TQ PH PS"},
        {&r436a, -3, 0.95, 0, 1, "PQ PH"},
        {&r436a, -3, 0.96, 0, 1, "PQ"},
        {&r436a, -0.2, 0, kphLiquid, 1.0, "PS TQ PQ TH TS"},
        {&r436a, -0.2, 0, kphLiquid, 0.995, "PS PQ TH"},
        {&r410a_, 0, 1.0, 0, 1, "PH PS TD DH DS TQ PQ"},
        {&r454b, -2, 0, kphLiquid, 0.99, "DQ"},
        {&r454b, -0.5, 0, kphLiquid, 0.995, "DQ"},
        {&r454b, -0.5, 0, kphLiquid, 0.99, "DQ"},
        {&r507a, -2, 0, kphVapour, 1.0, "PS DQ"},
        {&r407a, -1, 0, kphVapour, 1.01, "PS"},
    };
    auto value = [](const State& s, char c) {
        return c == 'T' ? s.t : c == 'P' ? s.p : c == 'D' ? s.d : c == 'H' ? s.h : c == 'S' ? s.s : s.q;
    };
    // Near-critical splits take many minutes under the sanitizers: the Release build runs it.
    if (!kReleaseBuild) GTEST_SKIP() << "near-critical flashes: Release build";
    for (const Case& c : cases) {
        if (!setupBlend(*c.blend)) GTEST_SKIP() << skipReason_;
        const double* zz = c.blend->z.data();
        double tc = 0, pc = 0, dc = 0;
        int code = 0;
        std::string msg;
        CRITP(zz, tc, pc, dc, code, msg);
        ASSERT_LE(code, 0) << msg;
        auto flash = [&](const char* hab, double a, double b) {
            State s;
            double dl = 0, dv = 0, cv = 0, cp = 0, w = 0, x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
            ABFLSH(hab, a, b, zz, 0, s.t, s.p, s.d, dl, dv, x, y, s.q, s.e, s.h, s.s, cv, cp, w, s.code, s.msg);
            return s;
        };
        State given;
        if (c.fp > 0) {
            given = flash("TP", tc + c.dt, c.fp * pc);
        } else {
            double p = 0, dl = 0, dv = 0, x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
            SATT(tc + c.dt, zz, c.kph, p, dl, dv, x, y, code, msg);
            ASSERT_LE(code, 0) << msg;
            given = flash("TD", tc + c.dt, (c.kph == kphLiquid ? dl : dv) * c.fd);
            if (c.fd == 1.0) given.q = c.kph == kphLiquid ? 0 : 1;
        }
        if (given.code > 0) {
            // At the estimated critical point itself the phase is not decided: an error.
            EXPECT_FALSE(rtrim(given.msg).empty());
            continue;
        }
        const std::string pairs = c.pairs;
        for (std::size_t i = 0; i < pairs.size(); i += 3) {
            const std::string hab = pairs.substr(i, 2);
            if (hab[1] == 'Q' && !(given.q >= 0 && given.q <= 1)) continue;
            const State got = flash(hab.c_str(), value(given, hab[0]), value(given, hab[1]));
            SCOPED_TRACE(hab + " at T = " + std::to_string(given.t) + " K, P = " + std::to_string(given.p) +
                         " kPa, D = " + std::to_string(given.d));
            if (got.code > 0) {
                EXPECT_FALSE(rtrim(got.msg).empty());
                continue;
            }
            const bool same = std::fabs(got.t - given.t) <= 1e-3 && std::fabs(got.p - given.p) <= 1e-4 * given.p &&
                              std::fabs(got.d - given.d) <= 1e-3 * given.d &&
                              std::fabs(got.h - given.h) <= 0.05 + 1e-6 * std::fabs(given.h);
            // Whichever state it is, it gives its inputs back.
            for (char c : hab) {
                const double want = value(given, c), tol = c == 'T'   ? 1e-3
                                                           : c == 'S' ? 1e-4
                                                           : c == 'H' ? 0.05
                                                           : c == 'Q' ? 1e-4
                                                                      : 1e-4 * want;
                EXPECT_NEAR(value(got, c), want, tol) << c << " of code " << got.code;
            }
            if (same) continue;
            // Another state with the same inputs: the flash at its T and P has its density.
            const State own = flash("TP", got.t, got.p);
            ASSERT_LE(own.code, 0) << own.msg;
            EXPECT_NEAR(own.d, got.d, 1e-4 * got.d) << "code " << got.code << ", T " << got.t;
        }
    }
}

}  // namespace
}  // namespace veltrix::testing
