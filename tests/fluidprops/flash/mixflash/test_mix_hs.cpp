// Saturated states at given enthalpy or energy of a blend, and the enthalpy-entropy flash
// inside its two-phase region.
#include <cmath>
#include <string>
#include <vector>

#include "critical/bounding.h"

#include "limits/getinputs.h"

#include "flash/abfl1.h"
#include "flash/hsflash.h"

#include "fluidprops/flash/mixflash/mixflash_support.h"

#include "build_kind.h"

namespace veltrix::testing {
namespace {

struct Roots {
    int n = 0, k1 = 0, k2 = 0, code = -1;
    double t1 = 0, p1 = 0, d1 = 0, t2 = 0, p2 = 0, d2 = 0;
    std::string msg;
    std::string text() const { return std::string(rtrim(msg)); }
};

// The energy-entropy pair as the string call routes it: the flash under the energy-input switch.
void energyEntropyFlash(double e, double s, const double* z, double& t, double& p, double& d, double& dl, double& dv,
                        double* x, double* y, double& q, double& h, double& cv, double& cp, double& w, int& code,
                        std::string& msg) {
    setEnergyInput(true);
    HSFLSHX(e, s, z, t, p, d, dl, dv, x, y, q, h, cv, cp, w, code, msg);
    setEnergyInput(false);
}

using SatFn = void (*)(double, const double*, int, int&, int&, double&, double&, double&, int&, double&, double&,
                       double&, int&, std::string&);

class BlendEnthalpySaturation : public MixFlashTest {
protected:
    void SetUp() override {
        MixFlashTest::SetUp();
        blend_ = blendOf("R410A");
        ASSERT_TRUE(setupBlend(blend_)) << skipReason_;
    }
    const double* z() const { return blend_.z.data(); }
    Roots roots(SatFn fn, double v, int kph = 1) {
        Roots r;
        fn(v, z(), kph, r.n, r.k1, r.t1, r.p1, r.d1, r.k2, r.t2, r.p2, r.d2, r.code, r.msg);
        return r;
    }
    double value(int letter, double t, double d) {
        double v = 0;
        EHSVAL(letter, t, d, z(), v);
        return v;
    }
    // The two-phase state at p and quality q.
    Flash pq(double p, double q) {
        Flash f;
        PQFLSH(p, q, z(), 1, f.t, f.d, f.dl, f.dv, f.x, f.y, f.e, f.h, f.s, f.cv, f.cp, f.w, f.code, f.msg);
        f.p = p;
        f.q = q;
        return f;
    }
    Blend blend_;
};

// A dew-point value below the dew-line maximum is met once on each branch: the liquid-side
// root first, then the dew point it came from; each root reproduces the value. SATHE gives
// SATH's roots.
TEST_F(BlendEnthalpySaturation, EveryRootReproducesTheValue) {
    const Flash dew = pq(400, 1);
    ASSERT_EQ(dew.code, 0) << dew.text();
    double tb = 0, pb = 0, db = 0;
    int ec = 0;
    std::string em;
    CRITLKUP(0, z(), tb, pb, db, ec, em);
    struct Case {
        const char* name;
        SatFn fn;
        int letter;
        double v;
    };
    for (const Case& c :
         {Case{"SATH", SATH, kInH, dew.h}, Case{"SATE", SATE, kInE, dew.e}, Case{"SATHE", SATHE, kInH, dew.h}}) {
        SCOPED_TRACE(c.name);
        setEnergyInput(false);
        const Roots r = roots(c.fn, c.v);
        ASSERT_EQ(r.code, 0) << r.text();
        ASSERT_EQ(r.n, 2);
        EXPECT_EQ(r.k1, r.d1 >= db ? 1 : 2);
        EXPECT_EQ(r.k2, 2);
        EXPECT_GT(r.d1, r.d2);
        EXPECT_NEAR(r.t2, dew.t, 1e-4);
        EXPECT_LT(std::fabs(r.p2 - 400) / 400, 1e-5);
        if (c.fn == SATE) setEnergyInput(true);
        EXPECT_NEAR(value(c.letter, r.t1, r.d1), c.v, 1e-3);
        EXPECT_NEAR(value(c.letter, r.t2, r.d2), c.v, 1e-3);
        setEnergyInput(false);
    }
    // A liquid value below the vapour low end has the liquid root only.
    const Flash bub = pq(400, 0);
    ASSERT_EQ(bub.code, 0) << bub.text();
    const Roots one = roots(SATH, bub.h);
    ASSERT_EQ(one.code, 0) << one.text();
    ASSERT_EQ(one.n, 1);
    EXPECT_EQ(one.k1, 1);
    EXPECT_NEAR(one.t1, bub.t, 1e-4);
}

TEST_F(BlendEnthalpySaturation, ValuesOffTheLineAndMeltingSidesAreReported) {
    const Roots any = roots(SATH, 20000);
    ASSERT_EQ(any.code, 0) << any.text();
    const Roots above = roots(SATH, SATHMAX.vmax[0] + 100);
    EXPECT_EQ(above.code, 55);
    EXPECT_EQ(above.n, 0);
    const Roots below = roots(SATE, -50000);
    EXPECT_EQ(below.code, 54);
    EXPECT_EQ(below.text().rfind("[SATE error 54] Enthalpy below triple-point value: e = ", 0), 0u) << below.text();
    // The melting and sublimation sides are a single fluid's: no root and no error.
    for (int kph : {kphMelting, kphSublimation}) {
        const Roots r = roots(SATH, 20000, kph);
        EXPECT_EQ(r.code, 0) << r.text();
        EXPECT_EQ(r.n, 0);
    }
}

// The energy-entropy pair and the public entry at (h, s): a two-phase state from the quality
// flash comes back with its temperature and quality, never as a single-phase answer. The quality
// flash of this near-azeotrope holds its quality only to about 3e-6 against its own split,
// and inside the dome an energy error moves the state along the isentrope: the reference
// temperature is good to some 1e-4 K, its quality to 1e-6.
TEST_F(BlendEnthalpySaturation, EnthalpyEntropyFlashInsideTheDome) {
    for (double p : {300.0, 1500.0}) {
        for (double q : {0.05, 0.5, 0.9}) {
            SCOPED_TRACE("p=" + std::to_string(p) + " q=" + std::to_string(q));
            const Flash ref = pq(p, q);
            ASSERT_EQ(ref.code, 0) << ref.text();
            Flash f;
            energyEntropyFlash(ref.e, ref.s, z(), f.t, f.p, f.d, f.dl, f.dv, f.x, f.y, f.q, f.e, f.cv, f.cp, f.w,
                               f.code, f.msg);
            ASSERT_EQ(f.code, 0) << f.text();
            EXPECT_NEAR(f.t, ref.t, 1e-4);
            EXPECT_NEAR(f.q, q, 1e-6);
            EXPECT_LT(std::fabs(f.p - p) / p, 1e-5);
            EXPECT_NEAR(f.e, ref.h, 1e-2);  // the energy entry returns the enthalpy here
            Flash g;
            HSFLSH(ref.h, ref.s, z(), g.t, g.p, g.d, g.dl, g.dv, g.x, g.y, g.q, g.e, g.cv, g.cp, g.w, g.code, g.msg);
            ASSERT_EQ(g.code, 0) << g.text();
            EXPECT_NEAR(g.t, ref.t, 1e-4);
            EXPECT_NEAR(g.q, q, 1e-6);
            EXPECT_NEAR(g.e, ref.e, 1e-2);
            // A state of the split at given T and P is consistent to rounding: T to 1e-6.
            const Flash tp = tpFlash(ref.t, p, z());
            ASSERT_EQ(tp.code, 0) << tp.text();
            Flash c;
            energyEntropyFlash(tp.e, tp.s, z(), c.t, c.p, c.d, c.dl, c.dv, c.x, c.y, c.q, c.e, c.cv, c.cp, c.w, c.code,
                               c.msg);
            ASSERT_EQ(c.code, 0) << c.text();
            EXPECT_NEAR(c.t, ref.t, 1e-6);
            EXPECT_NEAR(c.q, tp.q, 1e-6);
            EXPECT_LT(std::fabs(c.p - p) / p, 1e-8);
        }
    }
    EXPECT_FALSE(energyInput());
}

// Away from the two-phase region the pair comes back as its single phase (the energy-entropy
// pair refused there, 601), and inside the wide glide of R407C as its split, each against the
// state of the flash at T and P or at P and q. R454B at q 0.02, whose flash at T and P takes
// that state for the liquid, comes back as the split.
TEST_F(BlendEnthalpySaturation, SinglePhaseAndWideGlidePairsGiveTheirState) {
    const Blend r410a = blendOf("R410A"), r407c = blendOf("R407C");
    const Blend r454b{{"R32", "R1234YF"}, {0, 0.8292479218087119, 0.17075207819128815}};
    struct Case {
        const char* name;
        const Blend* blend;
        bool twoPhase;  // a, b: p and q, else T and p
        double a, b;
    };
    const Case cases[] = {
        {"R410A", &r410a, false, 250, 1500},  // liquid
        {"R410A", &r410a, false, 300, 300},   // vapour
        {"R410A", &r410a, false, 380, 6000},  // above the critical point
        {"R407C", &r407c, true, 500, 0.05},  {"R407C", &r407c, true, 500, 0.95},
        {"R407C", &r407c, false, 320, 500},  {"R454B", &r454b, true, 150, 0.02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.a) + " " + std::to_string(c.b));
        const Blend& b = *c.blend;
        ASSERT_TRUE(setupBlend(b)) << skipReason_;
        const double* zz = b.z.data();
        Flash ref;
        if (c.twoPhase) {
            PQFLSH(c.a, c.b, zz, 1, ref.t, ref.d, ref.dl, ref.dv, ref.x, ref.y, ref.e, ref.h, ref.s, ref.cv, ref.cp,
                   ref.w, ref.code, ref.msg);
            ref.p = c.a;
            ref.q = c.b;
        } else {
            ref = tpFlash(c.a, c.b, zz);
        }
        ASSERT_EQ(ref.code, 0) << ref.text();
        Flash g;
        HSFLSH(ref.h, ref.s, zz, g.t, g.p, g.d, g.dl, g.dv, g.x, g.y, g.q, g.e, g.cv, g.cp, g.w, g.code, g.msg);
        ASSERT_EQ(g.code, 0) << g.text();
        EXPECT_NEAR(g.t, ref.t, 1e-4);
        EXPECT_LT(std::fabs(g.p - ref.p) / ref.p, 1e-5);
        if (c.twoPhase)
            EXPECT_NEAR(g.q, c.b, 1e-6);
        else
            EXPECT_GE(std::fabs(g.q), 100);
        Flash f;
        energyEntropyFlash(ref.e, ref.s, zz, f.t, f.p, f.d, f.dl, f.dv, f.x, f.y, f.q, f.e, f.cv, f.cp, f.w, f.code,
                           f.msg);
        if (!c.twoPhase) {
            EXPECT_EQ(f.code, 601) << f.text();
            continue;
        }
        ASSERT_EQ(f.code, 0) << f.text();
        EXPECT_NEAR(f.t, ref.t, 1e-4);
        EXPECT_NEAR(f.q, c.b, 1e-6);
        EXPECT_LT(std::fabs(f.p - ref.p) / ref.p, 1e-5);
    }
}

// Pairs where the saturation search at the given enthalpy misses a root (it ends with 181 near
// the critical point, so the entropies of the roots it found say nothing of the phase), and
// one whose only saturated state lies so close to the critical pressure that the entropy
// flash does not converge there. The two-phase ones were once a metastable vapour returned
// without an error, a 601 or a 260.
TEST_F(BlendEnthalpySaturation, PairsBesideTheSaturationSearch) {
    struct Case {
        double p, q;
    };
    const std::vector<Case> cases = kReleaseBuild ? std::vector<Case>{{300, 0.8}, {1000, 0.8}, {2200, 0.5}}
                                                  : std::vector<Case>{{2200, 0.5}};
    for (const Case& k : cases) {
        SCOPED_TRACE("p=" + std::to_string(k.p) + " q=" + std::to_string(k.q));
        const Flash ref = pq(k.p, k.q);
        ASSERT_EQ(ref.code, 0) << ref.text();
        for (bool energy : {true, false}) {
            Flash f;
            if (energy)
                energyEntropyFlash(ref.e, ref.s, z(), f.t, f.p, f.d, f.dl, f.dv, f.x, f.y, f.q, f.e, f.cv, f.cp, f.w,
                                   f.code, f.msg);
            else
                HSFLSHX(ref.h, ref.s, z(), f.t, f.p, f.d, f.dl, f.dv, f.x, f.y, f.q, f.e, f.cv, f.cp, f.w, f.code,
                        f.msg);
            ASSERT_EQ(f.code, 0) << f.text();
            EXPECT_NEAR(f.t, ref.t, 1e-4);
            EXPECT_NEAR(f.q, k.q, 1e-6);
            EXPECT_LT(std::fabs(f.p - k.p) / k.p, 1e-5);
        }
    }
    if (!kReleaseBuild) return;
    // A single-phase state of an enthalpy where that search missed its root (181; it finds
    // them since the saturation at given T holds next to the critical point): the
    // single-phase answer stands once the entropy flash at its pressure confirms it.
    const double p = 6000, h = 26500;
    Flash ref;
    PHFLSH(p, h, z(), ref.t, ref.d, ref.dl, ref.dv, ref.x, ref.y, ref.q, ref.e, ref.s, ref.cv, ref.cp, ref.w, ref.code,
           ref.msg);
    ASSERT_EQ(ref.code, 0) << ref.text();
    const int search = roots(SATHE, h, 0).code;
    ASSERT_TRUE(search == 0 || search == 181) << search;
    Flash f;
    HSFLSHX(h, ref.s, z(), f.t, f.p, f.d, f.dl, f.dv, f.x, f.y, f.q, f.e, f.cv, f.cp, f.w, f.code, f.msg);
    ASSERT_EQ(f.code, 0) << f.text();
    EXPECT_NEAR(f.t, ref.t, 1e-4);
    EXPECT_LT(std::fabs(f.p - p) / p, 1e-5);
    EXPECT_GE(std::fabs(f.q), 100);
}

// A pair the flash cannot solve is reported, never returned as a state without an error:
// energy-entropy input outside the dome (refused by the single-phase flash).
TEST_F(BlendEnthalpySaturation, UnsolvablePairsAreReported) {
    const Flash ref = pq(1000, 0.5);
    ASSERT_EQ(ref.code, 0) << ref.text();
    Flash f;
    energyEntropyFlash(ref.e + 20000, ref.s, z(), f.t, f.p, f.d, f.dl, f.dv, f.x, f.y, f.q, f.e, f.cv, f.cp, f.w,
                       f.code, f.msg);
    EXPECT_GT(f.code, 0) << f.text();
    EXPECT_NE(f.text(), "");
}

}  // namespace
}  // namespace veltrix::testing
