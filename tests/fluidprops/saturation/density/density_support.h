// Shared pieces of the density and saturation-estimate tests: a pure composition and the
// independent saturation table of a fluid.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/libstate.h"

#include "density/tprho.h"

#include "saturation/satcache.h"

#include "fluidprops/fluid_loader.h"

namespace veltrix::testing {

struct PureX {
    double x[kMaxComp + 1]{};
    PureX() { x[1] = 1.0; }
};

struct SatRow {
    double t, p, dl, dv;
};

// The saturation table of tests/reference/<name>_sat.csv (the reference's own file name).
inline std::vector<SatRow> readSat(const std::string& name) {
    std::ifstream in(std::string(KORVEX_REFERENCE_DIR) + "/" + name + "_sat.csv");
    std::vector<SatRow> rows;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::stringstream ss(line);
        std::string cell;
        double v[4];
        for (double& vi : v) {
            std::getline(ss, cell, ',');
            vi = std::stod(cell);
        }
        rows.push_back({v[0], v[1], v[2], v[3]});
    }
    return rows;
}

struct FluidCase {
    const char* file;  // data/fluids name
    const char* ref;   // tests/reference name
};
inline constexpr FluidCase kFluids[] = {{"R134A", "R134a"}, {"CO2", "CarbonDioxide"}};

// Shared areas of the saturation routines are reset with the library.
class DensityTest : public LibTest {
protected:
    void SetUp() override {
        LibTest::SetUp();
        SATCACHE = {};
        SATSTATE = {};
        resetTprho();
    }
    void TearDown() override {
        SATCACHE = {};
        SATSTATE = {};
        LibTest::TearDown();
    }
};

}  // namespace veltrix::testing
