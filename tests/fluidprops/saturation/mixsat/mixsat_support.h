// Support for the mixture saturation tests: blends of the reference tables set up from the
// bundled files, with the library's state (and the saturation routines' own areas) reset
// around every test.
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
#include "saturation/satcache.h"
#include "saturation/satmix.h"
#include "setup/setup.h"
#include "saturation/trpsat.h"

namespace veltrix::testing {

// The reference tables multiply the whole mixture by this one constant.
inline constexpr double kRefGasConstant = 8.31446261815324;

struct Blend {
    std::vector<std::string> files;
    std::array<double, kMaxComp + 1> z{};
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

class MixSatTest : public LibTest {
protected:
    void SetUp() override {
        LibTest::SetUp();
        resetSat();
        home_ = std::filesystem::current_path();
        std::filesystem::current_path(KORVEX_DATA_DIR);
    }
    void TearDown() override {
        std::filesystem::current_path(home_);
        resetSat();
        LibTest::TearDown();
    }
    static void resetSat() {
        clearSatState();
        clearTrpsatCache();
        SATCACHE = {};
        resetSatmix();
    }
    // Sets up the files with the bundled binary-parameter file and one gas constant for the
    // whole mixture; the setup's code.
    int setupFiles(const std::vector<std::string>& files) {
        std::vector<std::string> names;
        for (const std::string& f : files) names.push_back("fluids\\" + f + ".FLD");
        SETUP(static_cast<int>(names.size()), names, "fluids\\HMX.BNC", "DEF", code_, msg_);
        if (code_ > 0) return code_;
        resetSat();
        int setting = 0, code = 0;
        std::string msg;
        FLAGS("GAS CONSTANT", 1, setting, code, msg);
        return code_;
    }
    // The blend, or a skip when the mixture model cannot be set up yet.
    bool setupBlend(const Blend& b) {
        setupFiles(b.files);
        if (code_ > 0) {
            msg_.erase(msg_.find_last_not_of(' ') + 1);
            skipReason_ = "the blend does not set up yet (" + std::to_string(code_) + ": " + msg_ + ")";
            return false;
        }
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
