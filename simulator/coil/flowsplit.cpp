// Flow shares of parallel refrigerant paths from their resistances.
#include "coil/flowsplit.h"

#include <algorithm>
#include <cmath>

#include <recio.h>

#include "areas/circdat.h"
#include "areas/hxareas.h"
#include "areas/runctl.h"

#include "support/simfiles.h"

#include "coil/cirset.h"

namespace frimo {

namespace {

// The per-coil scale of the earlier re-split; no part of the program sets it.
struct Split6Area {
    PerCoil<double> FACTOR{};
};
Split6Area SPLIT6AREA;

constexpr double kShareExponent = 0.571;  // 1 / 1.75, as the rule has always used it
constexpr double kFlowExponent = 1.75;

void tooManyBranches(int n) {
    if (RUNCTL.IQUIET == 0) console({recio::formatFree({" ERROR IN CALLING FRACT2, NSPLIT = ", n})});
}

// Shares of the group's flow that the paths carried in the last sweep, for a group whose
// resistances cannot be measured; equal shares when the group carried nothing.
void keptShares(int n, const BranchReals& carried, BranchReals& f) {
    double sum = 0;
    for (int i = 1; i <= n; ++i) sum += carried[i];
    for (int i = 1; i <= n; ++i) f[i] = sum > 0 ? carried[i] / sum : 1.0 / n;
}

// A path with no flow has no measurable resistance, and a pressure rise along a path would
// make the power of the share rule undefined; such a group keeps the shares it had.
bool measurable(int n, const BranchReals& r) {
    for (int i = 1; i <= n; ++i)
        if (!(r[i] > 0) || !std::isfinite(r[i])) return false;
    return true;
}

enum class Resplit {
    fromSplitOutlet,  // paths end at the split tube's outlet; distributor drop in run type 7
    fromOwnEnds,      // the earlier form: paths measured from the tubes' own end pressures
};

void resplit(int ic, Resplit form) {
    const int n = COILDAT.NTOT[ic];
    const PerTube<int>& feeder = COILDAT.ICIRC[ic];
    PerTube<double>& frac = CIRCDAT.FRAC[ic];
    const PerTube<double> carried = frac;  // every resistance uses the shares of the last sweep

    PerTube<double> pin{}, pout{};
    for (int t = 1; t <= n; ++t) {
        pin[t] = TUBERES.PRT[ic][1][t];
        pout[t] = TUBERES.PRT[ic][2][t];
        // A circuit's path then starts in front of its distributor tube.
        if (form == Resplit::fromSplitOutlet && RUNCTL.IRUN == kRunDistributor) pin[t] += DISTDAT.DPDIST[t];
    }

    PerTube<int> pending{};
    for (int k = 1; k <= CIRCDAT.NSPLT[ic]; ++k) pending[CIRCDAT.ISPLT[ic][k]] = CIRCDAT.NBRNCH[ic][k];

    PerTube<double> endp{};  // pressure at the far end of the path that starts at the tube
    BranchReals r{}, f{};
    for (int j = 1; j <= CIRCDAT.NOUTL[ic]; ++j) {
        const int o = CIRCDAT.IOUTL[ic][j];
        double p = form == Resplit::fromSplitOutlet ? pout[o] : pin[o];
        int t = o;
        for (int step = 1; step <= n; ++step) {
            const int s = feeder[t];
            if (s == 0) {
                endp[t] = p;
                break;
            }
            if (s < 1 || s > n) break;
            if (isSplitTube(ic, s)) {
                endp[t] = p;
                if (--pending[s] > 0) break;
                // The table holds at most 50 branches, so the share rule always takes them.
                const auto& next = CIRCDAT.INEXT[ic][s];
                int nb = 0;
                double weighted = 0, plain = 0;
                for (int k = 1; k <= kMaxBranches && next[k] > 0; ++k) {
                    const int b = next[k];
                    ++nb;
                    const double start = form == Resplit::fromSplitOutlet ? pout[s] : pout[b];
                    r[nb] = (start - endp[b]) / std::pow(carried[b], kFlowExponent);
                    f[nb] = carried[b];
                    weighted += endp[b] * carried[b];
                    plain += endp[b];
                }
                // The flow-weighted mean end pressure; a split that carried nothing weighs alike.
                p = carried[s] > 0 ? weighted / carried[s] : plain / nb;
                BranchReals share{};
                if (measurable(nb, r))
                    shareRule(nb, r, share);
                else
                    keptShares(nb, f, share);
                for (int k = 1; k <= nb; ++k) frac[next[k]] = share[k];
            }
            t = s;
        }
    }

    const int ni = CIRCDAT.NINLT[ic];
    if (ni > kMaxInlets) {
        tooManyBranches(ni);
    } else if (ni > 0) {
        for (int k = 1; k <= ni; ++k) {
            const int i = CIRCDAT.IINLT[ic][k];
            const double start = form == Resplit::fromSplitOutlet ? pin[i] : pout[i];
            r[k] = (start - endp[i]) / std::pow(carried[i], kFlowExponent);
            f[k] = carried[i];
        }
        BranchReals share{};
        if (measurable(ni, r))
            shareRule(ni, r, share);
        else
            keptShares(ni, f, share);
        for (int k = 1; k <= ni; ++k) frac[CIRCDAT.IINLT[ic][k]] = share[k];
    }

    carryShares(ic);
}

}  // namespace

void shareRule(int n, const BranchReals& r, BranchReals& f) {
    for (int i = 1; i <= kMaxBranches; ++i) f[i] = 0;
    if (n < 2) {
        f[1] = 1;
        return;
    }
    // Shares relative to branch 1; a resistance within 1e-7 of branch 1's gets exactly its share.
    BranchReals a{};
    double s = 0;
    for (int j = 1; j <= n - 1; ++j) {
        const double c = r[1] / r[j + 1];
        a[j] = std::abs(c - 1) < 1e-7 ? 0.5 : 1 / (std::pow(c, kShareExponent) + 1);
        s += (1 - a[j]) / a[j];
    }
    f[1] = 1 / (s + 1);
    for (int j = 1; j <= n - 1; ++j) f[j + 1] = (1 - a[j]) * f[1] / a[j];
}

void FRACT2(const int& nsplit, const BranchReals& r, BranchReals& f, double& rcomb) {
    const int n = nsplit;
    if (n > kMaxBranches) {
        tooManyBranches(n);
        return;
    }
    shareRule(n, r, f);
    // The parallel combination of linear resistances, although the drops follow the 1.75 power.
    double g = 0;
    for (int i = 1; i <= n; ++i) g += 1 / r[i];
    rcomb = 1 / g;
}

void SPLIT5(const int& icoil) { resplit(icoil, Resplit::fromSplitOutlet); }

void SPLIT6(const int& ncoil, const int& icoil) {
    if (ncoil == 1) {
        const int ic = icoil;
        resplit(ic, Resplit::fromOwnEnds);
        const int mult = COILDAT.MULT[ic];
        for (int t = 1; t <= COILDAT.NTOT[ic]; ++t) {
            CIRCDAT.FRAC[ic][t] *= SPLIT6AREA.FACTOR[ic];
            if (mult != 0) CIRCDAT.FRAC[ic][t] /= mult;
        }
        return;
    }
    for (int ic = 1; ic <= std::min(ncoil, kCoils); ++ic) resplit(ic, Resplit::fromOwnEnds);
}

}  // namespace frimo
