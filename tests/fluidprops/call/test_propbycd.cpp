// Property evaluation by number.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "call/propbycd.h"
#include "core/vxcall.h"
#include "fluidprops/call/call_fixture.h"

namespace veltrix::testing {
namespace {

constexpr double kUntouched = 12345.5;  // what the caller preset in every value place

class PropbycdTest : public CallTest {
protected:
    // Values of codes at (T, D, z); n's sign as given (count |codes|).
    std::vector<double> eval(const std::vector<int>& codes, double t, double d, int sign = 1) {
        std::vector<double> v(codes.size(), kUntouched);
        code_ = 0;
        msg_ = blankText();
        const int n = sign * static_cast<int>(codes.size());
        PROPBYCD(n, codes.data(), 0, t, d, z.data(), v.data(), code_, msg_);
        return v;
    }
    int code_ = 0;
    std::string msg_;
};

TEST_F(PropbycdTest, BasicSetOfAPureFluid) {
    load("R134A");
    const std::vector<double> v = eval({1, 2, 3, 4, 6, 12, 19}, 300, 1);
    EXPECT_EQ(code_, 0);
    EXPECT_EQ(v[0], 300);
    EXPECT_GT(v[1], 0);
    EXPECT_EQ(v[2], 1);
    EXPECT_EQ(v[3], 1);
    EXPECT_NEAR(v[6], 102.032, 0.01);
}

}  // namespace
}  // namespace veltrix::testing
