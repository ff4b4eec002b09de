// Benchmarks set their fluid up the way the simulator does: one component on the "ASH"
// reference state, from the data folder (the working folder).
#pragma once

#include <string>

#include "setup.h"

namespace bench {

inline int loadFluid(const std::string& file) {
    int code = 0;
    std::string msg;
    veltrix::SETUP(1, {"fluids\\" + file + ".FLD"}, "fluids\\HMX.BNC", "ASH", code, msg);
    return code;
}

}  // namespace bench
