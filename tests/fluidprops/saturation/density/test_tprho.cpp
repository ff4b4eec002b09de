// Density from temperature and pressure: round trips over the phase diagram, the special
// densities and pressures, the error codes, and the bounded solver.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "vxphase.h"

#include "core/errors.h"
#include "core/rootstep.h"
#include "core/units.h"

#include "eos/pressure.h"

#include "fluidprops/saturation/density/density_support.h"

namespace veltrix::testing {
namespace {

struct Trip {
    double t, d;
    int kph;
};

// States built from the saturation table: compressed and metastable liquid, vapour from
// 1e-6 kPa up to metastable, supercritical.
std::vector<Trip> tripStates(const std::vector<SatRow>& sat, double tc, double dc) {
    std::vector<Trip> out;
    for (std::size_t i = 0; i < sat.size(); i += 2) {
        const SatRow& s = sat[i];
        if (s.t > 0.97 * tc) continue;
        for (double f : {1.0, 1.01, 1.05, 1.1}) out.push_back({s.t, s.dl * f, 1});
        out.push_back({s.t, s.dl * 0.995, 1});  // superheated liquid
        const double d6 = 1e-6 / (8.314 * s.t);
        for (double d : {d6, d6 * 1e3, s.dv * 1e-3, s.dv * 0.3, s.dv * 0.9, s.dv}) out.push_back({s.t, d, 2});
        out.push_back({s.t, s.dv * 1.01, 2});  // subcooled vapour
    }
    for (double tr : {1.02, 1.1, 1.5, 2.0})
        for (double dr : {0.01, 0.3, 0.8, 1.0, 1.5, 2.5})
            for (int kph : {kphLiquid, kphVapour}) out.push_back({tr * tc, dr * dc, kph});
    return out;
}

class TprhoTrip : public DensityTest, public ::testing::WithParamInterface<FluidCase> {};

TEST_P(TprhoTrip, RecoversTheDensityOfThePressure) {
    const FluidCase fc = GetParam();
    ASSERT_LE(loadPureFluid(fc.file), 0);
    PureX c;
    const double tc = FLUIDK.tcrit[1], dc = FLUIDK.dcrit[1];
    for (const Trip& s : tripStates(readSat(fc.ref), tc, dc)) {
        double p = 0;
        PRESTD(s.t, s.d, c.x, p);
        double d = 0;
        int code = -1;
        std::string msg;
        TPRHO(s.t, p, c.x, s.kph, 0, d, code, msg);
        EXPECT_EQ(code, 0) << fc.file << " T=" << s.t << " D=" << s.d << " P=" << p << " " << msg;
        EXPECT_NEAR(d / s.d, 1.0, 1e-9) << fc.file << " T=" << s.t << " D=" << s.d << " kph=" << s.kph;
    }
}

INSTANTIATE_TEST_SUITE_P(Fluids, TprhoTrip, ::testing::ValuesIn(kFluids),
                         [](const auto& info) { return std::string(info.param.file); });

class Tprho : public DensityTest {
protected:
    void SetUp() override {
        DensityTest::SetUp();
        ASSERT_LE(loadPureFluid("R134A"), 0);
        tc = FLUIDK.tcrit[1];
        pc = FLUIDK.pcrit[1];
        dc = FLUIDK.dcrit[1];
    }
    PureX c;
    double tc = 0, pc = 0, dc = 0;
    int code = -1;
    std::string msg;
};

// A state at exactly 1 mol/L (ln D = 0) is an ordinary state, as a start value and as a result.
TEST_F(Tprho, OneMolePerLitre) {
    // A vapour state from the table (Dv above 1 mol/L) and supercritical ones.
    double tv = 0;
    for (const SatRow& r : readSat("R134a"))
        if (tv == 0 && r.dv > 1.2) tv = r.t - 5;
    ASSERT_GT(tv, 0);
    for (double t : {tv, 1.05 * tc, 1.5 * tc}) {
        double p = 0;
        PRESTD(t, 1.0, c.x, p);
        const int kph = t > tc ? kphLiquid : kphVapour;
        double d = 0;
        TPRHO(t, p, c.x, kph, 0, d, code, msg);
        EXPECT_EQ(code, 0) << t;
        EXPECT_NEAR(d, 1.0, 1e-9) << t;
        d = 1.0;
        TPRHO(t, p, c.x, kph, 1, d, code, msg);
        EXPECT_EQ(code, 0) << t;
        EXPECT_NEAR(d, 1.0, 1e-9) << t;
    }
}

TEST_F(Tprho, NearZeroPressures) {
    const double r = FLUIDK.reos[1];
    // Gas: the ideal-gas density with this system's gas constant; no stale code or constant.
    for (double p : {0.0, 1e-9}) {
        FLUIDK.r = 1.0;
        code = 999;
        double d = -1;
        TPRHO(250, p, c.x, kphVapour, 0, d, code, msg);
        EXPECT_EQ(code, 0);
        EXPECT_NEAR(d, p / (r * 250), 1e-25);
    }
    // A subcritical liquid still exists at zero pressure.
    for (double p : {0.0, 1e-9, 1e-120}) {
        for (int kph : {kphLiquid, -kphLiquid}) {
            double d = 0;
            TPRHO(250, p, c.x, kph, 0, d, code, msg);
            EXPECT_EQ(code, 0) << p << " " << kph << " " << msg;
            EXPECT_GT(d, 2 * dc);
            double pd = 1;
            PRESTD(250, d, c.x, pd);
            EXPECT_NEAR(pd, p, 1e-3);
        }
    }
    // Above Tc a "liquid" at zero pressure is the gas.
    double d = 5;
    TPRHO(1.2 * tc, 0.0, c.x, kphLiquid, 0, d, code, msg);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(d, 0.0);
}

TEST_F(Tprho, NoSideWithoutStartValue) {
    double d = 7.5;
    TPRHO(300, 500, c.x, 0, 0, d, code, msg);
    EXPECT_EQ(code, 201);
    EXPECT_EQ(d, 7.5);
    EXPECT_EQ(std::string(rtrim(msg)), "[TPRHO error 201] Illegal input to TPRHO (kph <= 0); use TPFLSH instead.");
    // A given density chooses the side; above Tc the side follows from the pressure.
    d = 0.1;
    TPRHO(300, 100, c.x, 0, 2, d, code, msg);
    EXPECT_EQ(code, 0);
    EXPECT_LT(d, 0.1);
    d = 0;
    TPRHO(1.1 * tc, 500, c.x, 0, 0, d, code, msg);
    EXPECT_EQ(code, 0);
    EXPECT_GT(d, 0);
}

TEST_F(Tprho, Failures) {
    // Liquid side forced onto the vapour root: the result is refused at Dc.
    double p = 0, dv = 0.01;
    PRESTD(300, dv, c.x, p);
    double d = dv;
    TPRHO(300, p, c.x, -kphLiquid, 1, d, code, msg);
    EXPECT_EQ(code, 202);
    EXPECT_EQ(d, dc);
    EXPECT_NE(std::string(msg).find("[TPRHO error 202] Liquid iteration has not converged for T"), std::string::npos)
        << msg;
    // No vapour at a compressed-liquid pressure.
    d = 0;
    TPRHO(250, 5000, c.x, -kphVapour, 0, d, code, msg);
    EXPECT_EQ(code, 203);
    EXPECT_LE(d, dc);
    EXPECT_NE(std::string(msg).find("[TPRHO error 203] Vapor iteration"), std::string::npos);
    // No temperature: the input is named.
    d = 50;
    TPRHO(0, 100, c.x, kphVapour, 0, d, code, msg);
    EXPECT_EQ(code, 942);
    EXPECT_EQ(std::string(rtrim(msg)), "[TPRHO error 942] Input T must be above zero: T = 0 K.");
    EXPECT_EQ(d, units::kNotSet);
    // Inside the depth of a caller the message is left for the caller to word.
    {
        ErrQuiet quiet;
        d = 0;
        msg = "kept";
        TPRHO(0, 100, c.x, kphVapour, 0, d, code, msg);
        EXPECT_EQ(code, 942);
        EXPECT_EQ(msg, "kept");
    }
    EXPECT_EQ(ERRSTATE.ierrdepth, 0);
}

TEST_F(Tprho, BoundedSolver) {
    double p = 0;
    PRESTD(280, 12.0, c.x, p);
    for (auto lim : {std::pair{10.0, 14.0}, std::pair{14.0, 10.0}}) {
        double d = 0;
        TPRHOB(280, p, lim.first, lim.second, c.x, d, code, msg);
        EXPECT_EQ(code, 0);
        EXPECT_NEAR(d, 12.0, 1e-8);
        EXPECT_TRUE(isblank(msg));
    }
    // No root between the limits.
    double d = 0;
    TPRHOB(280, p, 0.001, 0.01, c.x, d, code, msg);
    EXPECT_EQ(code, 151);
    EXPECT_TRUE(isblank(msg));
}

TEST_F(Tprho, BracketSearch) {
    // From a base 30 % above the supercritical root the tries bracket it; b moves to a try's
    // midpoint with the base.
    const double t = 1.1 * tc, droot = dc;
    double p = 0;
    PRESTD(t, droot, c.x, p);
    RootStepWork w;
    double b0 = 0;
    ROOTSTEP(0, 0, 0, w, b0, 0);
    w.x[1] = -std::log(1.3 * droot);
    double b = w.x[1];
    RHOBRACK(t, p, c.x, kphLiquid, w.x.data(), w.f.data(), b, tc, dc, w.negknown, w.posknown);
    EXPECT_TRUE(w.negknown && w.posknown);
    EXPECT_NE(b, -std::log(1.3 * droot));
    // With the bracket known nothing happens.
    const double b1 = b;
    RHOBRACK(t, p, c.x, kphLiquid, w.x.data(), w.f.data(), b, tc, dc, w.negknown, w.posknown);
    EXPECT_EQ(b, b1);
}

}  // namespace
}  // namespace veltrix::testing
