// What the pressure flash keeps per blend (its bounds, whose working out leaves the blend's
// critical-line warning on record, and the dew points of recent pressures) never shows: after
// a run of calls nearby, an answer and the error record it leaves equal the first call's
// after a setup.
#include <string>

#include "veltrix.h"

#include "core/errors.h"

#include "flash/pflash.h"

#include "fluidprops/flash/mixflash/mixflash_support.h"

namespace veltrix::testing {
namespace {

class KeptAnswers : public MixFlashTest {};

struct Answer {
    Flash f;
    int num = 0;
    std::string name;
};

Answer phFlash(double p, double h, const double* z) {
    Answer a;
    Flash& f = a.f;
    PHFLSH(p, h, z, f.t, f.d, f.dl, f.dv, f.x, f.y, f.q, f.e, f.s, f.cv, f.cp, f.w, f.code, f.msg);
    a.num = ERRSTATE.ierrnum;
    a.name = ERRSTATE.herrname;
    return a;
}

TEST_F(KeptAnswers, PressureFlashOfABlendDoesNotDependOnEarlierCalls) {
    const Blend b = blendOf("R410A");
    if (!setupBlend(b)) GTEST_SKIP() << skipReason_;
    const double* z = b.z.data();
    Envelope env;
    if (!envelopeAt(b, 1000, env)) GTEST_SKIP() << skipReason_;
    const double hb = tpFlash(env.tb - 1e-6, 1000, z).h, hd = tpFlash(env.td + 1e-6, 1000, z).h;
    struct Case {
        const char* name;
        double h;
    };
    const Case cases[] = {
        {"liquid", tpFlash(250, 1000, z).h}, {"two-phase", hb + 0.4 * (hd - hb)}, {"vapour", tpFlash(320, 1000, z).h}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(setupBlend(b)) << skipReason_;
        const Answer fresh = phFlash(1000, c.h, z);
        ASSERT_LE(fresh.f.code, 0) << fresh.f.text();
        for (double f : {0.98, 0.99}) {
            phFlash(f * 1000, tpFlash(240, f * 1000, z).h, z);
            phFlash(f * 1000, hb + 0.2 * (hd - hb), z);
        }
        const Answer again = phFlash(1000, c.h, z);
        EXPECT_EQ(again.f.code, fresh.f.code);
        EXPECT_EQ(again.f.t, fresh.f.t);
        EXPECT_EQ(again.f.d, fresh.f.d);
        EXPECT_EQ(again.f.q, fresh.f.q);
        EXPECT_EQ(again.f.x[1], fresh.f.x[1]);
        EXPECT_EQ(again.f.s, fresh.f.s);
        EXPECT_EQ(again.f.w, fresh.f.w);
        EXPECT_EQ(again.num, fresh.num);
        EXPECT_EQ(again.name, fresh.name);
    }
}

// A vapour flashed at a pressure within 1 % of an earlier call's takes the vapour kept at the
// bounding temperature in place of its own solve: the answer and the record it leaves are
// the ones worked out after a setup, with and without the phase-boundary splines, near the
// dew point, well above it and beyond the bounding temperature (where it must not stand in).
TEST_F(KeptAnswers, NearbyKeptVapourGivesTheAnswerOfItsOwnSolve) {
    const Blend b = blendOf("R410A");
    const double* z = b.z.data();
    struct Case {
        const char* name;
        bool splines;
        double p, t;  // t < 0: that far above the dew point
    };
    const Case cases[] = {{"near the dew point", false, 1000, -2},
                          {"well above the dew point", false, 1000, 320},
                          {"beyond the bounding temperature", false, 1000, 360},
                          {"near the dew point, splines", true, 1000, -2},
                          {"well above the dew point, splines", true, 1000, 320},
                          {"higher pressure, splines", true, 2500, -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto start = [&] {
            if (!setupBlend(b)) return false;
            if (!c.splines) {
                CLRSTATE(1);  // the splines stay fitted through a setup of the same fluids
                return true;
            }
            int code = 0;
            std::string msg;
            SATSPLN(z, code, msg);
            return code <= 0;
        };
        Envelope env;
        if (!envelopeAt(b, c.p, env)) GTEST_SKIP() << skipReason_;
        const double t = c.t < 0 ? env.td - c.t : c.t;
        const double h = tpFlash(t, c.p, z).h, hNear = tpFlash(t, 0.995 * c.p, z).h;
        ASSERT_TRUE(start()) << skipReason_;
        const Answer fresh = phFlash(c.p, h, z);
        ASSERT_LE(fresh.f.code, 0) << fresh.f.text();
        ASSERT_GT(fresh.f.q, 1) << "not a vapour";
        ASSERT_TRUE(start()) << skipReason_;
        phFlash(0.995 * c.p, hNear, z);
        const Answer again = phFlash(c.p, h, z);
        EXPECT_EQ(again.f.code, fresh.f.code);
        EXPECT_EQ(again.f.t, fresh.f.t);
        EXPECT_EQ(again.f.d, fresh.f.d);
        EXPECT_EQ(again.f.q, fresh.f.q);
        EXPECT_EQ(again.f.s, fresh.f.s);
        EXPECT_EQ(again.f.cp, fresh.f.cp);
        EXPECT_EQ(again.num, fresh.num);
        EXPECT_EQ(again.name, fresh.name);
    }
}

}  // namespace
}  // namespace veltrix::testing
