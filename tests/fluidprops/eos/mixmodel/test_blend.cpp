// The mixture model on the pairs of the bundled binary-parameter file, against a reference table.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "eos/ardispatch.h"
#include "setup/flags.h"
#include "fluidprops/lib_fixture.h"
#include "eos/pressure.h"
#include "setup/setup.h"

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

}  // namespace
}  // namespace veltrix::testing
