// The fitted saturation curves: the fit against a saturation line known in closed form, and the
// library's pure-fluid answers from them against its solver from scratch, fluid by fluid, as
// fluids, gas constants and reference states change.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "core/libgen.h"

#include "saturation/satcurves.h"

#include "setup/setup.h"

#include "fluidprops/saturation/sat_support.h"

namespace veltrix::testing {
namespace {

// A saturation line in closed form with the critical behaviour of an analytic equation of
// state: the densities split as sqrt(Tc - T), ln P runs from some 1e-7 kPa to Pc.
constexpr double kTc = 400, kDc = 5, kLnPc = 8.4;
double lnPOf(double t) { return kLnPc - 7 * (kTc / t - 1) - 0.3 * (1 - t / kTc); }
double dlOf(double t) {
    const double s = std::sqrt(1 - t / kTc);
    return kDc * (1 + 2.1 * s + 0.8 * s * s - 0.4 * s * s * s);
}
double dvOf(double t) { return std::exp(lnPOf(t)) / (8.314 * t) * (1 + 0.2 * (t / kTc)); }

struct Closed {
    double gap = -1;  // no state between gap and gap + 5 K
    bool operator()(double t, bool, double& p, double& dl, double& dv) const {
        if (t > gap && t < gap + 5) return false;
        p = std::exp(lnPOf(t));
        dl = dlOf(t);
        dv = dvOf(t);
        return true;
    }
};

TEST(SatCurvesFit, ReproducesAClosedFormLineAndItsInverse) {
    SatCurves c;
    ASSERT_TRUE(c.fit(100, 0.999 * kTc, kTc, Closed{}));
    double worst = 0;
    for (int i = 0; i <= 997; ++i) {
        // The ends themselves, and uneven steps between them.
        const double t = i == 997 ? 0.999 * kTc : 100 + (0.999 * kTc - 100) * std::pow(i / 997.0, 0.7);
        double p = 0, dl = 0, dv = 0;
        ASSERT_TRUE(c.atT(t, p, dl, dv)) << t;
        worst = std::max({worst, std::fabs(std::log(p) - lnPOf(t)), relErr(dl, dlOf(t)), relErr(dv, dvOf(t))});
        double tp = 0, dlp = 0, dvp = 0;
        ASSERT_TRUE(c.atP(std::exp(lnPOf(t)), tp, dlp, dvp)) << t;
        EXPECT_LT(relErr(tp, t), 1e-11) << t;
        EXPECT_LT(relErr(dlp, dlOf(t)), 1e-10) << t;
        EXPECT_LT(relErr(dvp, dvOf(t)), 1e-10) << t;
    }
    // The segments' own tolerance against the states they were fitted to.
    EXPECT_LT(worst, 4e-11);
}

TEST(SatCurvesFit, AnswersNothingOutsideWhatItFitted) {
    SatCurves c;
    ASSERT_TRUE(c.fit(100, 0.999 * kTc, kTc, Closed{250}));
    double p = 0, dl = 0, dv = 0, t = 0;
    struct Case {
        double t;
        bool answered;
    };
    const Case cases[] = {{99.9, false}, {100, true},           {240, true},  {252.5, false},
                          {265, true},   {0.9991 * kTc, false}, {kTc, false}, {0.999 * kTc, true},
                          {-1, false},   {std::nan(""), false}};
    for (const Case& k : cases) {
        SCOPED_TRACE("T = " + std::to_string(k.t));
        EXPECT_EQ(c.atT(k.t, p, dl, dv), k.answered);
        if (k.t > 0 && k.t < kTc) {
            EXPECT_EQ(c.atP(std::exp(lnPOf(k.t)), t, dl, dv), k.answered);
        }
    }
    EXPECT_FALSE(c.atP(0, t, dl, dv));
    // A line that has no state at all fits nothing.
    const auto none = [](double, bool, double&, double&, double&) { return false; };
    EXPECT_FALSE(c.fit(100, 0.999 * kTc, kTc, none));
    EXPECT_TRUE(c.empty());
    EXPECT_FALSE(c.atT(300, p, dl, dv));
}

// The library's answers from the curves against its solver from scratch.
class FittedSaturation : public SatTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        SatTest::SetUp();
        load(GetParam());
    }
    // The solver's state at t; false when it finds none.
    static bool solver(double t, double& p, double& dl, double& dv) {
        static const PureX c;
        return pureSatTSolve(1, c.x, t, p, dl, dv);
    }
    void expectSolverState(double t, double tol) {
        SCOPED_TRACE("T/Tc = " + std::to_string(t / tc()));
        double p = 0, dl = 0, dv = 0;
        ASSERT_TRUE(solver(t, p, dl, dv));
        for (int kph : {kphLiquid, kphVapour}) {
            resetSaturationState();
            const SatState s = satT(t, kph);
            ASSERT_EQ(s.code, 0) << s.msg;
            EXPECT_LT(relErr(s.p, p), tol);
            EXPECT_LT(relErr(s.dl, dl), tol);
            EXPECT_LT(relErr(s.dv, dv), tol);
            resetSaturationState();
            const SatState r = satP(p, kph);
            ASSERT_EQ(r.code, 0) << r.msg;
            EXPECT_LT(relErr(r.t, t), tol);
            EXPECT_LT(relErr(r.dl, dl), 100 * tol);  // near Tc dD/dT is large
            EXPECT_LT(relErr(r.dv, dv), 100 * tol);
        }
    }
};

TEST_P(FittedSaturation, AgreesWithTheSolverFromTheTriplePointToTheCriticalPoint) {
    ASSERT_NE(pureSatCurves(1, PureX().x), nullptr);
    const double t0 = FLUIDK.ttpn[1], t1 = 0.999 * tc();
    // Temperatures at no node, both ends, and either side of where the curves end.
    for (int i = 0; i <= 40; ++i) expectSolverState(t0 + (t1 - t0) * std::pow(i / 40.0, 0.9), 1e-10);
    // Beyond the curves the solver answers, as near the critical point it settles: to less.
    for (double r : {0.9990001, 0.9995, 0.9999}) expectSolverState(r * tc(), 1e-8);
}

TEST_P(FittedSaturation, FollowTheFluidTheGasConstantAndTheReferenceState) {
    const SatState before = satT(0.8 * tc());
    ASSERT_EQ(before.code, 0) << before.msg;
    const std::uint64_t gen = LIBGEN.gen;
    // Another fluid in between, then this one with the standard gas constant: new curves.
    load(std::string(GetParam()) == "R32" ? "R134A" : "R32");
    int code = 0;
    std::string msg;
    SETUP(1, {"fluids\\" + std::string(GetParam()) + ".FLD"}, "fluids\\HMX.BNC", "DEF", code, msg);
    ASSERT_LE(code, 0) << msg;
    EXPECT_NE(LIBGEN.gen, gen);
    resetSaturationState();
    expectSolverState(0.8 * tc(), 1e-10);
    const double t = before.t;
    double p = 0, dl = 0, dv = 0;
    ASSERT_TRUE(solver(t, p, dl, dv));
    // The saturation state does not depend on the reference state: a new one keeps it.
    SETREF("NBP", 1, PureX().x, 0, 0, 0, 0, code, msg);
    ASSERT_LE(code, 0) << msg;
    resetSaturationState();
    const SatState s = satT(t);
    EXPECT_LT(relErr(s.p, p), 1e-10);
    EXPECT_LT(relErr(s.dl, dl), 1e-10);
}

INSTANTIATE_TEST_SUITE_P(Fluids, FittedSaturation,
                         ::testing::Values("R134A", "R32", "PROPANE", "CO2", "AMMONIA", "NITROGEN"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace veltrix::testing
