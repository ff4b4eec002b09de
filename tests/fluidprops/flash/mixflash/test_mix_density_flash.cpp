// Two-phase states of R410A from density inputs and the general saturation solver, checked
// against the split at given temperature and pressure and the saturation routines at given
// temperature and pressure.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "saturation/satd.h"
#include "saturation/satgv.h"
#include "saturation/saturation.h"

#include "flash/dflash.h"
#include "flash/fl2any.h"
#include "flash/fl2td.h"
#include "flash/flshtpd.h"
#include "flash/tpflsh.h"

#include "fluidprops/flash/flash_call.h"
#include "fluidprops/saturation/mixsat/mixsat_support.h"

#include "build_kind.h"

namespace veltrix::testing {
namespace {

// Relative error with b as the reference. If b is 0 the result is infinite or NaN, and either one
// fails the EXPECT_LT checks.
double rel(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

using Split = Flash;

// One saturated state. Compositions are indexed from 1, hence the extra array element, and code
// starts at -1 so that a call which never sets it cannot pass for success.
struct Sat {
    double t = 0, p = 0, dl = 0, dv = 0;
    double x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
    int code = -1;
    std::string msg;
};

class R410aDensityFlash : public MixSatTest {
protected:
    // Only describes the blend; setupBlend loads it later, inside each test, so that a test can
    // still skip. The two mole fractions add up to exactly 1.
    void SetUp() override {
        MixSatTest::SetUp();
        resetMine();
        blend_.files = {"R32", "R125"};
        blend_.z[1] = 0.697615;
        blend_.z[2] = 0.302385;
    }
    void TearDown() override {
        resetMine();
        MixSatTest::TearDown();
    }
    // These solvers keep results between calls, so they are reset both before and after each test;
    // otherwise one test could start from the state of another.
    static void resetMine() {
        resetTdfl2();
        resetFl2dens();
        resetSatgv();
    }
    // The blend, or the reason why the mixture saturation cannot serve yet.
    bool ready() {
        if (!setupBlend(blend_)) return false;
        // Probes one bubble point first: if that already fails, the tests are skipped with its
        // code and message instead of failing one by one.
        const Sat b = satT(260, kphLiquid);
        if (b.code != 0) {
            skipReason_ = "the mixture bubble point at 260 K fails (" + std::to_string(b.code) +
                          "): " + std::string(rtrim(b.msg));
            return false;
        }
        return true;
    }
    const double* z() const { return blend_.z.data(); }
    // Bubble point for kphLiquid, dew point for kphVapour. The feed z is the composition of the
    // saturated phase, and the other phase's composition is solved for.
    Sat satT(double t, int kph) {
        Sat s;
        s.t = t;
        SATT(t, z(), kph, s.p, s.dl, s.dv, s.x, s.y, s.code, s.msg);
        return s;
    }
    Sat satP(double p, int kph) {
        Sat s;
        s.p = p;
        SATP(p, z(), kph, s.t, s.dl, s.dv, s.x, s.y, s.code, s.msg);
        return s;
    }
    // The split at T and a pressure the fraction f of the way from the bubble to the dew point.
    Split splitAt(double t, double f) {
        const Sat b = satT(t, kphLiquid), dw = satT(t, kphVapour);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. After a failure the code therefore runs on and returns a state that is
        // not usable.
        EXPECT_EQ(b.code, 0) << b.msg;
        EXPECT_EQ(dw.code, 0) << dw.msg;
        Split s;
        s.t = t;
        // The bubble pressure is the higher one at fixed T. With 1000 at the bubble and 990 at the
        // dew point, f = 0.2 gives 998, a state with little vapour.
        s.p = b.p - f * (b.p - dw.p);
        TPFLSH(s.t, s.p, z(), s.d, s.dl, s.dv, s.x, s.y, s.q, s.e, s.h, s.s, s.cv, s.cp, s.w, s.code, s.msg);
        EXPECT_EQ(s.code, 0) << s.msg;
        // Strict bounds: a single-phase answer carries a flag such as 998 or -998 as its quality
        // and fails here.
        EXPECT_GT(s.q, 0);
        EXPECT_LT(s.q, 1);
        return s;
    }

    Blend blend_;
};

TEST_F(R410aDensityFlash, TemperatureDensityStatesRoundTripThroughTheSplit) {
    if (!ready()) GTEST_SKIP() << skipReason_;
    for (double t : {230.0, 260.0, 300.0, 330.0}) {
        for (double f : {0.2, 0.5, 0.8}) {
            SCOPED_TRACE("T = " + std::to_string(t) + ", f = " + std::to_string(f));
            const Split ref = splitAt(t, f);
            Split r;
            // Gets only T and the overall density of the reference; pressure, quality and both
            // phases have to be recovered from these.
            TDFL2(t, ref.d, z(), r.p, r.dl, r.dv, r.x, r.y, r.q, r.code, r.msg);
            ASSERT_EQ(r.code, 0) << r.msg;
            EXPECT_LT(rel(r.p, ref.p), 1e-6);
            EXPECT_NEAR(r.q, ref.q, 1e-6);
            EXPECT_NEAR(r.x[1], ref.x[1], 1e-6);
            EXPECT_NEAR(r.y[1], ref.y[1], 1e-6);
            EXPECT_LT(rel(r.dl, ref.dl), 1e-6);
            EXPECT_LT(rel(r.dv, ref.dv), 1e-6);
            // The full flash at T and D decides two-phase and finds the same state.
            Split full;
            TDFLSH(t, ref.d, z(), full.p, full.dl, full.dv, full.x, full.y, full.q, full.e, full.h, full.s, full.cv,
                   full.cp, full.w, full.code, full.msg);
            ASSERT_EQ(full.code, 0) << full.msg;
            EXPECT_LT(rel(full.p, ref.p), 1e-6);
            EXPECT_NEAR(full.q, ref.q, 1e-6);
            EXPECT_NEAR(full.h, ref.h, 1e-2);
        }
    }
}

TEST_F(R410aDensityFlash, DensityEnthalpyAndDensityPressureStatesRoundTrip) {
    if (!ready()) GTEST_SKIP() << skipReason_;
    // Seconds per blend flash under the sanitizers: Debug checks the middle temperature.
    const std::vector<double> temps = kReleaseBuild ? std::vector<double>{240.0, 290.0, 325.0}
                                                    : std::vector<double>{290.0};
    for (double t : temps) {
        for (double f : {0.25, 0.75}) {
            SCOPED_TRACE("T = " + std::to_string(t) + ", f = " + std::to_string(f));
            const Split ref = splitAt(t, f);
            Split r;
            // Temperature is an output here, so the loop's t serves only as the expected value.
            // Enthalpy is an input and is not returned, which leaves entropy as the independent
            // check.
            DHFLSH(ref.d, ref.h, z(), r.t, r.p, r.dl, r.dv, r.x, r.y, r.q, r.e, r.s, r.cv, r.cp, r.w, r.code, r.msg);
            ASSERT_EQ(r.code, 0) << r.msg;
            EXPECT_NEAR(r.t, t, 1e-5);
            EXPECT_LT(rel(r.p, ref.p), 1e-6);
            EXPECT_NEAR(r.q, ref.q, 1e-6);
            EXPECT_NEAR(r.s, ref.s, 1e-4);
            EXPECT_NEAR(r.x[1], ref.x[1], 1e-6);
            Split ds;
            DSFLSH(ref.d, ref.s, z(), ds.t, ds.p, ds.dl, ds.dv, ds.x, ds.y, ds.q, ds.e, ds.h, ds.cv, ds.cp, ds.w,
                   ds.code, ds.msg);
            ASSERT_EQ(ds.code, 0) << ds.msg;
            EXPECT_NEAR(ds.t, t, 1e-5);
            EXPECT_NEAR(ds.h, ref.h, 1e-2);
            // Pressure and density: the pressure residual converges to 5e-6 only.
            Split pd;
            PDFLSH(ref.p, ref.d, z(), pd.t, pd.dl, pd.dv, pd.x, pd.y, pd.q, pd.e, pd.h, pd.s, pd.cv, pd.cp, pd.w,
                   pd.code, pd.msg);
            ASSERT_EQ(pd.code, 0) << pd.msg;
            // Temperature and quality get wider limits than in the flashes above, since the loose
            // pressure convergence carries over into both.
            EXPECT_NEAR(pd.t, t, 5e-3);
            EXPECT_NEAR(pd.q, ref.q, 1e-3);
        }
    }
}

TEST_F(R410aDensityFlash, DensityQualityGivesTheSplitsTemperature) {
    if (!ready()) GTEST_SKIP() << skipReason_;
    const Split ref = splitAt(270, 0.5);
    Split r;
    // Quality is an input and r.q stays unset, so temperature and pressure are what is compared.
    DQFL2(ref.d, ref.q, z(), 1, r.t, r.p, r.dl, r.dv, r.x, r.y, r.code, r.msg);
    ASSERT_EQ(r.code, 0) << r.msg;
    EXPECT_NEAR(r.t, 270, 1e-5);
    EXPECT_LT(rel(r.p, ref.p), 1e-6);
}

TEST_F(R410aDensityFlash, SaturationAtTheBubbleAndDewDensities) {
    if (!ready()) GTEST_SKIP() << skipReason_;
    for (double t : {235.0, 280.0, 320.0}) {
        SCOPED_TRACE("T = " + std::to_string(t));
        const Sat b = satT(t, kphLiquid), dw = satT(t, kphVapour);
        ASSERT_EQ(b.code, 0) << b.msg;
        ASSERT_EQ(dw.code, 0) << dw.msg;
        Sat s;
        int kr = 0;
        // With 0 as the phase argument the routine itself decides which side the density belongs
        // to, and reports it in kr: 1 for liquid, 2 for vapour.
        SATD(b.dl, z(), 0, kr, s.t, s.p, s.dl, s.dv, s.x, s.y, s.code, s.msg);
        ASSERT_EQ(s.code, 0) << s.msg;
        EXPECT_EQ(kr, 1);
        EXPECT_NEAR(s.t, t, 1e-3);
        EXPECT_LT(rel(s.p, b.p), 1e-5);
        // At the bubble point x is the feed, so only the vapour composition y tests the solution;
        // at the dew point it is x instead.
        EXPECT_NEAR(s.y[1], b.y[1], 1e-5);
        Sat v;
        // kr still holds 1 from the liquid call, so the 2 expected below shows that this call has
        // set it.
        SATD(dw.dv, z(), 0, kr, v.t, v.p, v.dl, v.dv, v.x, v.y, v.code, v.msg);
        ASSERT_EQ(v.code, 0) << v.msg;
        EXPECT_EQ(kr, 2);
        EXPECT_NEAR(v.t, t, 1e-3);
        EXPECT_LT(rel(v.p, dw.p), 1e-5);
        EXPECT_NEAR(v.x[1], dw.x[1], 1e-5);
    }
}

// The Newton solver from perturbed start values lands on the points of SATT and SATP (within
// the tolerances of the two solvers).
TEST_F(R410aDensityFlash, GeneralSolverAgreesWithTheSaturationRoutines) {
    if (!ready()) GTEST_SKIP() << skipReason_;
    for (double t : {240.0, 300.0}) {
        SCOPED_TRACE("T = " + std::to_string(t));
        const Sat b = satT(t, kphLiquid);
        ASSERT_EQ(b.code, 0) << b.msg;
        Sat g = b;
        g.p *= 1.03;
        g.y[1] = b.y[1] + 0.01;
        // Recomputed from the shifted first fraction so that the start composition still adds up
        // to 1.
        g.y[2] = 1 - g.y[1];
        // The fourth argument is the vapour fraction, 0 for a bubble point. The seventh picks what
        // is held: 1 temperature, 0 pressure, 6 the density passed as fifth argument.
        SATGV(g.t, g.p, z(), 0, 0, 1, 1, 0, g.dl, g.dv, g.x, g.y, g.code, g.msg);
        ASSERT_EQ(g.code, 0) << g.msg;
        // Exact equality, because the specified variable must come back untouched; the same holds
        // for pressure in the dew-point case.
        EXPECT_EQ(g.t, t);
        EXPECT_LT(rel(g.p, b.p), 1e-6);
        EXPECT_NEAR(g.y[1], b.y[1], 1e-6);
        EXPECT_NEAR(g.x[1], z()[1], 1e-12);
        EXPECT_LT(rel(g.dl, b.dl), 1e-6);
        EXPECT_LT(rel(g.dv, b.dv), 1e-6);
        // The dew point at the bubble pressure, with pressure specified.
        const Sat dw = satP(b.p, kphVapour);
        ASSERT_EQ(dw.code, 0) << dw.msg;
        Sat h = dw;
        h.t += 0.5;
        SATGV(h.t, h.p, z(), 1, 0, 1, 0, 0, h.dl, h.dv, h.x, h.y, h.code, h.msg);
        ASSERT_EQ(h.code, 0) << h.msg;
        EXPECT_NEAR(h.t, dw.t, 2e-5);
        EXPECT_EQ(h.p, b.p);
        EXPECT_NEAR(h.x[1], dw.x[1], 1e-6);
        // The bubble point whose liquid density is given.
        Sat k = b;
        // Neither temperature nor pressure is held in this case. The start is 1 K too low, and the
        // liquid density alone must bring it back to t.
        k.t -= 1;
        SATGV(k.t, k.p, z(), 0, b.dl, 1, 6, 0, k.dl, k.dv, k.x, k.y, k.code, k.msg);
        ASSERT_EQ(k.code, 0) << k.msg;
        EXPECT_NEAR(k.t, t, 1e-5);
        EXPECT_LT(rel(k.p, b.p), 1e-6);
    }
}

TEST_F(R410aDensityFlash, GeneralSolverRefusals) {
    // Does not call ready(): the start values below are set by hand, so no converged bubble point
    // is needed.
    if (!setupBlend(blend_)) GTEST_SKIP() << skipReason_;
    const double* zz = z();
    double t = 260, p = 500, dl = 15, dv = 0.3;
    // Both phases start as the feed. All calls share these variables, so the order of the cases
    // matters.
    double x[kMaxComp + 1] = {0, zz[1], zz[2]}, y[kMaxComp + 1] = {0, zz[1], zz[2]};
    int code = 0;
    std::string msg;
    SATGV(t, p, zz, 1.5, 0, 1, 1, 0, dl, dv, x, y, code, msg);
    EXPECT_EQ(code, 172);
    EXPECT_EQ(std::string(rtrim(msg)), "[SATGV error 172] vf greater than 1 or less than 0.");
    // Identical phases: every ln K is 0.
    SATGV(t, p, zz, 0, 0, 1, 1, 0, dl, dv, x, y, code, msg);
    EXPECT_EQ(code, 321);
    EXPECT_EQ(std::string(rtrim(msg)), "[SATGV error 321] No solution.");
    dv = 0;
    SATGV(t, p, zz, 0, 0, 1, 1, 0, dl, dv, x, y, code, msg);
    EXPECT_EQ(code, 2);
    // The fractions add up to 0.9 only. The vapour density is restored before the call, so that
    // the composition is the one bad input.
    const double zbad[kMaxComp + 1] = {0, 0.5, 0.4};
    dv = 0.3;
    SATGV(t, p, zbad, 0, 0, 1, 1, 0, dl, dv, x, y, code, msg);
    EXPECT_EQ(code, 805);
    // After all four refusals the shared error depth must be back at 0, so that no error level
    // stays open.
    EXPECT_EQ(ERRSTATE.ierrdepth, 0);
}

}  // namespace
}  // namespace veltrix::testing
