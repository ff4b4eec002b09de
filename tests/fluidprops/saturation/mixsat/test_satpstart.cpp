// SATPSTART: a blend's saturation point at a pressure started from one solved at a nearby
// pressure is SATP's own point to the core's tolerance; starts it cannot use, pure fluids and
// pressures SATP refuses get SATP's answer itself.
#include <cmath>
#include <string>

#include "core/errors.h"
#include "core/satstate.h"

#include "fluidprops/saturation/mixsat/mixsat_support.h"

namespace veltrix::testing {
namespace {

struct Point {
    double t = 0, dl = 0, dv = 0;
    double x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
    int code = -1;
    std::string msg;
};

Point satP(double p, const double* z, int kph) {
    Point s;
    SATP(p, z, kph, s.t, s.dl, s.dv, s.x, s.y, s.code, s.msg);
    return s;
}

Point started(double p, const double* z, int kph, Point s) {
    s.code = -1;
    SATPSTART(p, z, kph, s.t, s.dl, s.dv, s.x, s.y, s.code, s.msg);
    return s;
}

void expectSame(const Point& a, const Point& b, double tol, int n) {
    EXPECT_EQ(a.code, b.code) << a.msg;
    EXPECT_NEAR(a.t, b.t, tol * b.t);
    EXPECT_NEAR(a.dl, b.dl, tol * b.dl);
    EXPECT_NEAR(a.dv, b.dv, tol * b.dv);
    for (int i = 1; i <= n; ++i) {
        EXPECT_NEAR(a.x[i], b.x[i], tol) << i;
        EXPECT_NEAR(a.y[i], b.y[i], tol) << i;
    }
    EXPECT_EQ(SATSTATE.satnest, 0);
    EXPECT_EQ(SATSTATE.satcore, 0);
    EXPECT_EQ(ERRSTATE.ierrdepth, 0);
}

TEST_F(MixSatTest, StartedFromANearbyPressureFindsSatpsPoint) {
    struct Case {
        const char* blend;
        double p, from;
    } cases[] = {{"R410A", 1002.0, 960.0}, {"R410A", 400.0, 420.0}, {"R407C", 599.2, 570.0}, {"R404A", 757.7, 790.0}};
    for (const Case& c : cases) {
        const Blend b = blendOf(c.blend);
        if (!setupBlend(b)) GTEST_SKIP() << skipReason_;
        const double* z = b.z.data();
        for (int kph : {kphLiquid, kphVapour}) {
            SCOPED_TRACE(std::string(c.blend) + " kph " + std::to_string(kph) + " p " + std::to_string(c.p));
            resetSat();
            const Point ref = satP(c.p, z, kph);
            ASSERT_EQ(ref.code, 0) << ref.msg;
            resetSat();
            const Point from = satP(c.from, z, kph);
            ASSERT_EQ(from.code, 0) << from.msg;
            resetSat();
            const Point s = started(c.p, z, kph, from);
            expectSame(s, ref, 1e-8, static_cast<int>(b.files.size()));
            // The same start gives the same point (the library's own caches may move its last
            // digits).
            resetSat();
            const Point again = started(c.p, z, kph, from);
            expectSame(again, s, 1e-12, static_cast<int>(b.files.size()));
        }
    }
}

// The enthalpy asked for is HOFTD's of the feed's phase at the point, whether the Newton steps
// found it or SATP did (from a start they cannot use); the point is the one found without it
// (the library's own caches may move its last digits).
TEST_F(MixSatTest, TheFeedPhasesEnthalpyIsHoftdsAtThePoint) {
    struct Case {
        const char* blend;
        double p, from;
        bool usable;
    } cases[] = {{"R410A", 1002.0, 960.0, true},  {"R410A", 400.0, 420.0, true}, {"R407C", 599.2, 570.0, true},
                 {"R407C", 1800.0, 1750.0, true}, {"R404A", 757.7, 790.0, true}, {"R407C", 599.2, 570.0, false}};
    for (const Case& c : cases) {
        const Blend b = blendOf(c.blend);
        if (!setupBlend(b)) GTEST_SKIP() << skipReason_;
        const double* z = b.z.data();
        const int n = static_cast<int>(b.files.size());
        for (int kph : {kphLiquid, kphVapour}) {
            SCOPED_TRACE(std::string(c.blend) + " kph " + std::to_string(kph) + " p " + std::to_string(c.p));
            resetSat();
            Point from = satP(c.from, z, kph);
            ASSERT_EQ(from.code, 0) << from.msg;
            if (!c.usable) std::swap(from.dl, from.dv);
            resetSat();
            const Point plain = started(c.p, z, kph, from);
            ASSERT_EQ(plain.code, 0) << plain.msg;
            resetSat();
            Point s = from;
            double h = 0;
            SATPSTART(c.p, z, kph, s.t, s.dl, s.dv, s.x, s.y, h, s.code, s.msg);
            expectSame(s, plain, 1e-12, n);
            double ref = 0;
            HOFTD(s.t, kph == kphVapour ? s.dv : s.dl, z, ref);
            EXPECT_EQ(h, ref);
        }
    }
}

// What the Newton steps cannot start from, and what SATP refuses, is SATP's own answer.
TEST_F(MixSatTest, UnusableStartsAndRefusedPressuresGetSatpsAnswer) {
    const Blend b = blendOf("R410A");
    if (!setupBlend(b)) GTEST_SKIP() << skipReason_;
    const double* z = b.z.data();
    resetSat();
    const Point near = satP(980.0, z, kphLiquid);
    ASSERT_EQ(near.code, 0) << near.msg;
    Point swapped = near;
    std::swap(swapped.dl, swapped.dv);
    Point unnormalised = near;
    unnormalised.y[1] += 0.1;
    Point zeroT = near;
    zeroT.t = 0;
    struct Case {
        const char* what;
        double p;
        int kph;
        Point start;
    } cases[] = {{"densities swapped", 1002.0, kphLiquid, swapped},
                 {"fractions not summing to one", 1002.0, kphLiquid, unnormalised},
                 {"no temperature", 1002.0, kphLiquid, zeroT},
                 {"melting line asked", 1002.0, kphMelting, near},
                 {"above the greatest pressure", 6000.0, kphLiquid, near}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetSat();
        const Point ref = satP(c.p, z, c.kph);
        resetSat();
        const Point s = started(c.p, z, c.kph, c.start);
        EXPECT_EQ(s.msg, ref.msg);
        // A refusal leaves the outputs SATP does not set as the caller had them.
        if (ref.code == 0)
            expectSame(s, ref, 1e-12, 2);
        else
            EXPECT_EQ(s.code, ref.code);
    }
}

}  // namespace
}  // namespace veltrix::testing
