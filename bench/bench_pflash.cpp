// Cost of the pressure-input flashes PHFLSH and PSFLSH for R134A at a liquid, a two-phase and
// a vapour state: with the pressure and the property moving a little on every call (so the
// saturation cache cannot answer) and repeated (the saturation cache answers the dew point).
// Usage: bench_pflash [data folder] [calls per figure] [case number, 1-based; all when absent].
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "vxtypes.h"

#include "core/libstate.h"

#include "eos/tdprops.h"

#include "density/tprho.h"

#include "saturation/saturation.h"

#include "flash/pflash.h"

#include "bench_load.h"

using namespace veltrix;

namespace {

double z[kMaxComp + 1] = {0, 1};
volatile double sink = 0;  // keeps the results alive
int failures = 0;

using FlashFn = double (*)(double p, double b);

// Runs fn n times; with vary set, p and b step by up to +-1e-5 relative (beyond the saturation
// cache's key tolerance) on every call.
double timeCalls(FlashFn fn, double p0, double b0, long n, bool vary) {
    const auto start = std::chrono::steady_clock::now();
    double acc = 0;
    for (long i = 0; i < n; ++i) {
        const double f = vary ? 1e-5 * static_cast<double>((i % 2001) - 1000) / 1000.0 : 0.0;
        acc += fn(p0 * (1 + f), b0 * (1 - 0.3 * f));
    }
    const auto stop = std::chrono::steady_clock::now();
    sink = sink + acc;
    return std::chrono::duration<double>(stop - start).count();
}

double callPh(double p, double h) {
    double t = 0, d = 0, dl = 0, dv = 0, q = 0, e = 0, s = 0, cv = 0, cp = 0, w = 0;
    double x[kMaxComp + 1], y[kMaxComp + 1];
    int code = 0;
    std::string msg;
    PHFLSH(p, h, z, t, d, dl, dv, x, y, q, e, s, cv, cp, w, code, msg);
    failures += code > 0;
    return t + d;
}
double callPs(double p, double s) {
    double t = 0, d = 0, dl = 0, dv = 0, q = 0, e = 0, h = 0, cv = 0, cp = 0, w = 0;
    double x[kMaxComp + 1], y[kMaxComp + 1];
    int code = 0;
    std::string msg;
    PSFLSH(p, s, z, t, d, dl, dv, x, y, q, e, h, cv, cp, w, code, msg);
    failures += code > 0;
    return t + d;
}

// h and s of a single-phase state at (T, P), or of the two-phase mixture of quality q at P.
void inputs(double t, double p, int side, double q, double& h, double& s) {
    double d = 0;
    int code = 0;
    std::string msg;
    if (side > 0) {
        TPRHO(t, p, z, side, 0, d, code, msg);
        HOFTD(t, d, z, h);
        SOFTD(t, d, z, s);
        return;
    }
    double ts = 0, dl = 0, dv = 0, x[kMaxComp + 1], y[kMaxComp + 1];
    SATP(p, z, kphLiquid, ts, dl, dv, x, y, code, msg);
    double hl = 0, hv = 0, sl = 0, sv = 0;
    HOFTD(ts, dl, z, hl);
    HOFTD(ts, dv, z, hv);
    SOFTD(ts, dl, z, sl);
    SOFTD(ts, dv, z, sv);
    h = (1 - q) * hl + q * hv;
    s = (1 - q) * sl + q * sv;
}

}  // namespace

int main(int argc, char** argv) {
    const long n = argc > 2 ? std::atol(argv[2]) : 20000;
    const int only = argc > 3 ? std::atoi(argv[3]) : 0;
    if (!bench::startR134a(argc, argv)) return 1;

    struct State {
        const char* name;
        double t, p;
        int side;  // 1 liquid, 2 vapour, 0 two-phase of quality q
        double q;
    };
    const State states[] = {{"liquid 250 K, 1000 kPa", 250, 1000, 1, 0},
                            {"two-phase 500 kPa, q 0.5", 0, 500, 0, 0.5},
                            {"vapour 350 K, 300 kPa", 350, 300, 2, 0}};

    std::printf("R134A, %ld calls per figure\n", n);
    std::printf("%-7s %-26s %-10s %12s %10s\n", "routine", "state", "mode", "calls/s", "us/call");
    int number = 0;
    for (const State& st : states) {
        double h = 0, s = 0;
        inputs(st.t, st.p, st.side, st.q, h, s);
        for (int r = 0; r < 2; ++r) {
            if (++number != only && only > 0) continue;
            const FlashFn fn = r == 0 ? callPh : callPs;
            const double b = r == 0 ? h : s;
            for (bool vary : {true, false}) {
                timeCalls(fn, st.p, b, n / 20 + 1, vary);  // warm-up
                const double sec = timeCalls(fn, st.p, b, n, vary);
                std::printf("%-7s %-26s %-10s %12.0f %10.3f\n", r == 0 ? "PHFLSH" : "PSFLSH", st.name,
                            vary ? "varying" : "repeated", n / sec, 1e6 * sec / n);
            }
        }
    }
    if (failures > 0) std::printf("%d calls failed\n", failures);
    return failures > 0 ? 1 : 0;
}
