// Blend states next to the critical point: for R410A, R407C, R404A, R507A and the bundled
// mixtures R407A (R32/R125/R134a), R454B (R32/R1234yf) and R436A (propane/isobutane),
// pressures from 0.9 to 1.0 of the critical pressure and temperatures within 5 K of the
// critical temperature, each state from TPFLSH (single-phase states checked against the
// pressure at their density), plus the saturated states of SATT and states 0.1 to 1 % inside
// and outside them in density, sent back through every input pair of ABFLSH. Each answer must
// reproduce the state within the flash's tolerance, or be another equilibrium state with the
// same inputs, or end with an error; counts per pair. States whose own flash at T and P is not
// self-consistent are left out (and counted).
// Usage: bench_dome [data folder] [verbose: 1 lists every wrong answer]
//                   [blends, comma-separated names of the list above; all when absent]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "veltrix.h"
#include "vxtypes.h"

#include "eos/pressure.h"

#include "bench_load.h"

using namespace veltrix;

namespace {

struct State {
    double t = 0, p = 0, d = 0, q = 0, e = 0, h = 0, s = 0;
};

double z[kMaxComp + 1];

bool flash(const char* hab, double a, double b, State& out, int& code, std::string& msg) {
    double dl = 0, dv = 0, cv = 0, cp = 0, w = 0, x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
    ABFLSH(hab, a, b, z, 0, out.t, out.p, out.d, dl, dv, x, y, out.q, out.e, out.h, out.s, cv, cp, w, code, msg);
    return code <= 0;
}

double value(const State& s, char c) {
    switch (c) {
    case 'T': return s.t;
    case 'P': return s.p;
    case 'D': return s.d;
    case 'H': return s.h;
    case 'E': return s.e;
    case 'S': return s.s;
    default: return s.q;
    }
}

// Agreement of a property with the reference: T to 1 mK, P and D relative 1e-4 (D 1e-3 in
// the two-phase region next to the critical point, where it moves fast with T), H and E to
// 0.05 J/mol, S to 1e-4 J/(mol K), q to 1e-4.
bool agrees(char c, double got, double want) {
    const double dv = std::fabs(got - want);
    switch (c) {
    case 'T': return dv <= 1e-3;
    case 'P': return dv <= 1e-4 * std::fabs(want);
    case 'D': return dv <= 1e-3 * std::fabs(want);
    case 'H':
    case 'E': return dv <= 0.05 + 1e-6 * std::fabs(want);
    case 'S': return dv <= 1e-4;
    default: return dv <= 1e-4;
    }
}

struct Count {
    int right = 0, other = 0, refused = 0, wrong = 0;
};

// A state is an equilibrium state when the flash at its own T and P gives its density back
// and, split in two, both phases have that pressure.
bool equilibrium(const State& s) {
    double d = 0, dl = 0, dv = 0, q = 0, e = 0, h = 0, en = 0, cv = 0, cp = 0, w = 0;
    double x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
    int code = 0;
    std::string msg;
    TPFLSH(s.t, s.p, z, d, dl, dv, x, y, q, e, h, en, cv, cp, w, code, msg);
    if (code > 0 || std::fabs(d - s.d) > 1e-5 * s.d) return false;
    if (!(q > 0 && q < 1)) {
        double pd = 0;
        PRESTD(s.t, d, z, pd);
        return std::fabs(pd - s.p) <= 1e-6 * s.p;
    }
    double pl = 0, pv = 0;
    PRESTD(s.t, dl, x, pl);
    PRESTD(s.t, dv, y, pv);
    return std::fabs(pl - s.p) <= 1e-6 * s.p && std::fabs(pv - s.p) <= 1e-6 * s.p;
}

// A bundled mixture as a blend: its fluid files and mole fractions from mixtures/NAME.MIX
// (name line, constants line, count, one file a line, the fractions).
bool mixBlend(const std::string& name, bench::Blend& b, std::string& names) {
    std::ifstream in("mixtures/" + name + ".MIX");
    std::string line;
    int n = 0;
    if (!std::getline(in, line) || !std::getline(in, line) || !(in >> n) || n < 1) return false;
    names = name;
    b.name = names.c_str();
    b.files.clear();
    b.z.assign(n, 0.0);
    for (int i = 0; i < n; ++i) {
        std::string f;
        if (!(in >> f)) return false;
        b.files.push_back(f.substr(0, f.rfind('.')));
    }
    for (double& v : b.z)
        if (!(in >> v)) return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : KORVEX_DATA_DIR;
    const bool verbose = argc > 2 && std::atoi(argv[2]) != 0;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::error_code ec;
    std::filesystem::current_path(dir, ec);
    if (ec) {
        std::fprintf(stderr, "cannot enter data folder %s\n", dir.c_str());
        return 2;
    }
    std::vector<bench::Blend> blends(bench::kBlends.begin(), bench::kBlends.begin() + 3);
    blends.push_back({"R507A", {"R125", "R143A"}, {0.411839711774438, 0.588160288225562}});
    static std::string mixNames[3];
    int im = 0;
    for (const char* m : {"R407A", "R454B", "R436A"}) {
        bench::Blend b;
        if (!mixBlend(m, b, mixNames[im])) {
            std::fprintf(stderr, "mixtures/%s.MIX did not read\n", m);
            return 2;
        }
        blends.push_back(b);
        ++im;
    }
    if (argc > 3) {
        std::vector<bench::Blend> chosen;
        std::stringstream list(argv[3]);
        for (std::string w; std::getline(list, w, ',');)
            for (const bench::Blend& b : blends)
                if (w == b.name) chosen.push_back(b);
        blends = chosen;
    }
    const char* pairs[] = {"TP", "TD", "PH", "PS", "DH", "DE", "DS", "DQ", "TQ", "PQ", "TH", "TS"};
    std::map<std::string, Count> total;
    int states = 0, dropped = 0;
    for (const bench::Blend& b : blends) {
        std::string msg;
        if (bench::setupBlend(b, z, kMaxComp + 1, msg) > 0) {
            std::fprintf(stderr, "%s did not set up: %s\n", b.name, msg.c_str());
            return 2;
        }
        double tc = 0, pc = 0, dc = 0;
        int code = 0;
        CRITP(z, tc, pc, dc, code, msg);
        std::vector<State> refs;
        for (int i = 0; i <= 10; ++i) {
            for (int j = 0; j <= 10; ++j) {
                State s;
                s.t = tc - 5 + j;
                s.p = pc * (0.9 + 0.01 * i);
                double dl = 0, dv = 0, cv = 0, cp = 0, w = 0;
                double x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
                TPFLSH(s.t, s.p, z, s.d, dl, dv, x, y, s.q, s.e, s.h, s.s, cv, cp, w, code, msg);
                if (code > 0 || !equilibrium(s)) {
                    ++dropped;
                    continue;
                }
                refs.push_back(s);
            }
        }
        // Saturated states and states 0.1 to 1 % off them in density, from the saturation at T.
        for (double dt : {-5.0, -3.0, -2.0, -1.0, -0.5, -0.2}) {
            for (int kph : {kphLiquid, kphVapour}) {
                double p = 0, dl = 0, dv = 0, x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
                SATT(tc + dt, z, kph, p, dl, dv, x, y, code, msg);
                if (code > 0) {
                    ++dropped;
                    continue;
                }
                const double dsat = kph == kphLiquid ? dl : dv;
                for (double f : {1.0, 0.999, 1.001, 0.995, 1.005, 0.99, 1.01}) {
                    State s;
                    int c2 = 0;
                    if (!flash("TD", tc + dt, dsat * f, s, c2, msg)) {
                        ++dropped;
                        continue;
                    }
                    // Only states whose pressure the single-phase equation confirms, or which
                    // the flash at T and P puts in two phases at the same density.
                    if (!equilibrium(s)) {
                        ++dropped;
                        continue;
                    }
                    if (f == 1.0) s.q = kph == kphLiquid ? 0 : 1;
                    refs.push_back(s);
                }
            }
        }
        std::map<std::string, Count> mine;
        for (const State& r : refs) {
            ++states;
            const bool twoPhase = r.q >= 0 && r.q <= 1;
            for (const char* hab : pairs) {
                if (hab[1] == 'Q' && !twoPhase) continue;
                State got;
                int c = 0;
                std::string m;
                const bool ok = flash(hab, value(r, hab[0]), value(r, hab[1]), got, c, m);
                Count& n = mine[hab];
                if (!ok) {
                    ++n.refused;
                    if (verbose)
                        std::printf("  %s %s T=%.4f P=%.3f D=%.6f q=%.4g: error %d %s\n", b.name, hab, r.t, r.p, r.d,
                                    r.q, c, rtrim(m).data());
                    continue;
                }
                bool right = true;
                for (char k : {'T', 'P', 'D', 'H', 'S'}) right = right && agrees(k, value(got, k), value(r, k));
                bool inputs = agrees(hab[0], value(got, hab[0]), value(r, hab[0])) &&
                              agrees(hab[1], value(got, hab[1]), value(r, hab[1]));
                if (right) {
                    ++n.right;
                } else if (inputs && equilibrium(got)) {
                    ++n.other;  // another state with the same inputs (a pair need not be unique)
                    if (verbose)
                        std::printf(
                            "  %s %s T=%.4f P=%.3f D=%.6f q=%.4g: other state T=%.4f "
                            "P=%.3f q=%.4g (code %d)\n",
                            b.name, hab, r.t, r.p, r.d, r.q, got.t, got.p, got.q, c);
                } else {
                    ++n.wrong;
                    if (verbose)
                        std::printf(
                            "  %s %s T=%.4f P=%.3f D=%.6f H=%.3f q=%.4g -> T=%.4f P=%.3f "
                            "D=%.6f H=%.3f q=%.4g (code %d)\n",
                            b.name, hab, r.t, r.p, r.d, r.h, r.q, got.t, got.p, got.d, got.h, got.q, c);
                }
            }
        }
        std::printf("%s (Tc %.3f K, pc %.1f kPa): %zu states\n", b.name, tc, pc, refs.size());
        for (const char* hab : pairs) {
            const Count& n = mine[hab];
            total[hab].right += n.right;
            total[hab].refused += n.refused;
            total[hab].wrong += n.wrong;
            total[hab].other += n.other;
            std::printf("  %s right %4d  other state %3d  error %3d  wrong %3d\n", hab, n.right, n.other, n.refused,
                        n.wrong);
        }
    }
    int wrong = 0, refused = 0, right = 0, other = 0;
    for (auto& [k, n] : total) {
        wrong += n.wrong;
        other += n.other;
        refused += n.refused;
        right += n.right;
    }
    std::printf("all: %d states (%d not set up), %d right, %d other states, %d errors, %d wrong\n", states, dropped,
                right, other, refused, wrong);
    return wrong == 0 ? 0 : 1;
}
