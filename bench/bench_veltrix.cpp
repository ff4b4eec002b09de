// Cost of the string-driven call against the direct routine: Veltrix with R134A loaded, asked
// again and again for the same state (the previous-call cache answers, the goal is the direct
// flash plus at most 1 us), with the fluid string repeated, in another unit system with three
// outputs, and at a state that moves on every call (a flash each time).
// Measured (Release, 200000 calls, a shared 16-core machine at a load of about 8): the same
// state +0.67 to +0.81 us over the direct flash's 0.89 to 0.96 us; under a heavier load +2.37 us
// has been seen, so the clock decides the goal only on a quiet machine. In instructions, which
// the load does not move: 19,068 against the direct flash's 11,617 per call (+7,451, 1.64x), that
// is about 0.6 us at the direct flash's own rate: within the goal.
// Usage: bench_veltrix [data folder] [calls per figure]. With valgrind on the PATH it also runs
// itself under callgrind and reports the instructions per call.
// bench_veltrix --count CASE N [data folder] runs case CASE (0..7) N times and nothing else.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "veltrix.h"
#include "vxtypes.h"

#include "platform.h"

using namespace veltrix;

namespace {

namespace fs = std::filesystem;

double z[kMaxComp + 1] = {0, 1}, x[kMaxComp + 1], y[kMaxComp + 1], x3[kMaxComp + 1];
double out[200];
std::string units, msg;
volatile double sink = 0;

double veltrixCall(const char* fld, const char* list, int sys, double t, double p) {
    int iUnit = 0, code = 0;
    double q = 0;
    Veltrix(fld, "TP", list, sys, 0, 0, t, p, z, out, units, iUnit, x, y, x3, q, code, msg);
    return out[0];
}

double direct(double t, double p) {
    double d = 0, dl = 0, dv = 0, q = 0, e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0;
    int code = 0;
    TPFLSH(t, p, z, d, dl, dv, x, y, q, e, h, s, cv, cp, w, code, msg);
    return h;
}

// Moving states: T steps through 2001 values within +-1e-3 K of 300 K.
double movingT(long i) { return 300.0 + 1e-3 * static_cast<double>((i % 2001) - 1000) / 1000.0; }

struct Case {
    const char* name;
    double (*fn)(long i);
};

const Case kCases[] = {
    {"Veltrix, same state, TP -> H", [](long) { return veltrixCall("", "H", 0, 300, 100); }},
    {"direct TPFLSH, same state", [](long) { return direct(300, 100); }},
    {"Veltrix, same state, \"R134A\" each call", [](long) { return veltrixCall("R134A", "H", 0, 300, 100); }},
    {"direct TPFLSH, same state", [](long) { return direct(300, 100); }},
    {"Veltrix, same state, MASS SI, D,H,CP", [](long) { return veltrixCall("", "D,H,CP", 2, 300, 0.1); }},
    {"direct TPFLSH, same state", [](long) { return direct(300, 100); }},
    {"Veltrix, moving state, TP -> H", [](long i) { return veltrixCall("", "H", 0, movingT(i), 100); }},
    {"direct TPFLSH, moving state", [](long i) { return direct(movingT(i), 100); }},
};
constexpr int kNCases = static_cast<int>(std::size(kCases));

double runCase(int c, long n) {
    const auto start = std::chrono::steady_clock::now();
    double acc = 0;
    for (long i = 0; i < n; ++i) acc += kCases[c].fn(i);
    sink = sink + acc;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool start(const std::string& dir) {
    std::error_code ec;
    fs::current_path(dir, ec);
    if (ec) {
        std::fprintf(stderr, "cannot enter data folder %s\n", dir.c_str());
        return false;
    }
    int iUnit = 0, code = 0;
    double q = 0;
    Veltrix("R134A", "", "", 0, 0, 0, 0, 0, z, out, units, iUnit, x, y, x3, q, code, msg);
    if (code > 0) {
        std::fprintf(stderr, "R134A did not load: %s\n", std::string(rtrim(msg)).c_str());
        return false;
    }
    runCase(0, 10);  // the first flash of the state
    return true;
}

// valgrind's folder on the PATH, or empty.
fs::path findValgrind() {
    const char* path = std::getenv("PATH");
    std::stringstream ss(path ? path : "");
    for (std::string d; std::getline(ss, d, ':');)
        if (!d.empty() && fs::exists(fs::path(d) / "valgrind")) return fs::path(d) / "valgrind";
    return {};
}

// Instructions of one run of case c n times under callgrind (the whole program); -1 on failure.
long long instructions(const fs::path& valgrind, const std::string& dir, int c, long n) {
    const fs::path outFile = fs::temp_directory_path() /
                             ("bench_veltrix.callgrind." + std::to_string(c) + "." + std::to_string(n));
    const fs::path self = platform::program_folder() / "bench_veltrix";
    const int rc = platform::run_child(valgrind, {"--tool=callgrind", "-q", "--callgrind-out-file=" + outFile.string(),
                                                  self.string(), "--count", std::to_string(c), std::to_string(n), dir});
    long long total = -1;
    std::ifstream in(outFile);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("summary:", 0) == 0 || line.rfind("totals:", 0) == 0)
            total = std::atoll(line.c_str() + line.find(':') + 1);
    std::error_code ec;
    fs::remove(outFile, ec);
    return rc == 0 ? total : -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 3 && std::string(argv[1]) == "--count") {
        const int c = std::atoi(argv[2]);
        const long n = std::atol(argv[3]);
        if (c < 0 || c >= kNCases || !start(argc > 4 ? argv[4] : KORVEX_DATA_DIR)) return 1;
        runCase(c, n);
        return 0;
    }
    const std::string dir = argc > 1 && *argv[1] ? argv[1] : KORVEX_DATA_DIR;
    const long n = argc > 2 ? std::atol(argv[2]) : 200000;
    if (!start(fs::absolute(dir).string())) return 1;

    std::printf("R134A at 300 K and 100 kPa, %ld calls per figure\n", n);
    std::printf("%-42s %10s %14s\n", "case", "us/call", "over direct");
    for (int c = 0; c < kNCases; c += 2) {
        const double v = runCase(c, n) / static_cast<double>(n) * 1e6;
        const double d = runCase(c + 1, n) / static_cast<double>(n) * 1e6;
        std::printf("%-42s %10.3f %+13.3f\n", kCases[c].name, v, v - d);
        std::printf("%-42s %10.3f\n", kCases[c + 1].name, d);
    }

    const fs::path valgrind = findValgrind();
    if (valgrind.empty()) {
        std::printf("valgrind not found: no instruction counts\n");
        return 0;
    }
    // Two run lengths per case: their difference is the cost of the extra calls alone.
    const long n1 = 200, n2 = 1200;
    std::printf("\ncallgrind, instructions per call (runs of %ld and %ld calls)\n", n1, n2);
    std::printf("%-42s %12s %14s\n", "case", "Ir/call", "over direct");
    const std::string absDir = fs::current_path().string();
    for (int c = 0; c < kNCases; c += 2) {
        double per[2] = {-1, -1};
        for (int k = 0; k < 2; ++k) {
            const long long a = instructions(valgrind, absDir, c + k, n1);
            const long long b = instructions(valgrind, absDir, c + k, n2);
            if (a >= 0 && b >= 0) per[k] = static_cast<double>(b - a) / static_cast<double>(n2 - n1);
        }
        std::printf("%-42s %12.0f %+14.0f\n", kCases[c].name, per[0], per[0] - per[1]);
        std::printf("%-42s %12.0f\n", kCases[c + 1].name, per[1]);
    }
    return 0;
}
