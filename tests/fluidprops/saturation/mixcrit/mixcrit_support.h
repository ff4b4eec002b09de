// Blends and binaries of the bundled fluids set up with the bundled binary-parameter file,
// one gas constant for the whole mixture, and the library's state reset around each test.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "eos/ardispatch.h"
#include "setup/flags.h"
#include "fluidprops/lib_fixture.h"
#include "core/libstate.h"
#include "fluidprops/eos/props/props_support.h"
#include "setup/setup.h"

namespace veltrix::testing {

// The reference tables multiply the whole mixture by this one constant.
inline constexpr double kRefGasConstant = 8.31446261815324;

using Comp = std::array<double, kMaxComp + 1>;

struct Blend {
    std::vector<std::string> files;
    Comp z{};
};

inline Blend blendOf(const std::string& name) {
    static const std::map<std::string, std::string> fileOf = {
        {"R32", "R32"}, {"R125", "R125"}, {"R134a", "R134A"}, {"R143a", "R143A"}};
    const CsvTable comp(referencePath("compositions.csv"));
    Blend b;
    for (std::size_t i = 0; i < comp.size(); ++i) {
        if (comp.text(i, "mixture") != name) continue;
        b.files.push_back(fileOf.at(comp.text(i, "component")));
        b.z[b.files.size()] = comp.num(i, "mole_fraction");
    }
    return b;
}

class MixCritTest : public LibTest {
protected:
    void SetUp() override {
        LibTest::SetUp();
        home_ = std::filesystem::current_path();
        std::filesystem::current_path(KORVEX_DATA_DIR);
    }
    void TearDown() override {
        std::filesystem::current_path(home_);
        LibTest::TearDown();
    }
    // The files with the bundled binary-parameter file (or the one named); false (with
    // skipReason_) when the mixture does not set up.
    bool setupFiles(const std::vector<std::string>& files,
                    const std::string& bnc = "fluids\\HMX.BNC") {
        std::vector<std::string> names;
        for (const std::string& f : files) names.push_back("fluids\\" + f + ".FLD");
        SETUP(static_cast<int>(names.size()), names, bnc, "DEF", code_, msg_);
        if (code_ > 0) {
            msg_.erase(msg_.find_last_not_of(' ') + 1);
            skipReason_ = "the mixture does not set up (" + std::to_string(code_) + ": " + msg_ + ")";
            return false;
        }
        int setting = 0, code = 0;
        std::string msg;
        FLAGS("GAS CONSTANT", 1, setting, code, msg);
        return true;
    }
    // Reference value over library value of the gas constant of composition z.
    static double gasRatio(const double* z) {
        double r = 0;
        RMIXGAS(z, r);
        return kRefGasConstant / r;
    }

    int code_ = 0;
    std::string msg_, skipReason_;
    std::filesystem::path home_;
};

}  // namespace veltrix::testing
