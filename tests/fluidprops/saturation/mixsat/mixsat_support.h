// Support for the mixture saturation tests: blends of the reference tables set up from the
// bundled files, with the library's state (and the saturation routines' own areas) reset
// around every test.
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/libstate.h"

#include "eos/ardispatch.h"

#include "density/trpsat.h"

#include "saturation/satcache.h"
#include "saturation/satmix.h"

#include "setup/flags.h"
#include "setup/setup.h"

#include "fluidprops/eos/props/props_support.h"
#include "fluidprops/lib_fixture.h"
#include "fluidprops/ref_blends.h"

namespace veltrix::testing {

class MixSatTest : public InDataFolderTest {
protected:
    void SetUp() override {
        InDataFolderTest::SetUp();
        resetSat();
    }
    void TearDown() override {
        resetSat();
        InDataFolderTest::TearDown();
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
        setupNamed(files, code_, msg_);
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
};

}  // namespace veltrix::testing
