// Fluid systems for the tests of the string-driven call's parts, loaded from the bundled data
// folder (which becomes the working folder) as a caller would load them.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fluidprops/setup/fluidstr/fluidstr_fixture.h"

namespace veltrix::testing {

using Comp = std::array<double, kMaxComp + 1>;  // 1-based

class CallTest : public DataFolderTest {
protected:
    // A fluid string as the string-driven call reads it ("R134A", "R410A", "A;B|x1;x2").
    void load(const std::string& fluid) {
        int code = 0;
        std::string msg;
        Comp x{};
        SETUPSTR(fluid, 0, 0, z.data(), x.data(), code, msg);
        ASSERT_LE(code, 0) << fluid << ": " << rtrim(msg);
    }
    // Methane, ethane, propane, nitrogen and carbon dioxide: a pipeline natural gas.
    void loadNaturalGas() { load("METHANE;ETHANE;PROPANE;NITROGEN;CO2|0.90;0.05;0.02;0.02;0.01"); }
    Comp z{};
};

}  // namespace veltrix::testing
