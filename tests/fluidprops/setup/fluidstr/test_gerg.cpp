#include <cmath>
#include <vector>

#include "core/bncpairs.h"
#include "core/setupstate.h"
#include "fluidprops/setup/fluidstr/fluidstr_fixture.h"
#include "setup/setup.h"

namespace veltrix {
namespace {

class GergTest : public testing::DataFolderTest {
protected:
    int setup(const std::vector<std::string>& fluids) {
        testing::setupNamed(fluids, code_, msg_);
        return code_;
    }
    double pressure(double t, double d, const double* x) {
        double p = 0;
        PRESTD(t, d, x, p);
        return p;
    }
};

// Check values of the GERG-2008 folder: (T, rho) -> p of each pure-fluid equation.
TEST_F(GergTest, PureFluidBlocksReproduceTheCheckValues) {
    struct Case {
        const char* file;
        double t, d, p;
    } cases[] = {
        {"METHANE", 285.846, 1.01393427, 2299.3861},
        {"METHANE", 285.846, 10.13934272, 18963.241},
    };
    GERG08(1, code_, msg_);
    ASSERT_EQ(code_, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_LE(setup({c.file, "ETHANE"}), 0) << msg();
        EXPECT_EQ(MODCODES.eos[1], "FEK");
        EXPECT_EQ(FLUIDK.tz[1], 190.564);
        EXPECT_EQ(FLUIDK.rhoz[1], 10.139342719);
        const double x[21] = {0, 1, 0};
        EXPECT_NEAR(pressure(c.t, c.d, x), c.p, 2e-8 * c.p);
    }
}

TEST_F(GergTest, PairsTakeTheirGergLines) {
    ASSERT_LE(setup({"METHANE", "ETHANE"}), 0) << msg();
    const Six own = BNCPAIRS.p[1][2];
    const double x[21] = {0, 0.85, 0.15};
    const double pOwn = pressure(250, 8, x);

    GERG08(1, code_, msg_);
    ASSERT_LE(setup({"METHANE", "ETHANE"}), 0) << msg();
    EXPECT_EQ(SETUPAREA.igerg08, 2);
    EXPECT_EQ(std::string(rtrim(BNCPAIRS.hmodel[1][2])).substr(0, 2), "GG");
    // methane/ethane of GERG-2008: gamma_T, gamma_v and F (the gammas do not depend on the
    // order in which the file lists the pair)
    EXPECT_EQ(BNCPAIRS.p[1][2][2], 1.049707697);
    EXPECT_EQ(BNCPAIRS.p[1][2][4], 1.006617867);
    EXPECT_EQ(BNCPAIRS.p[1][2][5], 1.0);
    EXPECT_GT(BNCPAIRS.n1[1][2] + BNCPAIRS.n2[1][2], 0);
    const double pGerg = pressure(250, 8, x);
    // The two models describe the same gas: close, but not the same numbers.
    EXPECT_NE(pGerg, pOwn);
    EXPECT_NEAR(pGerg, pOwn, 5e-3 * pOwn);

    GERG08(0, code_, msg_);
    ASSERT_LE(setup({"METHANE", "ETHANE"}), 0) << msg();
    EXPECT_EQ(SETUPAREA.igerg08, 0);
    EXPECT_EQ(MODCODES.eos[1], "FEQ");
    EXPECT_EQ(BNCPAIRS.p[1][2], own);
    EXPECT_EQ(pressure(250, 8, x), pOwn);
}

}  // namespace
}  // namespace veltrix
