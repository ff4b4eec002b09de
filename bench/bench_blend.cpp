// Cost and robustness of the saturation routines and flashes for refrigerant blends: SATP
// (bubble and dew), SATT, PHFLSH (liquid, vapour, across the glide) and TPFLSH (inside and
// outside the envelope) for R410A, every input moving a little on each call so no cache can
// answer; then a dense (p, h) sweep of PHFLSH for R410A, R407C and R404A from 100 kPa to 0.95
// of the critical pressure and from the liquid at -60 C to the vapour at +100 C, counting the
// failures and checking every result.
// Usage: bench_blend [data folder] [calls per figure] [case number, 1-based; all when absent;
// 0 timing only, -1 sweep only] [pressure levels] [enthalpies per level] [blend of the sweep:
// 1 R410A, 2 R407C, 3 R404A; all when absent; also the fluid of the timing figures, 4 pure R32].
// [splines: 1 fits the phase-boundary splines after each setup].
// One case alone suits an instruction count: valgrind --tool=callgrind bench_blend DIR 200 1.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "veltrix.h"
#include "vxtypes.h"

#include "core/libstate.h"

#include "eos/pressure.h"
#include "eos/tdprops.h"

#include "critical/critp.h"

#include "density/tprho.h"

#include "saturation/saturation.h"

#include "flash/pflash.h"
#include "flash/tpflsh.h"

#include "setup/flags.h"
#include "setup/setup.h"

#include "bench_load.h"

using namespace veltrix;

namespace {

volatile double sink = 0;  // keeps the results alive
int timingFailures = 0;
bool withSplines = false;

using bench::Blend;
using bench::kBlends;

double z[kMaxComp + 1];

bool setBlend(const Blend& b) {
    std::string msg;
    int code = bench::setupBlend(b, z, kMaxComp + 1, msg);
    if (code > 0) {
        std::fprintf(stderr, "%s did not set up (%d): %s\n", b.name, code, std::string(rtrim(msg)).c_str());
        return false;
    }
    if (withSplines) {
        const auto start = std::chrono::steady_clock::now();
        SATSPLN(z, code, msg);
        const double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%s: splines fitted in %.3f s (code %d)\n", b.name, sec, code);
        if (code > 0) return false;
    }
    return true;
}

struct Sat {
    double t = 0, p = 0, dl = 0, dv = 0;
    int code = 0;
};
Sat satP(double p, int kph) {
    Sat s;
    double x[kMaxComp + 1], y[kMaxComp + 1];
    std::string msg;
    s.p = p;
    SATP(p, z, kph, s.t, s.dl, s.dv, x, y, s.code, msg);
    return s;
}

struct Flash {
    double t = 0, d = 0, dl = 0, dv = 0, q = 0, e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0;
    double x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
    int code = 0;
    std::string msg;
};
Flash phFlash(double p, double h) {
    Flash f;
    f.h = h;
    PHFLSH(p, h, z, f.t, f.d, f.dl, f.dv, f.x, f.y, f.q, f.e, f.s, f.cv, f.cp, f.w, f.code, f.msg);
    return f;
}

double hOf(double t, double d, const double* x) {
    double h = 0;
    HOFTD(t, d, x, h);
    return h;
}
double pOf(double t, double d, const double* x) {
    double p = 0;
    PRESTD(t, d, x, p);
    return p;
}
// Enthalpy of the single phase on side kph at (t, p); NaN when the density solve fails.
double hAt(double t, double p, int kph) {
    double d = 0;
    int code = 0;
    std::string msg;
    TPRHO(t, p, z, kph, 0, d, code, msg);
    return code > 0 ? NAN : hOf(t, d, z);
}

// Runs fn(f) n times, f stepping over +-1e-5 (relative input change) so no cache answers.
double timeCalls(const std::function<double(double)>& fn, long n) {
    const auto start = std::chrono::steady_clock::now();
    double acc = 0;
    for (long i = 0; i < n; ++i) acc += fn(1e-5 * static_cast<double>((i % 2001) - 1000) / 1000.0);
    const auto stop = std::chrono::steady_clock::now();
    sink = sink + acc;
    return std::chrono::duration<double>(stop - start).count();
}

struct Case {
    std::string routine, state;
    std::function<double(double)> fn;
};

std::vector<Case> timingCases() {
    std::vector<Case> cs;
    auto satp = [](double p0, int kph) {
        return [p0, kph](double f) {
            const Sat s = satP(p0 * (1 + f), kph);
            timingFailures += s.code > 0;
            return s.t;
        };
    };
    for (double p : {200.0, 1000.0, 3000.0}) {
        cs.push_back({"SATP", "bubble " + std::to_string(static_cast<int>(p)) + " kPa", satp(p, 1)});
        cs.push_back({"SATP", "dew " + std::to_string(static_cast<int>(p)) + " kPa", satp(p, 2)});
    }
    auto satt = [](double t0, int kph) {
        return [t0, kph](double f) {
            double p = 0, dl = 0, dv = 0, x[kMaxComp + 1], y[kMaxComp + 1];
            int code = 0;
            std::string msg;
            SATT(t0 * (1 + f), z, kph, p, dl, dv, x, y, code, msg);
            timingFailures += code > 0;
            return p;
        };
    };
    cs.push_back({"SATT", "bubble 260 K", satt(260, 1)});
    cs.push_back({"SATT", "dew 300 K", satt(300, 2)});
    // PHFLSH inputs from the states themselves.
    const double p1 = 1000;
    const Sat b = satP(p1, kphLiquid), d = satP(p1, kphVapour);
    const double hb = hOf(b.t, b.dl, z), hd = hOf(d.t, d.dv, z);
    auto ph = [](double p0, double h0) {
        return [p0, h0](double f) {
            const Flash r = phFlash(p0 * (1 + f), h0 * (1 - 0.3 * f));
            timingFailures += r.code > 0;
            return r.t;
        };
    };
    cs.push_back({"PHFLSH", "liquid 250 K, 1000 kPa", ph(p1, hAt(250, p1, kphLiquid))});
    cs.push_back({"PHFLSH", "vapour 320 K, 1000 kPa", ph(p1, hAt(320, p1, kphVapour))});
    for (double q : {0.05, 0.5, 0.95}) {
        char name[64];
        std::snprintf(name, sizeof name, "two-phase q %.2f, 1000 kPa", q);
        cs.push_back({"PHFLSH", name, ph(p1, hb + q * (hd - hb))});
    }
    auto tp = [](double t0, double p0) {
        return [t0, p0](double f) {
            Flash r;
            TPFLSH(t0 * (1 + f), p0 * (1 - 0.3 * f), z, r.d, r.dl, r.dv, r.x, r.y, r.q, r.e, r.h, r.s, r.cv, r.cp, r.w,
                   r.code, r.msg);
            timingFailures += r.code > 0;
            return r.d;
        };
    };
    cs.push_back({"TPFLSH", "two-phase mid-glide, 1000 kPa", tp(0.5 * (b.t + d.t), p1)});
    cs.push_back({"TPFLSH", "liquid 250 K, 1000 kPa", tp(250, p1)});
    cs.push_back({"TPFLSH", "vapour 320 K, 1000 kPa", tp(320, p1)});
    return cs;
}

// One sweep point's verdict: empty when the result is sound.
std::string check(double p, double h, const Flash& r, double tb, double td, double hb, double hd, bool satOk) {
    char buf[160];
    if (!(r.t > 213.15 - 5 && r.t < 373.15 + 5)) {
        std::snprintf(buf, sizeof buf, "T %.4f out of range", r.t);
        return buf;
    }
    const bool inside = r.q >= 0 && r.q <= 1;
    if (satOk) {
        const double tol = 1e-6 * std::max(std::fabs(hd), std::fabs(hb)) + 1e-3;
        const char* want = h < hb - tol ? "liquid" : h > hd + tol ? "vapour" : "two-phase";
        const char* got = inside ? "two-phase" : r.q < 0 ? "liquid" : "vapour";
        const bool nearEdge = std::fabs(h - hb) < 10 * tol || std::fabs(h - hd) < 10 * tol;
        if (std::string(want) != got && !nearEdge) {
            std::snprintf(buf, sizeof buf, "%s where %s expected (q %.6g, T %.4f, Tb %.4f, Td %.4f)", got, want, r.q,
                          r.t, tb, td);
            return buf;
        }
        if (inside && !(r.t >= tb - 1e-3 && r.t <= td + 1e-3)) {
            std::snprintf(buf, sizeof buf, "two-phase T %.4f outside the glide %.4f..%.4f", r.t, tb, td);
            return buf;
        }
    }
    double hc = 0, pl = 0, pv = 0;
    if (inside && r.q > 0 && r.q < 1) {
        hc = (1 - r.q) * hOf(r.t, r.dl, r.x) + r.q * hOf(r.t, r.dv, r.y);
        pl = pOf(r.t, r.dl, r.x);
        pv = pOf(r.t, r.dv, r.y);
    } else {
        hc = hOf(r.t, r.d, z);
        pl = pv = pOf(r.t, r.d, z);
    }
    // The two-phase flash converges on the enthalpy residual over the latent heat (at most
    // 5e-6 of it); a single phase is solved far tighter.
    const double htol = inside && satOk ? 5e-6 * std::fabs(hd - hb) + 1e-3 : 1e-6 * std::fabs(h) + 1e-3;
    if (std::fabs(hc - h) > htol || std::fabs(pl - p) > 1e-5 * p || std::fabs(pv - p) > 1e-5 * p) {
        std::snprintf(buf, sizeof buf, "inconsistent: h %.6f from the state (given %.6f), p %.4f/%.4f", hc, h, pl, pv);
        return buf;
    }
    return "";
}

int sweep(const Blend& bl, int np, int nh) {
    if (!setBlend(bl)) return 1;
    double tc = 0, pc = 0, dc = 0;
    int code = 0;
    std::string msg;
    CRITP(z, tc, pc, dc, code, msg);
    if (code > 0) {
        std::printf("%s: no critical point (%d)\n", bl.name, code);
        return 1;
    }
    const double plo = 100, pup = 0.95 * pc;
    int fails = 0, bad = 0, total = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < np; ++i) {
        const double p = plo * std::pow(pup / plo, static_cast<double>(i) / (np - 1));
        const double hlo = hAt(213.15, p, kphLiquid), hup = hAt(373.15, p, kphVapour);
        const Sat b = satP(p, kphLiquid), d = satP(p, kphVapour);
        const bool satOk = b.code <= 0 && d.code <= 0;
        const double hb = satOk ? hOf(b.t, b.dl, z) : 0, hd = satOk ? hOf(d.t, d.dv, z) : 0;
        if (!satOk) std::printf("  %s p %.4f: saturation failed (bubble %d, dew %d)\n", bl.name, p, b.code, d.code);
        for (int k = 0; k < nh; ++k) {
            const double h = hlo + (hup - hlo) * k / (nh - 1);
            const Flash r = phFlash(p, h);
            ++total;
            if (r.code > 0) {
                ++fails;
                std::printf("  FAIL %s p %.6f h %.6f: %d %s\n", bl.name, p, h, r.code,
                            std::string(rtrim(r.msg)).c_str());
                continue;
            }
            const std::string v = check(p, h, r, b.t, d.t, hb, hd, satOk);
            if (!v.empty()) {
                ++bad;
                std::printf("  BAD  %s p %.6f h %.6f: %s\n", bl.name, p, h, v.c_str());
            }
        }
    }
    const double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "%s sweep: %d points (%d x %d, p %.0f..%.1f kPa), %d failures, %d unsound results, %.1f us per "
        "point\n",
        bl.name, total, np, nh, plo, pup, fails, bad, 1e6 * sec / total);
    return fails + bad;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : KORVEX_DATA_DIR;
    const long n = argc > 2 ? std::atol(argv[2]) : 2000;
    const int only = argc > 3 ? std::atoi(argv[3]) : -2;
    const int np = argc > 4 ? std::atoi(argv[4]) : 60;
    const int nh = argc > 5 ? std::atoi(argv[5]) : 80;
    const int blend = argc > 6 ? std::atoi(argv[6]) : 0;
    withSplines = argc > 7 && std::atoi(argv[7]) == 1;
    std::error_code ec;
    std::filesystem::current_path(dir, ec);
    if (ec) {
        std::fprintf(stderr, "cannot enter data folder %s\n", dir.c_str());
        return 1;
    }
    if (only != -1) {
        const Blend& tb = kBlends[blend >= 1 && blend <= 4 ? blend - 1 : 0];
        if (!setBlend(tb)) return 1;
        const std::vector<Case> cs = timingCases();
        std::printf("%s, %ld calls per figure\n", tb.name, n);
        std::printf("%-7s %-32s %12s %10s\n", "routine", "state", "calls/s", "us/call");
        for (std::size_t i = 0; i < cs.size(); ++i) {
            if (only > 0 && static_cast<int>(i) + 1 != only) continue;
            timeCalls(cs[i].fn, n / 20 + 1);  // warm-up
            const double sec = timeCalls(cs[i].fn, n);
            std::printf("%-7s %-32s %12.0f %10.3f\n", cs[i].routine.c_str(), cs[i].state.c_str(), n / sec,
                        1e6 * sec / n);
        }
        if (timingFailures > 0) std::printf("%d timed calls failed\n", timingFailures);
    }
    int bad = 0;
    if (only < 0)
        for (int i = 0; i < 3; ++i)
            if (blend == 0 || blend == i + 1) bad += sweep(kBlends[i], np, nh);
    return timingFailures + bad > 0 ? 1 : 0;
}
