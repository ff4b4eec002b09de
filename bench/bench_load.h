// Benchmarks set their fluid up the way the simulator does: one component on the "ASH"
// reference state, from the data folder (the working folder).
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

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

}  // namespace bench
