// Critical points of the blends that tools/mkmix.py writes without a published one: for each
// line of standard input, "NAME n FILE1 .. FILEn x1 .. xn" (fluid files of data/fluids, mole
// fractions), the blend is set up with the bundled HMX.BNC and its critical point computed with
// CRTPNT from the estimate of the critical-point routine. Prints "NAME code T P D" per line
// (K, kPa, mol/L; code > 0: not found).
//
//   mixcrit [--data DIR] < blends
#include <array>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/libstate.h"

#include "density/crtpnt.h"

#include "setup/setup.h"

#ifndef KORVEX_DATA_DIR
#define KORVEX_DATA_DIR "data"
#endif

using namespace veltrix;

int main(int argc, char** argv) {
    std::filesystem::path data = KORVEX_DATA_DIR;
    for (int i = 1; i + 1 < argc; i += 2)
        if (std::string(argv[i]) == "--data") data = argv[i + 1];
    std::filesystem::current_path(data);
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string name;
        int n = 0;
        if (!(in >> name >> n) || n < 1 || n > kMaxComp) continue;
        std::vector<std::string> files(static_cast<std::size_t>(n));
        std::array<double, kMaxComp + 1> z{};
        for (std::string& f : files) {
            in >> f;
            f = "fluids/" + f;
        }
        for (int i = 1; i <= n; ++i) in >> z[static_cast<std::size_t>(i)];
        int code = 0;
        std::string msg;
        SETUP(n, files, "fluids/HMX.BNC", "DEF", code, msg);
        double t = 0, p = 0, d = 0;
        if (code <= 0) CRTPNT(z.data(), t, p, d, code, msg);
        std::printf("%s %d %.17g %.17g %.17g\n", name.c_str(), code, t, p, d);
        std::fflush(stdout);
    }
    return 0;
}
