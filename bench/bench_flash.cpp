// Cost of the flashes for R134A: TPFLSH for a liquid, a vapour and a supercritical state and
// PQFLSH for a saturated liquid and a two-phase state, with the input moving a little on every
// call (so the saturation cache cannot answer) and repeated (where the cache answers the
// saturation step). Usage: bench_flash [data folder] [calls per figure] [figure number, 1-based;
// all when absent].
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "vxtypes.h"

#include "core/libstate.h"

#include "flash/qflash.h"
#include "flash/tpflsh.h"

#include "bench_load.h"

using namespace veltrix;

namespace {

double z[kMaxComp + 1] = {0, 1};
volatile double sink = 0;  // keeps the results alive
int failures = 0;

// Runs fn(1 + f) n times, the inputs scaled by 1 + f, f stepping by up to +-1e-5 (far beyond
// the cache's key tolerance) when vary is set.
template <class F> double timeCalls(F fn, long n, bool vary) {
    const auto start = std::chrono::steady_clock::now();
    double acc = 0;
    for (long i = 0; i < n; ++i) {
        const double f = vary ? 1e-5 * static_cast<double>((i % 2001) - 1000) / 1000.0 : 0.0;
        acc += fn(1 + f);
    }
    const auto stop = std::chrono::steady_clock::now();
    sink = sink + acc;
    return std::chrono::duration<double>(stop - start).count();
}

double tpflsh(double t, double p) {
    double d = 0, dl = 0, dv = 0, x[kMaxComp + 1], y[kMaxComp + 1], q = 0;
    double e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0;
    int code = 0;
    std::string msg;
    TPFLSH(t, p, z, d, dl, dv, x, y, q, e, h, s, cv, cp, w, code, msg);
    failures += code > 0;
    return d + h;
}
double pqflsh(double p, double q) {
    double t = 0, d = 0, dl = 0, dv = 0, x[kMaxComp + 1], y[kMaxComp + 1];
    double e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0;
    int code = 0;
    std::string msg;
    PQFLSH(p, q, z, 1, t, d, dl, dv, x, y, e, h, s, cv, cp, w, code, msg);
    failures += code > 0;
    return t + d + h;
}

// Both T and P move: the vapour's saturation step is keyed on the pressure.
double liquid(double f) { return tpflsh(250 * f, 500 * f); }
double vapour(double f) { return tpflsh(300 * f, 200 * f); }
double supercritical(double f) { return tpflsh(400 * f, 6000 * f); }
double bubble(double f) { return pqflsh(500 * f, 0.0); }
double twoPhase(double f) { return pqflsh(500 * f, 0.5); }

}  // namespace

int main(int argc, char** argv) {
    const long n = argc > 2 ? std::atol(argv[2]) : 20000;
    const int only = argc > 3 ? std::atoi(argv[3]) : 0;
    if (!bench::startR134a(argc, argv)) return 1;

    struct Case {
        const char* routine;
        const char* state;
        double (*fn)(double);
    };
    const Case cases[] = {{"TPFLSH", "liquid 250 K, 500 kPa", liquid},
                          {"TPFLSH", "vapour 300 K, 200 kPa", vapour},
                          {"TPFLSH", "supercrit. 400 K, 6 MPa", supercritical},
                          {"PQFLSH", "q = 0, 500 kPa", bubble},
                          {"PQFLSH", "q = 0.5, 500 kPa", twoPhase}};

    std::printf("R134A, %ld calls per figure\n", n);
    std::printf("%-7s %-24s %-10s %14s %10s\n", "routine", "state", "mode", "calls/s", "us/call");
    int number = 0;
    for (const Case& c : cases) {
        for (bool vary : {true, false}) {
            if (++number != only && only > 0) continue;
            timeCalls(c.fn, n / 20 + 1, vary);  // warm-up
            const double sec = timeCalls(c.fn, n, vary);
            std::printf("%-7s %-24s %-10s %14.0f %10.3f\n", c.routine, c.state, vary ? "varying" : "repeated", n / sec,
                        1e6 * sec / n);
        }
    }
    if (failures > 0) std::printf("%d calls failed\n", failures);
    return failures > 0 ? 1 : 0;
}
