#include <cmath>
#include <vector>

#include "core/bncpairs.h"
#include "core/libstate.h"

#include "setup/setup.h"

#include "fluidprops/setup/fluidstr/fluidstr_fixture.h"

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

// The caloric check values of the gerg2008 folder's evaluator (its 15-digit output at each
// component's first state): the ideal-gas part carries R*/R once.
TEST_F(GergTest, HeatCapacitiesAndSoundSpeedOfTheCheckValues) {
    struct Case {
        const char* file;
        const char* other;  // a second component, so that the model applies
        double t, d, p, cv, cp, w;
    } cases[] = {
        {"METHANE", "ETHANE", 285.846, 1.0139342719, 2299.38606849204, 27.4002985738061, 37.9151571535615,
         432.146883890529},
        {"NITROGEN", "METHANE", 189.288, 1.11839, 1682.95605718583, 21.2353200307725, 31.745479188735,
         277.187702329125},
        {"CO2", "METHANE", 456.1923, 1.0624978698, 3864.67867252026, 35.694378124271, 46.4335211044601,
         321.278592842365},
        {"ETHANE", "METHANE", 457.983, 0.687085454, 2502.1112017428, 65.1130913729369, 75.7712938566097,
         367.277712534391},
        {"PROPANE", "METHANE", 554.7375, 0.5000043088, 2208.27657550116, 113.960597872457, 124.673905850444,
         324.147268720285},
    };
    GERG08(1, code_, msg_);
    ASSERT_EQ(code_, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_LE(setup({c.file, c.other}), 0) << msg();
        const double x[21] = {0, 1, 0};
        double p = 0, e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0, hjt = 0;
        PROPTD(c.t, c.d, x, p, e, h, s, cv, cp, w, hjt);
        EXPECT_NEAR(p, c.p, 1e-8 * c.p);
        EXPECT_NEAR(cv, c.cv, 1e-8 * c.cv);
        EXPECT_NEAR(cp, c.cp, 1e-8 * c.cp);
        EXPECT_NEAR(w, c.w, 1e-8 * c.w);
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
