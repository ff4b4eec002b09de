#include "coil/outletsplit.h"

#include <algorithm>
#include <cmath>

#include "areas/circdat.h"
#include "areas/hxareas.h"

namespace frimo {

namespace {

constexpr double kFlowExponent = 1.75;  // a path drops R m^1.75
constexpr int kBracketSweeps = 3;       // sweeps a bracket bound holds
constexpr double kMaxRelStep = 0.05;    // largest share change per sweep, relative to the share

}  // namespace

void OutletSplit::step(double pstart) {
    const CircdatArea& cc = CIRCDAT;
    const int n = cc.NOUTL[ic_];
    if (n < 2) return;
    const auto& out = cc.IOUTL[ic_];
    auto& frac = CIRCDAT.FRAC[ic_];
    const auto& prt = TUBERES.PRT[ic_];

    PerTube<double> x{}, p{}, slope{}, dx{};
    double sum = 0, mean = 0;
    for (int j = 1; j <= n; ++j) {
        x[j] = frac[out[j]];
        p[j] = prt[2][out[j]];
        sum += x[j];
        mean += x[j] * p[j];
    }
    if (!(sum > 0)) return;
    mean /= sum;
    for (int j = 1; j <= n; ++j) {
        const double drop = pstart - p[j];
        // A path with no flow or no drop gives the law nothing to go by: the split stays.
        if (!(x[j] > 0) || !(drop > 0)) return;
        // The outlet pressure falls as the share grows, by the resistance law. (A secant between
        // two sweeps measures the air's move as much as the share's.)
        slope[j] = -kFlowExponent * drop / x[j];
    }
    // Newton on p_j + slope_j dx_j = P for every outlet with the shares adding up to 1.
    double a = 0, b = 1 - sum;
    for (int j = 1; j <= n; ++j) {
        a += 1 / slope[j];
        b += p[j] / slope[j];
    }
    const double common = b / a;
    double v = 0;
    for (int j = 1; j <= n; ++j) {
        dx[j] = (common - p[j]) / slope[j];
        v = std::max(v, std::abs(dx[j]) / x[j]);
    }
    const double scale = v > kMaxRelStep ? kMaxRelStep / v : 1.0;
    PerTube<double> next{};
    double total = 0;
    for (int j = 1; j <= n; ++j) {
        const double r = p[j] - mean;
        // The bracket: the latest share at which the outlet's pressure stood above the mean (its
        // share too small) and below it; a bound older than a few sweeps may no longer hold, as
        // the air moves the balance.
        if (r > 0) {
            lo_[j] = x[j];
            loAge_[j] = 0;
        } else if (r < 0) {
            hi_[j] = x[j];
            hiAge_[j] = 0;
        }
        const bool bracketed = loAge_[j] <= kBracketSweeps && hiAge_[j] <= kBracketSweeps && lo_[j] < hi_[j];
        ++loAge_[j];
        ++hiAge_[j];
        double y = x[j] + scale * dx[j];
        // A step out of the bracket halves it instead: the outlet pressure can step with the
        // share (a tube's outlet state crossing a boundary), and Newton then swings over it.
        if (bracketed && !(y > lo_[j] && y < hi_[j])) y = 0.5 * (lo_[j] + hi_[j]);
        next[j] = y;
        total += y;
    }
    PerTube<double> shares{};
    for (int j = 1; j <= n; ++j) {
        const double y = next[j] / total;
        shares[out[j]] += y;
        int t = COILDAT.ICIRC[ic_][out[j]];
        for (int steps = 0; t != 0; t = COILDAT.ICIRC[ic_][t]) {
            // A circuitry that loops keeps the split it had.
            if (++steps > kMaxTubes || t < 1 || t > COILDAT.NTOT[ic_]) return;
            shares[t] += y;
        }
    }
    frac = shares;
}

}  // namespace frimo
