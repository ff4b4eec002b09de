// Input errors of the flashes, the re-entry guard, the two-phase property mixer, the trial
// compositions, and the two-phase split at given T and P on R134A: a split into two copies
// of one phase is refused, and so is a shifted liquid composition with any fraction outside
// (0, 1).
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "core/composition.h"
#include "core/errors.h"
#include "core/satstate.h"

#include "eos/pressure.h"
#include "eos/tdprops.h"

#include "critical/bounding.h"

#include "flash/trialxy.h"

#include "fluidprops/flash/flash_support.h"

namespace veltrix::testing {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class R134aFlash : public FlashTest {
protected:
    void SetUp() override {
        FlashTest::SetUp();
        load("R134A");
    }
    const PureX c{};
};

// Unusable T or P: 143 with a text naming the input. Zero pressure has no state either (the
// entropy of zero density is not a number): it is refused, not answered as a vapour.
TEST_F(R134aFlash, TemperaturePressureInputErrors) {
    struct Case {
        const char* what;
        double t, p;
        const char* named;
    };
    const Case cases[] = {{"zero T", 0, 100, "Input value equal to or less than zero: T = 0 K."},
                          {"negative T", -1, 100, "Input value equal to or less than zero: T = -1"},
                          {"NaN T", kNaN, 100, "Input is not a finite number: T = NaN."},
                          {"infinite T", kInf, 100, "Input is not a finite number: T = +inf."},
                          {"negative P", 300, -1, "Input value equal to or less than zero: P = -1"},
                          {"zero P", 300, 0, "Input value equal to or less than zero: P = 0 kPa."}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Flashed f;
        f.d = 7;  // an incoming density is left as it was
        TPFLSH(k.t, k.p, c.x, f.d, f.dl, f.dv, f.x, f.y, f.q, f.e, f.h, f.s, f.cv, f.cp, f.w, f.code, f.msg);
        EXPECT_EQ(f.code, 143);
        EXPECT_TRUE(startsWith(f.msg, std::string("[TPFLSH error 143] ") + k.named)) << f.msg;
        EXPECT_EQ(f.d, 7);
        EXPECT_EQ(f.dl, 0);
        EXPECT_EQ(f.dv, 0);
        EXPECT_EQ(f.q, 999);
    }
    EXPECT_EQ(ERRSTATE.ierrdepth, 0);
}

TEST_F(R134aFlash, ReturnsUntouchedWhileASplitRunsItsInnerSteps) {
    SATSTATE.FLSHNEST = 1;
    Flashed f;
    f.d = f.dl = f.dv = f.q = f.h = 123;
    f.code = 55;
    f.msg = "kept";
    TPFLSH(300, 100, c.x, f.d, f.dl, f.dv, f.x, f.y, f.q, f.e, f.h, f.s, f.cv, f.cp, f.w, f.code, f.msg);
    EXPECT_EQ(f.d, 123);
    EXPECT_EQ(f.dl, 123);
    EXPECT_EQ(f.q, 123);
    EXPECT_EQ(f.h, 123);
    EXPECT_EQ(f.code, 55);
    EXPECT_EQ(f.msg, "kept");
    EXPECT_EQ(ERRSTATE.ierrdepth, 0);
}

TEST_F(R134aFlash, QualityFlashInputErrors) {
    const double t0 = tc(), p0 = pc();
    // R134A's line ends at the file's Tc, its equation's phases still apart there.
    const SatState end = satT(t0);
    ASSERT_EQ(end.code, 0) << end.msg;
    struct Case {
        const char* what;
        bool byT;
        double v, q;
        int code;
        const char* head;
    };
    const Case cases[] = {
        {"T at the bounding temperature", true, t0, 0.5, 0, ""},
        {"T 1e-7 K above it", true, t0 + 1e-7, 0.5, 121,
         "[TQFLSH error 121] Temperature input is greater than the critical"},
        {"P zero", false, 0, 0.5, 944, "[PQFLSH error 944] Input must be above zero: P = 0 kPa."},
        {"P above the bounding pressure", false, p0 + 1, 0.5, 141, "[PQFLSH error 141]"},
        {"q below 0, T given", true, 250, -0.1, 19,
         "[TQFLSH error 19] Input quality is out of range (quality must be between 0 and 1)"},
        {"q above 1, P given", false, 500, 1.5, 19, "[PQFLSH error 19] Input quality is out"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const Flashed f = k.byT ? tqFlash(k.v, k.q, c.x) : pqFlash(k.v, k.q, c.x);
        EXPECT_EQ(f.code, k.code) << f.msg;
        EXPECT_TRUE(startsWith(f.msg, k.head)) << f.msg;
        if (k.code == 0) {
            EXPECT_EQ(f.p, end.p);
            EXPECT_EQ(f.dl, end.dl);
            EXPECT_EQ(f.dv, end.dv);
        }
    }
    Flashed f;
    double t = 250, p = 0, qout = 0;
    AQFLSH(t, p, 0.5, c.x, 3, 1, f.d, f.dl, f.dv, f.x, f.y, f.e, f.h, f.s, f.cv, f.cp, f.w, qout, f.code, f.msg);
    EXPECT_EQ(f.code, 159);
    EXPECT_TRUE(startsWith(f.msg, "[AQFLSH error 159] Wrong input value for iFlag.")) << f.msg;
    EXPECT_EQ(qout, 999);
    EXPECT_EQ(ERRSTATE.ierrdepth, 0);
}

TEST_F(R134aFlash, MassQualityOfAPureFluidIsItsMolarQuality) {
    const Flashed molar = tqFlash(260, 0.3, c.x, 1), mass = tqFlash(260, 0.3, c.x, 2);
    ASSERT_EQ(mass.code, 0) << mass.msg;
    EXPECT_DOUBLE_EQ(mass.d, molar.d);
    EXPECT_DOUBLE_EQ(mass.h, molar.h);
}

TEST_F(R134aFlash, DensityInputErrors) {
    const Flashed t0 = tdFlash(0, 5, c.x);
    EXPECT_EQ(t0.code, 143);
    EXPECT_TRUE(startsWith(t0.msg, "[TPDFLSH error 143]")) << t0.msg;
    EXPECT_EQ(t0.p, 0);

    const Flashed d0 = tdFlash(300, 0, c.x);
    EXPECT_EQ(d0.code, 0) << d0.msg;
    EXPECT_EQ(d0.p, 0);
    EXPECT_EQ(d0.q, 998);

    for (double p : {0.0, 100.0}) {
        SCOPED_TRACE("P = " + std::to_string(p));
        const Flashed f = pdFlash(p, p == 0 ? 5.0 : 0.0, c.x);
        EXPECT_EQ(f.code, 207);
        EXPECT_TRUE(startsWith(f.msg,
                               "[TPDFLSH error 207] Density or pressure equal to or less "
                               "than zero, no solution available."))
            << f.msg;
        EXPECT_EQ(f.t, 300);
    }

    // Mode 2 is the temperature-pressure flash.
    Flashed f;
    double t = 280, p = 400;
    TPDFLSH(t, p, f.d, c.x, 2, f.dl, f.dv, f.x, f.y, f.q, f.e, f.h, f.s, f.cv, f.cp, f.w, f.code, f.msg);
    const Flashed tp = tpFlash(280, 400, c.x);
    EXPECT_EQ(f.code, 0);
    EXPECT_EQ(f.d, tp.d);
    EXPECT_EQ(f.q, tp.q);
    EXPECT_EQ(ERRSTATE.ierrdepth, 0);
}

TEST_F(R134aFlash, MixerCompletesTwoPhaseAndSinglePhaseStates) {
    const double t = 270;
    const SatState s = satT(t);
    ASSERT_EQ(s.code, 0) << s.msg;
    double pl = 0, el = 0, hl = 0, sl = 0, gl = 0, pv = 0, ev = 0, hv = 0, sv = 0, gv = 0;
    PEHSG(t, s.dl, c.x, pl, el, hl, sl, gl);
    PEHSG(t, s.dv, c.x, pv, ev, hv, sv, gv);
    const double q = 0.4, dbulk = 1 / ((1 - q) / s.dl + q / s.dv);
    const double m = MIXMM(c.x);

    struct Case {
        int mode;
        double d, p;     // expected bulk density and pressure
        double qout, h;  // expected returned quality and enthalpy
    };
    const double hmol = (1 - q) * hl + q * hv;
    const Case cases[] = {{0, -1, -1, q, hmol},
                          {1, -1, (1 - q) * pl + q * pv, q, hmol},
                          {2, dbulk, -1, q, hmol},
                          {3, dbulk * m, (1 - q) * pl + q * pv, q, hmol / m}};
    for (const Case& k : cases) {
        SCOPED_TRACE("mode " + std::to_string(k.mode));
        double qq = q, p = -1, d = -1, dl = s.dl, dv = s.dv, qout = 0;
        double x[kMaxComp + 1] = {0, 1}, y[kMaxComp + 1] = {0, 1};
        double e = 0, h = 0, en = 0, cv = 0, cp = 0, w = 0;
        MIX2PH(k.mode, 0, qq, t, p, d, dl, dv, c.x, x, y, qout, e, h, en, cv, cp, w);
        EXPECT_EQ(cv, kTwoPhaseCap);
        EXPECT_EQ(cp, kTwoPhaseCap);
        EXPECT_EQ(w, kNotComputed);
        EXPECT_NEAR(d, k.d, 1e-12 * std::fabs(k.d));
        EXPECT_NEAR(p, k.p, 1e-12 * std::fabs(k.p));
        EXPECT_NEAR(qout, k.qout, 1e-15);
        EXPECT_NEAR(h, k.h, 1e-9 * std::fabs(k.h));
        EXPECT_EQ(qq, q);
        EXPECT_EQ(dl, s.dl);
        EXPECT_EQ(dv, s.dv);
    }

    // Single-phase states: a saturated end with no bulk density, a failed caller, a flag.
    struct Single {
        const char* what;
        double q;
        int errcode;
        double d;       // bulk density passed
        double dProps;  // density the properties belong to
        double qAfter;
        bool bulkPhases;  // Dl = Dv = D and x = y = z afterwards
    };
    const Single singles[] = {{"saturated liquid", 0, 0, 0, s.dl, 0, false},
                              {"saturated vapour", 1, 0, 0, s.dv, 1, false},
                              {"failed caller", 0.4, 248, 3, 3, 999, true},
                              {"liquid flag", -998, 0, 13, 13, -998, true}};
    for (const Single& k : singles) {
        SCOPED_TRACE(k.what);
        double qq = k.q, p = -1, d = k.d, dl = s.dl, dv = s.dv, qout = 0;
        double x[kMaxComp + 1] = {0, 0.5}, y[kMaxComp + 1] = {0, 0.25};
        double e = 0, h = 0, en = 0, cv = 0, cp = 0, w = 0;
        MIX2PH(1, k.errcode, qq, t, p, d, dl, dv, c.x, x, y, qout, e, h, en, cv, cp, w);
        double pp = 0, ee = 0, hh = 0, ss = 0, cvv = 0, cpp = 0, ww = 0, hjt = 0;
        PROPTD(t, k.dProps, c.x, pp, ee, hh, ss, cvv, cpp, ww, hjt);
        EXPECT_EQ(d, k.dProps);
        EXPECT_EQ(h, hh);
        EXPECT_EQ(cp, cpp);
        EXPECT_EQ(p, pp);
        EXPECT_EQ(qq, k.qAfter);
        EXPECT_EQ(dl, k.bulkPhases ? k.dProps : s.dl);
        EXPECT_EQ(x[1], k.bulkPhases ? 1.0 : 0.5);
        EXPECT_EQ(y[1], k.bulkPhases ? 1.0 : 0.25);
    }
}

TEST_F(R134aFlash, TrialCompositions) {
    MIXSEL.numcomp = 2;
    const double z[kMaxComp + 1] = {0, 0.5, 0.5};
    const double xa[kMaxComp + 1] = {0, 0.8, 0.2}, ya[kMaxComp + 1] = {0, 0.2, 0.8};
    struct Case {
        double q, qAfter, x1, y1;
    };
    const Case cases[] = {{1.3, 0.95, 0.05 * 0.5 + 0.95 * 0.8, 0.95 * 0.5 + 0.05 * 0.2},
                          {-0.2, 0.05, 0.95 * 0.5 + 0.05 * 0.8, 0.05 * 0.5 + 0.95 * 0.2},
                          {0, 0, 0.5, 0.2}};
    for (const Case& k : cases) {
        SCOPED_TRACE("q = " + std::to_string(k.q));
        double q = k.q, x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
        TRIALXY(1, 0, q, z, xa, ya, x, y);
        EXPECT_EQ(q, k.qAfter);
        EXPECT_DOUBLE_EQ(x[1], k.x1);
        EXPECT_DOUBLE_EQ(y[1], k.y1);
        EXPECT_DOUBLE_EQ(x[1] + x[2], 1.0);
    }
    // A zero sum is left as it is; an unknown mode does nothing.
    const double zero[kMaxComp + 1] = {};
    double q = 0, x[kMaxComp + 1] = {0, 7, 7}, y[kMaxComp + 1] = {0, 7, 7};
    TRIALXY(1, 0, q, zero, zero, zero, x, y);
    EXPECT_EQ(x[1], 0);
    EXPECT_EQ(y[2], 0);
    q = 0.5;
    TRIALXY(3, 1, q, z, xa, ya, x, y);
    EXPECT_EQ(x[1], 0);
    EXPECT_EQ(q, 0.5);
    // Mode 2 stops at the first stretch whose lever-rule quality is plausible.
    q = 0.5;
    TRIALXY(2, 1, q, z, xa, ya, x, y);
    EXPECT_GT(q, -1);
    EXPECT_LT(q, 2);
    EXPECT_NEAR(q, (z[1] - x[1]) / (y[1] - x[1]), 1e-12);
}

// Both forced roots of a supercritical state are the same phase: converged, but no split,
// whatever the quality it started from.
TEST_F(R134aFlash, SplitIntoOnePhaseTwiceIsRefused) {
    const double t = 1.1 * tc(), p = 1.5 * pc();
    for (int core : {0, 1}) {
        for (double q0 : {0.5, 1e-12}) {
            SCOPED_TRACE("satcore " + std::to_string(core) + ", q " + std::to_string(q0));
            SATSTATE.satcore = core;
            double dl = dc(), dv = dc(), q = q0, x[kMaxComp + 1] = {0, 1}, y[kMaxComp + 1] = {0, 1};
            int code = 0;
            std::string msg;
            TPFL2(t, p, c.x, dl, dv, x, y, q, code, msg);
            EXPECT_EQ(code, 226);
            EXPECT_TRUE(startsWith(msg, "[TPFL2 error 226] 2-phase iteration did not converge.")) << msg;
            EXPECT_LT(std::fabs(dl - dv), 1e-3 * dl);
            EXPECT_EQ(SATSTATE.FLSHNEST, 0);
        }
    }
    // On the saturation line the two roots differ: the split stands.
    SATSTATE.satcore = 1;
    const SatState s = satT(280);
    ASSERT_EQ(s.code, 0);
    double dl = s.dl, dv = s.dv, q = 0.3, x[kMaxComp + 1] = {0, 1}, y[kMaxComp + 1] = {0, 1};
    int code = -1;
    std::string msg;
    TPFL2(280, s.p, c.x, dl, dv, x, y, q, code, msg);
    EXPECT_EQ(code, 0) << msg;
    EXPECT_LT(relErr(dl, s.dl), 1e-9);
    EXPECT_LT(relErr(dv, s.dv), 1e-9);
    EXPECT_EQ(ERRSTATE.ierrdepth, 0);
}

// Without a mixture model no liquid root exists, so the liquid composition is shifted: the
// first shift already takes the second fraction below 0, which ends the split.
TEST_F(R134aFlash, ShiftedLiquidCompositionMustStayInRange) {
    MIXSEL.numcomp = 3;
    MIXSEL.kfammix = kFamHMX;
    SATSTATE.satcore = 1;
    const double z[kMaxComp + 1] = {0, 0.5, 0.004, 0.496};
    double x[kMaxComp + 1] = {0, 0.5, 0.004, 0.496}, y[kMaxComp + 1] = {0, 0.5, 0.004, 0.496};
    double dl = 10, dv = 0.1, q = 0.5;
    int code = 0;
    std::string msg;
    TPFL2(300, 500, z, dl, dv, x, y, q, code, msg);
    EXPECT_EQ(code, 213);
    EXPECT_TRUE(startsWith(msg, "[TPFL2 error 213] Density iteration did not converge.")) << msg;
    EXPECT_DOUBLE_EQ(x[1], 0.51);
    EXPECT_DOUBLE_EQ(x[2], -0.001);
    EXPECT_DOUBLE_EQ(x[3], 0.491);
}

// A mixture whose second component was never loaded cannot be split: an error with its
// text, never a made-up state.
TEST_F(R134aFlash, HalfLoadedMixtureFailsCleanly) {
    MIXSEL.numcomp = 2;
    MIXSEL.kfammix = kFamHMX;
    const double z[kMaxComp + 1] = {0, 0.5, 0.5};
    double tb = 0, pb = 0, db = 0;
    int e = 0;
    std::string m;
    CRITLKUP(0, z, tb, pb, db, e, m);
    const Flashed f = pqFlash(0.5 * pb, 0.5, z);
    EXPECT_GT(f.code, 0);
    EXPECT_TRUE(startsWith(f.msg, "[PQFL")) << f.msg;
    EXPECT_EQ(ERRSTATE.ierrdepth, 0);
}

}  // namespace
}  // namespace veltrix::testing
