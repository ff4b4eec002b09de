// Cost of the simulator's pressure-enthalpy table look-up HPINTB on the installed R134A table
// (data/table/R134A.ev, read by the simulator's own table reader), over random (p, h) inside
// the table: two-phase states and single-phase states timed separately. Look-ups the table
// could not answer (handed to the library) are counted.
// Usage: bench_hpintb [data folder] [calls per figure].
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "areas/ptable.h"

#include "properties/lookuphp.h"
#include "properties/lookupsat.h"

#include "bench_load.h"

using namespace frimo;

namespace {

volatile double sink = 0;  // keeps the results alive

struct Point {
    double p, h;
};

// Linear interpolation of a slot's column between the levels around p.
double atLevel(const SlotLevel& a, int slot, double p) {
    const PtableArea& t = PTABLE;
    int i = 1;
    while (i + 1 < t.NPRES && t.PRES[i + 1] < p) ++i;
    const double f = (p - t.PRES[i]) / (t.PRES[i + 1] - t.PRES[i]);
    return a[slot][i] + f * (a[slot][i + 1] - a[slot][i]);
}

// n random states inside the table, two-phase (between the saturated slots, kept 1% of the
// latent heat away from them) or single-phase (inside the grid's enthalpy range at both
// levels around p, outside the dome).
std::vector<Point> points(bool twoPhase, int n, std::mt19937_64& rng) {
    const PtableArea& t = PTABLE;
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<Point> v;
    while (static_cast<int>(v.size()) < n) {
        const double p = t.PRES[1] + u(rng) * (t.PRES[t.NPRES] - t.PRES[1]);
        if (p >= PTABLE.PCCONF && PTABLE.PCCONF > 0) continue;
        const double hb = atLevel(t.HTAB, t.IBUB, p), hd = atLevel(t.HTAB, t.IDEW, p);
        if (!(hd > hb)) continue;
        double h = 0;
        if (twoPhase) {
            h = hb + (0.01 + 0.98 * u(rng)) * (hd - hb);
        } else {
            int i = 1;
            while (i + 1 < t.NPRES && t.PRES[i + 1] < p) ++i;
            const double lo = std::max(t.HTAB[1][i], t.HTAB[1][i + 1]);
            const double up = std::min(t.HTAB[t.NENTH][i], t.HTAB[t.NENTH][i + 1]);
            h = lo + u(rng) * (up - lo);
            if (h > hb - 0.01 * (hd - hb) && h < hd + 0.01 * (hd - hb)) continue;
        }
        v.push_back({p, h});
    }
    return v;
}

double run(const std::vector<Point>& pts, long n) {
    MoleFractions z{}, x{}, y{};
    z[1] = 1.0;
    double acc = 0;
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < n; ++i) {
        const Point& pt = pts[static_cast<std::size_t>(i) % pts.size()];
        double T = 0, Q = 0, VL = 0, VV = 0, HL = 0, HV = 0;
        HPINTB(pt.p, pt.h, z, T, Q, x, y, VL, VV, HL, HV);
        acc += T + Q;
    }
    const auto stop = std::chrono::steady_clock::now();
    sink = sink + acc;
    return std::chrono::duration<double>(stop - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    const long n = argc > 2 ? std::atol(argv[2]) : 1000000;
    if (!bench::startR134a(argc, argv)) return 1;
    PTABLE = PtableArea{};
    REFMIX = RefmixArea{};
    PTABLE.TABFILE = "table\\R134A.ev";
    RDTABL0(1);
    PTABLE.ITABLE = 1;
    REFMIX.NCOMP = 1;
    REFMIX.XMOLE[1] = 1.0;

    std::mt19937_64 rng(20261215);
    std::printf("R134A table: %d levels %.0f..%.0f kPa, %d enthalpies; %ld calls per figure\n", PTABLE.NPRES,
                PTABLE.PRES[1], PTABLE.PRES[PTABLE.NPRES], PTABLE.NENTH, n);
    std::printf("%-14s %12s %10s %16s\n", "states", "calls/s", "us/call", "library answers");
    for (bool twoPhase : {true, false}) {
        const std::vector<Point> pts = points(twoPhase, 4096, rng);
        run(pts, n / 20 + 1);  // warm-up
        const long before = propertyMemos().counts.LIBRARY;
        const double sec = run(pts, n);
        std::printf("%-14s %12.0f %10.4f %16ld\n", twoPhase ? "two-phase" : "single-phase", n / sec, 1e6 * sec / n,
                    propertyMemos().counts.LIBRARY - before);
    }
    return 0;
}
