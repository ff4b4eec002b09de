// Cost of the property functions at given temperature and density: PRESTD, PROPTD and HOFTD
// for R134A at a vapour and a liquid state, with the state moving a little on every call (so
// the residual and ideal-gas caches cannot answer) and at one repeated state (the caches' best
// case). Usage: bench_props [data folder] [calls per figure] [blend: R410A or R407C, the
// mixture model's cost at the same states in place of R134A].
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "vxtypes.h"

#include "core/libstate.h"

#include "eos/pressure.h"
#include "eos/tdprops.h"

#include "setup/setup.h"

#include "bench_load.h"

using namespace veltrix;

namespace {

double x[kMaxComp + 1] = {0, 1};
volatile double sink = 0;  // keeps the results alive

// Sets the named blend up and takes its composition; false, with a message, when it fails.
bool setBlend(const std::string& name) {
    for (const bench::Blend& b : bench::kBlends) {
        if (name != b.name) continue;
        std::string msg;
        const int code = bench::setupBlend(b, x, kMaxComp + 1, msg);
        if (code > 0) {
            std::fprintf(stderr, "%s did not set up (code %d)\n", b.name, code);
            return false;
        }
        return true;
    }
    std::fprintf(stderr, "unknown blend %s\n", name.c_str());
    return false;
}

// Runs fn(t, d) n times, the state stepping by up to +-1e-6 relative when vary is set.
template <class F> double timeCalls(F fn, double t0, double d0, long n, bool vary) {
    const auto start = std::chrono::steady_clock::now();
    double acc = 0;
    for (long i = 0; i < n; ++i) {
        double t = t0, d = d0;
        if (vary) {
            const double f = 1e-6 * static_cast<double>((i % 2001) - 1000) / 1000.0;
            t = t0 * (1 + f);
            d = d0 * (1 - 0.7 * f);
        }
        acc += fn(t, d);
    }
    const auto stop = std::chrono::steady_clock::now();
    sink = sink + acc;
    return std::chrono::duration<double>(stop - start).count();
}

double callPrestd(double t, double d) {
    double p = 0;
    PRESTD(t, d, x, p);
    return p;
}
double callProptd(double t, double d) {
    double p = 0, e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0, hjt = 0;
    PROPTD(t, d, x, p, e, h, s, cv, cp, w, hjt);
    return p + h + cv + cp + w;
}
double callHoftd(double t, double d) {
    double h = 0;
    HOFTD(t, d, x, h);
    return h;
}

}  // namespace

int main(int argc, char** argv) {
    const long n = argc > 2 ? std::atol(argv[2]) : 200000;
    if (!bench::startR134a(argc, argv)) return 1;
    const std::string fluid = argc > 3 ? argv[3] : "R134A";
    if (argc > 3 && !setBlend(fluid)) return 1;

    struct State {
        const char* name;
        double t, d;
    };
    const State states[] = {{"vapour 300 K, 0.1 mol/L", 300.0, 0.1}, {"liquid 250 K, 13 mol/L", 250.0, 13.0}};
    struct Routine {
        const char* name;
        double (*fn)(double, double);
    };
    const Routine routines[] = {{"PRESTD", callPrestd}, {"PROPTD", callProptd}, {"HOFTD", callHoftd}};

    std::printf("%s, %ld calls per figure\n", fluid.c_str(), n);
    std::printf("%-8s %-26s %-10s %14s %10s\n", "routine", "state", "mode", "calls/s", "us/call");
    for (const State& st : states) {
        for (const Routine& rt : routines) {
            for (bool vary : {true, false}) {
                timeCalls(rt.fn, st.t, st.d, n / 20 + 1, vary);  // warm-up
                const double sec = timeCalls(rt.fn, st.t, st.d, n, vary);
                std::printf("%-8s %-26s %-10s %14.0f %10.3f\n", rt.name, st.name, vary ? "varying" : "repeated",
                            n / sec, 1e6 * sec / n);
            }
        }
    }
    return 0;
}
