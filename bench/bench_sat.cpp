// Cost of the saturation routines and of the density solver for R134A: SATT and SATP with the
// input moving a little on every call (so the saturation cache cannot answer) and repeated
// (the cache's answer), and TPRHO for a liquid and a vapour state.
// Usage: bench_sat [data folder] [calls per figure] [case number, 1-based; all when absent].
// One case alone suits an instruction count: valgrind --tool=callgrind bench_sat DIR 2000 1.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "vxtypes.h"

#include "core/libstate.h"

#include "density/tprho.h"

#include "saturation/saturation.h"

#include "bench_load.h"

using namespace veltrix;

namespace {

double z[kMaxComp + 1] = {0, 1};
volatile double sink = 0;  // keeps the results alive
int failures = 0;

// Runs fn(v) n times, v stepping by up to +-1e-5 relative (far beyond the cache's key
// tolerance) when vary is set.
template <class F> double timeCalls(F fn, double v0, long n, bool vary) {
    const auto start = std::chrono::steady_clock::now();
    double acc = 0;
    for (long i = 0; i < n; ++i) {
        const double f = vary ? 1e-5 * static_cast<double>((i % 2001) - 1000) / 1000.0 : 0.0;
        acc += fn(v0 * (1 + f));
    }
    const auto stop = std::chrono::steady_clock::now();
    sink = sink + acc;
    return std::chrono::duration<double>(stop - start).count();
}

double callSatt(double t) {
    double p = 0, dl = 0, dv = 0, x[kMaxComp + 1], y[kMaxComp + 1];
    int code = 0;
    std::string msg;
    SATT(t, z, kphLiquid, p, dl, dv, x, y, code, msg);
    failures += code > 0;
    return p + dl + dv;
}
double callSatp(double p) {
    double t = 0, dl = 0, dv = 0, x[kMaxComp + 1], y[kMaxComp + 1];
    int code = 0;
    std::string msg;
    SATP(p, z, kphLiquid, t, dl, dv, x, y, code, msg);
    failures += code > 0;
    return t + dl + dv;
}
// TPRHO at 250 K: liquid at 500 kPa, vapour at 100 kPa (no start value).
double callTprhoLiquid(double t) {
    double d = 0;
    int code = 0;
    std::string msg;
    TPRHO(t, 500.0, z, kphLiquid, 0, d, code, msg);
    failures += code > 0;
    return d;
}
double callTprhoVapour(double t) {
    double d = 0;
    int code = 0;
    std::string msg;
    TPRHO(t, 100.0, z, kphVapour, 0, d, code, msg);
    failures += code > 0;
    return d;
}

}  // namespace

int main(int argc, char** argv) {
    const long n = argc > 2 ? std::atol(argv[2]) : 20000;
    const int only = argc > 3 ? std::atoi(argv[3]) : 0;
    if (!bench::startR134a(argc, argv)) return 1;

    struct Case {
        const char* routine;
        const char* state;
        double (*fn)(double);
        double v0;
        bool cached;  // also time the repeated input
    };
    const Case cases[] = {{"SATT", "bubble point, 280 K", callSatt, 280.0, true},
                          {"SATT", "bubble point, 370 K", callSatt, 370.0, true},
                          {"SATP", "bubble point, 500 kPa", callSatp, 500.0, true},
                          {"SATP", "bubble point, 3900 kPa", callSatp, 3900.0, true},
                          {"TPRHO", "liquid 250 K, 500 kPa", callTprhoLiquid, 250.0, false},
                          {"TPRHO", "vapour 250 K, 100 kPa", callTprhoVapour, 250.0, false}};

    std::printf("R134A, %ld calls per figure\n", n);
    std::printf("%-6s %-24s %-10s %14s %10s\n", "routine", "state", "mode", "calls/s", "us/call");
    int number = 0;
    for (const Case& c : cases) {
        if (++number != only && only > 0) continue;
        for (bool vary : {true, false}) {
            if (!vary && !c.cached) continue;
            timeCalls(c.fn, c.v0, n / 20 + 1, vary);  // warm-up
            const double sec = timeCalls(c.fn, c.v0, n, vary);
            std::printf("%-6s %-24s %-10s %14.0f %10.3f\n", c.routine, c.state, vary ? "varying" : "cache hit", n / sec,
                        1e6 * sec / n);
        }
    }
    if (failures > 0) std::printf("%d calls failed\n", failures);
    return failures > 0 ? 1 : 0;
}
