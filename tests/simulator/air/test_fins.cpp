// Fin efficiency, effectiveness by exchanger code, series conductances and the per-tube
// bookkeeping routines of the same group.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "areas/hxareas.h"

#include "air/fins.h"

namespace {

using namespace frimo;

// The tolerance scales with the expected value, so an expected value of zero leaves no tolerance
// at all and demands an exact match.
void expectRel(double actual, double expected, double rel = 1e-12) {
    EXPECT_NEAR(actual, expected, std::abs(expected) * rel) << "expected " << expected;
}

TEST(FinEfficiency, EquivalentCircularFin) {
    struct Case {
        double pte, pl, k, h, expected;
        const char* what;
    };
    // The first two rows sit on either side of the choice between half the pitch and half the
    // diagonal. With pte = 0.0254 the half pitch is 12.7 mm; pl = 0.022 gives a diagonal half of
    // about 12.701 mm, only just larger, while pl = 0.010 gives about 8.08 mm. A small change to
    // either pitch in the first row can move it to the other branch.
    const Case cases[] = {
        {0.0254, 0.022, 0.22, 0.06, 0.8166120216881607, "half pitch smaller than the diagonal half"},
        {0.0254, 0.010, 0.22, 0.06, 0.886110726509462, "diagonal half smaller than the half pitch"},
        {0.0254, 0.022, 0.22, 0.0, 1.0, "no air-side coefficient"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectRel(FINEFF(c.pte, c.pl, 0.00952, 0.00011, c.k, c.h), c.expected);
    }
    EXPECT_EQ(FINEFF(0.0254, 0.022, 0.00952, 0.00011, 0.22, 0.0), 1.0);
    // The two limits of conductivity: a nearly perfect conductor brings the efficiency to one, a
    // nearly perfect insulator to zero.
    EXPECT_GT(FINEFF(0.0254, 0.022, 0.00952, 0.00011, 1e9, 0.06), 1.0 - 1e-9);
    EXPECT_LT(FINEFF(0.0254, 0.022, 0.00952, 0.00011, 1e-9, 0.06), 1e-3);
}

TEST(FinEfficiency, OnlyTheSmallerAndLargerHalfPitchMatter) {
    // Two arrays with half pitches (6, 8 mm) and (8, 6 mm): XL = sqrt(Pl^2 + XM^2) / 2 fixes Pl.
    const double a = 0.006, b = 0.008;
    // For XM = 6 mm and XL = 8 mm, Pl is sqrt(256 - 36) = 14.8 mm; the swapped pair needs sqrt(144
    // - 64) = 8.9 mm. Other values for a and b must keep twice the smaller above the larger, or
    // the second root has no real value.
    const double etaA = FINEFF(2 * a, std::sqrt(4 * b * b - a * a), 0.00952, 0.00011, 0.22, 0.06);
    const double etaB = FINEFF(2 * b, std::sqrt(4 * a * a - b * b), 0.00952, 0.00011, 0.22, 0.06);
    expectRel(etaB, etaA, 1e-12);
}

TEST(Effectiveness, EveryCodeAndTheTie) {
    struct Case {
        int code;
        double c1, c2, ua, cmin, eps;
        const char* what;
    };
    // Stream 2 is the air. For code 1 the result is 1 - exp(-ua / c2): 0.15 / 0.2 gives 0.528 and
    // 0.15 / 0.5 gives 0.259, whatever c1 is.
    const Case cases[] = {
        {2, 0.5, 0.2, 0.15, 0.2, 0.4756728920423642, "cross flow, air the smaller stream"},
        {2, 0.2, 0.5, 0.15, 0.2, 0.4768852586722022, "cross flow, refrigerant the smaller stream"},
        {2, 0.3, 0.3, 0.15, 0.3, 0.3252879962641003, "cross flow, equal streams take the stream-1 branch"},
        {2, 0.5, 0.2, 0.0, 0.2, 0.0, "cross flow without conductance"},
        {3, 0.5, 0.2, 0.15, 0.2, 0.4750051874961718, "both mixed"},
        {3, 0.3, 0.3, 0.15, 0.3, 0.32436063535006404, "both mixed, equal streams"},
        {1, 0.5, 0.2, 0.15, 0.2, 0.5276334472589852, "refrigerant at constant temperature"},
        {1, 0.2, 0.5, 0.15, 0.5, 0.2591817793182821, "constant temperature: the air is CMIN even when larger"},
        {7, 0.5, 0.2, 0.15, 0.2, 0.5276334472589852, "code 7 as code 1"},
        {0, 0.5, 0.2, 0.15, 0.2, 0.5276334472589852, "code 0 as code 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Neither output can validly be negative, so one that is left unwritten fails the checks
        // below.
        double cmin = -1, eps = -1;
        // Specific heats and flows chosen so that the capacity rates are formed, not passed.
        EPSNTU(c.code, 2.0, 0.5, c.c1 / 2.0, c.c2 / 0.5, c.ua, cmin, eps);
        expectRel(cmin, c.cmin);
        if (c.eps == 0.0)
            EXPECT_EQ(eps, 0.0);
        else
            expectRel(eps, c.eps);
    }
}

// Each conductance covers the resistances from the inside up to its own layer, so ua1 is about 1 /
// 5 = 0.2 and ua, over all of them, about 1 / 13.52 = 0.074 kW/K.
TEST(Conductance, ResistancesInSeries) {
    // Ri = 5, Rd = 1e-10, Rw = 1/7.5, Rc = 1.25e-4, Rl = 0.05, Ra = 1/0.12 (K/kW).
    double ua1, ua2, ua3, ua4, ua;
    UACALC(2.0, 0.1, 0.15, 0.08, 2.0, 1e11, 50.0, 1e5, 10.0, 0.06, ua1, ua2, ua3, ua4, ua);
    const double ri = 5.0 + 1e-10, rw = 1.0 / 7.5, rc = 1.25e-4, rl = 0.05, ra = 1.0 / 0.12;
    expectRel(ua1, 1.0 / ri);
    expectRel(ua2, 1.0 / (ri + rw));
    expectRel(ua3, 1.0 / (ri + rw + rc));
    expectRel(ua4, 1.0 / (ri + rw + rc + rl));
    expectRel(ua, 1.0 / (ri + rw + rc + rl + ra));
    // No air-side coefficient: nothing passes, the inner conductances stay.
    UACALC(2.0, 0.1, 0.15, 0.08, 2.0, 1e11, 50.0, 1e5, 10.0, 0.0, ua1, ua2, ua3, ua4, ua);
    EXPECT_EQ(ua, 0.0);
    expectRel(ua4, 1.0 / (ri + rw + rc + rl));
}

// UACALR remembers earlier calls in global areas and in state of its own. All of it is cleared
// before and after each test, so that no test depends on the one run before it.
class RecordingConductance : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        TUBERES = TuberesArea{};
        SEGCOM = SegcomArea{};
        resetUacalr();
    }
    // Recording must not disturb the result, so UACALR has to agree with the plain UACALC bit for
    // bit, not just within a tolerance.
    static void call(double hi) {
        double u1, u2, u3, u4, u;
        UACALR(2.0, 0.1, 0.15, 0.08, hi, 1e11, 50.0, 1e5, 10.0, 0.06, u1, u2, u3, u4, u);
        double c1, c2, c3, c4, c;
        UACALC(2.0, 0.1, 0.15, 0.08, hi, 1e11, 50.0, 1e5, 10.0, 0.06, c1, c2, c3, c4, c);
        EXPECT_EQ(u, c);
        EXPECT_EQ(u4, c4);
    }
    // The two innermost resistances multiplied by the area of 2.0, which is the form RTUB holds:
    // 10 for hi = 2, 5 for hi = 4 and 2.5 for hi = 8, plus a negligible 2e-10.
    static double refrigerantSide(double hi) { return 2.0 / (hi * 0.1) + 2.0 / (1e11 * 0.1); }
};

TEST_F(RecordingConductance, StoresTheFirstSegmentAndReplacesTheLatestContribution) {
    SEGCOM.ITCUR = 7;
    SEGCOM.FRPART = 0.4;
    call(2.0);
    // The first call for a tube is stored whole; FRPART, already 0.4, does not scale it.
    expectRel(TUBERES.RTUB[1][7], refrigerantSide(2.0));
    expectRel(TUBERES.RTUB[2][7], 2.0 / (50.0 * 0.15));
    expectRel(TUBERES.RTUB[3][7], 2.0 / (1e5 * 0.08));
    expectRel(TUBERES.RTUB[4][7], 0.1);
    expectRel(TUBERES.RTUB[5][7], 1.0 / 0.06);
    call(4.0);
    // The second call adds its share: 10 + 0.4 x 5 = 12. The third must give 10 + 0.4 x 2.5 = 11;
    // adding it on top would give 13.
    expectRel(TUBERES.RTUB[1][7], refrigerantSide(2.0) + 0.4 * refrigerantSide(4.0));
    call(8.0);  // the same segment again: its contribution is replaced, not added
    expectRel(TUBERES.RTUB[1][7], refrigerantSide(2.0) + 0.4 * refrigerantSide(8.0));
    // A new tube number starts a fresh record, again unweighted, and leaves tube 7 at its last
    // sum.
    SEGCOM.ITCUR = 8;
    call(4.0);
    expectRel(TUBERES.RTUB[1][8], refrigerantSide(4.0));
    expectRel(TUBERES.RTUB[1][7], refrigerantSide(2.0) + 0.4 * refrigerantSide(8.0));
}

TEST(TubeSmoothing, ModesAsTheSweepNumber) {
    resetAvgtub();
    struct Step {
        int mode;
        double value, result;
    };
    // Modes 0 to 3 pass the value through; 4 and 9 average it with the value given in the call
    // before. That is the raw input, not the smoothed result: the last step gives (7 + 1) / 2 = 4,
    // where averaging with the earlier result of 6 would give 3.5.
    const Step steps[] = {{1, 3.0, 3.0}, {2, 4.0, 4.0}, {0, 4.5, 4.5}, {3, 5.0, 5.0}, {4, 7.0, 6.0}, {9, 1.0, 4.0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "mode " << s.mode);
        double r = 0;
        AVGTUB(s.mode, 5, s.value, r);
        EXPECT_DOUBLE_EQ(r, s.result);
    }
    EXPECT_EQ(avgtubState().current[5], 1.0);
    EXPECT_EQ(avgtubState().previous[5], 7.0);
    double r = 0;
    AVGTUB(1, 5, 2.0, r);
    // Mode 1 overwrites both stored values with the marker 1e11 and does not keep the 2.0 passed
    // in, so a pass-through call has to come before the next averaging one.
    EXPECT_EQ(avgtubState().current[5], 1e11);
    EXPECT_EQ(avgtubState().previous[5], 1e11);
    AVGTUB(4, 5, 2.0, r);  // the first smoothing after a reset averages with the marker
    EXPECT_DOUBLE_EQ(r, 0.5 * (2.0 + 1e11));
    // The stored values outlive the test, so the marker average must not be left for later users.
    resetAvgtub();
}

}  // namespace
