// The single-phase flash for any input pair and its density companion.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "eos/pressure.h"

#include "flash/abfl1.h"

#include "fluidprops/flash/flash2_support.h"

namespace veltrix::testing {
namespace {

class SinglePhaseFlash : public PairFlashTest {
protected:
    void SetUp() override {
        PairFlashTest::SetUp();
        load("R134A");
    }
    struct Out {
        double t = 0, p = 0, d = 0;
        int code = -1;
        std::string msg;
        std::string text() const { return std::string(rtrim(msg)); }
    };
    Out abfl1(std::string_view code, double a, double b, int kph = 0, double dmin = 0, double dmax = 0) {
        Out o;
        ABFL1(code, a, b, z(), kph, 0, dmin, dmax, o.t, o.p, o.d, o.code, o.msg);
        return o;
    }
};

// Every pair of T, P, D, E, H, S, in either order, leads back to the same liquid and vapour
// states.
TEST_F(SinglePhaseFlash, EveryPairInEitherOrderFindsTheState) {
    for (const State& st :
         {stateAt(260, 3000, 1, "liquid"), stateAt(330, 400, 2, "vapour"), stateAt(420, 6000, 2, "supercritical")}) {
        const bool liquid = st.d > dc();
        struct Pair {
            const char* code;
            double a, b;
        };
        const Pair pairs[] = {{"TP", st.t, st.p}, {"PT", st.p, st.t}, {"TD", st.t, st.d}, {"DP", st.d, st.p},
                              {"PD", st.p, st.d}, {"DH", st.d, st.h}, {"DS", st.d, st.s}, {"ED", st.e, st.d},
                              {"PH", st.p, st.h}, {"hp", st.h, st.p}, {"PS", st.p, st.s}, {"PE", st.p, st.e},
                              {"SH", st.s, st.h}, {"HS", st.h, st.s}, {"TS", st.t, st.s}};
        for (const Pair& pr : pairs) {
            SCOPED_TRACE(std::string(st.kind) + " " + pr.code);
            const Out o = abfl1(pr.code, pr.a, pr.b, liquid ? kphLiquid : kphVapour);
            ASSERT_EQ(o.code, 0) << o.text();
            EXPECT_NEAR(o.t, st.t, 1e-6);
            EXPECT_LT(relErr(o.d, st.d), 1e-7);
            EXPECT_LT(relErr(o.p, st.p), 1e-7);
        }
        // An isotherm's enthalpy and energy with limits that keep the other roots out.
        for (const char* code : {"TH", "TE"}) {
            SCOPED_TRACE(std::string(st.kind) + " " + code);
            const Out o = abfl1(code, st.t, code[1] == 'H' ? st.h : st.e, 0, 0.8 * st.d, 1.2 * st.d);
            ASSERT_EQ(o.code, 0) << o.text();
            EXPECT_LT(relErr(o.d, st.d), 1e-9);
        }
    }
}

TEST_F(SinglePhaseFlash, UnusablePairsAreRefused) {
    const Out se = abfl1("SE", 100, 20000);
    EXPECT_EQ(se.code, 601);
    EXPECT_EQ(se.text(), "[ABFL1 error 601] Invalid input: SE");
    EXPECT_EQ(abfl1("ES", 20000, 100).code, 601);
    const Out eh = abfl1("EH", 20000, 20000);
    EXPECT_EQ(eh.code, 601);
    EXPECT_EQ(eh.text().rfind("[GETINPUTS error 601]", 0), 0u) << eh.text();
    EXPECT_EQ(abfl1("TX", 300, 1).code, 601);
}

// A limit that is itself the answer is returned exactly after its probe; with Dmin = 0 the
// entropy probe sits at 1e-20 mol/L rather than at zero density.
TEST_F(SinglePhaseFlash, TemperatureInputProbesItsLimitsFirst) {
    const State st = stateAt(300, 200, 2, "");
    const Out o = abfl1("TS", 300, st.s, 0, st.d, 2 * st.d);
    ASSERT_EQ(o.code, 0) << o.text();
    EXPECT_EQ(o.d, st.d);
    const Out low = abfl1("TS", 300, st.s, 0, 0, 2 * st.d);
    ASSERT_EQ(low.code, 0) << low.text();
    EXPECT_LT(relErr(low.d, st.d), 1e-9);
}

TEST_F(SinglePhaseFlash, DensityCompanionEnds) {
    double t = 0, p = -1;
    int code = -1;
    std::string msg;
    double h0 = 0;
    HOFTD(350, 0, z(), h0);
    DBFL1(0, h0, z(), "DH", t, p, code, msg);
    EXPECT_EQ(code, 0);
    EXPECT_NEAR(t, 350, 1e-6);
    EXPECT_EQ(p, 0);
    DBFL1(-1, 100, z(), "DP", t, p, code, msg);
    EXPECT_EQ(code, 207);
    EXPECT_EQ(t, 300);
    EXPECT_EQ(std::string(rtrim(msg)).rfind("[DPFL1 error 207] Density or pressure", 0), 0u) << msg;
    DBFL1(1, 0, z(), "DP", t, p, code, msg);
    EXPECT_EQ(code, 207);
    DBFL1(1, 100, z(), "DQ", t, p, code, msg);
    EXPECT_EQ(code, 601);
    EXPECT_EQ(std::string(rtrim(msg)), "[DBFL1 error 601] Invalid input: Q");
}

// The table routine's road: outside the table it asks for the state at (P, h) on a side.
TEST_F(SinglePhaseFlash, PressureEnthalpyEntryOnEitherSide) {
    for (const State& st : {stateAt(250, 1500, 1, ""), stateAt(320, 300, 2, "")}) {
        double t = 0, d = 0;
        int code = -1;
        std::string msg;
        PHSPFL(st.p, st.h, z(), st.d > dc() ? kphLiquid : kphVapour, t, d, code, msg);
        ASSERT_EQ(code, 0) << msg;
        EXPECT_NEAR(t, st.t, 1e-8);
        EXPECT_LT(relErr(d, st.d), 1e-10);
    }
}

}  // namespace
}  // namespace veltrix::testing
