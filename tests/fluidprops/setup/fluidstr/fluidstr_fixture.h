// Setups from the bundled data folder (fluids/, mixtures/), which becomes the working folder.
#pragma once

#include <filesystem>
#include <string>

#include "core/predefmix.h"

#include "fluidprops/lib_fixture.h"

namespace veltrix::testing {

class DataFolderTest : public InDataFolderTest {
protected:
    void SetUp() override {
        InDataFolderTest::SetUp();
        clear();
    }
    void TearDown() override {
        clear();
        InDataFolderTest::TearDown();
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
};

}  // namespace veltrix::testing
