// Circuitry set-up: the lists of CIRCDAT and the first flow shares from the circuitry values.
#include "coil/cirset.h"

#include <string>
#include <utility>
#include <vector>

#include <platform.h>

#include "areas/circdat.h"
#include "areas/runctl.h"

#include "support/diagfile.h"
#include "support/simfiles.h"

#include "coil/flowsplit.h"

namespace frimo {

namespace {

struct SetupForm {
    int splitSlotsCleared;    // the earlier form cleared only the first 20
    bool unconnectedOutlets;  // the earlier form listed an unconnected tube as an outlet
    bool ruleInline;          // the earlier form applied the share rule without FRACT2's check
};
constexpr SetupForm kCirset{kMaxSplits, false, false};
constexpr SetupForm kSplit0{20, true, true};

std::string tube(int t) { return "tube " + std::to_string(t); }

// The file and the record a fault lies in, as the coil reader's messages name them: the record
// of one tube's circuitry value, or (tube 0) all of them. Empty for circuitry not read from a file.
std::string place(int ic, int t) {
    const CoildatArea& cd = COILDAT;
    if (cd.CIRCFILE[ic].empty()) return {};
    const auto& rec = cd.CIRCREC[ic];
    if (t >= 1 && t <= kMaxTubes)
        return " " + cd.CIRCFILE[ic] + ", record " + std::to_string(rec[static_cast<std::size_t>((t - 1) / 10 + 1)]) +
               ": circuitry value of " + tube(t) + ".";
    return " " + cd.CIRCFILE[ic] + ", records " + std::to_string(rec[1]) + " to " + std::to_string(rec.back()) +
           ": circuitry values.";
}

// The walks of the set-up and of every re-split assume a tree that fits the tables; anything
// else would leave shares half-computed or overrun a table, far from the coil file's mistake.
[[noreturn]] void reject(int ic, int t, const std::string& what) {
    const std::string text = " Error in the refrigerant circuitry of the coil file: " + what + ".";
    const std::string where = place(ic, t);
    std::vector<std::string> lines{text};
    if (!where.empty()) lines.push_back(where);
    lines.insert(lines.end(), {" This execution is terminated.", ""});
    console(lines);
    if (RUNCTL.IDIAG == 1) {
        DIAGWRITE(text);
        if (!where.empty()) DIAGWRITE(where);
    }
    platform::pause();
    throw Stop(Ending::InputError, "circuitry: " + what + (where.empty() ? "" : ";" + where));
}

void tooMany(int ic, int count, const std::string& what, int limit) {
    if (count > limit)
        reject(ic, 0, std::to_string(count) + " " + what + "; at most " + std::to_string(limit) + " are allowed");
}

void checkTree(int ic, int n, const SetupForm& form) {
    const PerTube<int>& c = COILDAT.ICIRC[ic];
    for (int t = 1; t <= n; ++t) {
        if (c[t] == 0 || c[t] == kTubeUnconnected) continue;
        if (c[t] < 1 || c[t] > n)
            reject(ic, t,
                   tube(t) + " is fed by tube " + std::to_string(c[t]) + ", which is not a tube of this coil (1 to " +
                       std::to_string(n) + ")");
        if (c[c[t]] == kTubeUnconnected)
            reject(ic, t, tube(t) + " is fed by tube " + std::to_string(c[t]) + ", which is unconnected");
    }
    // Every connected tube must reach an inlet tube within the tube count.
    for (int t = 1; t <= n; ++t) {
        if (c[t] == kTubeUnconnected) continue;
        int f = t, steps = 0;
        while (c[f] != 0 && steps <= n) {
            f = c[f];
            ++steps;
        }
        if (c[f] != 0) reject(ic, t, tube(t) + " lies on a loop or is fed by a loop");
    }
    int inlets = 0, outlets = 0, splits = 0;
    for (int s = 1; s <= n; ++s) {
        if (c[s] == 0) ++inlets;
        int fed = 0;
        for (int t = 1; t <= n; ++t) fed += c[t] == s ? 1 : 0;
        if (fed >= 2) ++splits;
        if (fed == 0 && (c[s] != kTubeUnconnected || form.unconnectedOutlets)) ++outlets;
        if (fed > kMaxBranches) tooMany(ic, fed, "tubes are fed by " + tube(s), kMaxBranches);
    }
    // No circuit: the model would run its passes on a coil that carries no refrigerant.
    if (inlets == 0) reject(ic, 0, "no tube belongs to a circuit (every circuitry value is 999)");
    tooMany(ic, inlets, "inlet tubes", kMaxInlets);
    tooMany(ic, outlets, "outlet tubes", kMaxOutlets);
    tooMany(ic, splits, "split tubes", kMaxSplits);
    if (RUNCTL.IRUN == kRunDistributor && outlets > kMaxBalancedOutlets)
        reject(ic, 0,
               std::to_string(outlets) + " outlet tubes; the distributor run balances at most " +
                   std::to_string(kMaxBalancedOutlets));
}

// Visits the tubes of the circuit that starts at the inlet tube, depth first: slot 1 next, the
// other branches of a split kept for later, the last kept taken first. False when more than
// kMaxPending branches would wait at one time. A tree of the coil's tubes ends within n steps.
template <class Visit> bool walkCircuit(int ic, int inlet, int n, Visit visit) {
    std::array<std::pair<int, int>, kMaxPending + 1> waiting{};
    int top = 0;
    int t = inlet;
    visit(t);
    for (int step = 1; step <= n; ++step) {
        const auto& next = CIRCDAT.INEXT[ic][t];
        if (next[1] > 0) {
            for (int k = kMaxBranches; k >= 2; --k) {
                if (next[k] == 0) continue;
                if (top == kMaxPending) return false;
                waiting[++top] = {t, k};
            }
            t = next[1];
        } else {
            if (top == 0) return true;
            const auto [s, k] = waiting[top--];
            t = CIRCDAT.INEXT[ic][s][k];
        }
        visit(t);
    }
    return true;
}

void applyRule(const SetupForm& form, int nb, const BranchReals& r, BranchReals& f, double& rcomb) {
    if (!form.ruleInline) {
        FRACT2(nb, r, f, rcomb);
        return;
    }
    shareRule(nb, r, f);
    double g = 0;
    for (int i = 1; i <= nb; ++i) g += 1 / r[i];
    rcomb = 1 / g;
}

void setup(int icoil, const SetupForm& form) {
    const int ic = icoil;
    CoildatArea& cd = COILDAT;
    CircdatArea& cc = CIRCDAT;
    const auto& nt = cd.NT[ic];
    const PerTube<int>& c = cd.ICIRC[ic];

    int rows = 0, n = 0;
    for (int k = 1; k <= kMaxRows; ++k) {
        if (nt[k] != 0) rows = k;
        n += nt[k];
    }
    cd.NROWS[ic] = rows;
    cd.NTOT[ic] = n;
    checkTree(ic, n, form);

    PerTube<double>& frac = cc.FRAC[ic];
    for (int t = 1; t <= n; ++t) {
        frac[t] = 0;
        cc.INEXT[ic][t].fill(0);
    }
    for (int k = 1; k <= form.splitSlotsCleared; ++k) cc.ISPLT[ic][k] = 0;

    // Split and outlet tubes, ascending.
    int nsplit = 0, noutl = 0;
    PerTube<int> splitSlot{};
    for (int s = 1; s <= n; ++s) {
        int fed = 0;
        for (int t = 1; t <= n; ++t) fed += c[t] == s ? 1 : 0;
        if (fed >= 2) {
            ++nsplit;
            cc.ISPLT[ic][nsplit] = s;
            cc.NBRNCH[ic][nsplit] = fed;
            splitSlot[s] = nsplit;
        } else if (fed == 0 && (c[s] != kTubeUnconnected || form.unconnectedOutlets)) {
            cc.IOUTL[ic][++noutl] = s;
        }
    }
    cc.NOUTL[ic] = noutl;
    cc.NSPLT[ic] = nsplit;

    for (int k = 1, first = 1; k <= rows; first += nt[k], ++k)
        for (int t = first; t < first + nt[k]; ++t) cc.IROW[ic][t] = k;

    // Successor lists: walks from the outlets climb past a split tube only with its last branch,
    // so a split's branches fill its slots from the highest down in the order they arrive.
    auto pendingCounts = [&] {
        PerTube<int> p{};
        for (int t = 1; t <= n; ++t) p[t] = splitSlot[t] != 0 ? cc.NBRNCH[ic][splitSlot[t]] : 1;
        return p;
    };
    PerTube<int> pending = pendingCounts();
    for (int j = 1; j <= noutl; ++j) {
        int t = cc.IOUTL[ic][j];
        cc.INEXT[ic][t][1] = -1;
        for (int step = 1; step <= n; ++step) {
            const int f = c[t];
            if (f < 1 || f > n) break;  // an inlet tube, or an unconnected outlet of the earlier form
            cc.INEXT[ic][f][pending[f]] = t;
            if (--pending[f] > 0) break;
            t = f;
        }
    }

    int ninlt = 0;
    for (int t = 1; t <= n; ++t)
        if (c[t] == 0) cc.IINLT[ic][++ninlt] = t;
    cc.NINLT[ic] = ninlt;

    for (int k = 1; k <= ninlt; ++k)
        if (!walkCircuit(ic, cc.IINLT[ic][k], n, [](int) {}))
            reject(ic, cc.IINLT[ic][k],
                   "the circuit from inlet " + tube(cc.IINLT[ic][k]) + " leaves more than " +
                       std::to_string(kMaxPending) + " branches open at one time");

    // Branch and circuit resistances: one unit per tube, parallel branches combined.
    PerTube<double> res{};
    pending = pendingCounts();
    BranchReals r{}, f{};
    double rcomb = 0;
    for (int j = 1; j <= noutl; ++j) {
        double rr = 1;
        int t = cc.IOUTL[ic][j];
        for (int step = 1; step <= n; ++step) {
            const int s = c[t];
            if (s == 0) {
                res[t] = rr;
                break;
            }
            if (s < 1 || s > n) break;
            if (!isSplitTube(ic, s)) {
                rr += 1;
            } else {
                res[t] = rr;
                if (--pending[s] > 0) break;
                const int nb = cc.NBRNCH[ic][splitSlot[s]];
                for (int k = 1; k <= nb; ++k) r[k] = res[cc.INEXT[ic][s][k]];
                applyRule(form, nb, r, f, rcomb);
                for (int k = 1; k <= nb; ++k) frac[cc.INEXT[ic][s][k]] = f[k];
                rr = rcomb + 1;
            }
            t = s;
        }
    }
    for (int k = 1; k <= ninlt; ++k) r[k] = res[cc.IINLT[ic][k]];
    if (ninlt > 0) {
        applyRule(form, ninlt, r, f, rcomb);
        for (int k = 1; k <= ninlt; ++k) frac[cc.IINLT[ic][k]] = f[k];
    }

    carryShares(ic);
    for (int t = 1; t <= n; ++t) frac[t] /= cd.MULT[ic];
    cc.FRACSET[ic] = frac;

    // Tube in front: the same position in the row before, or its last tube when that row is shorter.
    for (int k = 1, first = 1; k <= rows; first += nt[k], ++k) {
        for (int t = first; t < first + nt[k]; ++t) {
            if (k == 1) {
                cc.IFRONT[ic][t] = kNoTubeInFront;
                continue;
            }
            const int a = t - nt[k - 1];
            cc.IFRONT[ic][t] = a >= first ? first - 1 : a;
        }
    }
}

}  // namespace

void carryShares(int icoil) {
    const int ic = icoil;
    const int n = COILDAT.NTOT[ic];
    const PerTube<int>& c = COILDAT.ICIRC[ic];
    PerTube<double>& frac = CIRCDAT.FRAC[ic];
    for (int k = 1; k <= CIRCDAT.NINLT[ic]; ++k)
        walkCircuit(ic, CIRCDAT.IINLT[ic][k], n, [&](int t) {
            const int s = c[t];
            if (s < 1 || s > n) return;
            frac[t] = isSplitTube(ic, s) ? frac[t] * frac[s] : frac[s];
        });
}

void CIRSET(const int& icoil) { setup(icoil, kCirset); }

void SPLIT0(const int& icoil) { setup(icoil, kSplit0); }

}  // namespace frimo
