// Blend saturation within a few parts in 10^4 of the critical pressure, where the solve from its
// own start missed the point: each answers, on the line of the points just below it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fluidprops/call/call_fixture.h"
#include "veltrix.h"

namespace veltrix::testing {
namespace {

class BlendNearCritical : public CallTest {
protected:
    struct Point {
        double t = 0, dl = 0, dv = 0;
        int code = -1;
    };
    Point satp(double p, int kph) {
        Point s;
        Comp x{}, y{};
        std::string msg;
        SATP(p, z.data(), kph, s.t, s.dl, s.dv, x.data(), y.data(), s.code, msg);
        return s;
    }
};

TEST_F(BlendNearCritical, BubblePointsNextToTheCriticalPressureAnswer) {
    struct Case {
        const char* blend;
        double fraction;  // of the critical pressure
    };
    for (const Case& c :
         std::vector<Case>{{"R410A", 0.9998}, {"R407C", 0.999}, {"R404A", 0.99995}}) {
        SCOPED_TRACE(c.blend);
        clear();
        load(c.blend);
        double tc = 0, pc = 0, dc = 0;
        int code = 0;
        std::string msg;
        CRITP(z.data(), tc, pc, dc, code, msg);
        ASSERT_LE(code, 0);
        const Point below = satp(0.998 * c.fraction * pc, 1), at = satp(c.fraction * pc, 1);
        ASSERT_EQ(below.code, 0);
        EXPECT_EQ(at.code, 0);
        EXPECT_GE(at.dl, at.dv);
        EXPECT_GT(at.dv, 0);
        // The bubble line rises with the pressure, by no more than its slope near the end.
        EXPECT_GT(at.t, below.t);
        EXPECT_LT(at.t - below.t, 1.0);
    }
}

}  // namespace
}  // namespace veltrix::testing
