// Benchmarks set their fluid up the way the simulator does: one component on the "ASH"
// reference state, from the data folder (the working folder).
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "setup/setup.h"

namespace bench {

inline int loadFluid(const std::string& file) {
    int code = 0;
    std::string msg;
    veltrix::SETUP(1, {"fluids\\" + file + ".FLD"}, "fluids\\HMX.BNC", "ASH", code, msg);
    return code;
}

// Enters the data folder (argv[1], else the build's own) and sets R134A up; false, with a
// message, when either fails.
inline bool startR134a(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : KORVEX_DATA_DIR;
    std::error_code ec;
    std::filesystem::current_path(dir, ec);
    if (ec) {
        std::fprintf(stderr, "cannot enter data folder %s\n", dir.c_str());
        return false;
    }
    const int code = loadFluid("R134A");
    if (code > 0) {
        std::fprintf(stderr, "R134A did not load (code %d)\n", code);
        return false;
    }
    return true;
}

// The blends of the figures, with their mole fractions.
struct Blend {
    const char* name;
    std::vector<std::string> files;
    std::vector<double> z;
};
inline const std::vector<Blend> kBlends = {
    {"R410A", {"R32", "R125"}, {0.697615, 0.302385}},
    {"R407C", {"R32", "R125", "R134A"}, {0.38110941995399333, 0.17955888866201603, 0.4393316913839906}},
    {"R404A", {"R125", "R143A", "R134A"}, {0.35781678402631834, 0.6039192209326105, 0.038263995041071225}},
    {"R32", {"R32"}, {1.0}},  // the pure-fluid yardstick of the blend figures
};

// Sets b's components up (data folder, "DEF" reference state) and puts its fractions in
// z[1..], zeroing the rest of z[0..nz); the setup's code and message.
inline int setupBlend(const Blend& b, double* z, int nz, std::string& msg) {
    std::vector<std::string> names;
    for (const std::string& f : b.files) names.push_back("fluids\\" + f + ".FLD");
    int code = 0;
    veltrix::SETUP(static_cast<int>(names.size()), names, "fluids\\HMX.BNC", "DEF", code, msg);
    std::fill(z, z + nz, 0.0);
    for (std::size_t i = 0; i < b.z.size(); ++i) z[i + 1] = b.z[i];
    return code;
}

}  // namespace bench
