// Flashes at given pressure and enthalpy, entropy or energy for every bundled fluid: round
// trips through single-phase states, two-phase mixtures of the saturated phases, the
// reference tables, the quality conventions and the input limits.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "core/refstate.h"

#include "flash/mix2ph.h"
#include "flash/pflash.h"

#include "fluidprops/flash/flash2_support.h"

namespace veltrix::testing {
namespace {

// A pressure flash by the letter of its property.
Flash pflash(char letter, double p, double b) {
    static const PureX c;
    Flash f;
    f.p = p;
    switch (letter) {
    case 'H':
        PHFLSH(p, b, c.x, f.t, f.d, f.dl, f.dv, f.x, f.y, f.q, f.e, f.s, f.cv, f.cp, f.w, f.code, f.msg);
        f.h = b;
        break;
    case 'S':
        PSFLSH(p, b, c.x, f.t, f.d, f.dl, f.dv, f.x, f.y, f.q, f.e, f.h, f.cv, f.cp, f.w, f.code, f.msg);
        f.s = b;
        break;
    default:
        PEFLSH(p, b, c.x, f.t, f.d, f.dl, f.dv, f.x, f.y, f.q, f.h, f.s, f.cv, f.cp, f.w, f.code, f.msg);
        f.e = b;
        break;
    }
    return f;
}

double valueOf(char letter, const State& st) { return letter == 'H' ? st.h : letter == 'S' ? st.s : st.e; }

class PressureFlash : public BundledFlashTest {};

TEST_P(PressureFlash, RecoversSinglePhaseStates) {
    for (const State& st : singlePhaseGrid()) {
        for (char letter : {'H', 'S', 'E'}) {
            SCOPED_TRACE(std::string(st.kind) + " T = " + std::to_string(st.t) + " P = " + std::to_string(st.p) + " P" +
                         letter);
            const Flash f = pflash(letter, st.p, valueOf(letter, st));
            ASSERT_EQ(f.code, 0) << f.text();
            EXPECT_NEAR(f.t, st.t, 1e-6);
            EXPECT_LT(relErr(f.d, st.d), 1e-8);
            // The outputs the input did not give come from the state found.
            EXPECT_NEAR(f.h, st.h, 1e-6 * std::fabs(st.h) + 1e-6);
            EXPECT_NEAR(f.s, st.s, 1e-6 * std::fabs(st.s) + 1e-6);
            EXPECT_NEAR(f.e, st.e, 1e-6 * std::fabs(st.e) + 1e-6);
            EXPECT_GT(f.cp, f.cv);
            // Below the critical pressure the quality tells the side, by the property.
            const bool belowTc = st.t < tc(), belowPc = st.p < pc();
            if (belowPc && belowTc && st.d > dc()) {
                EXPECT_LT(f.q, 0);
                EXPECT_GT(f.q, -998);
            } else if (belowPc && belowTc) {
                EXPECT_GT(f.q, 1);
                EXPECT_LT(f.q, 998);
            } else if (belowPc) {
                EXPECT_EQ(f.q, 998);
            } else {
                EXPECT_EQ(f.q, belowTc ? -998 : 999);
            }
        }
    }
}

TEST_P(PressureFlash, MixesTheSaturatedPhasesInsideTheDome) {
    for (double f : {0.2, 0.6, 0.95}) {
        const SatPair sp = saturatedAt(ttp() + f * (tc() - ttp()));
        for (double q : {0.1, 0.5, 0.9}) {
            SCOPED_TRACE("Tsat = " + std::to_string(sp.t) + ", q = " + std::to_string(q));
            const double dbulk = 1 / ((1 - q) / sp.dl + q / sp.dv);
            const Flash h = pflash('H', sp.p, (1 - q) * sp.hl + q * sp.hv);
            const Flash s = pflash('S', sp.p, (1 - q) * sp.sl + q * sp.sv);
            const Flash e = pflash('E', sp.p, (1 - q) * sp.el + q * sp.ev);
            for (const Flash* r : {&h, &s, &e}) {
                ASSERT_EQ(r->code, 0) << r->text();
                EXPECT_NEAR(r->t, sp.t, 1e-6);
                EXPECT_NEAR(r->q, q, 1e-7);
                EXPECT_LT(relErr(r->d, dbulk), 1e-7);
                EXPECT_LT(relErr(r->dl, sp.dl), 1e-7);
                EXPECT_LT(relErr(r->dv, sp.dv), 1e-7);
                EXPECT_EQ(r->cv, kTwoPhaseCap);
                EXPECT_EQ(r->cp, kTwoPhaseCap);
            }
            EXPECT_NEAR(h.s, (1 - q) * sp.sl + q * sp.sv, 1e-6);
        }
    }
}

// The table's enthalpies are on the reference state of its source: the subcooled state that
// opens each pressure gives the offset to this library's enthalpy.
TEST_P(PressureFlash, AgreesWithReferenceTable) {
    const CsvTable ref(referencePath(std::string(GetParam().table) + "_ph.csv"));
    ASSERT_GT(ref.size(), 0u);
    double offset = 0;
    for (std::size_t i = 0; i < ref.size(); ++i) {
        const double p = ref.num(i, "P_kPa"), t = ref.num(i, "T_K"), d = ref.num(i, "D_mol_per_L");
        const double q = ref.num(i, "quality");
        if (i % 5 == 0) {
            double h0 = 0;
            HOFTD(t, d, z(), h0);
            offset = ref.num(i, "h_J_per_mol") - h0;
        }
        SCOPED_TRACE("row " + std::to_string(i) + ": P = " + std::to_string(p));
        const Flash f = pflash('H', p, ref.num(i, "h_J_per_mol") - offset);
        ASSERT_EQ(f.code, 0) << f.text();
        EXPECT_LT(relErr(f.t, t), 1e-7);
        EXPECT_LT(relErr(f.d, d), 1e-7);
        if (std::isnan(q)) {
            EXPECT_TRUE(f.q < 0 || f.q > 1) << f.q;
        } else {
            EXPECT_NEAR(f.q, q, 1e-7);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Bundled, PressureFlash, ::testing::ValuesIn(kBundled),
                         [](const auto& info) { return std::string(info.param.file); });

class PressureFlashEdges : public PairFlashTest {
protected:
    void SetUp() override {
        PairFlashTest::SetUp();
        load("R134A");
    }
};

// Within 1e-7 of the saturated-vapour enthalpy the state is the saturated vapour itself,
// solved as a single phase; just inside that band it is still two-phase.
TEST_F(PressureFlashEdges, EnthalpyCloseToTheVapourValueIsVapour) {
    const SatPair sp = saturatedAt(280);
    const Flash at = pflash('H', sp.p, sp.hv * (1 - 5e-8));
    ASSERT_EQ(at.code, 0) << at.text();
    EXPECT_EQ(at.q, 1);
    EXPECT_NEAR(at.t, sp.t, 1e-3);
    EXPECT_LT(relErr(at.d, sp.dv), 1e-4);
    const Flash inside = pflash('H', sp.p, sp.hv - 1e-5 * (sp.hv - sp.hl));
    ASSERT_EQ(inside.code, 0) << inside.text();
    EXPECT_NEAR(inside.q, 1 - 1e-5, 1e-9);
    EXPECT_NEAR(inside.t, sp.t, 1e-6);
}

// Above the bounding pressure the state is single-phase whatever the enthalpy; its flag is
// 999 at or above the bounding temperature and -998 below it.
TEST_F(PressureFlashEdges, AboveTheMaximumPressureTheFlagFollowsTemperature) {
    for (double t : {300.0, 370.0, 380.0, 450.0}) {
        const State st = stateAt(t, 1.1 * pc(), 1, "");
        const Flash f = pflash('H', st.p, st.h);
        ASSERT_EQ(f.code, 0) << f.text();
        EXPECT_NEAR(f.t, t, 1e-6);
        EXPECT_EQ(f.q, t >= tc() ? 999 : -998) << t;
    }
}

// Inputs below the lowest reachable value (the 1000 kPa liquid at the lowest temperature of
// the equation) or above the dilute gas at 1.5 Tmax are refused with error 17 (the message
// then reports the range of the state reached).
TEST_F(PressureFlashEdges, InputsOutsideThePropertyRangeGiveError17) {
    const State cold = stateAt(FLUIDK.tmeos[1], 1000, 1, "");
    const State hot = stateAt(1.5 * FLUIDK.txeos[1], 1, 2, "");
    struct Case {
        char letter;
        double p, b;
    };
    for (const Case& c : {Case{'H', 500, cold.h - 100}, Case{'H', 500, hot.h + 1000}, Case{'S', 2000, cold.s - 10},
                          Case{'E', 500, cold.e - 100}}) {
        SCOPED_TRACE(std::string(1, c.letter) + " = " + std::to_string(c.b));
        const Flash f = pflash(c.letter, c.p, c.b);
        EXPECT_EQ(f.code, 17);
        EXPECT_FALSE(f.text().empty());
    }
}

// The lowest values are kept per composition; a reference-state call moves them without a new
// setup. Inputs just below the values of the new reference are refused, just above them not.
TEST_F(PressureFlashEdges, KeptBoundsFollowTheReferenceState) {
    const State before = stateAt(FLUIDK.tmeos[1], 1000, 1, "");
    struct Margin {
        char letter;
        double db;
    };
    const Margin margins[] = {{'H', 100}, {'S', 1}, {'E', 100}};
    for (const auto [letter, db] : margins)
        EXPECT_EQ(pflash(letter, 500, valueOf(letter, before) - db).code, 17) << letter;
    const PureX c;
    int code = 0;
    std::string msg;
    SETREF("NBP", 1, c.x, 0, 0, 0, 0, code, msg);
    ASSERT_LE(code, 0) << msg;
    const State cold = stateAt(FLUIDK.tmeos[1], 1000, 1, "");
    ASSERT_GT(std::fabs(cold.h - before.h), 1000);
    for (const auto [letter, db] : margins) {
        SCOPED_TRACE(std::string(1, letter));
        const double v = valueOf(letter, cold);
        EXPECT_EQ(pflash(letter, 500, v - db).code, 17);
        const Flash above = pflash(letter, 500, v + db);
        ASSERT_EQ(above.code, 0) << above.text();
        EXPECT_NEAR(above.t, FLUIDK.tmeos[1], 5);
    }
}

// What the pressure flash keeps per fluid (its bounds, the dew points of recent pressures,
// which send a state lately well below the dew point there first) never shows in an answer:
// after a run of liquid and two-phase calls nearby, each case answers exactly as the first
// call after a setup does. The cases reach past the bounding temperature, through the dome
// and close to the critical pressure, where the dew point cannot settle the decision.
TEST_F(PressureFlashEdges, AnswersDoNotDependOnEarlierCalls) {
    const SatPair sp = saturatedAt(280);
    struct Case {
        const char* name;
        double p, h;
    };
    const Case cases[] = {
        {"liquid", 1000, stateAt(250, 1000, 1, "").h},
        {"two-phase", sp.p, sp.hl + 0.3 * (sp.hv - sp.hl)},
        {"vapour", 300, stateAt(350, 300, 2, "").h},
        {"vapour beyond Tc", 300, stateAt(400, 300, 2, "").h},
        {"liquid near Pc", 0.93 * pc(), stateAt(0.95 * tc(), 0.93 * pc(), 1, "").h},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load("R134A");
        const Flash fresh = pflash('H', c.p, c.h);
        ASSERT_EQ(fresh.code, 0) << fresh.text();
        for (double f : {0.985, 0.99, 0.995}) {
            pflash('H', f * c.p, stateAt(240, f * c.p, 1, "").h);
            pflash('H', f * c.p, c.h - 0.1 * std::fabs(c.h));
        }
        const Flash again = pflash('H', c.p, c.h);
        EXPECT_EQ(again.code, fresh.code);
        EXPECT_EQ(again.t, fresh.t);
        EXPECT_EQ(again.d, fresh.d);
        EXPECT_EQ(again.dl, fresh.dl);
        EXPECT_EQ(again.dv, fresh.dv);
        EXPECT_EQ(again.q, fresh.q);
        EXPECT_EQ(again.s, fresh.s);
        EXPECT_EQ(again.cp, fresh.cp);
        EXPECT_EQ(again.w, fresh.w);
    }
}

}  // namespace
}  // namespace veltrix::testing
