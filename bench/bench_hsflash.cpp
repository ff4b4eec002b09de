// Cost of a blend's enthalpy-entropy and energy-entropy flashes inside the two-phase region:
// R410A (R32/R125, 50/50 by mass) at 300 and 1500 kPa and qualities 0.05, 0.5 and 0.9, each
// state from PQFLSH and sent back through HSFLSH, ABFLSH with "HS" and "ES", and the string
// call with "HS" and "ES"; then single-phase states from TPFLSH (vapour, liquid, above the
// critical point) the same way. Every answer is checked against the state (code 0, T to
// 1e-4 K, q to 1e-6, P to 1e-5 relative; a single phase's energy-entropy pair refused, 601). The inputs move by 1e-9 relative from call to call, so no
// kept answer serves a repeat. Prints the mean and the slowest call per routine and state.
// Usage: bench_hsflash [data folder] [calls per figure, default 5] [state 1..10; all when
// absent] [routine 1..5; all when absent]
//        bench_hsflash DIR sweep OUTFILE: the sweep below.
// One state and routine alone suit an instruction count:
//   valgrind --tool=callgrind bench_hsflash DIR 1 6 3
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "veltrix.h"
#include "vxtypes.h"

#include "bench_load.h"

using namespace veltrix;

namespace {

double z[kMaxComp + 1];

struct State {
    double t = 0, p = 0, d = 0, q = 0, e = 0, h = 0, s = 0;
    int code = 0;
    std::string msg;
};

// The answer of one routine at (a, s), a being h or e as the routine takes it.
using Routine = State (*)(double a, double s);

State viaHsflsh(double h, double s) {
    State r;
    double dl = 0, dv = 0, cv = 0, cp = 0, w = 0, x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
    HSFLSH(h, s, z, r.t, r.p, r.d, dl, dv, x, y, r.q, r.e, cv, cp, w, r.code, r.msg);
    return r;
}
State viaAbflsh(const char* pair, double a, double s) {
    State r;
    double dl = 0, dv = 0, cv = 0, cp = 0, w = 0, x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
    ABFLSH(pair, a, s, z, 0, r.t, r.p, r.d, dl, dv, x, y, r.q, r.e, r.h, r.s, cv, cp, w, r.code, r.msg);
    return r;
}
State viaString(const char* pair, double a, double s) {
    State r;
    double out[200] = {}, x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {}, x3[kMaxComp + 1] = {};
    std::string units;
    int iUnit = 0;
    Veltrix("", pair, "T,P,QMOLE", 0, 0, 0, a, s, z, out, units, iUnit, x, y, x3, r.q, r.code, r.msg);
    r.t = out[0];
    r.p = out[1];
    r.q = out[2];
    return r;
}

struct Kind {
    const char* name;
    bool energy;  // the first input is the internal energy
    Routine fn;
};
const Kind kKinds[] = {
    {"HSFLSH", false, viaHsflsh},
    {"ABFLSH HS", false, [](double h, double s) { return viaAbflsh("HS", h, s); }},
    {"ABFLSH ES", true, [](double e, double s) { return viaAbflsh("ES", e, s); }},
    {"string HS", false, [](double h, double s) { return viaString("HS", h, s); }},
    {"string ES", true, [](double e, double s) { return viaString("ES", e, s); }},
};

State pq(double p, double q) {
    State r;
    double dl = 0, dv = 0, cv = 0, cp = 0, w = 0, x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
    PQFLSH(p, q, z, 1, r.t, r.d, dl, dv, x, y, r.e, r.h, r.s, cv, cp, w, r.code, r.msg);
    r.p = p;
    r.q = q;
    return r;
}
State tp(double t, double p) {
    State r;
    double dl = 0, dv = 0, cv = 0, cp = 0, w = 0, x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
    TPFLSH(t, p, z, r.d, dl, dv, x, y, r.q, r.e, r.h, r.s, cv, cp, w, r.code, r.msg);
    r.t = t;
    r.p = p;
    return r;
}

// The sweep: for R410A, R407C and R404A, ten pressures from 100 kPa to 0.95 of the critical
// pressure, at each the liquid 40, 10 and 1 K below the bubble point, qualities 0.01 to 0.99,
// the vapour 1 to 80 K above the dew point, and four states above the critical point; each
// sent through HSFLSH and ABFLSH "ES". One line per answer into the file (for comparing two
// builds), and the counts and the slowest call per blend.
int sweep(const char* outPath) {
    std::FILE* out = std::fopen(outPath, "w");
    if (out == nullptr) {
        std::fprintf(stderr, "cannot write %s\n", outPath);
        return 1;
    }
    int wrongAll = 0;
    for (int b = 0; b < 3; ++b) {
        std::string msg;
        if (bench::setupBlend(bench::kBlends[b], z, kMaxComp + 1, msg) > 0) {
            std::fprintf(stderr, "%s did not set up: %s\n", bench::kBlends[b].name, msg.c_str());
            return 1;
        }
        double tc = 0, pc = 0, dc = 0;
        int code = 0;
        CRITP(z, tc, pc, dc, code, msg);
        std::vector<State> states;
        for (int i = 0; i < 10; ++i) {
            const double p = 100 * std::pow(0.95 * pc / 100, i / 9.0);
            const State bub = pq(p, 0), dew = pq(p, 1);
            if (bub.code > 0 || dew.code > 0) continue;
            for (double dt : {-40.0, -10.0, -1.0}) states.push_back(tp(bub.t + dt, p));
            for (double q : {0.01, 0.1, 0.3, 0.5, 0.7, 0.9, 0.99}) states.push_back(pq(p, q));
            for (double dt : {1.0, 10.0, 40.0, 80.0}) states.push_back(tp(dew.t + dt, p));
        }
        for (double fp : {1.1, 1.5})
            for (double dt : {10.0, 40.0}) states.push_back(tp(tc + dt, fp * pc));
        int wrong = 0, n = 0;
        double slowest = 0, total = 0;
        for (const State& ref : states) {
            if (ref.code > 0) continue;
            const bool twoPhase = ref.q > 0 && ref.q < 1;
            for (int k : {0, 2}) {
                const Kind& kind = kKinds[k];
                const auto start = std::chrono::steady_clock::now();
                const State r = kind.fn(kind.energy ? ref.e : ref.h, ref.s);
                const double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                ++n;
                total += sec;
                slowest = std::max(slowest, sec);
                const bool refused = !twoPhase && kind.energy;
                const bool ok = refused ? r.code == 601
                                        : r.code <= 0 && std::fabs(r.t - ref.t) <= 1e-4 &&
                                              std::fabs(r.p - ref.p) <= 1e-5 * ref.p &&
                                              (!twoPhase || std::fabs(r.q - ref.q) <= 1e-6);
                wrong += !ok;
                std::fprintf(out, "%s %-9s T %.6f P %.6f q %.6f: code %d T %.12g P %.12g D %.12g q %.12g (%.3f ms)%s\n",
                             bench::kBlends[b].name, kind.name, ref.t, ref.p, ref.q, r.code, r.t, r.p, r.d, r.q,
                             1e3 * sec, ok ? "" : "  WRONG");
            }
        }
        std::printf("%s: %d calls, %d wrong, mean %.3f ms, slowest %.3f ms\n", bench::kBlends[b].name, n, wrong,
                    1e3 * total / std::max(n, 1), 1e3 * slowest);
        wrongAll += wrong;
    }
    if (std::fclose(out) != 0) {
        std::fprintf(stderr, "cannot write %s\n", outPath);
        return 1;
    }
    return wrongAll == 0 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : KORVEX_DATA_DIR;
    const int calls = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const int onlyState = argc > 3 ? std::atoi(argv[3]) : 0;
    const int onlyKind = argc > 4 ? std::atoi(argv[4]) : 0;
    std::error_code ec;
    std::filesystem::current_path(dir, ec);
    if (ec) {
        std::fprintf(stderr, "cannot enter data folder %s\n", dir.c_str());
        return 1;
    }
    if (argc > 3 && std::string(argv[2]) == "sweep") return sweep(argv[3]);
    std::string msg;
    if (bench::setupBlend(bench::kBlends[0], z, kMaxComp + 1, msg) > 0) {
        std::fprintf(stderr, "R410A did not set up: %s\n", msg.c_str());
        return 1;
    }
    // Two-phase states at (p, q), then single-phase ones at (T, p): vapour, liquid and
    // above the critical point; last a split at 0.95 of the critical pressure.
    struct Point {
        bool twoPhase;
        double a, b;  // p and q, or T and p
    };
    const std::vector<Point> points = {{true, 300, 0.05},  {true, 300, 0.5},  {true, 300, 0.9},  {true, 1500, 0.05},
                                       {true, 1500, 0.5},  {true, 1500, 0.9}, {false, 300, 300}, {false, 250, 1500},
                                       {false, 380, 6000}, {true, 4650, 0.5}};
    int wrong = 0;
    std::printf("%-10s %-18s %12s %12s\n", "routine", "state", "mean ms", "max ms");
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (onlyState > 0 && static_cast<std::size_t>(onlyState) != i + 1) continue;
        const Point& pt = points[i];
        const State ref = pt.twoPhase ? pq(pt.a, pt.b) : tp(pt.a, pt.b);
        char state[32];
        if (pt.twoPhase)
            std::snprintf(state, sizeof state, "%g kPa q %g", pt.a, pt.b);
        else
            std::snprintf(state, sizeof state, "%g K %g kPa", pt.a, pt.b);
        if (ref.code > 0) {
            std::fprintf(stderr, "reference state %s failed: %d\n", state, ref.code);
            return 1;
        }
        for (int k = 0; k < static_cast<int>(std::size(kKinds)); ++k) {
            if (onlyKind > 0 && onlyKind != k + 1) continue;
            const Kind& kind = kKinds[k];
            double total = 0, slowest = 0;
            for (int c = 0; c < calls; ++c) {
                const double f = 1 + 1e-9 * c;
                const double a = (kind.energy ? ref.e : ref.h) * f, s = ref.s * f;
                const auto start = std::chrono::steady_clock::now();
                const State r = kind.fn(a, s);
                const double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                total += sec;
                slowest = std::max(slowest, sec);
                // The energy-entropy pair of a single phase is refused (601).
                const bool refused = !pt.twoPhase && kind.energy;
                const bool ok = refused ? r.code == 601
                                        : r.code <= 0 && std::fabs(r.t - ref.t) <= 1e-4 &&
                                              std::fabs(r.p - ref.p) <= 1e-5 * ref.p &&
                                              (!pt.twoPhase || std::fabs(r.q - ref.q) <= 1e-6);
                if (!ok) {
                    ++wrong;
                    std::printf("  wrong: %s at %s: code %d T %.6f (%.6f) P %.6f q %.8f\n", kind.name, state, r.code,
                                r.t, ref.t, r.p, r.q);
                }
            }
            std::printf("%-10s %-18s %12.3f %12.3f\n", kind.name, state, 1e3 * total / calls, 1e3 * slowest);
        }
    }
    std::printf("wrong answers: %d\n", wrong);
    return wrong == 0 ? 0 : 2;
}
