// Bubble and dew points of the reference blends next to their critical points. There the
// substitution iterations had stopped short of the equilibrium (phase pressures 0.3 kPa apart,
// the liquid's density rising towards the critical point) or failed: each answer must be an
// equilibrium that the routine of the other input gives back, and the line must run one way;
// past the line's end the routines refuse.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "veltrix.h"

#include "eos/fugacity.h"

#include "saturation/saturation.h"

#include "fluidprops/saturation/mixsat/mixsat_support.h"

#include "build_kind.h"

namespace veltrix::testing {
namespace {

class NearCritical : public MixSatTest {};

struct SatOut {
    double v = 0, dl = 0, dv = 0;
    double x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
    int code = 0;
    std::string msg;
};

SatOut satp(double p, const double* z, int kph) {
    SatOut o;
    SATP(p, z, kph, o.v, o.dl, o.dv, o.x, o.y, o.code, o.msg);
    return o;
}
SatOut satt(double t, const double* z, int kph) {
    SatOut o;
    SATT(t, z, kph, o.v, o.dl, o.dv, o.x, o.y, o.code, o.msg);
    return o;
}

// Both phases at the same pressure and fugacities, independently of the solver's own test.
void expectEquilibrium(double t, double p, const SatOut& o, double tol = 1e-8) {
    double pl = 0, pv = 0, fl[kMaxComp + 1] = {}, fv[kMaxComp + 1] = {};
    int e = 0;
    std::string m;
    PRESTD(t, o.dl, o.x, pl);
    PRESTD(t, o.dv, o.y, pv);
    EXPECT_NEAR(pl, p, tol * p);
    EXPECT_NEAR(pv, p, tol * p);
    FUGTD(t, o.dl, o.x, fl, e, m);
    FUGTD(t, o.dv, o.y, fv, e, m);
    for (int i = 1; i <= 3 && fl[i] > 0; ++i) EXPECT_NEAR(std::log(fv[i] / fl[i]), 0, tol);
    EXPECT_GT(o.dl, o.dv);
}

// The checking build runs R410A at two pressures (each blend's carries cost it seconds).
TEST_F(NearCritical, BubbleAndDewPointsUpToTheCriticalPressure) {
    const std::vector<std::string> blends = kReleaseBuild ? std::vector<std::string>{"R410A", "R407C", "R404A"}
                                                          : std::vector<std::string>{"R410A"};
    const std::vector<double> fractions = kReleaseBuild ? std::vector<double>{0.99, 0.999, 0.9995, 0.9998}
                                                        : std::vector<double>{0.999, 0.9998};
    for (const std::string& name : blends) {
        const Blend b = blendOf(name);
        if (!setupBlend(b)) GTEST_SKIP() << skipReason_;
        const double* z = b.z.data();
        double tc = 0, pc = 0, dc = 0;
        int code = 0;
        std::string msg;
        CRITP(z, tc, pc, dc, code, msg);
        ASSERT_LE(code, 0) << msg;
        for (int kph : {kphLiquid, kphVapour}) {
            double tlast = 0;
            for (double f : fractions) {
                const double p = f * pc;
                SCOPED_TRACE(name + (kph == kphLiquid ? " bubble" : " dew") + " at " + std::to_string(f) + " pc");
                const SatOut o = satp(p, z, kph);
                ASSERT_EQ(o.code, 0) << o.msg;
                expectEquilibrium(o.v, p, o);
                EXPECT_GT(o.v, tlast);
                tlast = o.v;
                const SatOut back = satt(o.v, z, kph);
                ASSERT_EQ(back.code, 0) << back.msg;
                expectEquilibrium(o.v, back.v, back);
                EXPECT_NEAR(back.v, p, 1e-9 * p);
            }
            // Past the line's end: refused by name, not answered.
            EXPECT_EQ(satp(1.01 * pc, z, kph).code, 141) << name << " side " << kph;
            EXPECT_EQ(satt(tc + 1, z, kph).code, 121) << name << " side " << kph;
        }
    }
}

// Just below the pressure from which the near-critical correction holds the answers (0.9 pc),
// the core's slow convergence had stopped short of the equilibrium (1e-6 in the fugacities)
// and still reported success.
TEST_F(NearCritical, R410aBandBelowTheCorrectionIsInEquilibrium) {
    const Blend b = blendOf("R410A");
    if (!setupBlend(b)) GTEST_SKIP() << skipReason_;
    const double* z = b.z.data();
    double tc = 0, pc = 0, dc = 0;
    int code = 0;
    std::string msg;
    CRITP(z, tc, pc, dc, code, msg);
    ASSERT_LE(code, 0) << msg;
    for (double f : {0.86, 0.88, 0.895, 0.8995, 0.9}) {
        for (int kph : {kphLiquid, kphVapour}) {
            SCOPED_TRACE(std::string(kph == kphLiquid ? "bubble" : "dew") + " at " + std::to_string(f) + " pc");
            resetSat();
            const double p = f * pc;
            const SatOut o = satp(p, z, kph);
            ASSERT_EQ(o.code, 0) << o.msg;
            expectEquilibrium(o.v, p, o, 1e-9);
            const SatOut back = satt(o.v, z, kph);
            ASSERT_EQ(back.code, 0) << back.msg;
            EXPECT_NEAR(back.v, p, 1e-9 * p);
        }
    }
}

// R407C's bubble line runs some 10 kPa past CRITP's pc and ends where it turns back in
// pressure: SATP answers up to that one end and refuses past it, the refusals naming it, and
// each answer is an equilibrium that SATT gives back. The checking build walks it in 1 kPa.
TEST_F(NearCritical, R407cBubbleLineHasOneEnd) {
    const Blend b = blendOf("R407C");
    if (!setupBlend(b)) GTEST_SKIP() << skipReason_;
    const double* z = b.z.data();
    const double step = kReleaseBuild ? 0.25 : 1.0;
    double answered = 0, refused = 0;
    std::string end;
    for (double p = 4625; p <= 4645; p += step) {
        SCOPED_TRACE("P = " + std::to_string(p) + " kPa");
        const SatOut o = satp(p, z, kphLiquid);
        if (o.code == 141) {
            if (refused == 0) refused = p;
            // "... Pc = <the line's end> MPa."
            const std::string named = o.msg.substr(o.msg.find("Pc ="));
            if (end.empty()) end = named;
            EXPECT_EQ(named, end);
            continue;
        }
        ASSERT_EQ(o.code, 0) << o.msg;
        EXPECT_EQ(refused, 0) << "answered above a refusal";
        answered = p;
        expectEquilibrium(o.v, p, o, 1e-9);
        const SatOut back = satt(o.v, z, kphLiquid);
        ASSERT_EQ(back.code, 0) << back.msg;
        EXPECT_NEAR(back.v, p, 1e-9 * p);
    }
    EXPECT_GT(answered, 4635);
    EXPECT_GT(refused, answered);
    // SATT's answer there is SATP's too.
    const SatOut at = satt(358.97706895528279, z, kphLiquid);
    ASSERT_EQ(at.code, 0) << at.msg;
    const SatOut back = satp(at.v, z, kphLiquid);
    ASSERT_EQ(back.code, 0) << back.msg;
    EXPECT_NEAR(back.v, 358.97706895528279, 1e-9);
}

}  // namespace
}  // namespace veltrix::testing
