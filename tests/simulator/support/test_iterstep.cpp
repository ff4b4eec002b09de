/*
 * Drives four root-stepping routines by hand: each call hands over one trial x with its residual y
 * and gets back the next x to try. The routines keep the previous point and the bracket between
 * calls, seen here through iterSaved, so each sequence begins with n = 1, which starts it afresh.
 * The residuals are made-up numbers, chosen so that the expected step can be worked out on paper.
 */
#include <string>

#include <gtest/gtest.h>

#include "support/iterstep.h"

#include "simulator/sim_fixture.h"

namespace {

using frimo::ITER2A;
using frimo::ITER3A;
using frimo::ITER4A;
using frimo::ITER5A;

using StepFn = void (*)(const int&, const double&, const double&, const double&, const double&, const double&,
                        const double&, double&, bool&, bool&);

// The flags start as the opposite of what a first call should set, so one left unwritten shows up.
// Passing a Step back in carries its values to the following call.
struct Step {
    double next = -1;
    bool konv = false, bracket = true;
};

// One call with the common limits 0..1000 and tolerance 0.5 unless given.
Step call(StepFn f, int n, double x, double y, double first = 10, double lo = 0, double hi = 1000, double tol = 0.5,
          Step s = {}) {
    f(n, first, lo, hi, x, y, tol, s.next, s.konv, s.bracket);
    return s;
}

TEST(IterStep, FirstCallSecantAndBracketMidpoint) {
    Step s = call(ITER2A, 1, 100, -5);
    EXPECT_DOUBLE_EQ(s.next, 90);
    EXPECT_TRUE(s.konv);
    EXPECT_FALSE(s.bracket);
    EXPECT_TRUE(frimo::iterSaved(2).haveNeg);
    EXPECT_FALSE(frimo::iterSaved(2).havePos);

    s = call(ITER2A, 2, 90, 3, 10, 0, 1000, 0.5, s);
    // The secant through (100, -5) and (90, 3) crosses zero at 90 + 3 * 10 / 8.
    EXPECT_DOUBLE_EQ(s.next, 93.75);
    EXPECT_DOUBLE_EQ(frimo::iterSaved(2).XNEG, 100);
    EXPECT_DOUBLE_EQ(frimo::iterSaved(2).XPOS, 90);

    // The secant through (90, 3) and (93.75, 3.5) lands at 67.5, outside the bracket 93.75..100.
    s = call(ITER2A, 3, 93.75, 3.5, 10, 0, 1000, 0.5, s);
    EXPECT_DOUBLE_EQ(s.next, 96.875);
    EXPECT_FALSE(s.bracket);
}

TEST(IterStep, NarrowBracketReturnsMidpointBeforeAnythingElse) {
    call(ITER3A, 1, 90, 3);
    call(ITER3A, 2, 90.2, -1);
    const frimo::IterSaveArea before = frimo::iterSaved(3);
    // Any point now: the 0.2-wide bracket is below the tolerance.
    Step s = call(ITER3A, 3, 500, 7);
    EXPECT_DOUBLE_EQ(s.next, 90.1);
    EXPECT_TRUE(s.bracket);
    EXPECT_DOUBLE_EQ(frimo::iterSaved(3).XPOS, before.XPOS);
    EXPECT_DOUBLE_EQ(frimo::iterSaved(3).xprev, before.xprev);
}

TEST(IterStep, VanishingDifferenceRecoversOnceThenGivesUp) {
    simtest::Console c;
    Step s = call(ITER4A, 1, 100, -5);
    s = call(ITER4A, 2, 90, -5, 10, 0, 1000, 0.5, s);
    // The factor is the single-precision 0.3 widened; a double 0.3 would differ by more than
    // EXPECT_DOUBLE_EQ allows.
    EXPECT_DOUBLE_EQ(s.next, 90 + static_cast<double>(0.3f) * (90 - 100));
    EXPECT_TRUE(s.konv);
    EXPECT_EQ(c.out.str(), " ITER4A, Y(2) - Y(1) =  0.0\n DIVSION BY ZERO ERROR***\n");

    const double kept = s.next;
    s = call(ITER4A, 3, kept, -5 + 1e-7, 10, 0, 1000, 0.5, s);
    EXPECT_FALSE(s.konv);
    EXPECT_DOUBLE_EQ(s.next, kept);
    EXPECT_NE(c.out.str().find("  OUT OF ITER4A, KONV=.FALSE.\n"), std::string::npos);
    EXPECT_DOUBLE_EQ(frimo::iterSaved(4).xprev, 90);  // the failed call leaves the saved point

    // A new iteration starts afresh, recovery included.
    s = call(ITER4A, 1, 50, 2);
    EXPECT_TRUE(s.konv);
    EXPECT_DOUBLE_EQ(s.next, 60);
    EXPECT_TRUE(frimo::iterSaved(4).recovery);
}

TEST(IterStep, ClampsToLimitsLessHalfTolerance) {
    Step s = call(ITER5A, 1, 990, 1, 5);
    EXPECT_DOUBLE_EQ(s.next, 995);
    s = call(ITER5A, 2, 995, 0.5, 5, 0, 1000, 0.5, s);  // secant gives 1000
    EXPECT_DOUBLE_EQ(s.next, 999.75);
    s = call(ITER5A, 1, 3, -1, 10);  // 3 - 10 below the lower limit
    EXPECT_DOUBLE_EQ(s.next, 0.25);
    s = call(ITER5A, 1, 0.1, 1, 10, 0, 0.2, 0.5);  // limits closer than the tolerance
    // The first step asks for 10.1; the upper clamp alone would give 0.2 - 0.25 = -0.05, so the
    // lower one, 0 + 0.25, decides.
    EXPECT_DOUBLE_EQ(s.next, 0.25);
}

TEST(IterStep, RoutinesKeepSeparateBrackets) {
    call(ITER3A, 1, 100, -5);
    call(ITER4A, 1, 10, 1);
    Step s = call(ITER3A, 2, 90, 3);
    EXPECT_DOUBLE_EQ(s.next, 93.75);
    // ITER3A has had a positive residual by now, so this requires that its negative one did not
    // reach ITER4A's area.
    EXPECT_FALSE(frimo::iterSaved(3).havePos && frimo::iterSaved(4).haveNeg);
    EXPECT_DOUBLE_EQ(frimo::iterSaved(4).XPOS, 10);
}

}  // namespace
