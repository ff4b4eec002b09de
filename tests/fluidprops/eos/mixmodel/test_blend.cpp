// The mixture model on the pairs of the bundled binary-parameter file, against a reference table.
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "eos/ardispatch.h"
#include "eos/phiderv.h"
#include "eos/pressure.h"
#include "eos/tdprops.h"

#include "setup/flags.h"
#include "setup/setup.h"

#include "fluidprops/lib_fixture.h"

namespace veltrix::testing {
namespace {

constexpr double kRefGasConstant = 8.31446261815324;  // the tables' mixture constant

class BlendTest : public InDataFolderTest {
protected:
    void SetUp() override {
        InDataFolderTest::SetUp();
        FLDFILES = {};
        MODREQ = {};
        LASTSETUP = {};
    }
};

// First row of the table whose phase column is "liquid": T, D, P.
std::array<double, 3> firstLiquidRow(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream ss(line);
        for (std::string c; std::getline(ss, c, ',');) f.push_back(c);
        if (f.size() >= 9 && f[8] == "liquid") return {std::stod(f[0]), std::stod(f[2]), std::stod(f[1])};
    }
    return {0, 0, 0};
}

TEST_F(BlendTest, R410ALiquidPressureMatchesReference) {
    int code = 0;
    std::string msg;
    SETUP(2, {"fluids\\R32.FLD", "fluids\\R125.FLD"}, "fluids\\HMX.BNC", "DEF", code, msg);
    if (code > 0) GTEST_SKIP() << "the mixture setup is not available yet: " << rtrim(msg);
    const auto row = firstLiquidRow(std::string(KORVEX_REFERENCE_DIR) + "/R410A_single.csv");
    ASSERT_GT(row[0], 0);
    std::array<double, kMaxComp + 1> x{};
    x[1] = 0.6976146993758624;
    x[2] = 0.30238530062413754;
    int setting = 0;
    FLAGS("GAS CONSTANT", 1, setting, code, msg);
    double p = 0, rlib = 0;
    PRESTD(row[0], row[1], x.data(), p);
    RMIXGAS(x.data(), rlib);
    // Liquid: the pressure is a small difference of large terms, a sensitive test of the model.
    EXPECT_NEAR(p * kRefGasConstant / rlib, row[2], 1e-6 * row[2]);
}

// HCPTD's H and Cp are PROPTD's bit for bit for a ternary, also right after the composition
// derivatives of the same state (whose held orders it then reads) and after another state's.
TEST_F(BlendTest, EnthalpyAndHeatCapacityAreThoseOfTheFullSet) {
    int code = 0;
    std::string msg;
    SETUP(3, {"fluids\\R32.FLD", "fluids\\R125.FLD", "fluids\\R134A.FLD"}, "fluids\\HMX.BNC", "DEF", code, msg);
    if (code > 0) GTEST_SKIP() << "the mixture setup is not available yet: " << rtrim(msg);
    std::array<double, kMaxComp + 1> x{};
    x[1] = 0.38;
    x[2] = 0.18;
    x[3] = 0.44;
    struct State {
        double t, d;
    };
    // Liquid, vapour, near critical, dilute.
    for (const State st : {State{250, 14}, State{280, 0.4}, State{350, 5.5}, State{300, 1e-6}}) {
        for (int before = 0; before < 3; ++before) {
            SCOPED_TRACE(::testing::Message() << "T " << st.t << " D " << st.d << " before " << before);
            std::array<double, kMaxComp + 1> dadn{}, dnadn{};
            int e = 0;
            if (before == 1) PHIDERV(2, st.t, st.d, x.data(), dadn.data(), dnadn.data(), e, msg);
            if (before == 2) PHIDERV(2, st.t + 7, st.d * 0.9, x.data(), dadn.data(), dnadn.data(), e, msg);
            double h = 0, cp = 0;
            HCPTD(st.t, st.d, x.data(), h, cp);
            double p = 0, en = 0, hq = 0, s = 0, cv = 0, cpq = 0, w = 0, hjt = 0;
            PROPTD(st.t, st.d, x.data(), p, en, hq, s, cv, cpq, w, hjt);
            EXPECT_EQ(h, hq);
            EXPECT_EQ(cp, cpq);
        }
    }
}

}  // namespace
}  // namespace veltrix::testing
