// The mixture saturation paths: the core's Newton iteration on a mixture that must reproduce
// a pure fluid, SATT's and SATP's own substitution iterations (forced by the core's fall-back
// word), the cache keyed on the composition, the dilute limit, the core's kinds and codes, and
// the substitution and equal-pressure helpers.
#include <cmath>
#include <string>

#include "core/bncpairs.h"
#include "core/errors.h"
#include "core/rootstep.h"
#include "core/satstate.h"

#include "eos/pressure.h"

#include "saturation/satmix.h"
#include "saturation/saturation.h"

#include "setup/hmxsetup.h"

#include "fluidprops/saturation/mixsat/mixsat_support.h"

namespace veltrix::testing {
namespace {

struct Sat {
    double t = 0, p = 0, dl = 0, dv = 0;
    double x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
    int code = -1;
    std::string msg;
};

Sat satT(double t, const double* z, int kph) {
    Sat s;
    s.t = t;
    SATT(t, z, kph, s.p, s.dl, s.dv, s.x, s.y, s.code, s.msg);
    return s;
}

Sat satP(double p, const double* z, int kph) {
    Sat s;
    s.p = p;
    SATP(p, z, kph, s.t, s.dl, s.dv, s.x, s.y, s.code, s.msg);
    return s;
}

void expectWordsCleared() {
    EXPECT_EQ(SATSTATE.satnest, 0);
    EXPECT_EQ(SATSTATE.satcore, 0);
    EXPECT_EQ(ERRSTATE.ierrdepth, 0);
}

// R134A in two slots joined by the quadratic reducing rule with all factors 1 and no
// departure term: a mixture of any composition is the pure fluid.
class TwinR134a : public MixSatTest {
protected:
    void SetUp() override {
        MixSatTest::SetUp();
        if (setupFiles({"R134A", "R134A"}) > 0) GTEST_SKIP() << "the mixture does not set up yet (" << code_ << ")";
        BncpairsArea& bp = BNCPAIRS;
        bp.irule[1][2] = bp.idepr[1][2] = 4000;
        bp.idepmod[1][2] = 0;
        bp.n1[1][2] = bp.n2[1][2] = bp.n3[1][2] = 0;
        for (int k = 1; k <= 4; ++k) bp.p[1][2][k] = bp.r[1][2][k] = 1;
        bp.p[1][2][5] = bp.r[1][2][5] = 0;
        PAIRCONST();
        resetSat();
    }
    double pure[kMaxComp + 1] = {0, 1, 0};
};

TEST_F(TwinR134a, BubbleAndDewPointsAreThoseOfThePureFluid) {
    const double z[kMaxComp + 1] = {0, 0.3, 0.7};
    for (double t : {230.0, 280.0, 330.0, 365.0}) {
        SCOPED_TRACE("T=" + std::to_string(t));
        const Sat ref = satT(t, pure, kphLiquid);
        ASSERT_EQ(ref.code, 0) << ref.msg;
        for (int kph : {kphLiquid, kphVapour}) {
            const Sat s = satT(t, z, kph);
            ASSERT_EQ(s.code, 0) << s.msg;
            EXPECT_NEAR(s.p, ref.p, 1e-9 * ref.p) << kph;
            EXPECT_NEAR(s.dl, ref.dl, 1e-8 * ref.dl) << kph;
            EXPECT_NEAR(s.dv, ref.dv, 1e-8 * ref.dv) << kph;
            // The incipient phase has the feed's composition.
            EXPECT_NEAR(s.x[1], 0.3, 1e-9) << kph;
            EXPECT_NEAR(s.y[1], 0.3, 1e-9) << kph;
            const Sat back = satP(s.p, z, kph);
            ASSERT_EQ(back.code, 0) << back.msg;
            EXPECT_NEAR(back.t, t, 1e-6) << kph;
        }
    }
    expectWordsCleared();
}

// The core's kind: its sign is ignored, and a kind beyond 4 is refused.
TEST_F(TwinR134a, CoreKindsAndSign) {
    const double z[kMaxComp + 1] = {0, 0.5, 0.5};
    const Sat ref = satP(1000, pure, kphLiquid);
    ASSERT_EQ(ref.code, 0) << ref.msg;
    for (int iflash : {3, -3}) {
        resetSat();
        double t = 0, p = 1000, d = 0, dl = 0, dv = 0, q = -1, x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
        int code = -1;
        std::string msg;
        SATTP(t, p, z, iflash, 0, d, dl, dv, x, y, q, code, msg);
        ASSERT_EQ(code, 0) << msg;
        EXPECT_NEAR(t, ref.t, 1e-7) << iflash;
        EXPECT_EQ(q, 0);
        EXPECT_EQ(d, dl);
    }
    double t = 300, p = 1000, d = 0, dl = 0, dv = 0, q = 0, x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
    int code = 0;
    std::string msg;
    SATTP(t, p, z, 5, 0, d, dl, dv, x, y, q, code, msg);
    EXPECT_EQ(code, 159);
    EXPECT_NE(msg.find("[SATTP error 159] Wrong input value for iFlash"), std::string::npos) << msg;
    expectWordsCleared();
}

class R410a : public MixSatTest {
protected:
    void SetUp() override {
        MixSatTest::SetUp();
        blend = blendOf("R410A");
        ready = setupBlend(blend);
    }
    Blend blend;
    bool ready = false;
};

// SATT's and SATP's own iterations, as the core's fall-back runs them. The fugacities they
// equate come from the library's fugacity routine, so they agree with the table a little
// less closely than the core does.
TEST_F(R410a, OwnIterationsWhenTheCoreFallsBack) {
    if (!ready) GTEST_SKIP() << skipReason_;
    const double* z = blend.z.data();
    const double ratio = gasRatio(z);
    const CsvTable ref(referencePath("R410A_bubdew.csv"));
    int checked = 0;
    for (std::size_t r = 0; r < ref.size(); r += 3) {
        const bool tGiven = ref.text(r, "spec") == "T";
        const int kph = ref.text(r, "kind") == "bubble" ? kphLiquid : kphVapour;
        const double tref = ref.num(r, "T_K"), pref = ref.num(r, "P_kPa");
        SCOPED_TRACE(ref.text(r, "spec") + " " + ref.text(r, "kind") + " T=" + std::to_string(tref));
        resetSat();
        SATSTATE.satcore = 1;
        const Sat s = tGiven ? satT(tref, z, kph) : satP(pref / ratio, z, kph);
        SATSTATE.satcore = 0;
        ASSERT_EQ(s.code, 0) << s.msg;
        EXPECT_NEAR(s.p * ratio, pref, 1e-6 * pref);
        EXPECT_NEAR(s.t, tref, 1e-6 * tref);
        EXPECT_NEAR(s.dl, ref.num(r, "Dl_mol_per_L"), 1e-6 * ref.num(r, "Dl_mol_per_L"));
        EXPECT_NEAR(s.dv, ref.num(r, "Dv_mol_per_L"), 1e-6 * ref.num(r, "Dv_mol_per_L"));
        EXPECT_NEAR(s.x[1], ref.num(r, "x_R32"), 1e-6);
        EXPECT_NEAR(s.y[1], ref.num(r, "y_R32"), 1e-6);
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

// The first pressure step of SATT's own iteration heads for the result: up from below the
// bubble pressure (the K-weighted sum S above 1 asks for P S) and down toward the dew
// pressure (P / S). Its pressure records keep the last ten points, newest first.
TEST_F(MixSatTest, FallBackStepsThePressureTowardTheResult) {
    const Blend b = blendOf("R407C");
    if (!setupBlend(b)) GTEST_SKIP() << skipReason_;
    struct Case {
        double t;
        int kph;
    } cases[] = {{223.15, kphLiquid}, {223.15, kphVapour}, {260, kphLiquid}, {260, kphVapour}, {300, kphLiquid}};
    for (const Case& c : cases) {
        SCOPED_TRACE("T=" + std::to_string(c.t) + " kph=" + std::to_string(c.kph));
        resetSat();
        SATSTATE.satcore = 1;
        const Sat s = satT(c.t, b.z.data(), c.kph);
        SATSTATE.satcore = 0;
        ASSERT_EQ(s.code, 0) << s.msg;
        const double* hx = sattPressureRecords().x.data();
        auto hist = [hx](int age) { return hx[rootHistElement(hx, age)]; };
        int oldest = 0;
        while (oldest < 9 && hist(oldest + 1) != 0) ++oldest;
        ASSERT_LT(oldest, 9) << "ten or more pressure steps";
        ASSERT_GT(oldest, 0);
        const double p0 = hist(oldest), p1 = hist(oldest - 1);
        EXPECT_GT((p1 - p0) * (s.p - p0), 0) << p0 << " -> " << p1 << ", result " << s.p;
    }
}

// A loaded component with no share in the blend carries no unknown: R410A set up with
// R134a beside it has the bubble and dew points of R410A.
TEST_F(MixSatTest, AbsentComponentCarriesNoUnknown) {
    const Blend r410a = blendOf("R410A");
    if (!setupBlend(Blend{{"R32", "R125", "R134A"}, {}})) GTEST_SKIP() << skipReason_;
    const double z[kMaxComp + 1] = {0, r410a.z[1], r410a.z[2], 0};
    const double ratio = gasRatio(z);
    const CsvTable ref(referencePath("R410A_bubdew.csv"));
    for (std::size_t r : {0u, 1u}) {
        const int kph = ref.text(r, "kind") == "bubble" ? kphLiquid : kphVapour;
        const Sat s = satT(ref.num(r, "T_K"), z, kph);
        ASSERT_EQ(s.code, 0) << s.msg;
        EXPECT_NEAR(s.p * ratio, ref.num(r, "P_kPa"), 1e-6 * ref.num(r, "P_kPa")) << kph;
        EXPECT_NEAR(s.y[1], ref.num(r, "y_R32"), 1e-6) << kph;
        EXPECT_NEAR(s.x[1], ref.num(r, "x_R32"), 1e-6) << kph;
        EXPECT_EQ(s.x[3], 0);
        EXPECT_EQ(s.y[3], 0);
        // Solved by the core's iteration, not by the fall-back's looser substitution.
        double fl[kMaxComp + 1] = {}, fv[kMaxComp + 1] = {};
        mixLnFugacity(s.t, s.dl, s.x, fl);
        mixLnFugacity(s.t, s.dv, s.y, fv);
        for (int i = 1; i <= 2; ++i) EXPECT_NEAR(fl[i], fv[i], 1e-10) << kph;
    }
}

// A stored state answers only its own composition.
TEST_F(R410a, CacheKeysOnTheComposition) {
    if (!ready) GTEST_SKIP() << skipReason_;
    const double* z = blend.z.data();
    const double other[kMaxComp + 1] = {0, 0.5, 0.5};
    const Sat first = satT(260, z, kphLiquid);
    ASSERT_EQ(first.code, 0) << first.msg;
    ASSERT_NE(SATCACHE.satvalid[1] & 1, 0);
    // Marks the stored pressure: a hit returns the mark.
    SATCACHE.satpres[1] = 1234.5;
    const Sat again = satT(260, z, kphLiquid);
    EXPECT_EQ(again.p, 1234.5);
    const Sat blend2 = satT(260, other, kphLiquid);
    ASSERT_EQ(blend2.code, 0) << blend2.msg;
    EXPECT_NE(blend2.p, 1234.5);
    EXPECT_NEAR(blend2.x[1], 0.5, 1e-15);
    EXPECT_LT(blend2.p, first.p);  // less of the more volatile R32
    // The new composition's state replaced the entry; the first composition misses it.
    const Sat third = satT(260, z, kphLiquid);
    EXPECT_NEAR(third.p, first.p, 1e-9 * first.p);
    expectWordsCleared();
}

// SATP keeps a mixture's bubble and dew points per pressure and composition within the library
// generation. A kept answer is told by a mark put into every kept entry (its temperature
// moved); the single stored state of each kind is emptied before each call, so that only the
// kept points can answer. The same pressure, kind and composition come back with the mark and
// the code; another pressure, kind or composition, new pair parameters and CLRSTATE compute
// anew, to the first answer.
TEST_F(R410a, SatpKeepsPointsPerPressureAndComposition) {
    if (!ready) GTEST_SKIP() << skipReason_;
    const double* z = blend.z.data();
    const double other[kMaxComp + 1] = {0, 0.5, 0.5};
    auto sat = [](double p, const double* c, int kph) {
        SATCACHE.satvalid.fill(0);
        return satP(p, c, kph);
    };
    auto mark = [] { markKeptSatpPoints(1.25); };
    const Sat bubble = sat(1000, z, 1), dew = sat(1000, z, 2);
    ASSERT_EQ(bubble.code, 0) << bubble.msg;
    ASSERT_EQ(dew.code, 0) << dew.msg;
    ASSERT_GT(dew.t, bubble.t);
    mark();
    const Sat again = sat(1000, z, 1);
    EXPECT_EQ(again.t, bubble.t + 1.25);
    EXPECT_EQ(again.code, bubble.code);
    EXPECT_EQ(again.dl, bubble.dl);
    for (int i = 1; i <= 2; ++i) EXPECT_EQ(again.y[i], bubble.y[i]);
    EXPECT_EQ(sat(1000, z, 2).t, dew.t + 1.25);

    mark();
    const Sat higher = sat(1000 * (1 + 1e-12), z, 1);
    EXPECT_NEAR(higher.t, bubble.t, 1e-6);
    const Sat shifted = sat(1000, other, 1);
    ASSERT_EQ(shifted.code, 0) << shifted.msg;
    EXPECT_GT(shifted.t, bubble.t);  // less of the more volatile R32

    auto missesAfter = [&](const char* what, auto change) {
        SCOPED_TRACE(what);
        sat(1000, z, 1);
        mark();
        change();
        const Sat a = sat(1000, z, 1);
        EXPECT_NEAR(a.t, bubble.t, 1e-9);
        EXPECT_EQ(a.code, bubble.code);
    };
    missesAfter("pair parameters", [] {
        std::string code, file, ref, model;
        std::array<std::string, 6> names;
        double k[6] = {};
        GETKTV(1, 2, code, k, file, names, ref, model);
        int e = 0;
        std::string m;
        SETKTV(1, 2, code, k, file, e, m);
        ASSERT_LE(e, 0) << m;
    });
    missesAfter("CLRSTATE", [] { CLRSTATE(0); });
    expectWordsCleared();
}

// As the second component vanishes, the bubble point becomes the first one's saturation
// point, approached linearly in x2.
TEST_F(R410a, DiluteLimitIsThePureComponent) {
    if (!ready) GTEST_SKIP() << skipReason_;
    const double t = 280;
    const double pure[kMaxComp + 1] = {0, 1, 0};
    const Sat ref = satT(t, pure, kphLiquid);
    ASSERT_EQ(ref.code, 0) << ref.msg;
    const double x2[3] = {1e-3, 1e-4, 1e-5};
    double slope[3] = {};
    for (int k = 0; k < 3; ++k) {
        const double z[kMaxComp + 1] = {0, 1 - x2[k], x2[k]};
        const Sat s = satT(t, z, kphLiquid);
        ASSERT_EQ(s.code, 0) << s.msg;
        slope[k] = (s.p - ref.p) / ref.p / x2[k];
    }
    EXPECT_LT(std::fabs(slope[2] * x2[2]), 1e-6);
    EXPECT_NEAR(slope[1], slope[2], 3e-3 * std::fabs(slope[2]));
    EXPECT_NEAR(slope[0], slope[2], 2e-2 * std::fabs(slope[2]));
}

// The split at (T, P) between the bubble and the dew pressure, started from the incipient
// phases as the two-phase flash starts it: equal fugacities and the lever rule.
TEST_F(R410a, TwoPhaseSplit) {
    if (!ready) GTEST_SKIP() << skipReason_;
    const double* z = blend.z.data();
    const Sat bub = satT(250, z, kphLiquid), dew = satT(250, z, kphVapour);
    ASSERT_EQ(bub.code, 0);
    ASSERT_EQ(dew.code, 0);
    double t = 250, p = (bub.p + dew.p) / 2, d = 0, dl = dew.dl, dv = bub.dv, q = -1;
    double x[kMaxComp + 1] = {0, dew.x[1], dew.x[2]}, y[kMaxComp + 1] = {0, bub.y[1], bub.y[2]};
    int code = -1;
    std::string msg;
    SATTP(t, p, z, 0, 1, d, dl, dv, x, y, q, code, msg);
    ASSERT_EQ(code, 0) << msg;
    EXPECT_GT(q, 0.05);
    EXPECT_LT(q, 0.95);
    EXPECT_GT(dl, dv);
    for (int i = 1; i <= 2; ++i) EXPECT_NEAR((1 - q) * x[i] + q * y[i], z[i], 1e-9);
    double fl[kMaxComp + 1] = {}, fv[kMaxComp + 1] = {};
    mixLnFugacity(t, dl, x, fl);
    mixLnFugacity(t, dv, y, fv);
    for (int i = 1; i <= 2; ++i) EXPECT_NEAR(fl[i], fv[i], 1e-10);
    EXPECT_NEAR(d, 1 / ((1 - q) / dl + q / dv), 1e-12 * d);
    expectWordsCleared();
}

TEST_F(R410a, EqualPressureDensityPair) {
    if (!ready) GTEST_SKIP() << skipReason_;
    const double* z = blend.z.data();
    const double y[kMaxComp + 1] = {0, 0.72, 0.28};
    for (double t : {230.0, 280.0, 320.0}) {
        double p = 0, d1 = 0, d2 = 0;
        int code = -1;
        std::string msg;
        SATDPAIR(t, z, y, p, d1, d2, code, msg);
        ASSERT_EQ(code, 0) << t;
        double p1 = 0, p2 = 0;
        PRESTD(t, d1, z, p1);
        PRESTD(t, d2, y, p2);
        EXPECT_LT(std::fabs(p1 - p2), 1e-4 * p) << t;
        EXPECT_GT(d1, 2 * d2) << t;
    }
    EXPECT_EQ(ERRSTATE.ierrdepth, 0);
}

class Ksubst : public LibTest {};

TEST_F(Ksubst, SubstitutionStep) {
    MIXSEL.numcomp = 3;
    struct Case {
        double y[4], ffeed[4], finc[4];
        double s, y1;
        int done, code;
    } cases[] = {
        // y_i f_feed / f_inc = (0.2, 0.4, 0): sum 0.6, normalised 1/3, 2/3.
        {{0, 0.5, 0.5, 0}, {0, 2, 4, 1}, {0, 5, 5, 1}, 0.6, 1.0 / 3, 0, 0},
        // Equal fugacities: nothing moves, converged at once.
        {{0, 0.25, 0.75, 0}, {0, 3, 3, 0}, {0, 3, 3, 0}, 1.0, 0.25, 1, 0},
        // An incipient fugacity of (about) zero gives the component 1e-4.
        {{0, 0.5, 0.5, 0}, {0, 1, 1, 0}, {0, 0, 1, 0}, 0.5001, 1e-4 / 0.5001, 0, 0},
        // A sum beyond 1e6 is no usable step.
        {{0, 0.5, 0.5, 0}, {0, 4e6, 4e6, 0}, {0, 1, 1, 0}, 4e6, 0.5, 1, 999},
    };
    for (const Case& c : cases) {
        double y[kMaxComp + 1] = {c.y[0], c.y[1], c.y[2], c.y[3]};
        double ff[kMaxComp + 1] = {c.ffeed[0], c.ffeed[1], c.ffeed[2], c.ffeed[3]};
        double fi[kMaxComp + 1] = {c.finc[0], c.finc[1], c.finc[2], c.finc[3]};
        double chg = 2, s = 0;
        int done = -1, code = -1;
        std::string msg;
        KSUBST(y, ff, fi, 1e-8, chg, s, done, code, msg);
        EXPECT_NEAR(s, c.s, 1e-12);
        EXPECT_NEAR(y[1], c.y1, 1e-12);
        EXPECT_EQ(y[3], 0);  // an absent component stays absent
        EXPECT_EQ(done, c.done);
        EXPECT_EQ(code, c.code);
        EXPECT_NEAR(chg, std::fabs(c.y[1] - y[1]) + std::fabs(c.y[2] - y[2]), 1e-12);
    }
}

}  // namespace
}  // namespace veltrix::testing
