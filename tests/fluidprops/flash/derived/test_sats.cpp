// Saturated states at given entropy: every root along the saturation line, each a saturated
// state with the given entropy; the kept extremes of the saturated-vapour entropy and enthalpy.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "veltrix.h"

#include "flash/sath.h"
#include "flash/sats.h"

#include "fluidprops/flash/flash_support.h"

namespace veltrix::testing {
namespace {

class Sats : public FlashTest {
protected:
    double z[kMaxComp + 1] = {0, 1};

    struct Root {
        int k;
        double t, p, d;
    };
    struct Result {
        int code = -1;
        std::string msg;
        std::vector<Root> roots;
    };
    Result sats(double s, int kph = 0) {
        Result r;
        int n = -1;
        Root a{}, b{}, c{};
        SATS(s, z, kph, n, a.k, a.t, a.p, a.d, b.k, b.t, b.p, b.d, c.k, c.t, c.p, c.d, r.code, r.msg);
        const Root all[3] = {a, b, c};
        for (int i = 0; i < n; ++i) r.roots.push_back(all[i]);
        for (int i = n; i < 3; ++i) EXPECT_EQ(all[i].t, 0) << "slot without a root";
        return r;
    }
    double entropy(double t, double d) {
        double s = 0;
        SOFTD(t, d, z, s);
        return s;
    }
    double critEntropy() { return entropy(FLUIDK.tcrit[1], FLUIDK.dcrit[1]); }
    // Each root is the saturated state of its side at its temperature, with entropy s.
    void expectSaturatedRoots(const Result& r, double s) {
        for (const Root& x : r.roots) {
            SCOPED_TRACE(x.t);
            EXPECT_NEAR(entropy(x.t, x.d), s, 1e-5);
            double p = 0, dl = 0, dv = 0, xl[kMaxComp + 1], xv[kMaxComp + 1];
            int code = -1;
            std::string msg;
            // A mixture's liquid root is a bubble point, its vapour root a dew point.
            SATT(x.t, z, x.k, p, dl, dv, xl, xv, code, msg);
            ASSERT_LT(code, 100);
            EXPECT_NEAR(x.d, x.k == 1 ? dl : dv, 1e-6 * x.d);
            EXPECT_NEAR(x.p, p, 1e-6 * p);
            if (MIXSEL.numcomp == 1) {
                EXPECT_EQ(x.k, x.d >= FLUIDK.dcrit[1] ? 1 : 2);
            }
        }
    }
};

// Isobutane's saturated-vapour entropy falls from the triple point to a minimum (point 2),
// rises to a maximum (point 1) and falls again to the critical point: up to three roots.
TEST_F(Sats, EveryRootOfADryFluid) {
    ASSERT_LE(loadPureFluid("ISOBUTAN"), 0);
    int code = -1;
    std::string msg;
    SATSEXTR(z, code, msg);
    ASSERT_EQ(code, 0);
    const SatsmaxArea m = SATSMAX;
    ASSERT_GT(m.t[1], m.t[2]);
    ASSERT_GT(m.t[2], 0);
    const double s1 = m.s[1] / 1.00001, s2 = m.s[2] / 0.99999, sc = critEntropy();
    ASSERT_LT(sc, s2);
    ASSERT_LT(s2, s1);
    struct Case {
        double s;
        int kph;
        std::size_t n;
    } cases[] = {
        {sc - 20, 0, 1},          // liquid only
        {sc - 20, kphLiquid, 1},  // liquid branch asked for
        {(sc + s2) / 2, 0, 1},    // vapour above point 1 only
        {(s1 + s2) / 2, 0, 3},    // above point 1, between the points, below point 2
        {s1 + 1, 0, 1},           // below point 2 only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        const Result r = sats(c.s, c.kph);
        EXPECT_EQ(r.code, 0) << r.msg;
        ASSERT_EQ(r.roots.size(), c.n);
        expectSaturatedRoots(r, c.s);
        for (std::size_t i = 1; i < r.roots.size(); ++i) EXPECT_LT(r.roots[i].t, r.roots[i - 1].t);
    }
    // The extremes were kept: the calls above found them unchanged.
    EXPECT_EQ(SATSMAX.t[1], m.t[1]);
    EXPECT_EQ(SATSMAX.s[2], m.s[2]);
}

// A propane-isobutane blend: bubble and dew points, with the dew line's two extremes.
TEST_F(Sats, EveryRootOfABlend) {
    std::filesystem::current_path(KORVEX_DATA_DIR);
    int code = -1;
    std::string msg;
    SETUP(2, {"fluids\\PROPANE.FLD", "fluids\\ISOBUTAN.FLD"}, "fluids\\HMX.BNC", "DEF", code, msg);
    ASSERT_LE(code, 0) << msg;
    z[1] = z[2] = 0.5;
    SATSEXTR(z, code, msg);
    ASSERT_EQ(code, 0);
    const double s1 = SATSMAX.s[1] / 1.00001, s2 = SATSMAX.s[2] / 0.99999;
    ASSERT_GT(s1, s2);
    for (auto [s, n] : {std::pair{s2 - 60, 1u}, {(s1 + s2) / 2, 3u}, {s1 + 10, 1u}}) {
        SCOPED_TRACE(s);
        const Result r = sats(s);
        EXPECT_EQ(r.code, 0) << r.msg;
        ASSERT_EQ(r.roots.size(), n);
        expectSaturatedRoots(r, s);
    }
}

TEST_F(Sats, OneRootOfAWetFluidAndTheRangeLimits) {
    ASSERT_LE(loadPureFluid("R134A"), 0);
    const double sc = critEntropy();
    for (double s : {sc - 40, sc - 5, sc + 5, sc + 30}) {
        SCOPED_TRACE(s);
        const Result r = sats(s);
        EXPECT_EQ(r.code, 0) << r.msg;
        ASSERT_EQ(r.roots.size(), 1u);
        EXPECT_EQ(r.roots[0].k, s < sc ? 1 : 2);
        expectSaturatedRoots(r, s);
    }
    EXPECT_EQ(SATSMAX.t[1], 0);  // no vapour-entropy maximum
    // Above the triple-point vapour entropy, the largest of the saturated vapour: code 67.
    const double tt = FLUIDK.ttpn[1];
    const double svtp = entropy(tt, FLUIDK.dtpv[1]);
    const Result r = sats(svtp + 1);
    EXPECT_EQ(r.code, 67);
    EXPECT_TRUE(r.roots.empty());
    EXPECT_NE(r.msg.find("[SATS error 67] Entropy greater than maximum entropy"), std::string::npos) << r.msg;
    // The sublimation side lies above the triple-point vapour entropy, the melting side above
    // the triple-point liquid entropy.
    const Result sub = sats(svtp - 1, kphSublimation);
    EXPECT_EQ(sub.code, 68);
    EXPECT_TRUE(sub.roots.empty());
    EXPECT_NE(sub.msg.find("[SATS error 68]"), std::string::npos) << sub.msg;
    const Result melt = sats(entropy(tt, FLUIDK.dtpn[1]) - 1, kphMelting);
    EXPECT_EQ(melt.code, 66);
    EXPECT_NE(melt.msg.find("[SATS error 66] Entropy below minimum entropy"), std::string::npos) << melt.msg;
}

TEST_F(Sats, ExtremesAreKeptUntilTheStateReset) {
    ASSERT_LE(loadPureFluid("ISOBUTAN"), 0);
    int code = -1;
    std::string msg;
    SATSEXTR(z, code, msg);
    const SatsmaxArea found = SATSMAX;
    ASSERT_GT(found.t[1], 0);
    SATSMAX.s[1] += 1;  // a kept value is used as it stands
    SATSEXTR(z, code, msg);
    EXPECT_EQ(SATSMAX.s[1], found.s[1] + 1);
    CLRSTATE(0);
    EXPECT_EQ(SATSMAX.t[1], 0);
    SATSEXTR(z, code, msg);
    EXPECT_EQ(SATSMAX.s[1], found.s[1]);
}

// The maximum of the saturated-vapour enthalpy is SATH's entry in SATHMAX.
TEST_F(Sats, EnthalpyMaximumSharesTheSaturationAtGivenEnthalpyEntry) {
    ASSERT_LE(loadPureFluid("R134A"), 0);
    double hmax = 0, t = 0, d = 0;
    int code = -1;
    std::string msg;
    SATHEXTR(z, 0, hmax, t, d, code, msg);
    ASSERT_EQ(code, 0);
    ASSERT_NE(hmax, 0);
    EXPECT_EQ(SATHMAX.vmax[0], hmax);
    EXPECT_EQ(SATHMAX.tmax[0], t);
    EXPECT_EQ(SATHMAX.dmax[0], d);
    // It is the maximum: the saturated vapour 1 K to either side lies lower.
    for (double tt : {t - 1, t + 1}) {
        double p = 0, dl = 0, dv = 0, xl[kMaxComp + 1], xv[kMaxComp + 1], h = 0;
        SATT(tt, z, kphVapour, p, dl, dv, xl, xv, code, msg);
        HOFTD(tt, dv, z, h);
        EXPECT_LT(h, hmax);
    }
    // The second call takes the entry as it stands; the energy has an entry of its own.
    SATHMAX.vmax[0] += 1;
    double h2 = 0;
    SATHEXTR(z, 0, h2, t, d, code, msg);
    EXPECT_EQ(h2, hmax + 1);
    double emax = 0;
    SATHEXTR(z, 1, emax, t, d, code, msg);
    EXPECT_EQ(SATHMAX.vmax[1], emax);
    EXPECT_LT(emax, hmax);
}

}  // namespace
}  // namespace veltrix::testing
