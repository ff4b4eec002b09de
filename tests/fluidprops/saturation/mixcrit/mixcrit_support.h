// Blends and binaries of the bundled fluids set up with the bundled binary-parameter file,
// one gas constant for the whole mixture, and the library's state reset around each test.
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/libstate.h"

#include "eos/ardispatch.h"

#include "setup/flags.h"
#include "setup/setup.h"

#include "fluidprops/eos/props/props_support.h"
#include "fluidprops/lib_fixture.h"
#include "fluidprops/ref_blends.h"

namespace veltrix::testing {

using Comp = std::array<double, kMaxComp + 1>;

class MixCritTest : public InDataFolderTest {
protected:
    // The files with the bundled binary-parameter file (or the one named); false (with
    // skipReason_) when the mixture does not set up.
    bool setupFiles(const std::vector<std::string>& files, const std::string& bnc = "fluids\\HMX.BNC") {
        setupNamed(files, code_, msg_, bnc);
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
};

}  // namespace veltrix::testing
