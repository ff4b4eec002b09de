// Input limits, the critical point, the result cache, the saturation core's pure-fluid
// answers, the missing solid lines and the triple-point states, on R134A.
#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "core/errors.h"
#include "core/libflags.h"
#include "core/satstate.h"

#include "limits/ranges.h"

#include "setup/flags.h"

#include "fluidprops/saturation/sat_support.h"

namespace veltrix::testing {
namespace {

// Drives SATT, SATP, the saturation core SATTP and TRPSAT at the edges of their input for one pure
// fluid. Most tests take a reference state through satT or satP, then change shared state
// (SATCACHE, SATSTATE, ERRSTATE, LIBFLAGS or FLUIDK) and call again to see which path answered. A
// marker such as 123.0 or -7, which no calculation would give, tells a stored or untouched value
// from a computed one. Order matters here: calls fill the cache and the fluid's stored
// triple-point values, so a reset or a new marker comes before a check that depends on them.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The search may only match at position 0, so this is a prefix test and not a search through the
// string. An empty head matches any message, which is how the cases with code 0 leave their text
// unchecked.
bool startsWith(const std::string& s, const std::string& head) { return s.rfind(head, 0) == 0; }

// GoogleTest builds a new fixture and runs SetUp before each test. The tests write straight into
// the global areas, and some leave them changed, so they count on this setup and not on each
// other's order.
class R134aSaturation : public SatTest {
protected:
    void SetUp() override {
        SatTest::SetUp();
        load("R134A");
    }
};

TEST_F(R134aSaturation, TemperatureInputLimits) {
    struct Case {
        const char* what;
        double t;
        int code;
        const char* head;
    };
    // R134A's equation has its phases apart still at the file's Tc: its line ends there.
    const double t0 = tc();
    // The offsets show that the limit has no tolerance above it: 0.5e-8 K past Tc is refused with
    // the same code 121 as 2e-8 K past it, while Tc itself is answered. Below the triple point the
    // code is 1, from the range check, and not 121.
    const Case cases[] = {
        {"just below Tc", t0 - 0.5e-8, 0, ""},
        {"at Tc", t0, 0, ""},
        {"just above Tc", t0 + 0.5e-8, 121, "[SATT error 121] Temperature input is greater"},
        {"above Tc", t0 + 2e-8, 121, "[SATT error 121] Temperature input is greater"},
        {"zero", 0.0, 121, "[SATT error 121]"},
        {"negative", -5.0, 121, "[SATT error 121]"},
        {"NaN", kNaN, 121, "[SATT error 121]"},
        {"below the triple point", 150.0, 1, "[SATT error 1] One or more inputs are out of range"},
    };
    for (const Case& c : cases) {
        for (int kph : {kphLiquid, kphVapour}) {
            SCOPED_TRACE(std::string(c.what) + ", kph " + std::to_string(kph));
            const SatState s = satT(c.t, kph);
            EXPECT_EQ(s.code, c.code) << s.msg;
            EXPECT_TRUE(startsWith(s.msg, c.head)) << s.msg;
            if (c.code == 0) {
                // Strict comparisons hold even for the case at Tc, because the two phases of this
                // equation have not merged there.
                EXPECT_GT(s.dl, dc());
                EXPECT_LT(s.dv, dc());
                EXPECT_LT(s.p, pc());
                EXPECT_EQ(s.x[1], 1.0);
                EXPECT_EQ(s.y[1], 1.0);
            }
        }
    }
    // Refused calls must also leave the depth counter balanced. A level left behind would make
    // later outermost calls look like inner ones, and their messages would stay blank.
    EXPECT_EQ(ERRSTATE.ierrdepth, 0);
}

TEST_F(R134aSaturation, PressureInputLimits) {
    struct Case {
        const char* what;
        double p;
        int code;
    };
    // The line ends at SATT's pressure at Tc, below the file's pc.
    const SatState end = satT(tc());
    ASSERT_EQ(end.code, 0) << end.msg;
    // The end pressure comes from SATT, so both routines are held to one end of the line. A
    // relative step of 1e-12 above it is already refused, and so is 0.5e-4 below pc, which still
    // lies above that end.
    const Case cases[] = {
        {"critical pressure", pc(), 141},
        {"above pc", pc() + 1, 141},
        {"just below pc", pc() - 0.5e-4, 141},
        {"just above the line's end", end.p * (1 + 1e-12), 141},
        {"the line's end", end.p, 0},
        {"zero", 0.0, 141},
        {"negative", -1.0, 141},
        {"NaN", kNaN, 141},
    };
    for (const Case& c : cases) {
        for (int kph : {kphLiquid, kphVapour}) {
            SCOPED_TRACE(std::string(c.what) + ", kph " + std::to_string(kph));
            const SatState s = satP(c.p, kph);
            EXPECT_EQ(s.code, c.code) << s.msg;
            if (c.code == 141) {
                // A pressure that is no number, or not above zero, is named as such.
                const std::string head = std::isnan(c.p) ? "[SATP error 141] Input is not a finite number: P = NaN."
                                         : c.p <= 0 ? "[SATP error 141] Input value equal to or less than zero: P = "
                                                    : "[SATP error 141] Pressure input";
                // NaN has to be tested before the sign when the expected text is chosen: NaN <= 0
                // is false, so it would otherwise be taken for an ordinary pressure above the
                // limit.
                EXPECT_TRUE(startsWith(s.msg, head)) << s.msg;
            } else {
                // Exact equality is intended: at the end pressure SATP must give back Tc and
                // SATT's own densities, not a nearby iterated root.
                EXPECT_EQ(s.t, tc());
                EXPECT_EQ(s.dl, end.dl);
                EXPECT_EQ(s.dv, end.dv);
            }
        }
    }
    // Below the triple-point pressure the state is found and flagged by the range check.
    const SatState low = satP(0.1);
    // Code 1 comes with a usable state, unlike 141, so the temperature can still be checked.
    EXPECT_EQ(low.code, 1);
    EXPECT_LT(low.t, FLUIDK.ttpn[1]);
}

TEST_F(R134aSaturation, RepeatedTemperatureIsAnsweredFromCache) {
    const SatState first = satT(250.0);
    // The marker below proves something only if this call succeeded and filled the entry.
    ASSERT_EQ(first.code, 0);
    // A marked cache entry shows whether a call was answered from it.
    SATCACHE.satpres[1] = 123.0;
    const SatState again = satT(250.0);
    EXPECT_EQ(again.p, 123.0);
    EXPECT_EQ(again.code, 0);
    EXPECT_EQ(again.dl, first.dl);
    EXPECT_TRUE(isblank(again.msg));

    EXPECT_NE(satT(250.0 + 0.5e-9).p, 123.0);  // a neighbouring input is not the entry's
    SATCACHE.satpres[1] = 123.0;
    SATCACHE.satpres[1] = 123.0;
    SATCACHE.sattemp[1] = kNaN;
    EXPECT_NE(satT(250.0).p, 123.0);  // a NaN key matches nothing
    // The key is put back to 250 so that the NaN input meets an otherwise usable entry. Only the
    // comparison with NaN can then keep it from being answered with code 0.
    SATCACHE.sattemp[1] = 250.0;
    SATCACHE.satpres[1] = 123.0;
    EXPECT_EQ(satT(kNaN).code, 121);  // nor does a NaN input

    SATCACHE.satpres[1] = 123.0;
    EXPECT_NE(satT(250.0, kphVapour).p, 123.0);  // the dew point is a kind of its own
    // With the cache flag at 0, even the entry for the same temperature and kind must be passed
    // over and the pressure computed.
    LIBFLAGS.lcache2 = 0;
    SATCACHE.satpres[1] = 123.0;
    EXPECT_NE(satT(250.0).p, 123.0);
}

TEST_F(R134aSaturation, RepeatedPressureIsAnsweredFromCache) {
    const SatState first = satP(500.0, kphVapour);
    ASSERT_EQ(first.code, 0);
    // For pressure input the temperature is the result, so the marker goes there. Dew points at
    // given pressure use entry 4, while bubble points at given temperature use entry 1.
    SATCACHE.sattemp[4] = 123.0;
    EXPECT_EQ(satP(500.0, kphVapour).t, 123.0);
    EXPECT_NE(satP(500.0, kphLiquid).t, 123.0);
    SATCACHE.sattemp[4] = 123.0;
    EXPECT_EQ(satP(kNaN, kphVapour).code, 141);
}

// The core hands a single component to SATT, SATP or TPFLSH and returns their answer.
TEST_F(R134aSaturation, CoreAnswersPureFluidThroughFallBack) {
    const PureX c;
    struct Case {
        int iflash;
        double t, p;
    };
    const SatState bub = satT(280.0, kphLiquid), dew = satT(280.0, kphVapour);
    const SatState pbub = satP(800.0, kphLiquid), pdew = satP(800.0, kphVapour);
    // The reference calls have just filled the cache for these same inputs. Without the reset the
    // core could return those entries instead of handing the fluid on.
    resetSaturationState();
    for (const Case& k :
         {Case{1, 280.0, 0.0}, Case{2, 280.0, 0.0}, Case{3, 0.0, 800.0}, Case{-3, 0.0, 800.0}, Case{4, 0.0, 800.0}}) {
        SCOPED_TRACE("iflash " + std::to_string(k.iflash));
        const int kind = std::abs(k.iflash);
        // Kinds 1 and 2 are the bubble and dew point at given temperature, 3 and 4 the same at
        // given pressure. The sign is dropped for this choice, so -3 shares the reference of 3.
        const SatState& ref = kind == 1 ? bub : kind == 2 ? dew : kind == 3 ? pbub : pdew;
        for (int kstart : {0, 1}) {
            double t = k.t, p = k.p, d = 0, dl = 0, dv = 0, q = -1, x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
            int code = -1;
            std::string msg;
            SATTP(t, p, c.x, k.iflash, kstart, d, dl, dv, x, y, q, code, msg);
            EXPECT_EQ(code, 0) << msg;
            if (kind <= 2)
                EXPECT_NEAR(p, ref.p, 1e-9 * ref.p);
            else
                EXPECT_NEAR(t, ref.t, 1e-8);
            EXPECT_NEAR(dl, ref.dl, 1e-9 * ref.dl);
            EXPECT_NEAR(dv, ref.dv, 1e-9 * ref.dv);
            // Odd kinds are bubble points and even kinds dew points. For iflash -3, kind is 3 and
            // 3 % 2 is 1, so q must be 0 and d the liquid density; kind 4 gives q = 1 and the
            // vapour density.
            EXPECT_EQ(q, kind % 2 == 1 ? 0.0 : 1.0);
            EXPECT_EQ(d, kind % 2 == 1 ? dl : dv);
            EXPECT_EQ(SATSTATE.satcore, 0);
            EXPECT_EQ(ERRSTATE.ierrdepth, 0);
        }
    }
}

TEST_F(R134aSaturation, CoreNeverReturnsItsInternalMark) {
    const PureX c;
    struct Case {
        const char* what;
        int iflash;
        int satnest, flshnest;
        int code;
        const char* head;
    };
    // A nesting word of 1 makes the routine the core would fall back on return without an answer,
    // and the core must turn that into 151. INT_MIN has no positive counterpart in int, so taking
    // its absolute value would overflow; it must be refused like kind 5.
    const Case cases[] = {
        {"kind 0 at a single-phase state", 0, 0, 0, 151, "[SATTP error 151]"},
        {"kind 0 with the flash blocked", 0, 0, 1, 151, "[SATTP error 151]"},
        {"kind 1 with SATT blocked", 1, 1, 0, 151, "[SATTP error 151]"},
        {"kind 4 with SATP blocked", 4, 1, 0, 151, "[SATTP error 151]"},
        {"kind 5", 5, 0, 0, 159, "[SATTP error 159] Wrong input value for iFlash."},
        {"most negative kind", INT_MIN, 0, 0, 159, "[SATTP error 159]"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Both words are set for each case, zeros included, so that a block from one case does not
        // reach the next.
        SATSTATE.satnest = k.satnest;
        SATSTATE.FLSHNEST = k.flshnest;
        double t = 280, p = 800, d = 0, dl = 0, dv = 0, q = 0, x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
        int code = -1;
        std::string msg;
        SATTP(t, p, c.x, k.iflash, 0, d, dl, dv, x, y, q, code, msg);
        EXPECT_EQ(code, k.code);
        EXPECT_TRUE(startsWith(msg, k.head)) << msg;
        EXPECT_EQ(SATSTATE.satcore, 0);
    }
}

TEST_F(R134aSaturation, CoreUsesCacheButNotForNaN) {
    const PureX c;
    ASSERT_EQ(satT(260.0).code, 0);
    SATCACHE.satpres[1] = 123.0;
    double t = 260, p = 0, d = 0, dl = 0, dv = 0, q = -1, x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
    int code = -1;
    std::string msg;
    SATTP(t, p, c.x, 1, 0, d, dl, dv, x, y, q, code, msg);
    EXPECT_EQ(code, 0);
    // The entry was filled by SATT, so the marker coming back shows that the core reads the same
    // cache for kind 1. The quality is still set, to 0.
    EXPECT_EQ(p, 123.0);
    EXPECT_EQ(q, 0.0);
    t = kNaN;
    SATTP(t, p, c.x, 1, 0, d, dl, dv, x, y, q, code, msg);
    EXPECT_EQ(code, 121);
    EXPECT_EQ(SATCACHE.satvalid[1] & 1, 0);  // the failure leaves no entry of its kind
}

TEST_F(R134aSaturation, NestedCallsReturnUntouched) {
    // This is the state during a saturation call already under way. Both routines must then return
    // before they write any output, so each preset of -7 and the text survive.
    SATSTATE.satnest = 1;
    const PureX c;
    double p = -7, dl = -7, dv = -7, x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
    x[1] = y[1] = -7;
    int code = -7;
    std::string msg = "kept";
    SATT(250, c.x, kphLiquid, p, dl, dv, x, y, code, msg);
    SATP(500, c.x, kphLiquid, p, dl, dv, x, y, code, msg);
    EXPECT_EQ(p, -7);
    EXPECT_EQ(dl, -7);
    EXPECT_EQ(dv, -7);
    EXPECT_EQ(y[1], -7);
    EXPECT_EQ(code, -7);
    EXPECT_EQ(msg, "kept");
    EXPECT_EQ(ERRSTATE.ierrdepth, 0);
}

TEST_F(R134aSaturation, InnerCallsLeaveTheMessageToTheOutermost) {
    // Raising the depth by hand imitates a call made from inside another routine. The code is
    // still returned and kept in ierrnum, but the text stays blank for the outermost caller to
    // fill in.
    ++ERRSTATE.ierrdepth;
    SatState s = satT(tc() + 5);
    EXPECT_EQ(s.code, 121);
    EXPECT_TRUE(isblank(s.msg));
    --ERRSTATE.ierrdepth;
    EXPECT_EQ(ERRSTATE.ierrnum, 121);
}

TEST_F(R134aSaturation, MissingSolidLines) {
    // Without lines in the file, the line kinds report the missing equation.
    const SatState melt = satT(250.0, kphMelting);
    EXPECT_EQ(melt.code, 501);
    EXPECT_EQ(melt.dl, 0);
    EXPECT_EQ(melt.dv, 0);
    EXPECT_EQ(satT(250.0, kphSublimation).code, 501);
    EXPECT_EQ(satP(500.0, kphMelting).code, 501);

    // At given pressure the sublimation kind falls back on the triple point, as a warning.
    const SatState sub = satP(0.1, kphSublimation);
    // The sign separates the two outcomes: 501 is an error with zero densities, -501 a warning
    // with a usable state.
    EXPECT_EQ(sub.code, -501);
    EXPECT_TRUE(rtrim(sub.msg).ends_with("Equation not available; triple-point vapor density returned.")) << sub.msg;
    EXPECT_EQ(sub.t, FLUIDK.tmeos[1]);
    EXPECT_GT(sub.dv, 0);
    EXPECT_EQ(sub.dl, sub.dv);
    EXPECT_EQ(sub.dv, FLUIDK.dtpv[1]);
    EXPECT_NEAR(sub.dv, satT(FLUIDK.tmeos[1], kphVapour).dv, 1e-12 * sub.dv);
}

TEST_F(R134aSaturation, SwitchedOffLinesGiveVapourLiquidStates) {
    const SatState bub = satT(250.0, kphLiquid), dew = satT(250.0, kphVapour);
    for (int which : {0, 1}) {
        SCOPED_TRACE(which == 0 ? "IGNORE BOUNDS" : "line switch");
        resetSaturationState();
        if (which == 0)
            LIBFLAGS.lignorebnd = -1;
        else
            SATSTATE.satlinesw = 1;
        // With the lines off, the melting kind must answer as the bubble point and the sublimation
        // kind as the dew point.
        const SatState melt = satT(250.0, kphMelting), sub = satT(250.0, kphSublimation);
        EXPECT_EQ(melt.code, 0) << melt.msg;
        EXPECT_EQ(sub.code, 0) << sub.msg;
        EXPECT_NEAR(melt.p, bub.p, 1e-10 * bub.p);
        EXPECT_NEAR(sub.dv, dew.dv, 1e-10 * dew.dv);
        // Both switches go back to 0 here, so the second pass tests satlinesw alone.
        LIBFLAGS.lignorebnd = 0;
        SATSTATE.satlinesw = 0;
    }
}

TEST_F(R134aSaturation, TriplePointStatesComputedOnce) {
    const PureX c;
    // A density of 0 stands for a state not yet known. If the file supplied one, the first call
    // would have nothing to compute.
    ASSERT_EQ(FLUIDK.dtpv[1], 0);  // the file gives none
    const SatState dew = satT(FLUIDK.tmeos[1], kphVapour);
    resetSaturationState();
    double t = 0, p = 0, dl = 0, dv = 0;
    int code = -1;
    std::string msg;
    TRPSAT(1, 1, c.x, t, p, dl, dv, code, msg);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(t, FLUIDK.tmeos[1]);
    EXPECT_NEAR(dv, dew.dv, 1e-12 * dew.dv);
    EXPECT_NEAR(dl, dew.dl, 1e-12 * dew.dl);
    EXPECT_NEAR(p, dew.p, 1e-12 * dew.p);
    // The computed states are written back into the fluid's constants, which is what lets the next
    // call skip the calculation.
    EXPECT_EQ(FLUIDK.dtpv[1], dv);
    EXPECT_EQ(FLUIDK.dtpn[1], dl);
    EXPECT_EQ(FLUIDK.ptpn[1], p);

    // Known states are returned without a saturation call (which the nesting word would
    // turn into zeros).
    SATSTATE.satnest = 1;
    double t2 = 0, p2 = 0, dl2 = 0, dv2 = 0;
    TRPSAT(1, 1, c.x, t2, p2, dl2, dv2, code, msg);
    EXPECT_EQ(dv2, dv);
    EXPECT_EQ(dl2, dl);
    EXPECT_EQ(p2, p);

    // A mixture's call of the component part gives only the lowest temperature.
    t2 = p2 = dl2 = dv2 = -1;
    TRPSAT(1, 0, c.x, t2, p2, dl2, dv2, code, msg);
    double tmin = 0, tmax = 0, dmax = 0, pmax = 0;
    MODLIMS("EOS", c.x, tmin, tmax, dmax, pmax);
    EXPECT_EQ(t2, tmin);
    EXPECT_EQ(p2, -1);
    EXPECT_EQ(dv2, -1);
}

TEST_F(R134aSaturation, FailedTriplePointIsNotRetried) {
    const PureX c;
    const double ptp = FLUIDK.ptpn[1], dtp = FLUIDK.dtpn[1];
    // A temperature above Tc makes SATT refuse with 121. Pressure and liquid density then keep
    // their stored values, and the vapour density becomes 1e-10. Being nonzero, it counts as
    // known, so the second call returns it with code 0.
    FLUIDK.tmeos[1] = tc() + 10;  // no saturated vapour there
    double t = 0, p = 0, dl = 0, dv = 0;
    int code = -1;
    std::string msg;
    TRPSAT(1, 1, c.x, t, p, dl, dv, code, msg);
    EXPECT_EQ(code, 121);
    EXPECT_EQ(dv, 1e-10);
    EXPECT_EQ(p, ptp);
    EXPECT_EQ(dl, dtp);
    TRPSAT(1, 1, c.x, t, p, dl, dv, code, msg);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(dv, 1e-10);
}

TEST_F(R134aSaturation, BubblePointAt072TcIsCached) {
    const PureX c;
    const SatState ref = satT(0.72 * tc());
    double t = 0, p = 0, dl = 0, dv = 0;
    int code = -1;
    std::string msg;
    TRPSAT(2, 1, c.x, t, p, dl, dv, code, msg);
    EXPECT_EQ(code, 0);
    EXPECT_NEAR(t, 0.72 * tc(), 1e-12 * tc());
    EXPECT_NEAR(p, ref.p, 1e-12 * ref.p);
    EXPECT_NEAR(dl, ref.dl, 1e-12 * ref.dl);
    EXPECT_NEAR(dv, ref.dv, 1e-12 * ref.dv);

    // The preset of -1 shows that the call itself writes the 0. A pressure of 0 marks densities
    // taken from the store, so a caller must not use it as the saturation pressure.
    double p2 = -1, dl2 = 0, dv2 = 0;
    TRPSAT(2, 1, c.x, t, p2, dl2, dv2, code, msg);
    EXPECT_EQ(p2, 0);  // no calculation
    EXPECT_EQ(dl2, dl);
    EXPECT_EQ(dv2, dv);

    // Once the store is cleared, the same call has to calculate again, which shows as a real
    // pressure in place of 0.
    clearTrpsatCache();
    TRPSAT(2, 1, c.x, t, p2, dl2, dv2, code, msg);
    EXPECT_NEAR(p2, ref.p, 1e-12 * ref.p);
}

}  // namespace
}  // namespace veltrix::testing
