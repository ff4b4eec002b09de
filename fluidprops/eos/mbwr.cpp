// The MBWR pressure equation P = rho R T + sum b_k T^-E_k rho^G_k (k 1..19)
// + exp(-(rho/rho_g)^2) sum b_k T^-E_k rho^G_k (k 20..32), integrated once into residual
// Helmholtz terms so that the slot is evaluated like any Helmholtz equation.
#include "eos/mbwr.h"

#include <cmath>

#include "core/feqcoef.h"

#include "eos/arfeq.h"

namespace veltrix {

namespace {

constexpr double kE[33] = {0, -1, -0.5, 0, 1, 2, -1, 0, 1, 2, -1, 0, 1, 0, 1, 2, 1,
                           1, 2,  2,    2, 3, 2, 4,  2, 3, 2, 4,  2, 3, 2, 3, 4};
constexpr double kG[33] = {0, 2, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4,  4,  5,  6,  6, 7,
                           8, 8, 9, 3, 3, 5, 5, 7, 7, 9, 9, 11, 11, 13, 13, 13};

// The chain of integrations by parts ends only when e falls below zero on the constant-term
// branch, which needs g above this value.
constexpr double kMinG = 0.001;

struct Term {
    double n, t, d, l, g;
};

class TermList {
public:
    bool append(const Term& x) {
        if (count_ == kMaxFeqTerms) return false;
        terms_[count_++] = x;
        return true;
    }
    // Terms of one kind fold into an earlier term instead of taking a row of their own.
    bool addOrMerge(const Term& x) {
        for (int i = 0; i < count_; ++i) {
            Term& y = terms_[i];
            if (y.t == x.t && y.d == x.d && y.l == x.l && y.g == x.g) {
                y.n += x.n;
                return true;
            }
        }
        return append(x);
    }
    int size() const { return count_; }
    const Term& operator[](int i) const { return terms_[i]; }

private:
    std::array<Term, kMaxFeqTerms> terms_{};
    int count_ = 0;
};

// Integral of delta^(d-1) exp(-g delta^2) from 0 to delta, times c: a chain of terms
// delta^(d-2), delta^(d-4), ... times the exponential, closed by a constant term.
bool appendChain(TermList& list, double c, double t, double d, double g) {
    const double x0 = -c / (2 * g);
    if (!list.append({x0, t, d - 2, 2, g})) return false;
    double p = 1, f = (d - 2) / 2, x = x0, e = d - 2;
    while (true) {
        if (e > 0.5) {
            p *= f;
            f -= 1;
        }
        e -= 2;
        if (e < -0.5) {
            x = -x;
            return list.addOrMerge({p * x, t, 0, 0, 0});
        }
        x /= g;
        if (!list.addOrMerge({p * x, t, e, 2, g})) return false;
    }
}

}  // namespace

bool convertMbwr32(int slot, const std::array<double, 33>& b, double rhog) {
    clearFeqCache();  // the slot's terms are about to change under any held state
    FeqcoefArea& q = FEQCOEF;
    const FluidkArea& fk = FLUIDK;
    const double tc = fk.tcrit[slot], dc = fk.dcrit[slot], r = fk.reos[slot];
    double g = (dc / rhog) * (dc / rhog);
    if (std::fabs(g - 1) < 1e-10) g = 1;
    if (!(g > kMinG) || !std::isfinite(g)) return false;

    TermList list;
    for (int k = 1; k <= 32; ++k) {
        const double t = kE[k] + 1, d = kG[k] - 1;
        const double c = b[k] * std::pow(dc, d) / (std::pow(tc, t) * r);
        const bool ok = k <= 19 ? list.append({c / d, t, d, 0, 0}) : appendChain(list, c, t, d, g);
        if (!ok) return false;
    }
    for (int i = 0; i < list.size(); ++i)
        if (!std::isfinite(list[i].n)) return false;

    const int n = list.size();
    int maxl = 0;
    for (int i = 1; i <= n; ++i) {
        const Term& x = list[i - 1];
        q.afeq[slot][i] = x.n;
        q.tifeq[slot][i] = x.t;
        q.difeq[slot][i] = x.d;
        q.dlifeq[slot][i] = x.l;
        q.gfeq[slot][i] = x.g;
        q.ilfeq[slot][i] = static_cast<int>(x.l);
        q.tlifeq[slot][i] = q.alphafeq[slot][i] = q.betafeq[slot][i] = q.gammafeq[slot][i] = 0;
        q.deltafeq[slot][i] = q.x1feq[slot][i] = q.x2feq[slot][i] = q.x3feq[slot][i] = 0;
        if (q.ilfeq[slot][i] > maxl) maxl = q.ilfeq[slot][i];
    }
    q.npowf[slot] = q.ntermf[slot] = n;
    q.ncrt[slot] = 0;
    q.maxlfeq[slot] = maxl;
    return true;
}

}  // namespace veltrix
