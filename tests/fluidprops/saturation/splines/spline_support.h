// Blends set up from the bundled files for the phase-boundary spline tests.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vxtypes.h"

#include "setup/setup.h"

#include "fluidprops/lib_fixture.h"

namespace veltrix::testing {

struct SplBlend {
    const char* name;
    std::vector<std::string> files;
    std::vector<double> z;
};

inline const std::vector<SplBlend>& bundledBlends() {
    static const std::vector<SplBlend> b = {
        {"R410A", {"R32", "R125"}, {0.697615, 0.302385}},
        {"R407C", {"R32", "R125", "R134A"}, {0.38110941995399333, 0.17955888866201603, 0.4393316913839906}},
        {"R404A", {"R125", "R143A", "R134A"}, {0.35781678402631834, 0.6039192209326105, 0.038263995041071225}},
    };
    return b;
}

class SplineTest : public InDataFolderTest {
protected:
    // Sets up the files with the bundled binary-parameter file; z receives the composition.
    void load(const std::vector<std::string>& files, const std::vector<double>& comp) {
        int code = 0;
        std::string msg;
        setupNamed(files, code, msg);
        ASSERT_LE(code, 0) << msg;
        z_.fill(0);
        for (std::size_t i = 0; i < comp.size(); ++i) z_[i + 1] = comp[i];
    }
    void load(const SplBlend& b) { load(b.files, b.z); }

    std::array<double, kMaxComp + 1> z_{};
};

}  // namespace veltrix::testing
