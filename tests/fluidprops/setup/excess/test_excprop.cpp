// Excess properties of a mixture: zero for an ideal solution, the identities between them for
// a real blend, the pure-fluid and guard cases, and the gas-constant switch kept as it was.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "veltrix.h"

#include "core/bncpairs.h"
#include "core/units.h"

#include "setup/hmxsetup.h"

#include "fluidprops/lib_fixture.h"

namespace veltrix::testing {
namespace {

class Excess : public LibTest {
protected:
    static int setup(const std::vector<std::string>& fluids) { return setupBundled(fluids); }
    struct Ex {
        double d = 0, ve = 0, ee = 0, he = 0, se = 0, ae = 0, ge = 0;
        int code = -1;
        std::string msg;
    };
    static Ex excess(double t, double p, const double* x, int kph, double din = 0) {
        Ex e;
        e.d = din;
        EXCPROP(t, p, x, kph, e.d, e.ve, e.ee, e.he, e.se, e.ae, e.ge, e.code, e.msg);
        return e;
    }
    static int gasConstantSetting() {
        int setting = -1, code = 0;
        std::string msg;
        FLAGS("R", -999, setting, code, msg);
        return setting;
    }
};

// Propane mixed with itself under unit reducing parameters and no departure function is an
// ideal solution: every excess property vanishes, the ideal-mixing terms included. The second
// component is a copy of the file under another CAS number: the setup takes a fluid once.
TEST_F(Excess, IdealSolutionHasNoExcessProperties) {
    const std::filesystem::path copy = std::filesystem::temp_directory_path() /
                                       ("korvex_propane_copy_" + std::to_string(::getpid()) + ".FLD");
    {
        std::ifstream in(std::filesystem::path(KORVEX_DATA_DIR) / "fluids" / "PROPANE.FLD");
        std::ofstream out(copy);
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) out << (n == 2 ? "99-99-9  !CAS number (a copy)" : line) << '\n';
    }
    std::filesystem::current_path(KORVEX_DATA_DIR);
    int code = 0;
    std::string msg;
    SETUP(2, {"fluids\\PROPANE.FLD", copy.string()}, "fluids\\HMX.BNC", "DEF", code, msg);
    std::filesystem::remove(copy);
    ASSERT_LE(code, 0) << msg;
    BncpairsArea& b = BNCPAIRS;
    b.p[1][2] = b.r[1][2] = {0, 1, 1, 1, 1, 0, 0};
    b.idepr[1][2] = 0;
    PAIRCONST();
    const double x[kMaxComp + 1] = {0, 0.3, 0.7};
    struct Case {
        double t, p;
        int kph;
    } cases[] = {{250, 1000, 0}, {250, 1000, kphLiquid}, {300, 100, 0}, {300, 100, kphVapour}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t + c.kph);
        const Ex e = excess(c.t, c.p, x, c.kph);
        ASSERT_EQ(e.code, 0) << e.msg;
        EXPECT_GT(e.d, 0);
        EXPECT_NEAR(e.ve, 0, 1e-9 / e.d);
        EXPECT_NEAR(e.ee, 0, 1e-6);
        EXPECT_NEAR(e.he, 0, 1e-6);
        EXPECT_NEAR(e.se, 0, 1e-9);
        EXPECT_NEAR(e.ae, 0, 1e-6);
        EXPECT_NEAR(e.ge, 0, 1e-6);
    }
}

TEST_F(Excess, LiquidBlendOfPropaneAndIsobutane) {
    ASSERT_LE(setup({"PROPANE", "ISOBUTAN"}), 0);
    const double x[kMaxComp + 1] = {0, 0.5, 0.5};
    const double t = 250, p = 1000;
    const Ex e = excess(t, p, x, kphLiquid);
    ASSERT_EQ(e.code, 0) << e.msg;
    // VE against the pure liquids' volumes.
    double vpure = 0;
    for (int i = 1; i <= 2; ++i) {
        double unit[kMaxComp + 1] = {};
        unit[i] = 1;
        double d = 0;
        int code = 0;
        std::string msg;
        TPRHO(t, p, unit, kphLiquid, 0, d, code, msg);
        ASSERT_EQ(code, 0);
        vpure += x[i] / d;
    }
    EXPECT_NEAR(e.ve, 1 / e.d - vpure, 1e-12);
    EXPECT_LT(e.ve, 0);
    // H = E + PV and G = A + PV hold for the mixture and each pure fluid alike.
    EXPECT_NEAR(e.he - e.ee, p * e.ve, 1e-6);
    EXPECT_NEAR(e.ge - e.ae, p * e.ve, 1e-6);
    EXPECT_NEAR(e.ge, e.he - t * e.se, 1e-6);
    // The full flash finds the same liquid; a start density (a negative input) is used.
    for (const Ex& o : {excess(t, p, x, 0), excess(t, p, x, kphLiquid, -11.5)}) {
        ASSERT_EQ(o.code, 0) << o.msg;
        EXPECT_NEAR(o.d, e.d, 1e-9 * e.d);
        EXPECT_NEAR(o.he, e.he, 1e-6);
        EXPECT_NEAR(o.ge, e.ge, 1e-6);
    }
}

// A loaded component with zero mole fraction contributes nothing.
TEST_F(Excess, AbsentComponentAddsNothing) {
    ASSERT_LE(setup({"PROPANE", "ISOBUTAN"}), 0);
    const double x2[kMaxComp + 1] = {0, 0.4, 0.6};
    const Ex two = excess(300, 200, x2, 0);
    ASSERT_EQ(two.code, 0) << two.msg;
    ASSERT_LE(setup({"PROPANE", "ISOBUTAN", "R134A"}), 0);
    const double x3[kMaxComp + 1] = {0, 0.4, 0.6, 0};
    const Ex three = excess(300, 200, x3, 0);
    ASSERT_EQ(three.code, 0) << three.msg;
    EXPECT_NEAR(three.ve, two.ve, 1e-12);
    EXPECT_NEAR(three.he, two.he, 1e-9);
    EXPECT_NEAR(three.se, two.se, 1e-12);
    EXPECT_NEAR(three.ge, two.ge, 1e-9);
}

TEST_F(Excess, GuardsAndTheGasConstantSwitch) {
    ASSERT_LE(setup({"PROPANE", "ISOBUTAN"}), 0);
    const double pure[kMaxComp + 1] = {0, 1, 0};
    const double x[kMaxComp + 1] = {0, 0.5, 0.5};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double t, p;
        const double* x;
        int code;
    };
    // A pure composition and a vanishing pressure have no excess; a temperature not above zero
    // and an input that is not a number are refused.
    for (const Case& c : {Case{300, 100, pure, 0}, Case{300, 1e-7, x, 0}, Case{0, 100, x, 942}, Case{nan, 100, x, 941},
                          Case{300, nan, x, 941}}) {
        const Ex e = excess(c.t, c.p, c.x, 0, 5);
        EXPECT_EQ(e.code, c.code) << c.t << " K " << c.p << " kPa";
        const double none = c.code > 0 ? units::kNotSet : 0;  // a refusal's outputs are not set
        EXPECT_EQ(e.d, none);
        EXPECT_EQ(e.ve, none);
        EXPECT_EQ(e.ge, none);
    }
    // Each component's own gas constant: the switch is off before, and stays off after a
    // success and after a failed mixture state.
    int setting = 0, code = 0;
    std::string msg;
    FLAGS("R", 2, setting, code, msg);
    ASSERT_EQ(gasConstantSetting(), 2);
    EXPECT_EQ(excess(300, 100, x, kphVapour).code, 0);
    EXPECT_EQ(gasConstantSetting(), 2);
    const Ex bad = excess(1e5, 100, x, 0);
    EXPECT_GT(bad.code, 0);
    EXPECT_EQ(gasConstantSetting(), 2);
}

}  // namespace
}  // namespace veltrix::testing
