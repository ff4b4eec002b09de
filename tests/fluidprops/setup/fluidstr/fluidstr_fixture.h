// Setups from the bundled data folder (fluids/, mixtures/), which becomes the working folder.
#pragma once

#include <filesystem>
#include <string>

#include "core/predefmix.h"
#include "fluidprops/lib_fixture.h"

namespace veltrix::testing {

class DataFolderTest : public LibTest {
protected:
    void SetUp() override {
        LibTest::SetUp();
        clear();
        here_ = std::filesystem::current_path();
        std::filesystem::current_path(KORVEX_DATA_DIR);
    }
    void TearDown() override {
        std::filesystem::current_path(here_);
        clear();
        LibTest::TearDown();
    }
    static void clear() {
        FLDFILES = {};
        MODREQ = {};
        LASTSETUP = {};
        PREDEFMIX = {};
        STRPATH = {};
    }
    std::string msg() const { return std::string(rtrim(msg_)); }
    int code_ = 0;
    std::string msg_;
    double x_[21] = {}, z_[21] = {};

private:
    std::filesystem::path here_;
};

}  // namespace veltrix::testing
