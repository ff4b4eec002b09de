// Choked flow through a nozzle: the ideal-gas limit of the critical flow factor, the throat as
// the maximum of the mass flux along the isentrope, and the mass flux from upstream data.
#include <cmath>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "veltrix.h"

#include "core/units.h"

#include "fluidprops/flash/flash_support.h"

namespace veltrix::testing {
namespace {

class CritFlow : public FlashTest {
protected:
    double z[kMaxComp + 1] = {0, 1};

    struct Throat {
        double cs = 0, t = 0, d = 0, p = 0, w = 0;
        int code = -1;
        std::string msg;
    };
    Throat cstar(double t0, double p0, double u0 = 0) {
        Throat r;
        CSTAR(t0, p0, u0, z, r.cs, r.t, r.d, r.p, r.w, r.code, r.msg);
        return r;
    }
    struct Flux {
        double g = 0, cs = 0, tt = 0, pt = 0, ma = 0, v = 0, tthr = 0, pthr = 0;
        int code = -1;
        std::string msg;
    };
    Flux massflux(double t0, double p0, double beta, double rf) {
        Flux f;
        MASSFLUX(t0, p0, z, beta, rf, f.g, f.cs, f.tt, f.pt, f.ma, f.v, f.tthr, f.pthr, f.code, f.msg);
        return f;
    }
    double molarMass() { return FLUIDK.wmas[1]; }
};

double idealGasCstar(double g) { return std::sqrt(g * std::pow(2 / (g + 1), (g + 1) / (g - 1))); }

TEST_F(CritFlow, LowStagnationPressureTendsToTheIdealGasFactor) {
    ASSERT_LE(loadPureFluid("NITROGEN"), 0);
    // The heat-capacity ratio of nitrogen between stagnation and throat temperature.
    double cv = 0, cp = 0;
    HCAPTD(275, 1e-10, z, cv, cp);
    const double ideal = idealGasCstar(cp / cv);
    double last = 0;
    for (double p0 : {5000.0, 100.0, 1.0, 0.01}) {
        SCOPED_TRACE(p0);
        const Throat th = cstar(300, p0);
        ASSERT_EQ(th.code, 0) << th.msg;
        if (last != 0) {
            EXPECT_LT(std::fabs(th.cs - ideal), std::fabs(last - ideal) + 1e-9);
        }
        last = th.cs;
        EXPECT_NEAR(th.p / p0, std::pow(2 / (cp / cv + 1), cp / cv / (cp / cv - 1)), 0.01);
    }
    EXPECT_NEAR(last, ideal, 1e-4);
}

TEST_F(CritFlow, ThroatIsTheMaximumOfTheMassFluxAlongTheIsentrope) {
    ASSERT_LE(loadPureFluid("PROPANE"), 0);
    const double t0 = 380, p0 = 2000, m = molarMass();
    const Flashed in = tpFlash(t0, p0, z);
    ASSERT_EQ(in.code, 0);
    const Throat th = cstar(t0, p0);
    ASSERT_EQ(th.code, 0) << th.msg;
    ASSERT_LT(th.t, t0);
    // Mass flux (kg/(m2 s)) where the expansion has reached T.
    auto flux = [&](double t, double& w) {
        Flashed f;
        TSFLSH(t, in.s, z, kphLiquid, f.p, f.d, f.dl, f.dv, f.x, f.y, f.q, f.e, f.h, f.cv, f.cp, f.w, f.code, f.msg);
        EXPECT_LT(f.code, 100) << f.msg;
        w = f.w;
        return m * f.d * std::sqrt(2000 * (in.h - f.h) / m);
    };
    double w = 0;
    const double gs = flux(th.t, w);
    EXPECT_NEAR(w, th.w, 1e-6 * th.w);
    EXPECT_NEAR(gs, m * th.d * th.w, 1e-6 * gs);  // flow speed = speed of sound
    EXPECT_NEAR(th.cs, th.d * th.w * std::sqrt(FLUIDK.r * t0 * m / 1000) / p0, 1e-12);
    for (double dt : {-2.0, -1.0, -0.2, 0.2, 1.0, 2.0}) {
        SCOPED_TRACE(dt);
        const double g = flux(th.t + dt, w);
        EXPECT_LT(g, gs);
        // Smooth through the throat: the drop grows with the square of the distance.
        EXPECT_NEAR(gs - g, (gs - flux(th.t + 2 * dt, w)) / 4, 0.1 * (gs - g) + 1e-9 * gs);
    }
}

TEST_F(CritFlow, FailuresAndGuards) {
    ASSERT_LE(loadPureFluid("AMMONIA"), 0);
    // P0 <= 0: no flow, refused (not zeros as a success).
    Throat th;
    th.code = 7;
    CSTAR(300, 0, 0, z, th.cs, th.t, th.d, th.p, th.w, th.code, th.msg);
    EXPECT_EQ(th.code, 944);
    EXPECT_EQ(th.cs, units::kNotSet);
    EXPECT_EQ(th.t, units::kNotSet);
    // Liquid at the stagnation state flashes into the two-phase region on the way down.
    th = cstar(300, 2000);
    EXPECT_EQ(th.code, 151);
    EXPECT_EQ(th.cs, 0);
    EXPECT_NE(th.msg.find("[CSTAR error 151] Iteration failed to converge."), std::string::npos) << th.msg;
    // Vapour expands as metastable vapour: a throat below the dew line is accepted.
    const Flashed dew = tqFlash(300, 1, z);
    ASSERT_EQ(dew.code, 0);
    th = cstar(300, 0.999 * dew.p);
    EXPECT_EQ(th.code, 0) << th.msg;
    EXPECT_GT(th.cs, 0);
    // A recovery factor of 1 cannot tell static from stagnation temperature.
    Flux f = massflux(400, 1000, 0.2, 1);
    EXPECT_EQ(f.code, 151);
    EXPECT_EQ(f.g, 0);
    EXPECT_EQ(f.cs, 0);
    EXPECT_NE(f.msg.find("[MASSFLUX error 151]"), std::string::npos) << f.msg;
}

// A blend takes its critical values from the mixture estimate; its ideal-gas limit is that of
// the blend's heat-capacity ratio.
TEST_F(CritFlow, BlendOfPropaneAndIsobutane) {
    std::filesystem::current_path(KORVEX_DATA_DIR);
    int code = -1;
    std::string msg;
    SETUP(2, {"fluids\\PROPANE.FLD", "fluids\\ISOBUTAN.FLD"}, "fluids\\HMX.BNC", "DEF", code, msg);
    ASSERT_LE(code, 0) << msg;
    z[1] = z[2] = 0.5;
    const Throat th = cstar(400, 0.01);
    ASSERT_LE(th.code, 0) << th.msg;
    double cv = 0, cp = 0;
    HCAPTD((400 + th.t) / 2, 1e-10, z, cv, cp);
    EXPECT_NEAR(th.cs, idealGasCstar(cp / cv), 2e-4);
    const Throat dense = cstar(400, 2000);
    ASSERT_LE(dense.code, 0) << dense.msg;
    EXPECT_GT(dense.cs, th.cs);
}

// The mass flux from pipe data approaches that of the stagnation state as the approach
// velocity vanishes, and its critical flow factor is that of its own stagnation state.
TEST_F(CritFlow, MassFluxFromUpstreamData) {
    ASSERT_LE(loadPureFluid("NITROGEN"), 0);
    const double t0 = 300, p0 = 1000, m = molarMass();
    const Throat th = cstar(t0, p0);
    ASSERT_EQ(th.code, 0);
    double lastG = 0;
    for (double beta : {0.01, 0.1, 0.3, 0.5}) {
        SCOPED_TRACE(beta);
        const Flux f = massflux(t0, p0, beta, 0.9);
        ASSERT_EQ(f.code, 0) << f.msg;
        EXPECT_GE(f.tt, t0);
        EXPECT_GE(f.pt, p0);
        EXPECT_GT(f.g, lastG);
        lastG = f.g;
        const Throat own = cstar(f.tt, f.pt);
        EXPECT_NEAR(f.cs, own.cs, 1e-7);
        EXPECT_NEAR(f.tthr, own.t, 1e-3);
        EXPECT_NEAR(f.g, m * own.d * own.w, 1e-6 * f.g);
        if (beta == 0.01) {
            EXPECT_NEAR(f.g, m * th.d * th.w, 1e-7 * f.g);
        }
    }
}

}  // namespace
}  // namespace veltrix::testing
