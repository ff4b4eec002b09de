// Blend saturation next to the critical point, on a dense grid: for R410A, R407C and R404A,
// n bubble and n dew points at given pressure between 0.9 and 1.0 of the critical pressure
// (CRITP's), and n at given temperature between the points at 0.9 pc and the critical
// temperature. Counted per family and side: failures (code > 0, with the first few states),
// refusals as above the line's end (121 at given T, 141 at given p: counted apart, the
// first input shown), answers that the other routine does not give back (SATP's T into SATT must return p within
// 1e-7 relative, SATT's p into SATP the temperature within 1e-7 K-relative) and steps against
// the line's direction (T falling as p rises, or p falling as T rises).
// Usage: bench_satcrit [data folder] [n per family and side, default 10000] [blend name]
//   [P1, T1, P2 or T2: that family and side alone]. Measured figures: bench/README.md.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "veltrix.h"
#include "vxtypes.h"

#include "bench_load.h"

using namespace veltrix;

namespace {

double z[kMaxComp + 1] = {};

struct Sat {
    double v = 0;  // T from SATP, p from SATT
    int code = 0;
};
Sat satp(double p, int kph) {
    double t = 0, dl = 0, dv = 0, x[kMaxComp + 1], y[kMaxComp + 1];
    Sat s;
    std::string msg;
    SATP(p, z, kph, t, dl, dv, x, y, s.code, msg);
    s.v = t;
    return s;
}
Sat satt(double t, int kph) {
    double p = 0, dl = 0, dv = 0, x[kMaxComp + 1], y[kMaxComp + 1];
    Sat s;
    std::string msg;
    SATT(t, z, kph, p, dl, dv, x, y, s.code, msg);
    s.v = p;
    return s;
}

struct Count {
    int fail = 0, refused = 0, inconsistent = 0, reversed = 0;
    double worst = 0;  // largest relative disagreement of the round trip
};

void report(const char* blend, const char* family, int kph, const Count& c, int n) {
    std::printf("%-6s %-5s %-6s n=%d failed=%d refused=%d inconsistent=%d reversed=%d worst=%.2e\n", blend, family,
                kph == kphLiquid ? "bubble" : "dew", n, c.fail, c.refused, c.inconsistent, c.reversed, c.worst);
}

// SATP over [0.9, 1.0) pc, each answer taken back through SATT.
Count pressureFamily(const char* blend, double pc, int kph, int n) {
    Count c;
    double last = 0;
    for (int i = 0; i < n; ++i) {
        const double f = 0.9 + 0.1 * (i + 0.5) / n, p = f * pc;
        const Sat s = satp(p, kph);
        if (s.code == 141) {
            if (++c.refused == 1) std::printf("  %s SATP side %d refuses from %.6f kPa (%.6f pc)\n", blend, kph, p, f);
            continue;
        }
        if (s.code > 0) {
            if (++c.fail <= 3)
                std::printf("  %s SATP side %d fails %d at %.6f kPa (%.6f pc)\n", blend, kph, s.code, p, f);
            continue;
        }
        if (last > 0 && s.v < last) ++c.reversed;
        last = s.v;
        const Sat b = satt(s.v, kph);
        const double rel = b.code > 0 ? 1 : std::fabs(b.v - p) / p;
        c.worst = std::fmax(c.worst, rel);
        if (rel > 1e-7 && ++c.inconsistent <= 3)
            std::printf("  %s SATP side %d at %.6f kPa: T %.9f K, back %.6f kPa (code %d)\n", blend, kph, p, s.v, b.v,
                        b.code);
    }
    return c;
}

// SATT from the side's temperature at 0.9 pc up to tc, each answer taken back through SATP.
Count temperatureFamily(const char* blend, double pc, double tc, int kph, int n) {
    Count c;
    const Sat lo = satp(0.9 * pc, kph);
    if (lo.code > 0) {
        c.fail = n;
        return c;
    }
    double last = 0;
    for (int i = 0; i < n; ++i) {
        const double t = lo.v + (tc - lo.v) * (i + 0.5) / n;
        const Sat s = satt(t, kph);
        if (s.code == 121) {
            if (++c.refused == 1)
                std::printf("  %s SATT side %d refuses from %.6f K (%.6f of tc)\n", blend, kph, t, t / tc);
            continue;
        }
        if (s.code > 0) {
            if (++c.fail <= 3)
                std::printf("  %s SATT side %d fails %d at %.6f K (%.6f of tc)\n", blend, kph, s.code, t, t / tc);
            continue;
        }
        if (last > 0 && s.v < last) ++c.reversed;
        last = s.v;
        const Sat b = satp(s.v, kph);
        const double rel = b.code > 0 ? 1 : std::fabs(b.v - t) / t;
        c.worst = std::fmax(c.worst, rel);
        if (rel > 1e-7 && ++c.inconsistent <= 3)
            std::printf("  %s SATT side %d at %.6f K: p %.6f kPa, back %.9f K (code %d)\n", blend, kph, t, s.v, b.v,
                        b.code);
    }
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as it is done
    const std::string dir = argc > 1 ? argv[1] : KORVEX_DATA_DIR;
    const int n = argc > 2 ? std::atoi(argv[2]) : 10000;
    const char* only = argc > 3 ? argv[3] : nullptr;
    // One family and side alone (P1, T1, P2, T2), so that a grid can be split over processes.
    const std::string family = argc > 4 ? argv[4] : "";
    std::error_code ec;
    std::filesystem::current_path(dir, ec);
    if (ec) {
        std::fprintf(stderr, "cannot enter data folder %s\n", dir.c_str());
        return 1;
    }
    int total = 0;
    for (const bench::Blend& b : bench::kBlends) {
        if (b.files.size() < 2 || (only != nullptr && std::strcmp(only, b.name) != 0)) continue;
        std::string msg;
        if (bench::setupBlend(b, z, kMaxComp + 1, msg) > 0) {
            std::fprintf(stderr, "%s did not load: %s\n", b.name, msg.c_str());
            return 1;
        }
        double tc = 0, pc = 0, dc = 0;
        int code = 0;
        CRITP(z, tc, pc, dc, code, msg);
        std::printf("%s: tc %.6f K, pc %.6f kPa (code %d)\n", b.name, tc, pc, code);
        for (int kph : {kphLiquid, kphVapour}) {
            const std::string side = std::to_string(kph);
            Count cp, ct;
            if (family.empty() || family == "P" + side) {
                cp = pressureFamily(b.name, pc, kph, n);
                report(b.name, "SATP", kph, cp, n);
            }
            if (family.empty() || family == "T" + side) {
                ct = temperatureFamily(b.name, pc, tc, kph, n);
                report(b.name, "SATT", kph, ct, n);
            }
            total += cp.fail + ct.fail + cp.inconsistent + ct.inconsistent + cp.reversed + ct.reversed;
        }
    }
    std::printf("total faults %d\n", total);
    return 0;
}
