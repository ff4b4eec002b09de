#include "coil/balfl.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <platform.h>

#include <recio.h>

#include "areas/circdat.h"
#include "areas/hxareas.h"
#include "areas/runctl.h"
#include "areas/runin.h"

#include "support/diagfile.h"
#include "support/ludec.h"
#include "support/simfiles.h"

#include "coil/flowsplit.h"

namespace frimo {

namespace {

BalflArea BALFL5AREA, BALFL6AREA;  // each form's own

constexpr int kLd = kMaxBalancedOutlets;  // leading dimension of the Newton matrix
constexpr double kMaxRelStep = 0.03;      // largest share change per sweep, relative to the share
constexpr int kMaxWalk = kMaxTubes;

struct Form {
    const char* name;
    bool pathDrops;  // balance the summed tube drops of each path (the twin) or the outlet pressures
    BalflArea* area;
};

[[noreturn]] void circuitryError(const Form& f) {
    console({std::string(f.name) + ": error in refrigerant cricuitry", "Run will be terminated"});
    if (f.pathDrops) platform::pause("");
    throw Stop(Ending::InputError, "circuitry walk");
}

// Calls fn for every tube that feeds outlet tube o, up to its inlet tube.
template <class Fn> void walkUp(const Form& f, int ic, int o, Fn fn) {
    const int n = COILDAT.NTOT[ic];
    int t = COILDAT.ICIRC[ic][o];
    for (int steps = 0; t != 0; t = COILDAT.ICIRC[ic][t]) {
        if (++steps > kMaxWalk || t < 1 || t > n) circuitryError(f);
        fn(t);
    }
}

// The quantity each outlet's path should share with the others.
double measure(const Form& f, int ic, int o) {
    const auto& prt = TUBERES.PRT[ic];
    if (!f.pathDrops) return prt[2][o];
    double s = prt[1][o] - prt[2][o];
    walkUp(f, ic, o, [&](int t) { s += prt[1][t] - prt[2][t]; });
    return s;
}

void resistanceSplit(const Form& f, int ic) {
    if (f.pathDrops)
        SPLIT6(1, ic);
    else
        SPLIT5(ic);
}

// Sweep 4, and any later sweep that cannot form the secants: the shares and measures the next
// sweep's slopes start from, then the resistance re-split.
void reseed(const Form& f, int ic) {
    const auto& out = CIRCDAT.IOUTL[ic];
    for (int j = 1; j <= CIRCDAT.NOUTL[ic]; ++j) {
        f.area->XP[j] = CIRCDAT.FRAC[ic][out[j]];
        f.area->PP[out[j]] = measure(f, ic, out[j]);
    }
    resistanceSplit(f, ic);
}

void balance(const Form& f, int k, int ic) {
    BalflArea& sv = *f.area;
    const int n = CIRCDAT.NOUTL[ic];
    if (k < 4) {
        resistanceSplit(f, ic);
        return;
    }
    if (n > kMaxBalancedOutlets) {
        const std::string why = std::string(f.name) + ": " + std::to_string(n) +
                                " outlet tubes; the flow balancing takes at most " +
                                std::to_string(kMaxBalancedOutlets);
        console({why, "Run will be terminated"});
        if (RUNCTL.IDIAG == 1) DIAGWRITE(why);
        throw Stop(Ending::InputError, "too many outlets to balance");
    }
    if (k == 4) {
        reseed(f, ic);
        return;
    }
    if (n == 0) return;

    const auto& out = CIRCDAT.IOUTL[ic];
    auto& frac = CIRCDAT.FRAC[ic];
    std::array<double, kMaxBalancedOutlets + 1> X{}, p{}, b{};
    double sum = 0;
    for (int j = 1; j <= n; ++j) {
        X[j] = frac[out[j]];
        p[j] = measure(f, ic, out[j]);
        sum += X[j];
    }
    for (int j = 1; n >= 2 && j <= n; ++j) {
        if (X[j] != sv.XP[j]) continue;
        // A share that did not move gives no slope: start the secants again from here.
        if (RUNCTL.IDIAG == 1 && sv.warnedCall != RUNCTL.NCALL) {
            DIAGWRITE(std::string(f.name) + ": share of outlet tube " + std::to_string(out[j]) +
                      " did not move; flow re-split by resistance");
            sv.warnedCall = RUNCTL.NCALL;
        }
        reseed(f, ic);
        return;
    }

    std::array<double, kLd * kLd> A{};
    auto at = [&](int i, int j) -> double& { return A[(i - 1) + (j - 1) * kLd]; };
    for (int j = 1; j <= n - 1; ++j) {
        b[j] = -(p[j] - p[j + 1]);
        at(j, j) = (p[j] - sv.PP[out[j]]) / (X[j] - sv.XP[j]);
        at(j, j + 1) = (sv.PP[out[j + 1]] - p[j + 1]) / (X[j + 1] - sv.XP[j + 1]);
    }
    b[n] = -(sum - 1);
    for (int i = 1; i <= n; ++i) at(n, i) = 1;
    std::array<int, kMaxBalancedOutlets + 1> indx{};
    double parity = 0;
    LUDEC(A.data(), n, kLd, indx.data(), parity);
    LUSOL(A.data(), n, kLd, indx.data(), b.data());

    for (int j = 1; j <= n; ++j) {
        sv.XP[j] = X[j];
        sv.PP[out[j]] = p[j];
    }
    for (int t = 1; t <= COILDAT.NTOT[ic]; ++t) frac[t] = 0;

    // A share of 0 would move by an unbounded multiple of itself: no outlet moves then.
    double v = 0;
    bool frozen = false;
    for (int j = 1; j <= n; ++j) {
        if (b[j] == 0) continue;
        if (X[j] == 0 || !std::isfinite(b[j]))
            frozen = true;
        else
            v = std::max(v, std::abs(b[j] / X[j]));
    }
    if (frozen || v > kMaxRelStep) {
        const double scale = frozen ? 0.0 : kMaxRelStep / v;
        for (int j = 1; j <= n; ++j) b[j] = frozen ? 0.0 : b[j] * scale;
    }
    const double s = k > 10 ? 0.9 : 1.0;
    sum = 0;
    for (int j = 1; j <= n; ++j) {
        X[j] += s * b[j];
        sum += X[j];
    }

    for (int j = 1; j <= n; ++j) {
        frac[out[j]] = X[j];
        walkUp(f, ic, out[j], [&](int t) { frac[t] += X[j]; });
    }

    if (std::abs(sum - 1) > 0.001) {
        // The trace file is open only under the debug switch; otherwise the report is dropped.
        if (traceFiles().unit95.isOpen()) traceFiles().unit95.writeRecord(recio::formatFree({"sum=", sum}));
        if (f.pathDrops) platform::pause("");
    }
}

}  // namespace

void BALFL5(const int& isweep, const int& icoil) { balance({"BALFL5", false, &BALFL5AREA}, isweep, icoil); }

void BALFL6(const int& isweep, const int& icoil) { balance({"BALFL6", true, &BALFL6AREA}, isweep, icoil); }

BalflArea& balfl5State() { return BALFL5AREA; }

}  // namespace frimo
