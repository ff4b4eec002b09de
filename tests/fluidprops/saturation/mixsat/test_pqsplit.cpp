// PQSPLIT: a blend's split at a pressure and a molar or mass quality, started from a split at a
// nearby temperature, is the split TPFL2 finds at the temperature it returns; starts and kinds
// it cannot use leave the caller's values as they were.
#include <cmath>
#include <string>

#include "core/composition.h"

#include "fluidprops/saturation/mixsat/split_support.h"

namespace veltrix::testing {
namespace {

Split atQuality(double p, const double* z, int kq, double qv, Split s) {
    PQSPLIT(p, z, kq, qv, s.t, s.dl, s.dv, s.x, s.y, s.q, s.code, s.msg);
    return s;
}

double massQuality(const Split& s, int n) {
    double ml = 0, mv = 0;
    for (int i = 1; i <= n; ++i) {
        ml += s.x[i] * CMPMM(i);
        mv += s.y[i] * CMPMM(i);
    }
    return s.q * mv / ((1 - s.q) * ml + s.q * mv);
}

TEST_F(MixSatTest, SplitAtAQualityIsTpfl2sSplitAtItsTemperature) {
    // The start: TPFL2's split where the quality would lie were it linear in T over the glide,
    // shifted by `off` of the glide (the kept split of a nearby state).
    struct Case {
        const char* blend;
        double p;
        int kq;
        double qv, off;
    } cases[] = {{"R410A", 1002.0, 1, 0.5, 0.1},  {"R410A", 1002.0, 1, 0.01, 0.05}, {"R410A", 1002.0, 1, 0.99, -0.05},
                 {"R410A", 400.0, 2, 0.3, -0.1},  {"R410A", 1002.0, 2, 0.97, 0.02}, {"R407C", 599.2, 1, 0.5, -0.1},
                 {"R407C", 599.2, 1, 0.02, 0.03}, {"R407C", 599.2, 1, 0.98, -0.03}, {"R407C", 599.2, 2, 0.02, 0.02},
                 {"R407C", 599.2, 2, 0.6, 0.1}};
    for (const Case& c : cases) {
        const Blend b = blendOf(c.blend);
        if (!setupBlend(b)) GTEST_SKIP() << skipReason_;
        const double* z = b.z.data();
        const int n = static_cast<int>(b.files.size());
        SCOPED_TRACE(std::string(c.blend) + " p " + std::to_string(c.p) + " kq " + std::to_string(c.kq) + " q " +
                     std::to_string(c.qv));
        resetSat();
        const double tb = satP(c.p, z, kphLiquid).t, td = satP(c.p, z, kphVapour).t;
        const Split start = splitIn(c.qv + c.off, c.p, z, n);
        ASSERT_EQ(start.code, 0) << start.msg;
        resetSat();
        const Split s = atQuality(c.p, z, c.kq, c.qv, start);
        ASSERT_EQ(s.code, 0) << s.msg;
        expectWordsCleared();
        EXPECT_GT(s.t, tb);
        EXPECT_LT(s.t, td);
        EXPECT_NEAR(c.kq == 1 ? s.q : massQuality(s, n), c.qv, 1e-14);
        resetSat();
        expectTpfl2Split(s, start, c.p, z, n);
    }
}

// The phases' enthalpies the split gives are HOFTD's at its phases, at a molar or a mass quality.
TEST_F(MixSatTest, SplitAtAQualityGivesHoftdsPhaseEnthalpies) {
    struct Case {
        const char* blend;
        double p;
        int kq;
        double qv, off;
    } cases[] = {{"R410A", 1002.0, 1, 0.5, 0.1},  {"R410A", 400.0, 2, 0.3, -0.1},    {"R410A", 1002.0, 1, 0.8, 1e-8},
                 {"R404A", 757.7, 1, 0.05, 0.02}, {"R404A", 1500.0, 2, 0.9, -0.05},  {"R407C", 599.2, 1, 0.02, 0.03},
                 {"R407C", 599.2, 2, 0.6, 0.1},   {"R407C", 1800.0, 1, 0.98, -0.03}, {"R407C", 300.0, 2, 0.4, 1e-8}};
    for (const Case& c : cases) {
        const Blend b = blendOf(c.blend);
        if (!setupBlend(b)) GTEST_SKIP() << skipReason_;
        const double* z = b.z.data();
        const int n = static_cast<int>(b.files.size());
        SCOPED_TRACE(std::string(c.blend) + " p " + std::to_string(c.p) + " kq " + std::to_string(c.kq) + " q " +
                     std::to_string(c.qv));
        resetSat();
        const Split start = splitIn(c.qv + c.off, c.p, z, n);
        ASSERT_EQ(start.code, 0) << start.msg;
        resetSat();
        const Split plain = atQuality(c.p, z, c.kq, c.qv, start);
        ASSERT_EQ(plain.code, 0) << plain.msg;
        resetSat();
        Split s = start;
        double hl = 0, hv = 0;
        PQSPLIT(c.p, z, c.kq, c.qv, s.t, s.dl, s.dv, s.x, s.y, s.q, hl, hv, s.code, s.msg);
        expectWordsCleared();
        expectHoftdEnthalpies(s, hl, hv, plain, n);
    }
}

// Where the joint steps cannot start or do not settle, the caller's values stand, with 226,
// so that its own search answers from them.
TEST_F(MixSatTest, SplitAtAQualityGivesUpLeavingTheStart) {
    const Blend b = blendOf("R407C");
    if (!setupBlend(b)) GTEST_SKIP() << skipReason_;
    const double* z = b.z.data();
    const double p = 599.2;
    resetSat();
    const Split start = splitIn(0.5, p, z, 3);
    ASSERT_EQ(start.code, 0) << start.msg;
    Split swapped = start;
    std::swap(swapped.dl, swapped.dv);
    Split farOff = start;
    farOff.t = satP(p, z, kphVapour).t + 40;
    struct Case {
        const char* what;
        int kq;
        double qv;
        Split from;
    } cases[] = {{"a saturation end", 1, 1.0, start},
                 {"no such kind", 3, 0.5, start},
                 {"densities swapped", 1, 0.5, swapped},
                 {"the start's temperature far above the dew point", 1, 0.5, farOff}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetSat();
        const Split s = atQuality(p, z, c.kq, c.qv, c.from);
        EXPECT_EQ(s.code, 226) << s.msg;
        expectWordsCleared();
        expectStartKept(s, c.from, 3);
        // Nor are the enthalpies asked for given.
        resetSat();
        Split e = c.from;
        double hl = -1, hv = -1;
        PQSPLIT(p, z, c.kq, c.qv, e.t, e.dl, e.dv, e.x, e.y, e.q, hl, hv, e.code, e.msg);
        EXPECT_EQ(e.code, 226) << e.msg;
        expectStartKept(e, c.from, 3);
        EXPECT_EQ(hl, -1);
        EXPECT_EQ(hv, -1);
    }
}

}  // namespace
}  // namespace veltrix::testing
