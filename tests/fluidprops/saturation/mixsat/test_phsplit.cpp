// PHSPLIT: a blend's split at a pressure and a bulk enthalpy, started from a split at a nearby
// temperature, meets the enthalpy and is the split TPFL2 finds at the temperature it returns;
// starts it cannot use leave the caller's values as they were.
#include <cmath>
#include <string>

#include "fluidprops/saturation/mixsat/split_support.h"

namespace veltrix::testing {
namespace {

double bulkEnthalpy(const Split& s) {
    double hl = 0, hv = 0;
    HOFTD(s.t, s.dl, s.x, hl);
    HOFTD(s.t, s.dv, s.y, hv);
    return (1 - s.q) * hl + s.q * hv;
}

Split atEnthalpy(double p, const double* z, double h, double hspan, Split s) {
    PHSPLIT(p, z, h, hspan, s.t, s.dl, s.dv, s.x, s.y, s.q, s.code, s.msg);
    return s;
}

TEST_F(MixSatTest, SplitAtAnEnthalpyIsTpfl2sSplitAtItsTemperature) {
    // The target: the enthalpy of TPFL2's split at fraction w of the glide; the start: its
    // split `off` of the glide away (the kept split of a nearby state; one so near that the
    // second pass only confirms the state; one whose confirming pass finds the residual just
    // above the tolerance and leaves the state to a full pass; one whose second pass keeps the
    // first's Jacobian).
    struct Case {
        const char* blend;
        double p, w, off;
    } cases[] = {{"R410A", 1002.0, 0.5, 0.1},   {"R410A", 1002.0, 0.01, 0.05}, {"R410A", 1002.0, 0.99, -0.05},
                 {"R410A", 400.0, 0.3, -0.1},   {"R404A", 757.7, 0.5, -0.1},   {"R404A", 757.7, 0.02, 0.03},
                 {"R404A", 757.7, 0.98, -0.03}, {"R407C", 599.2, 0.6, 0.1},    {"R407C", 599.2, 0.01, 0.02},
                 {"R407C", 599.2, 0.99, -0.02}, {"R407C", 599.2, 0.4, 1e-8},   {"R407C", 599.2, 0.7, 2e-7},
                 {"R407C", 599.2, 0.7, 1.5e-6}};
    for (const Case& c : cases) {
        const Blend b = blendOf(c.blend);
        if (!setupBlend(b)) GTEST_SKIP() << skipReason_;
        const double* z = b.z.data();
        const int n = static_cast<int>(b.files.size());
        SCOPED_TRACE(std::string(c.blend) + " p " + std::to_string(c.p) + " w " + std::to_string(c.w));
        resetSat();
        const Split bub = satP(c.p, z, kphLiquid), dew = satP(c.p, z, kphVapour);
        double hb = 0, hd = 0;
        HOFTD(bub.t, bub.dl, z, hb);
        HOFTD(dew.t, dew.dv, z, hd);
        const Split ref = splitIn(c.w, c.p, z, n);
        ASSERT_EQ(ref.code, 0) << ref.msg;
        const double h = bulkEnthalpy(ref);
        const Split start = splitIn(c.w + c.off, c.p, z, n);
        ASSERT_EQ(start.code, 0) << start.msg;
        resetSat();
        const Split s = atEnthalpy(c.p, z, h, hd - hb, start);
        ASSERT_EQ(s.code, 0) << s.msg;
        expectWordsCleared();
        EXPECT_GT(s.t, bub.t);
        EXPECT_LT(s.t, dew.t);
        EXPECT_NEAR((bulkEnthalpy(s) - h) / (hd - hb), 0, 1e-11);
        EXPECT_NEAR(s.t, ref.t, 1e-9 * ref.t);
        resetSat();
        expectTpfl2Split(s, start, c.p, z, n);
    }
}

// The phases' enthalpies the split gives are HOFTD's at its phases, whether it settled after a
// full pass or a pass that only confirmed the state.
TEST_F(MixSatTest, SplitAtAnEnthalpyGivesHoftdsPhaseEnthalpies) {
    struct Case {
        const char* blend;
        double p, w, off;
    } cases[] = {{"R410A", 1002.0, 0.5, 0.1},  {"R410A", 1002.0, 0.02, 0.03}, {"R410A", 400.0, 0.97, -0.05},
                 {"R410A", 1002.0, 0.7, 1e-8}, {"R404A", 757.7, 0.5, -0.1},   {"R404A", 1500.0, 0.1, 0.05},
                 {"R407C", 599.2, 0.6, 0.1},   {"R407C", 599.2, 0.01, 0.02},  {"R407C", 1800.0, 0.99, -0.02},
                 {"R407C", 599.2, 0.4, 1e-8},  {"R407C", 300.0, 0.3, -1e-7}};
    for (const Case& c : cases) {
        const Blend b = blendOf(c.blend);
        if (!setupBlend(b)) GTEST_SKIP() << skipReason_;
        const double* z = b.z.data();
        const int n = static_cast<int>(b.files.size());
        SCOPED_TRACE(std::string(c.blend) + " p " + std::to_string(c.p) + " w " + std::to_string(c.w));
        resetSat();
        const Split bub = satP(c.p, z, kphLiquid), dew = satP(c.p, z, kphVapour);
        double hb = 0, hd = 0;
        HOFTD(bub.t, bub.dl, z, hb);
        HOFTD(dew.t, dew.dv, z, hd);
        const Split ref = splitIn(c.w, c.p, z, n);
        ASSERT_EQ(ref.code, 0) << ref.msg;
        const double h = bulkEnthalpy(ref);
        const Split start = splitIn(c.w + c.off, c.p, z, n);
        ASSERT_EQ(start.code, 0) << start.msg;
        resetSat();
        const Split plain = atEnthalpy(c.p, z, h, hd - hb, start);
        ASSERT_EQ(plain.code, 0) << plain.msg;
        resetSat();
        Split s = start;
        double hl = 0, hv = 0;
        PHSPLIT(c.p, z, h, hd - hb, s.t, s.dl, s.dv, s.x, s.y, s.q, hl, hv, s.code, s.msg);
        expectWordsCleared();
        expectHoftdEnthalpies(s, hl, hv, plain, n);
    }
}

// Where the joint steps cannot start or do not settle, the caller's values stand, with 226,
// so that its own search answers from them.
TEST_F(MixSatTest, SplitAtAnEnthalpyGivesUpLeavingTheStart) {
    const Blend b = blendOf("R407C");
    if (!setupBlend(b)) GTEST_SKIP() << skipReason_;
    const double* z = b.z.data();
    const double p = 599.2;
    resetSat();
    const Split bub = satP(p, z, kphLiquid), dew = satP(p, z, kphVapour);
    double hb = 0, hd = 0;
    HOFTD(bub.t, bub.dl, z, hb);
    HOFTD(dew.t, dew.dv, z, hd);
    const Split start = splitIn(0.5, p, z, 3);
    ASSERT_EQ(start.code, 0) << start.msg;
    const double h = bulkEnthalpy(start);
    Split swapped = start;
    std::swap(swapped.dl, swapped.dv);
    Split farOff = start;
    farOff.t = dew.t + 40;
    struct Case {
        const char* what;
        double h, hspan;
        Split from;
    } cases[] = {{"below the bubble end", hb - 0.2 * (hd - hb), hd - hb, start},
                 {"above the dew end", hd + 0.2 * (hd - hb), hd - hb, start},
                 {"no span", h, 0, start},
                 {"densities swapped", h, hd - hb, swapped},
                 {"the start's temperature far above the dew point", h, hd - hb, farOff}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetSat();
        const Split s = atEnthalpy(p, z, c.h, c.hspan, c.from);
        EXPECT_EQ(s.code, 226) << s.msg;
        expectWordsCleared();
        expectStartKept(s, c.from, 3);
        // Nor are the enthalpies asked for given.
        resetSat();
        Split e = c.from;
        double hl = -1, hv = -1;
        PHSPLIT(p, z, c.h, c.hspan, e.t, e.dl, e.dv, e.x, e.y, e.q, hl, hv, e.code, e.msg);
        EXPECT_EQ(e.code, 226) << e.msg;
        expectStartKept(e, c.from, 3);
        EXPECT_EQ(hl, -1);
        EXPECT_EQ(hv, -1);
    }
}

}  // namespace
}  // namespace veltrix::testing
