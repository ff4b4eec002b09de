// Setups from the bundled fluid files, or from edited copies of them in a scratch folder.
#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/refstate.h"

#include "eos/ardispatch.h"

#include "setup/setup.h"

#include "fluidprops/lib_fixture.h"

namespace veltrix::testing {

namespace fs = std::filesystem;

inline constexpr const char* kBnc = "fluids\\HMX.BNC";

class SetupTest : public LibTest {
protected:
    void SetUp() override {
        LibTest::SetUp();
        resetSetupAreas();
        home_ = fs::current_path();
        fs::current_path(KORVEX_DATA_DIR);
    }
    void TearDown() override {
        fs::current_path(home_);
        if (!scratch_.empty()) fs::remove_all(scratch_);
        resetSetupAreas();
        LibTest::TearDown();
    }
    static void resetSetupAreas() {
        FLDFILES = {};
        MODREQ = {};
        LASTSETUP = {};
    }

    // A scratch folder that becomes the working folder; copies go there as "fluids/<name>".
    void useScratch() {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        scratch_ = fs::temp_directory_path() /
                   ("korvex_setup_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                    "_" + std::to_string(stamp));
        fs::create_directories(scratch_ / "fluids");
        fs::current_path(scratch_);
    }

    // Copies a bundled file into the scratch folder with its default reference-state line
    // (line 14) replaced by the given lines. The transport reference fluids the bundled
    // files name come along, so the copy loads without a missing-file warning.
    static void copyWithDefault(const std::string& fluid, const std::vector<std::string>& refLines) {
        for (const char* ref : {"R134A", "PROPANE"}) {
            if (fluid != ref)
                fs::copy_file(fs::path(KORVEX_DATA_DIR) / "fluids" / (std::string(ref) + ".FLD"),
                              fs::path("fluids") / (std::string(ref) + ".FLD"), fs::copy_options::overwrite_existing);
        }
        std::ifstream in(fs::path(KORVEX_DATA_DIR) / "fluids" / (fluid + ".FLD"));
        std::ofstream out(fs::path("fluids") / (fluid + ".FLD"));
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            if (n == 14) {
                for (const std::string& r : refLines) out << r << '\n';
            } else {
                out << line << '\n';
            }
        }
    }

    static std::string fileName(const std::string& fluid) { return "fluids\\" + fluid + ".FLD"; }

    int setup(const std::vector<std::string>& fluids, std::string_view ref) {
        std::vector<std::string> files;
        for (const std::string& f : fluids) files.push_back(fileName(f));
        SETUP(static_cast<int>(files.size()), files, kBnc, ref, code_, msg_);
        return code_;
    }

    static std::array<double, kMaxComp + 1> pure(int i) {
        std::array<double, kMaxComp + 1> x{};
        x[static_cast<std::size_t>(i)] = 1;
        return x;
    }

    // Nothing is loaded: no component count and no model answers.
    static void expectEmpty() {
        EXPECT_EQ(MIXSEL.numcomp, 0);
        EXPECT_EQ(MIXSEL.kfamk[1], 0);
        const auto x = pure(1);
        EXPECT_EQ(ARDERV(0, 1, 1.2, 0.5, x.data()), kNoModel);
    }

    std::string msg() const { return std::string(rtrim(msg_)); }

    int code_ = 0;
    std::string msg_;
    fs::path home_, scratch_;
};

}  // namespace veltrix::testing
