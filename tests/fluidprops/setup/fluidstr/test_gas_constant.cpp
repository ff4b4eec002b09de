// The gas-constant switch across a setup, in the order the user's guide gives: the setup, then
// the switch. A setup that loads a system sets it back; one of the loaded system keeps it.
#include <string>
#include <vector>

#include "fluidprops/setup/fluidstr/fluidstr_fixture.h"

namespace veltrix {
namespace {

class GasConstant : public testing::DataFolderTest {
protected:
    int setup(const std::vector<std::string>& fluids) {
        testing::setupNamed(fluids, code_, msg_);
        return code_;
    }
    int setting(int value) {
        int result = 0;
        FLAGS("GAS CONSTANT", value, result, code_, msg_);
        EXPECT_EQ(code_, 0) << msg();
        return result;
    }
    static double rgas() {
        double wmm, ttrp, tnbpt, tc, pc, dc, zc, acf, dip, r;
        CMPINFO(1, wmm, ttrp, tnbpt, tc, pc, dc, zc, acf, dip, r);
        return r;
    }
    static double pressure(double t, double d) {
        const double z[kMaxComp + 1] = {0, 1};
        double p = 0;
        PRESTD(t, d, z, p);
        return p;
    }
};

TEST_F(GasConstant, SwitchAfterTheSetup) {
    struct Case {
        const char* fluid;
        double own;  // the constant of the fluid file's equation
    } cases[] = {{"R134A", 8.314471}, {"R32", 8.314471}, {"PROPANE", 8.314472}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fluid);
        ASSERT_LE(setup({c.fluid}), 0) << msg();
        EXPECT_EQ(setting(-999), 1);
        EXPECT_EQ(rgas(), 8.3144598);
        const double common = pressure(300, 0.05);
        EXPECT_EQ(setting(2), 2);
        EXPECT_EQ(rgas(), c.own);
        // A dilute gas scales with R: the file's own constant is what the pressure uses.
        EXPECT_NEAR(pressure(300, 0.05) / common, c.own / 8.3144598, 1e-9);
        // The same system again keeps the switch; the next fluid's setup sets it back.
        ASSERT_LE(setup({c.fluid}), 0) << msg();
        EXPECT_EQ(setting(-999), 2);
        EXPECT_EQ(rgas(), c.own);
    }
    ASSERT_LE(setup({"R134A"}), 0) << msg();
    EXPECT_EQ(setting(-999), 1);
    EXPECT_EQ(rgas(), 8.3144598);
}

}  // namespace
}  // namespace veltrix
