// Virial coefficients of a blend: the numeric way, and the term sums for a pure composition of
// a loaded blend.
#include <cmath>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "veltrix.h"

#include "eos/virial.h"

#include "fluidprops/lib_fixture.h"

namespace veltrix::testing {
namespace {

class BlendVirial : public LibTest {
protected:
    void SetUp() override {
        LibTest::SetUp();
        std::filesystem::current_path(KORVEX_DATA_DIR);
        int code = 0;
        std::string msg;
        SETUP(2, {"fluids\\PROPANE.FLD", "fluids\\ISOBUTAN.FLD"}, "fluids\\HMX.BNC", "DEF", code, msg);
        ASSERT_LE(code, 0) << msg;
    }
};

TEST_F(BlendVirial, NumericWayMeetsTheTermSumsAtThePureEnds) {
    const double t = 320;
    const double pure[kMaxComp + 1] = {0, 1, 0};
    VirialSet sums;
    VIRSET(t, pure, sums);  // a pure composition of Helmholtz components: the term sums
    const double nearly[kMaxComp + 1] = {0, 1 - 1e-9, 1e-9};
    VirialSet num;
    VIRSET(t, nearly, num);  // a mixture: the numeric way, no derivatives of D
    EXPECT_NEAR(num.b, sums.b, 1e-6 * std::fabs(sums.b));
    EXPECT_NEAR(num.c, sums.c, 1e-4 * std::fabs(sums.c));
    EXPECT_NEAR(num.dbdt, sums.dbdt, 1e-5 * std::fabs(sums.dbdt));
    EXPECT_NEAR(num.d2cdt2, sums.d2cdt2, 1e-3 * std::fabs(sums.d2cdt2));
    EXPECT_NEAR(num.ba, sums.ba, 1e-5 * std::fabs(sums.ba));
    EXPECT_NE(sums.dddt, 0);
    EXPECT_EQ(num.dddt, 0);
    EXPECT_EQ(num.d2ddt2, 0);
    // No temperature, no coefficients.
    VIRSET(0, nearly, num);
    EXPECT_EQ(num.b, 0);
    EXPECT_EQ(num.ca, 0);
}

}  // namespace
}  // namespace veltrix::testing
