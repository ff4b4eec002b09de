// Pure-fluid saturation over the whole liquid-vapour line: SATT and SATP, bubble and dew point,
// at 25 states from the triple point to 0.999 Tc (each call at a new state, so that the
// saturation cache cannot answer), for R134A, R32, propane, CO2 and ammonia.
// Usage:
//   bench_satpure DIR calls FLUID ROUTINE PASSES   one warm-up pass over the 25 states, then
//       PASSES more; ROUTINE SATT1, SATT2, SATP1 or SATP2 (kind 1 bubble, 2 dew). Run under
//       callgrind with PASSES 0 and N: the difference over 25 N is the cost of one call
//       (bench/sat-instructions.sh does that and prints it beside the reference figures).
//   bench_satpure DIR states N                     every fluid's SATT and SATP states at N
//       temperatures from the triple point to 0.999 Tc, to 17 digits, for a comparison of two
//       builds (bench/sat-compare.sh).
//   bench_satpure DIR setup                        wall time of a setup alone and of a setup
//       with its first saturation call, per fluid (medians of 21; a setup whose reference
//       state is a saturation state fits the curves itself).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "vxtypes.h"

#include "core/libstate.h"

#include "saturation/saturation.h"

#include "bench_load.h"

using namespace veltrix;

namespace {

const char* const kFluids[] = {"R134A", "R32", "PROPANE", "CO2", "AMMONIA"};
double z[kMaxComp + 1] = {0, 1};
volatile double sink = 0;

// n temperatures from the triple point to 0.999 Tc, both ends included.
std::vector<double> temperatures(int n) {
    const double tlow = FLUIDK.ttpn[1], thigh = 0.999 * FLUIDK.tcrit[1];
    std::vector<double> t(n);
    for (int i = 0; i < n; ++i) t[i] = tlow + (thigh - tlow) * i / (n - 1);
    return t;
}

struct State {
    double a = 0, dl = 0, dv = 0;  // P (SATT) or T (SATP)
    int code = 0;
};

State satt(double t, int kph) {
    State s;
    double x[kMaxComp + 1], y[kMaxComp + 1];
    std::string msg;
    SATT(t, z, kph, s.a, s.dl, s.dv, x, y, s.code, msg);
    return s;
}
State satp(double p, int kph) {
    State s;
    double x[kMaxComp + 1], y[kMaxComp + 1];
    std::string msg;
    SATP(p, z, kph, s.a, s.dl, s.dv, x, y, s.code, msg);
    return s;
}

bool load(const char* fluid) {
    if (bench::loadFluid(fluid) > 0) {
        std::fprintf(stderr, "%s did not load\n", fluid);
        return false;
    }
    return true;
}

int calls(const char* fluid, const char* routine, long passes) {
    if (!load(fluid)) return 1;
    const bool att = std::strncmp(routine, "SATT", 4) == 0;
    const int kph = routine[4] == '2' ? kphVapour : kphLiquid;
    const std::vector<double> ts = temperatures(25);
    std::vector<double> in = ts;
    if (!att)
        for (std::size_t i = 0; i < ts.size(); ++i) in[i] = satt(ts[i], kph).a;
    int failures = 0;
    for (long n = 0; n <= passes; ++n)
        for (double v : in) {
            const State s = att ? satt(v, kph) : satp(v, kph);
            failures += s.code > 0;
            sink = sink + s.a + s.dl + s.dv;
        }
    if (failures > 0) std::printf("%d calls failed\n", failures);
    return failures > 0 ? 1 : 0;
}

int states(int n) {
    for (const char* fluid : kFluids) {
        if (!load(fluid)) return 1;
        for (int kph : {kphLiquid, kphVapour})
            for (double t : temperatures(n)) {
                const State a = satt(t, kph);
                const State b = satp(a.a, kph);
                std::printf("%s %d %.17g SATT %d %.17g %.17g %.17g SATP %d %.17g %.17g %.17g\n", fluid, kph, t, a.code,
                            a.a, a.dl, a.dv, b.code, b.a, b.dl, b.dv);
            }
    }
    return 0;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int setupTimes() {
    std::printf("%-8s %14s %24s\n", "fluid", "setup ms", "setup + first SATT ms");
    for (const char* fluid : kFluids) {
        std::vector<double> alone, first;
        // Another fluid in between: every setup loads afresh.
        const char* other = std::strcmp(fluid, "R32") == 0 ? "R134A" : "R32";
        for (int r = 0; r < 21; ++r) {
            if (!load(other)) return 1;
            auto t0 = std::chrono::steady_clock::now();
            if (!load(fluid)) return 1;
            auto t1 = std::chrono::steady_clock::now();
            alone.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            if (!load(other)) return 1;
            t0 = std::chrono::steady_clock::now();
            if (!load(fluid)) return 1;
            sink = sink + satt(0.8 * FLUIDK.tcrit[1], kphLiquid).a;
            t1 = std::chrono::steady_clock::now();
            first.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
        std::printf("%-8s %14.3f %24.3f\n", fluid, median(alone), median(first));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_satpure DIR calls|states|setup ...\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::current_path(argv[1], ec);
    if (ec) {
        std::fprintf(stderr, "cannot enter data folder %s\n", argv[1]);
        return 1;
    }
    const std::string mode = argv[2];
    if (mode == "calls" && argc == 6) return calls(argv[3], argv[4], std::atol(argv[5]));
    if (mode == "states") return states(argc > 3 ? std::atoi(argv[3]) : 400);
    if (mode == "setup") return setupTimes();
    std::fprintf(stderr, "usage: bench_satpure DIR calls FLUID ROUTINE PASSES | states [N] | setup\n");
    return 2;
}
