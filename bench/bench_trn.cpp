// Cost of the transport driver TRNPRP (viscosity and thermal conductivity together) for
// R134A at a vapour and a liquid state, or for a blend at its bubble and dew states at 1000 kPa,
// with the state moving a little on every call (so the property caches cannot answer) and at
// one repeated state.
// Usage: bench_trn [data folder] [calls per figure] [fluid: R134A (default), R410A, R407C, R404A].
// An instruction count per call: valgrind --tool=callgrind bench_trn DIR 2000 R410A.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "veltrix.h"
#include "vxtypes.h"

#include "core/libstate.h"

#include "transport/trnprp.h"

#include "bench_load.h"

using namespace veltrix;

namespace {

double x[kMaxComp + 1] = {0, 1};
volatile double sink = 0;  // keeps the results alive

double callTrnprp(double t, double d) {
    double eta = 0, tcx = 0;
    int ec = 0;
    std::string em;
    TRNPRP(t, d, x, eta, tcx, ec, em);
    return eta + tcx;
}

// Runs TRNPRP n times, the state stepping by up to +-1e-6 relative when vary is set.
double timeCalls(double t0, double d0, long n, bool vary) {
    const auto start = std::chrono::steady_clock::now();
    double acc = 0;
    for (long i = 0; i < n; ++i) {
        double t = t0, d = d0;
        if (vary) {
            const double f = 1e-6 * static_cast<double>((i % 2001) - 1000) / 1000.0;
            t = t0 * (1 + f);
            d = d0 * (1 - 0.7 * f);
        }
        acc += callTrnprp(t, d);
    }
    const auto stop = std::chrono::steady_clock::now();
    sink = sink + acc;
    return std::chrono::duration<double>(stop - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    const long n = argc > 2 ? std::atol(argv[2]) : 50000;
    const std::string fluid = argc > 3 ? argv[3] : "R134A";
    if (!bench::startR134a(argc, argv)) return 1;

    struct State {
        std::string name;
        double t, d;
    };
    std::vector<State> states = {{"vapour 300 K, 0.1 mol/L", 300.0, 0.1}, {"liquid 250 K, 13 mol/L", 250.0, 13.0}};
    if (fluid != "R134A") {
        const auto b = std::find_if(bench::kBlends.begin(), bench::kBlends.end(),
                                    [&](const bench::Blend& e) { return fluid == e.name; });
        std::string msg;
        if (b == bench::kBlends.end() || bench::setupBlend(*b, x, kMaxComp + 1, msg) > 0) {
            std::fprintf(stderr, "no blend %s set up\n", fluid.c_str());
            return 1;
        }
        states.clear();
        for (int kph : {kphLiquid, kphVapour}) {
            double t = 0, dl = 0, dv = 0, xl[kMaxComp + 1] = {}, yv[kMaxComp + 1] = {};
            int ec = 0;
            SATP(1000.0, x, kph, t, dl, dv, xl, yv, ec, msg);
            if (ec > 0) {
                std::fprintf(stderr, "%s: no saturation state at 1000 kPa (%d)\n", fluid.c_str(), ec);
                return 1;
            }
            char name[64];
            std::snprintf(name, sizeof name, "%s %.1f K, %.4g mol/L", kph == kphLiquid ? "bubble" : "dew", t,
                          kph == kphLiquid ? dl : dv);
            states.push_back({name, t, kph == kphLiquid ? dl : dv});
        }
    }

    std::printf("%s, %ld calls per figure\n", fluid.c_str(), n);
    std::printf("%-26s %-10s %14s %10s  %s\n", "state", "mode", "calls/s", "us/call", "result");
    for (const State& st : states) {
        double eta = 0, tcx = 0;
        int err = 0;
        std::string msg;
        TRNPRP(st.t, st.d, x, eta, tcx, err, msg);
        if (err > 0) {
            std::printf("%-26s TRNPRP fails here: %s\n", st.name.c_str(), std::string(rtrim(msg)).c_str());
            continue;
        }
        for (bool vary : {true, false}) {
            timeCalls(st.t, st.d, n / 20 + 1, vary);  // warm-up
            const double sec = timeCalls(st.t, st.d, n, vary);
            std::printf("%-26s %-10s %14.0f %10.3f  eta %.6g uPa s, tcx %.6g W/(m K)\n", st.name.c_str(),
                        vary ? "varying" : "repeated", n / sec, 1e6 * sec / n, eta, tcx);
        }
    }
    return 0;
}
