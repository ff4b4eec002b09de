// Two-phase states of the reference blends between their bubble and dew points: the split at
// given temperature and pressure, and the pressure-input and quality flashes back to it.
#include <cmath>
#include <string>

#include "core/composition.h"
#include "core/satstate.h"

#include "flash/pflash.h"
#include "flash/qflash.h"

#include "fluidprops/flash/mixflash/mixflash_support.h"

namespace veltrix::testing {
namespace {

struct GlideCase {
    const char* blend;
    double p;  // kPa, on the library's gas constant
};

class Glide : public MixFlashTest, public ::testing::WithParamInterface<GlideCase> {};

// The split at (T, P): a quality strictly inside (0, 1), the material balance closed, the
// more volatile R-32 enriched in the vapour; then every pressure-input flash and both
// quality flashes find the same state again.
TEST_P(Glide, FlashesAgreeAcrossTheGlide) {
    const GlideCase c = GetParam();
    const Blend b = blendOf(c.blend);
    Envelope env;
    if (!envelopeAt(b, c.p, env)) GTEST_SKIP() << skipReason_;
    const double* z = b.z.data();
    const int n = static_cast<int>(b.files.size());
    ASSERT_LT(env.tb, env.td);

    for (double f : {0.05, 0.25, 0.5, 0.75, 0.95}) {
        const double t = env.tb + f * (env.td - env.tb);
        SCOPED_TRACE(std::string(c.blend) + " P=" + std::to_string(c.p) + " T=" + std::to_string(t));
        const Flash tp = tpFlash(t, c.p, z);
        ASSERT_EQ(tp.code, 0) << tp.text();
        ASSERT_GT(tp.q, 0);
        ASSERT_LT(tp.q, 1);
        for (int i = 1; i <= n; ++i)
            EXPECT_NEAR((1 - tp.q) * tp.x[i] + tp.q * tp.y[i], z[i], 1e-10) << "component " << i;
        EXPECT_LT(tp.x[1], z[1]);
        EXPECT_GT(tp.y[1], z[1]);
        EXPECT_GT(tp.dl, tp.dv);
        EXPECT_NEAR(1 / tp.d, (1 - tp.q) / tp.dl + tp.q / tp.dv, 1e-9 / tp.d);

        // The searches stop at a residual of about 1e-9 of the glide's relative width, a
        // few millionths of the quality.
        auto expectSame = [&](const Flash& g, const char* what) {
            EXPECT_EQ(g.code, 0) << what << ": " << g.text();
            EXPECT_NEAR(g.t, t, 1e-5) << what;
            EXPECT_NEAR(g.p, c.p, 1e-5 * c.p) << what;
            EXPECT_NEAR(g.d, tp.d, 1e-4 * tp.d) << what;
            EXPECT_NEAR(g.h, tp.h, 0.1) << what;
            EXPECT_NEAR(g.s, tp.s, 5e-4) << what;
            for (int i = 1; i <= n; ++i) {
                EXPECT_NEAR(g.x[i], tp.x[i], 1e-5) << what << " x" << i;
                EXPECT_NEAR(g.y[i], tp.y[i], 1e-5) << what << " y" << i;
            }
        };
        Flash ph;
        ph.p = c.p;
        ph.h = tp.h;
        PHFLSH(c.p, tp.h, z, ph.t, ph.d, ph.dl, ph.dv, ph.x, ph.y, ph.q, ph.e, ph.s, ph.cv, ph.cp, ph.w, ph.code,
               ph.msg);
        expectSame(ph, "PHFLSH");
        EXPECT_NEAR(ph.q, tp.q, 1e-5);
        Flash ps;
        ps.p = c.p;
        ps.s = tp.s;
        PSFLSH(c.p, tp.s, z, ps.t, ps.d, ps.dl, ps.dv, ps.x, ps.y, ps.q, ps.e, ps.h, ps.cv, ps.cp, ps.w, ps.code,
               ps.msg);
        expectSame(ps, "PSFLSH");
        EXPECT_NEAR(ps.q, tp.q, 1e-5);
        Flash pq;
        pq.p = c.p;
        PQFLSH(c.p, tp.q, z, 1, pq.t, pq.d, pq.dl, pq.dv, pq.x, pq.y, pq.e, pq.h, pq.s, pq.cv, pq.cp, pq.w, pq.code,
               pq.msg);
        expectSame(pq, "PQFLSH");
        Flash tq;
        tq.t = t;
        TQFLSH(t, tp.q, z, 1, tq.p, tq.d, tq.dl, tq.dv, tq.x, tq.y, tq.e, tq.h, tq.s, tq.cv, tq.cp, tq.w, tq.code,
               tq.msg);
        expectSame(tq, "TQFLSH");
        EXPECT_EQ(ERRSTATE.ierrdepth, 0);
    }
}

// At fixed pressure the temperature rises from the bubble to the dew point with the quality
// and with the enthalpy; the ends are the saturation points themselves.
TEST_P(Glide, TemperatureRisesFromBubbleToDew) {
    const GlideCase c = GetParam();
    const Blend b = blendOf(c.blend);
    Envelope env;
    if (!envelopeAt(b, c.p, env)) GTEST_SKIP() << skipReason_;
    const double* z = b.z.data();
    SCOPED_TRACE(std::string(c.blend) + " P=" + std::to_string(c.p));

    Flash bub, dew;
    PQFLSH(c.p, 0, z, 1, bub.t, bub.d, bub.dl, bub.dv, bub.x, bub.y, bub.e, bub.h, bub.s, bub.cv, bub.cp, bub.w,
           bub.code, bub.msg);
    PQFLSH(c.p, 1, z, 1, dew.t, dew.d, dew.dl, dew.dv, dew.x, dew.y, dew.e, dew.h, dew.s, dew.cv, dew.cp, dew.w,
           dew.code, dew.msg);
    ASSERT_EQ(bub.code, 0) << bub.text();
    ASSERT_EQ(dew.code, 0) << dew.text();
    EXPECT_NEAR(bub.t, env.tb, 1e-8);
    EXPECT_NEAR(dew.t, env.td, 1e-8);

    double tq = bub.t, th = bub.t, qh = 0;
    for (int k = 1; k < 20; ++k) {
        const double frac = k / 20.0;
        Flash f;
        PQFLSH(c.p, frac, z, 1, f.t, f.d, f.dl, f.dv, f.x, f.y, f.e, f.h, f.s, f.cv, f.cp, f.w, f.code, f.msg);
        ASSERT_EQ(f.code, 0) << "q=" << frac << ": " << f.text();
        EXPECT_GT(f.t, tq) << "q=" << frac;
        tq = f.t;

        Flash g;
        const double h = bub.h + frac * (dew.h - bub.h);
        PHFLSH(c.p, h, z, g.t, g.d, g.dl, g.dv, g.x, g.y, g.q, g.e, g.s, g.cv, g.cp, g.w, g.code, g.msg);
        ASSERT_EQ(g.code, 0) << "h=" << h << ": " << g.text();
        EXPECT_GT(g.t, th) << "h=" << h;
        EXPECT_GT(g.q, qh) << "h=" << h;
        EXPECT_LT(g.t, dew.t) << "h=" << h;
        th = g.t;
        qh = g.q;
    }
    EXPECT_LT(qh, 1);
}

// A mass-basis quality is met on the mass basis of the two phases found.
TEST_P(Glide, MassQualityIsMetOnMassBasis) {
    const GlideCase c = GetParam();
    const Blend b = blendOf(c.blend);
    Envelope env;
    if (!envelopeAt(b, c.p, env)) GTEST_SKIP() << skipReason_;
    const double* z = b.z.data();
    Flash f;
    PQFLSH(c.p, 0.3, z, 2, f.t, f.d, f.dl, f.dv, f.x, f.y, f.e, f.h, f.s, f.cv, f.cp, f.w, f.code, f.msg);
    ASSERT_EQ(f.code, 0) << f.text();
    const double q = (1 / f.d - 1 / f.dl) / (1 / f.dv - 1 / f.dl);
    const double ml = MIXMM(f.x), mv = MIXMM(f.y);
    EXPECT_NEAR(q * mv / ((1 - q) * ml + q * mv), 0.3, 1e-6);
    EXPECT_GT(f.t, env.tb);
    EXPECT_LT(f.t, env.td);
}

// Without the saturation core the two-phase split iterates on its own, by successive
// substitution on the fugacities of both phases, to the same split.
TEST_P(Glide, OwnSplitIterationMatchesTheCore) {
    const GlideCase c = GetParam();
    const Blend b = blendOf(c.blend);
    Envelope env;
    if (!envelopeAt(b, c.p, env)) GTEST_SKIP() << skipReason_;
    const double* z = b.z.data();
    const int n = static_cast<int>(b.files.size());
    const double t = (env.tb + env.td) / 2;
    const Flash tp = tpFlash(t, c.p, z);
    ASSERT_EQ(tp.code, 0) << tp.text();

    Flash f;
    f.q = 0.5;
    f.dl = env.dlb;
    f.dv = env.dvd;
    for (int i = 1; i <= n; ++i) {
        f.x[i] = 0.5 * (z[i] + env.xd[i]);
        f.y[i] = 0.5 * (z[i] + env.yb[i]);
    }
    SATSTATE.satcore = 1;
    TPFL2(t, c.p, z, f.dl, f.dv, f.x, f.y, f.q, f.code, f.msg);
    SATSTATE.satcore = 0;
    ASSERT_EQ(f.code, 0) << f.text();
    // It stops once the vapour fractions sum to one, before the core's Newton tolerance.
    EXPECT_NEAR(f.q, tp.q, 2e-4);
    EXPECT_NEAR(f.dl, tp.dl, 1e-5 * tp.dl);
    EXPECT_NEAR(f.dv, tp.dv, 1e-5 * tp.dv);
    for (int i = 1; i <= n; ++i) {
        EXPECT_NEAR(f.x[i], tp.x[i], 1e-5) << i;
        EXPECT_NEAR(f.y[i], tp.y[i], 1e-5) << i;
        EXPECT_NEAR((1 - f.q) * f.x[i] + f.q * f.y[i], z[i], 1e-8) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Blends, Glide,
                         ::testing::Values(GlideCase{"R410A", 200}, GlideCase{"R410A", 1000}, GlideCase{"R410A", 3000},
                                           GlideCase{"R407C", 200}, GlideCase{"R407C", 1000}, GlideCase{"R407C", 3000}),
                         [](const auto& info) {
                             return std::string(info.param.blend) + "_" +
                                    std::to_string(static_cast<int>(info.param.p)) + "kPa";
                         });

}  // namespace
}  // namespace veltrix::testing
