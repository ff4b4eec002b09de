// Multi-fluid mixture model: component residual parts, pair departure functions and the
// reducing functions of the mixture.
#include "eos/arhmx.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/libflags.h"
#include "core/libgen.h"
#include "core/libstate.h"

#include "eos/arfeq.h"
#include "eos/termexp2.h"

namespace veltrix {

namespace {

constexpr double kLog2e = 1.4426950408889634;

bool quadraticRule(int rule) { return rule == 3000 || rule == 4000 || rule == 5000; }

// The whole-number exponent l of a power term; a wild column value must not overflow the cast.
int powerExponent(double c4) { return c4 > 0 ? static_cast<int>(std::min(c4, 1e6)) : 0; }

// Builds the term-table forms of the pair (i, j) into p.
[[gnu::noinline]] void buildPrep(FijTermPrep& p, int u, int i, int j) {
    const BncpairsArea& bp = BNCPAIRS;
    FIJCACHE.used[static_cast<std::size_t>(u)] = true;
    p.i = i;
    p.j = j;
    p.n1 = bp.n1[i][j];
    p.n2 = bp.n2[i][j];
    p.n3 = bp.n3[i][j];
    p.lmax = bp.lmax[i][j];
    p.writes = bp.termwrites;
    const int n1 = std::max(p.n1, 0);
    const int n12 = n1 + std::max(p.n2, 0);
    p.nt = std::min(n12 + std::max(p.n3, 0), kTermRows);
    p.np = std::min(n1, p.nt);
    p.ng = std::min(n12, p.nt);
    p.lm = std::clamp(p.lmax, 1, kMaxDeltaPow);
    p.beyond = false;
    const TermTable& tt = bp.term[i][j];
    for (int k = 1; k <= kTermRows + 1; ++k) {
        const bool row = k <= p.nt;
        const double t = row ? tt[k][2] : 0;
        p.n[k] = row ? tt[k][1] : 0;
        p.t[k] = t;
        p.d[k] = row ? tt[k][3] : 0;
        p.t2[k] = t * (t - 1);
        p.t3[k] = t * (t - 1) * (t - 2);
        const int l = k <= p.np ? powerExponent(tt[k][4]) : 0;
        p.li[k] = l;
        p.l[k] = l;
        p.ll[k] = p.l[k] * p.l[k];
        if (l > p.lm) p.beyond = true;
    }
    p.ready = true;
}

// The term-table forms of the pair (i, j) of slot u, built anew where the key differs.
inline const FijTermPrep& termPrep(int u, int i, int j) {
    const BncpairsArea& bp = BNCPAIRS;
    FijTermPrep& p = FIJCACHE.prep[static_cast<std::size_t>(u)];
    if (!(p.ready && p.writes == bp.termwrites && p.i == i && p.j == j && p.n1 == bp.n1[i][j] && p.n2 == bp.n2[i][j] &&
          p.n3 == bp.n3[i][j] && p.lmax == bp.lmax[i][j]))
        buildPrep(p, u, i, j);
    return p;
}

using termexp2::V2;
inline V2 load2(const double* a) {
    V2 v;
    std::memcpy(&v, a, sizeof v);
    return v;
}
inline void store2(double* a, V2 v) { std::memcpy(a, &v, sizeof v); }

constexpr int maxTauOrder(unsigned mask) {
    int m = 0;
    for (int id = 0; id < 16; ++id)
        if (mask & (1u << id)) m = std::max(m, id % 4);
    return m;
}
constexpr int maxDeltaOrder(unsigned mask) {
    int m = 0;
    for (int id = 0; id < 16; ++id)
        if (mask & (1u << id)) m = std::max(m, id / 4);
    return m;
}

// Calls f(I) for every bit I of Mask, in increasing I.
template <unsigned Mask, class F> inline void eachBit(F&& f) {
    [&]<int... I>(std::integer_sequence<int, I...>) {
        ((Mask >> I & 1u ? f(std::integral_constant<int, I>{}) : void()), ...);
    }
    (std::make_integer_sequence<int, 16>{});
}

// The power terms 1..np, two at a time: the exponent, clamped as std::clamp does, its power
// of 2 and the term, each added to sum in table order. With a Mask, the orders of that set
// are formed on the way into s.val as formMask forms them: the same products, each order's
// sum taking the terms in table order.
template <bool Beyond, unsigned Mask = 0>
double powerTerms(const FijTermPrep& p, FijSlot& s, double delta, double ltau, double ldel, double sum) {
    constexpr int maxIt = maxTauOrder(Mask), maxId = maxDeltaOrder(Mask);
    const FijcacheArea& fc = FIJCACHE;
    auto dpow = [&](int k) {
        const int l = p.li[k];
        if constexpr (Beyond) {
            // A power beyond the table (a pair whose lmax understates its exponents) is
            // formed directly rather than read past the table's end.
            if (l > p.lm) return std::pow(delta, l);
        }
        return fc.dpow[l];
    };
    double acc[16];
    eachBit<Mask>([&](auto I) { acc[I] = 0; });
    const __m128d lo = _mm_set1_pd(-100.0), hi = _mm_set1_pd(100.0);
    int k = 1;
    for (; k + 1 <= p.np; k += 2) {
        const V2 dk = {dpow(k), dpow(k + 1)};
        store2(&s.dl[k], dk);
        const V2 d = load2(&p.d[k]);
        const V2 x = load2(&p.t[k]) * ltau + d * ldel - dk * kLog2e;
        const V2 c = _mm_min_pd(hi, _mm_max_pd(lo, x));
        const V2 term = load2(&p.n[k]) * termexp2::exp2Pair(c);
        store2(&s.term[k], term);
        sum += term[0];
        sum += term[1];
        if constexpr (Mask != 0) {
            const V2 one = {1.0, 1.0};
            const V2 l = load2(&p.l[k]);
            const V2 a = d - l * dk;
            V2 ft[4] = {one, one, one, one}, fd[4] = {one, one, one, one};
            if constexpr (maxId >= 1) fd[1] = a;
            if constexpr (maxId >= 2) fd[2] = a * (a - 1.0) - load2(&p.ll[k]) * dk;
            if constexpr (maxId >= 3) fd[3] = a * (a - 1.0) * (a - 2.0) - load2(&p.ll[k]) * dk * (3.0 * a - 3.0 + l);
            if constexpr (maxIt >= 1) ft[1] = load2(&p.t[k]);
            if constexpr (maxIt >= 2) ft[2] = load2(&p.t2[k]);
            if constexpr (maxIt >= 3) ft[3] = load2(&p.t3[k]);
            eachBit<Mask>([&](auto I) {
                const V2 v = term * ft[I % 4] * fd[I / 4];
                acc[I] += v[0];
                acc[I] += v[1];
            });
        }
    }
    if (k <= p.np) {
        const double dk = dpow(k);
        s.dl[k] = dk;
        const double x = std::clamp(p.t[k] * ltau + p.d[k] * ldel - dk * kLog2e, -100.0, 100.0);
        const double term = p.n[k] * termexp2::exp2Term(x);
        s.term[k] = term;
        sum += term;
        if constexpr (Mask != 0) {
            const double d = p.d[k], l = p.l[k];
            const double a = d - l * dk;
            double ft[4] = {1, 1, 1, 1}, fd[4] = {1, 1, 1, 1};
            if constexpr (maxId >= 1) fd[1] = a;
            if constexpr (maxId >= 2) fd[2] = a * (a - 1) - p.ll[k] * dk;
            if constexpr (maxId >= 3) fd[3] = a * (a - 1) * (a - 2) - p.ll[k] * dk * (3 * a - 3 + l);
            if constexpr (maxIt >= 1) ft[1] = p.t[k];
            if constexpr (maxIt >= 2) ft[2] = p.t2[k];
            if constexpr (maxIt >= 3) ft[3] = p.t3[k];
            eachBit<Mask>([&](auto I) { acc[I] += term * ft[I % 4] * fd[I / 4]; });
        }
    }
    eachBit<Mask>([&](auto I) { s.val[I] = acc[I]; });
    return sum;
}

// The logarithms of tau and delta a fill takes, and the powers of delta to p.lm.
void fillState(const FijTermPrep& p, double tau, double delta) {
    FijcacheArea& fc = FIJCACHE;
    // Every pair of a state, and the states of a density iteration at one temperature, share
    // these logarithms: each is kept with the exact value it belongs to.
    if (!(tau == fc.logTau)) {
        fc.logTau = tau;
        fc.ltau = std::log(tau) * kLog2e;
    }
    if (!(delta == fc.logDelta)) {
        fc.logDelta = delta;
        fc.ldel = std::log(delta) * kLog2e;
    }
    fc.dpow[0] = 0;
    fc.dpow[1] = delta;
    for (int k = 2; k <= p.lm; ++k) fc.dpow[k] = fc.dpow[k - 1] * delta;
}

// fillTerms for a pair of power terms only, with the orders of Mask formed on the way.
template <unsigned Mask> double fillFormed(const FijTermPrep& p, FijSlot& s, double tau, double delta) {
    fillState(p, tau, delta);
    const FijcacheArea& fc = FIJCACHE;
    return p.beyond ? powerTerms<true, Mask>(p, s, delta, fc.ltau, fc.ldel, 0.0)
                    : powerTerms<false, Mask>(p, s, delta, fc.ltau, fc.ldel, 0.0);
}

// Evaluates every term of the pair's departure function at (tau, delta) into the slot.
double fillTerms(const FijTermPrep& p, int i, int j, FijSlot& s, double tau, double delta) {
    const BncpairsArea& bp = BNCPAIRS;
    FijcacheArea& fc = FIJCACHE;
    const TermTable& tt = bp.term[i][j];
    fillState(p, tau, delta);
    const double ltau = fc.ltau, ldel = fc.ldel;

    double sum = p.beyond ? powerTerms<true>(p, s, delta, ltau, ldel, 0.0)
                          : powerTerms<false>(p, s, delta, ltau, ldel, 0.0);
    if (p.np >= p.nt) return sum;

    // The exponents of the other kinds first, then their powers of 2 two at a time (each lane
    // the value the single form gives).
    double x[kTermRows + 2];
    const int ng = p.ng, nt = p.nt;
    int k = p.np + 1;
    for (; k <= ng; ++k) {
        const auto& row = tt[k];
        const double de = delta - row[5];
        const double e = row[2] * ltau + row[3] * ldel;
        const double g = row[4] * de * de + row[6] * (delta - row[7]);
        x[k] = std::clamp(e - g * kLog2e, -100.0, 100.0);
    }
    for (; k <= nt; ++k) {
        const auto& row = tt[k];
        const double de = delta - row[9];
        const double dt = tau - row[8];
        const double e = row[2] * ltau + row[3] * ldel;
        const double g = row[6] * de * de + row[7] * dt * dt;
        x[k] = std::clamp(e + g * kLog2e, -100.0, 100.0);
    }
    k = p.np + 1;
    for (; k + 1 <= nt; k += 2) store2(&x[k], termexp2::exp2Pair(load2(&x[k])));
    if (k <= nt) x[k] = termexp2::exp2Term(x[k]);
    for (k = p.np + 1; k <= nt; ++k) {
        s.term[k] = p.n[k] * x[k];
        sum += s.term[k];
    }
    return sum;
}

// The tau factor of a term whose logarithm is linear in ln tau: t, t (t - 1), t (t - 1) (t - 2).
template <int IT> double tauFactor(const FijTermPrep& p, int k) {
    if constexpr (IT == 1)
        return p.t[k];
    else if constexpr (IT == 2)
        return p.t2[k];
    else if constexpr (IT == 3)
        return p.t3[k];
    else
        return 1;
}

// Sum over the stored terms of term value times the exact reduced-derivative factor, one
// instance per order so the loops carry no order tests; the terms are summed in table order.
template <int IT, int ID>
double formOrder(const FijTermPrep& p, const TermTable& tt, const FijSlot& s, double tau, double delta) {
    const double d2 = delta * delta, t2 = tau * tau;
    double sum = 0;
    for (int k = 1; k <= p.np; ++k) {
        const double d = p.d[k];
        const double l = p.l[k];
        const double dk = s.dl[k];
        const double a = d - l * dk;
        double fd = 1;
        if constexpr (ID == 1)
            fd = a;
        else if constexpr (ID == 2)
            fd = a * (a - 1) - p.ll[k] * dk;
        else if constexpr (ID == 3)
            fd = a * (a - 1) * (a - 2) - p.ll[k] * dk * (3 * a - 3 + l);
        sum += s.term[k] * tauFactor<IT>(p, k) * fd;
    }
    for (int k = p.np + 1; k <= p.ng; ++k) {
        const auto& row = tt[k];
        const double d = p.d[k];
        const double eta = row[4], eps = row[5], beta = row[6];
        const double a = d - delta * (2 * eta * (delta - eps) + beta);
        double fd = 1;
        if constexpr (ID == 1)
            fd = a;
        else if constexpr (ID == 2)
            fd = a * a - d - 2 * eta * d2;
        else if constexpr (ID == 3)
            fd = a * a * a - 3 * a * (d + 2 * eta * d2) + 2 * d;
        sum += s.term[k] * tauFactor<IT>(p, k) * fd;
    }
    for (int k = p.ng + 1; k <= p.nt; ++k) {
        const auto& row = tt[k];
        const double t = p.t[k], d = p.d[k];
        const double eta = row[6], beta = row[7], gam = row[8], eps = row[9];
        const double a = d + 2 * eta * delta * (delta - eps);
        const double b = t + 2 * beta * tau * (tau - gam);
        double fd = 1, ft = 1;
        if constexpr (ID == 1)
            fd = a;
        else if constexpr (ID == 2)
            fd = a * a - d + 2 * eta * d2;
        else if constexpr (ID == 3)
            fd = a * a * a - 3 * a * (d - 2 * eta * d2) + 2 * d;
        if constexpr (IT == 1)
            ft = b;
        else if constexpr (IT == 2)
            ft = b * b - t + 2 * beta * t2;
        else if constexpr (IT == 3)
            ft = b * b * b - 3 * b * (t - 2 * beta * t2) + 2 * t;
        sum += s.term[k] * ft * fd;
    }
    return sum;
}

double formOrder(const FijTermPrep& p, const FijSlot& s, int itau, int idel, double tau, double delta) {
    const TermTable& tt = BNCPAIRS.term[p.i][p.j];
    switch (itau * 4 + idel) {
    case 0: return formOrder<0, 0>(p, tt, s, tau, delta);
    case 1: return formOrder<0, 1>(p, tt, s, tau, delta);
    case 2: return formOrder<0, 2>(p, tt, s, tau, delta);
    case 3: return formOrder<0, 3>(p, tt, s, tau, delta);
    case 4: return formOrder<1, 0>(p, tt, s, tau, delta);
    case 5: return formOrder<1, 1>(p, tt, s, tau, delta);
    case 6: return formOrder<1, 2>(p, tt, s, tau, delta);
    case 7: return formOrder<1, 3>(p, tt, s, tau, delta);
    case 8: return formOrder<2, 0>(p, tt, s, tau, delta);
    case 9: return formOrder<2, 1>(p, tt, s, tau, delta);
    case 10: return formOrder<2, 2>(p, tt, s, tau, delta);
    case 11: return formOrder<2, 3>(p, tt, s, tau, delta);
    case 12: return formOrder<3, 0>(p, tt, s, tau, delta);
    case 13: return formOrder<3, 1>(p, tt, s, tau, delta);
    case 14: return formOrder<3, 2>(p, tt, s, tau, delta);
    default: return formOrder<3, 3>(p, tt, s, tau, delta);
    }
}

// Several orders in one pass over the terms: order m is (its[m], ids[m]) and its sum goes to
// sums[m]. Each sum takes the same products in the same order as formOrder's, so every value
// equals the single order's.
void formOrders(const FijTermPrep& p, const FijSlot& s, const int* its, const int* ids, int n, double tau, double delta,
                double* sums) {
    const TermTable& tt = BNCPAIRS.term[p.i][p.j];
    int maxIt = 0, maxId = 0;
    for (int m = 0; m < n; ++m) {
        sums[m] = 0;
        maxIt = std::max(maxIt, its[m]);
        maxId = std::max(maxId, ids[m]);
    }
    const double d2 = delta * delta, t2 = tau * tau;
    double ft[4] = {1, 1, 1, 1}, fd[4] = {1, 1, 1, 1};
    for (int k = 1; k <= p.np; ++k) {
        const double d = p.d[k];
        const double l = p.l[k];
        const double dk = s.dl[k];
        const double a = d - l * dk;
        if (maxId >= 1) fd[1] = a;
        if (maxId >= 2) fd[2] = a * (a - 1) - p.ll[k] * dk;
        if (maxId >= 3) fd[3] = a * (a - 1) * (a - 2) - p.ll[k] * dk * (3 * a - 3 + l);
        if (maxIt >= 1) ft[1] = tauFactor<1>(p, k);
        if (maxIt >= 2) ft[2] = tauFactor<2>(p, k);
        if (maxIt >= 3) ft[3] = tauFactor<3>(p, k);
        const double tk = s.term[k];
        for (int m = 0; m < n; ++m) sums[m] += tk * ft[its[m]] * fd[ids[m]];
    }
    for (int k = p.np + 1; k <= p.ng; ++k) {
        const auto& row = tt[k];
        const double d = p.d[k];
        const double eta = row[4], eps = row[5], beta = row[6];
        const double a = d - delta * (2 * eta * (delta - eps) + beta);
        if (maxId >= 1) fd[1] = a;
        if (maxId >= 2) fd[2] = a * a - d - 2 * eta * d2;
        if (maxId >= 3) fd[3] = a * a * a - 3 * a * (d + 2 * eta * d2) + 2 * d;
        if (maxIt >= 1) ft[1] = tauFactor<1>(p, k);
        if (maxIt >= 2) ft[2] = tauFactor<2>(p, k);
        if (maxIt >= 3) ft[3] = tauFactor<3>(p, k);
        const double tk = s.term[k];
        for (int m = 0; m < n; ++m) sums[m] += tk * ft[its[m]] * fd[ids[m]];
    }
    for (int k = p.ng + 1; k <= p.nt; ++k) {
        const auto& row = tt[k];
        const double t = p.t[k], d = p.d[k];
        const double eta = row[6], beta = row[7], gam = row[8], eps = row[9];
        const double a = d + 2 * eta * delta * (delta - eps);
        const double b = t + 2 * beta * tau * (tau - gam);
        if (maxId >= 1) fd[1] = a;
        if (maxId >= 2) fd[2] = a * a - d + 2 * eta * d2;
        if (maxId >= 3) fd[3] = a * a * a - 3 * a * (d - 2 * eta * d2) + 2 * d;
        if (maxIt >= 1) ft[1] = b;
        if (maxIt >= 2) ft[2] = b * b - t + 2 * beta * t2;
        if (maxIt >= 3) ft[3] = b * b * b - 3 * b * (t - 2 * beta * t2) + 2 * t;
        const double tk = s.term[k];
        for (int m = 0; m < n; ++m) sums[m] += tk * ft[its[m]] * fd[ids[m]];
    }
}

// formOrders for the orders of a fixed set (bit id = itau + 4 idel of Mask), the sums held in
// registers: the same products in the same order, so the same values.
template <unsigned Mask> void formMask(const FijTermPrep& p, const FijSlot& s, double tau, double delta, double* sums) {
    constexpr int maxIt = maxTauOrder(Mask), maxId = maxDeltaOrder(Mask);
    const TermTable& tt = BNCPAIRS.term[p.i][p.j];
    const double d2 = delta * delta, t2 = tau * tau;
    double acc[16];
    [&]<int... I>(std::integer_sequence<int, I...>) { ((Mask & (1u << I) ? void(acc[I] = 0) : void()), ...); }
    (std::make_integer_sequence<int, 16>{});
    double ft[4] = {1, 1, 1, 1}, fd[4] = {1, 1, 1, 1};
    auto add = [&](double tk) {
        [&]<int... I>(std::integer_sequence<int, I...>) {
            ((Mask & (1u << I) ? void(acc[I] += tk * ft[I % 4] * fd[I / 4]) : void()), ...);
        }
        (std::make_integer_sequence<int, 16>{});
    };
    for (int k = 1; k <= p.np; ++k) {
        const double d = p.d[k];
        const double l = p.l[k];
        const double dk = s.dl[k];
        const double a = d - l * dk;
        if constexpr (maxId >= 1) fd[1] = a;
        if constexpr (maxId >= 2) fd[2] = a * (a - 1) - p.ll[k] * dk;
        if constexpr (maxId >= 3) fd[3] = a * (a - 1) * (a - 2) - p.ll[k] * dk * (3 * a - 3 + l);
        if constexpr (maxIt >= 1) ft[1] = tauFactor<1>(p, k);
        if constexpr (maxIt >= 2) ft[2] = tauFactor<2>(p, k);
        if constexpr (maxIt >= 3) ft[3] = tauFactor<3>(p, k);
        add(s.term[k]);
    }
    for (int k = p.np + 1; k <= p.ng; ++k) {
        const auto& row = tt[k];
        const double d = p.d[k];
        const double eta = row[4], eps = row[5], beta = row[6];
        const double a = d - delta * (2 * eta * (delta - eps) + beta);
        if constexpr (maxId >= 1) fd[1] = a;
        if constexpr (maxId >= 2) fd[2] = a * a - d - 2 * eta * d2;
        if constexpr (maxId >= 3) fd[3] = a * a * a - 3 * a * (d + 2 * eta * d2) + 2 * d;
        if constexpr (maxIt >= 1) ft[1] = tauFactor<1>(p, k);
        if constexpr (maxIt >= 2) ft[2] = tauFactor<2>(p, k);
        if constexpr (maxIt >= 3) ft[3] = tauFactor<3>(p, k);
        add(s.term[k]);
    }
    for (int k = p.ng + 1; k <= p.nt; ++k) {
        const auto& row = tt[k];
        const double t = p.t[k], d = p.d[k];
        const double eta = row[6], beta = row[7], gam = row[8], eps = row[9];
        const double a = d + 2 * eta * delta * (delta - eps);
        const double b = t + 2 * beta * tau * (tau - gam);
        if constexpr (maxId >= 1) fd[1] = a;
        if constexpr (maxId >= 2) fd[2] = a * a - d + 2 * eta * d2;
        if constexpr (maxId >= 3) fd[3] = a * a * a - 3 * a * (d - 2 * eta * d2) + 2 * d;
        if constexpr (maxIt >= 1) ft[1] = b;
        if constexpr (maxIt >= 2) ft[2] = b * b - t + 2 * beta * t2;
        if constexpr (maxIt >= 3) ft[3] = b * b * b - 3 * b * (t - 2 * beta * t2) + 2 * t;
        add(s.term[k]);
    }
    for (unsigned m = Mask; m != 0; m &= m - 1) sums[std::countr_zero(m)] = acc[std::countr_zero(m)];
}

// The sets the property routines ask for once the fill has given order (0, 0): the caloric
// set, the enthalpy's, the pressure derivatives, the second orders of the state checks, the
// temperature orders, the second orders with the mixed third ones, and the delta orders to
// third with their mixed ones.
constexpr unsigned maskOf(std::initializer_list<int> ids) {
    unsigned m = 0;
    for (int id : ids) m |= 1u << id;
    return m;
}
constexpr unsigned kCaloricRest = maskOf({4, 1, 5, 8, 2});
constexpr unsigned kPressure2 = maskOf({4, 8});
constexpr unsigned kPressure3 = maskOf({4, 8, 12});
constexpr unsigned kPressureTau = maskOf({4, 5});
constexpr unsigned kEnthalpyRest = maskOf({4, 1});
constexpr unsigned kPressure1 = maskOf({4});
constexpr unsigned kSecondOrders = maskOf({4, 5, 2, 8});
constexpr unsigned kSlopes = maskOf({4, 8, 5});
constexpr unsigned kCurvatures = maskOf({8, 2, 5});
constexpr unsigned kDelta2 = maskOf({8});
constexpr unsigned kTauOrders = maskOf({1, 2, 5});
constexpr unsigned kMixedThird = maskOf({1, 2, 4, 5, 6, 8, 9});
constexpr unsigned kDeltaOrders = maskOf({4, 5, 6, 8, 9, 12});

constexpr bool knownSet(unsigned mask) {
    for (unsigned m : {kCaloricRest, kPressure2, kPressure3, kPressureTau, kEnthalpyRest, kPressure1, kSecondOrders,
                       kSlopes, kCurvatures, kDelta2, kTauOrders, kMixedThird, kDeltaOrders})
        if (m == mask) return true;
    return false;
}

// Forms the orders of mask into sums[id] through a fixed-set kernel; false when none fits.
bool formKnownSet(unsigned mask, const FijTermPrep& p, const FijSlot& s, double tau, double delta, double* sums) {
    switch (mask) {
    case kCaloricRest: formMask<kCaloricRest>(p, s, tau, delta, sums); return true;
    case kPressure2: formMask<kPressure2>(p, s, tau, delta, sums); return true;
    case kPressure3: formMask<kPressure3>(p, s, tau, delta, sums); return true;
    case kPressureTau: formMask<kPressureTau>(p, s, tau, delta, sums); return true;
    case kEnthalpyRest: formMask<kEnthalpyRest>(p, s, tau, delta, sums); return true;
    case kPressure1: formMask<kPressure1>(p, s, tau, delta, sums); return true;
    case kSecondOrders: formMask<kSecondOrders>(p, s, tau, delta, sums); return true;
    case kSlopes: formMask<kSlopes>(p, s, tau, delta, sums); return true;
    case kCurvatures: formMask<kCurvatures>(p, s, tau, delta, sums); return true;
    case kDelta2: formMask<kDelta2>(p, s, tau, delta, sums); return true;
    case kTauOrders: formMask<kTauOrders>(p, s, tau, delta, sums); return true;
    case kMixedThird: formMask<kMixedThird>(p, s, tau, delta, sums); return true;
    case kDeltaOrders: formMask<kDeltaOrders>(p, s, tau, delta, sums); return true;
    default: return false;
    }
}

// The orders of mask into the slot, kept from now on: through a fixed-set kernel where one
// fits, else in one pass over the terms (formMask writes the orders of its set only).
void formSet(const FijTermPrep& p, FijSlot& s, unsigned mask, double tau, double delta) {
    if (!formKnownSet(mask, p, s, tau, delta, s.val.data())) {
        int its[16] = {}, idl[16] = {}, n = 0;
        for (unsigned m = mask; m != 0; m &= m - 1) {
            const int id = std::countr_zero(m);
            its[n] = id % 4;
            idl[n] = id / 4;
            ++n;
        }
        double part[16];
        formOrders(p, s, its, idl, n, tau, delta, part);
        for (int m = 0; m < n; ++m) s.val[its[m] + 4 * idl[m]] = part[m];
    }
    s.kept |= mask;
}

// The water-ammonia departure function, formed afresh on every call.
double waterAmmonia(int i, int j, int itau, int idel, double tau, double delta, const double* x) {
    const BncpairsArea& bp = BNCPAIRS;
    const int m = bp.ispecial;
    if (m < 1 || m > ncomp()) return 0;
    const double xm = x[m];
    const TermTable& tt = bp.term[i][j];
    double sum = 0;
    for (int k = 1; k <= 14; ++k) {
        const auto& row = tt[k];
        const double n = row[1], t = row[2], d = row[3], l = row[4];
        const double dk = l > 0 ? SPOW(delta, l) : 0;
        const double ek = l > 0 ? SEXP6(-dk) : 1;
        const double ld = l * dk;
        double g = 0;
        if (itau == 0 && idel == 0)
            g = 1;
        else if (itau == 0 && idel == 1)
            g = d - ld;
        else if (itau == 0 && idel == 2)
            g = d * (d - 1) - ld * (l - 1 + 2 * d - ld);
        else if (itau == 0 && idel == 3)
            g = d * (d - 1) * (d - 2) - ld * (3 * (d * (d - 2 + l) - (d - 1 + l) * ld) + (l - 1) * (l - 2) + ld * ld);
        else if (itau == 1 && idel == 0)
            g = t;
        else if (itau == 1 && idel == 1)
            g = t * (d - ld);
        else if (itau == 2 && idel == 0)
            g = t * (t - 1);
        else if (itau == 3 && idel == 0)
            g = t * (t - 1) * (t - 2);
        const double f = k <= 6 ? 1 : (k <= 13 ? xm : xm * xm);
        sum += f * n * SPOW(tau, t) * SPOW(delta, d) * ek * g;
    }
    return sum * (1 - SPOW(xm, bp.p[i][j][5])) * xm;
}

}  // namespace

void clearFijCache() {
    FijcacheArea& fc = FIJCACHE;
    for (std::size_t u = 0; u < fc.slot.size(); ++u) {
        if (!fc.used[u]) continue;
        fc.used[u] = false;
        for (FijSlot* p : {&fc.slot[u], &fc.light[u]}) {
            FijSlot& s = *p;
            s.tlast = s.dlast = 0;
            s.lstate = 0;
            s.val.fill(0);
            s.kept = 0;
            s.term.fill(0);
            s.dl.fill(0);
        }
        fc.prep[u].ready = false;
    }
    fc.dpow.fill(0);
}

namespace {

// Slot u of the kept pair terms, of the side of delta = 1 delta is on: the saturation and
// flash routines alternate between a liquid and a vapour state. same: it holds (tau, delta)
// exactly, so that no answer depends on the states asked for before. With the cache switch off
// no held state is matched, whichever side was filled last.
FijSlot& heldPair(int u, double tau, double delta, bool& same) {
    keepGeneration(FIJCACHE.gen, [] { clearFijCache(); });
    FIJCACHE.used[static_cast<std::size_t>(u)] = true;
    FijSlot& s = delta >= 1 ? FIJCACHE.slot[u] : FIJCACHE.light[u];
    same = LIBFLAGS.lcache1 != 0 && s.lstate != 0 && tau == s.tlast && delta == s.dlast;
    return s;
}

// The slot's terms are those of a new (tau, delta), alpha_00 the one order kept. With the
// cache switch off the stored terms are never matched to a later call.
void holdState(FijSlot& s, double tau, double delta) {
    s.kept = 1;
    if (LIBFLAGS.lcache1 != 0) {
        s.tlast = tau;
        s.dlast = delta;
        s.lstate = 1;
    } else {
        s.lstate = 0;
    }
}

// The pair's terms at a new (tau, delta): only alpha_00 is formed.
void refillSlot(const FijTermPrep& p, int i, int j, FijSlot& s, double tau, double delta) {
    s.val[0] = fillTerms(p, i, j, s, tau, delta);
    holdState(s, tau, delta);
}

// ARFIJ for a pair i < j. The gas constant it sets depends on x alone and no departure term
// changes it, so within one sum of pairs it is set once: gasSet tells that it has been.
double pairDeparture(int i, int j, int itau, int idel, double tau, double delta, const double* x, bool& gasSet) {
    const BncpairsArea& bp = BNCPAIRS;
    const int u = bp.islot[i][j];
    if (u > kFijSlots || delta <= 1e-20 || tau <= 0 || u <= 0) return 0;
    if (!gasSet) {
        if (!fixedGasConstant()) SETRGAS(x);
        gasSet = true;
    }
    const int rule = bp.idepr[i][j];
    if (rule == 3) return waterAmmonia(i, j, itau, idel, tau, delta, x);
    if (itau < 0 || itau > 3 || idel < 0 || idel > 3) return 0;
    const double f = (rule == 3000 || rule == 5000) ? bp.p[i][j][5] : bp.p[i][j][3];
    const double xx = x[i] * x[j] * f;

    bool same = false;
    FijSlot& s = heldPair(u, tau, delta, same);
    const int id = itau + 4 * idel;
    if (same && (s.kept >> id & 1u)) return xx * s.val[id];
    const FijTermPrep& p = termPrep(u, i, j);
    if (!same) {
        refillSlot(p, i, j, s, tau, delta);
        if (id == 0) return xx * s.val[0];
    }
    s.val[id] = formOrder(p, s, itau, idel, tau, delta);
    s.kept |= 1u << id;
    return xx * s.val[id];
}

// Calls f(id) for every order of the set: M's bits, fixed at compile time, or with M = 0
// those of mask, in increasing id.
template <unsigned M, class F> inline void eachOrder(unsigned mask, F&& f) {
    if constexpr (M != 0) {
        [&]<int... I>(std::integer_sequence<int, I...>) { ((M >> I & 1u ? f(I) : void()), ...); }
        (std::make_integer_sequence<int, 16>{});
    } else {
        for (unsigned m = mask; m != 0; m &= m - 1) f(std::countr_zero(m));
    }
}

// pairDeparture for every order of want (ids 0..15; M, where not 0, is want) at once, each
// value added to acc[id]: the terms are filled once and the orders not yet kept formed in one
// pass. Every value, and what the slot keeps, equals the one-by-one calls'. part, where given,
// receives each value added (the one ARFIJ gives) at part[id].
template <unsigned M>
void pairDepartureSet(int i, int j, unsigned want, double tau, double delta, const double* x, bool& gasSet, double* acc,
                      double* part) {
    const BncpairsArea& bp = BNCPAIRS;
    const int u = bp.islot[i][j];
    auto add = [&](int id, double a) {
        acc[id] += a;
        if (part != nullptr) part[id] = a;
    };
    if (u > kFijSlots || delta <= 1e-20 || tau <= 0 || u <= 0) {
        eachOrder<M>(want, [&](int id) { add(id, 0.0); });
        return;
    }
    if (!gasSet) {
        if (!fixedGasConstant()) SETRGAS(x);
        gasSet = true;
    }
    const int rule = bp.idepr[i][j];
    if (rule == 3) {
        eachOrder<M>(want, [&](int id) { add(id, waterAmmonia(i, j, id % 4, id / 4, tau, delta, x)); });
        return;
    }
    const double f = (rule == 3000 || rule == 5000) ? bp.p[i][j][5] : bp.p[i][j][3];
    const double xx = x[i] * x[j] * f;

    bool same = false;
    FijSlot& s = heldPair(u, tau, delta, same);
    // The orders not yet kept.
    if (!same || (want & ~s.kept) != 0) {
        const FijTermPrep& p = termPrep(u, i, j);
        // A fixed set after a fill forms the orders but (0, 0): of a pair of power terms
        // only, on the way through the terms.
        constexpr unsigned kRest = M & ~1u;
        if constexpr (M != 0 && knownSet(kRest)) {
            if (!same && p.np == p.nt) {
                s.val[0] = fillFormed<kRest>(p, s, tau, delta);
                holdState(s, tau, delta);
                s.kept |= kRest;
                return eachOrder<M>(want, [&](int id) { add(id, xx * s.val[id]); });
            }
        }
        if (!same) refillSlot(p, i, j, s, tau, delta);
        const unsigned mask = want & ~s.kept;
        if (mask != 0) formSet(p, s, mask, tau, delta);
    }
    eachOrder<M>(want, [&](int id) { add(id, xx * s.val[id]); });
}

// ARHMXSET over the orders of mask (M as in eachOrder): each order's sum starts at 0 and adds
// the components', then the pairs', in the order of the one-order routine.
template <unsigned M>
void hmxSet(OrderIds ids, unsigned mask, double tau, double delta, const double* x, double* out, bool gasSet,
            MixParts* parts) {
    double acc[16];
    eachOrder<M>(mask, [&](int id) { acc[id] = 0; });
    auto finish = [&] { eachOrder<M>(mask, [&](int id) { out[id] = acc[id]; }); };
    if (delta <= 1e-20 || tau <= 0) return finish();
    const int nc = ncomp();
    // The parts only where the sums below take every component of x_i > 0.
    constexpr unsigned kFirst = 1u << ordId(0, 0) | 1u << ordId(0, 1) | 1u << ordId(1, 0);
    bool keep = parts != nullptr && (mask & kFirst) == kFirst;
    for (int i = 1; keep && i <= nc; ++i) keep = !(x[i] > 0) || x[i] > 1e-12;
    double v[16];
    for (int i = 1; i <= nc; ++i) {
        const double xi = x[i];
        if (!(xi > 1e-12)) continue;
        if (MIXSEL.kfamk[i] == kFamFEQ)
            ARFEQSET(i, mask, tau, delta, v, FEQCACHE.logs);
        else
            ARCOMPSET(i, ids, tau, delta, v);
        eachOrder<M>(mask, [&](int id) { acc[id] += xi * v[id]; });
        if (keep) {
            parts->c00[i] = v[ordId(0, 0)];
            parts->c01[i] = v[ordId(0, 1)];
            parts->c10[i] = v[ordId(1, 0)];
        }
    }
    double part[16];
    for (int i = 1; i < nc; ++i) {
        if (!(x[i] > 1e-12)) continue;
        for (int j = i + 1; j <= nc; ++j) {
            if (!(x[j] > 1e-12)) continue;
            pairDepartureSet<M>(i, j, mask, tau, delta, x, gasSet, acc, keep ? part : nullptr);
            if (keep) {
                parts->p00[i][j] = part[ordId(0, 0)];
                parts->p01[i][j] = part[ordId(0, 1)];
                parts->p10[i][j] = part[ordId(1, 0)];
            }
        }
    }
    if (parts != nullptr) parts->formed = keep;
    finish();
}

constexpr unsigned idMask(std::initializer_list<int> ids) {
    unsigned m = 0;
    for (int id : ids) m |= 1u << id;
    return m;
}
// The sets the composition derivatives and the density and property routines ask for most.
constexpr unsigned kFugacitySet = idMask({0, 1, 4, 2, 8, 5});
constexpr unsigned kFugacityFirst = idMask({0, 1, 4});
constexpr unsigned kDensitySet = idMask({4, 8, 12});
constexpr unsigned kPressureSet = idMask({4, 8});
constexpr unsigned kCheckSet = idMask({4, 8, 5, 9, 2, 1, 6});
constexpr unsigned kCaloricOrders = idMask({1, 2, 4, 5, 8});
constexpr unsigned kFreeEnergySet = idMask({0, 4});

}  // namespace

double ARFIJ(int i, int j, int itau, int idel, double tau, double delta, const double* x) {
    if (i > j) std::swap(i, j);
    if (i < 1 || j > kMaxComp || i == j) return 0;
    bool gasSet = false;
    return pairDeparture(i, j, itau, idel, tau, delta, x, gasSet);
}

double ARHMX(int itau, int idel, double tau, double delta, const double* x, bool gasSet) {
    if (delta <= 1e-20 || tau <= 0) return 0;
    const int nc = ncomp();
    double sum = 0;
    const MixselArea& ms = MIXSEL;
    for (int i = 1; i <= nc; ++i) {
        // The per-slot dispatch, its common case taken directly.
        if (!(x[i] > 1e-12)) continue;
        if (ms.kfamk[i] == kFamFEQ) {
            sum += x[i] * ARFEQ(i, itau, idel, tau, delta);
        } else {
            sum += x[i] * ARCOMP(i, itau, idel, tau, delta);
            gasSet = false;
        }
    }
    for (int i = 1; i < nc; ++i) {
        if (!(x[i] > 1e-12)) continue;
        for (int j = i + 1; j <= nc; ++j)
            if (x[j] > 1e-12) sum += pairDeparture(i, j, itau, idel, tau, delta, x, gasSet);
    }
    return sum;
}

void ARHMXSET(OrderIds ids, double tau, double delta, const double* x, double* out, bool gasSet, MixParts* parts) {
    unsigned mask = 0;  // as ARCOMPSET forms it for a Helmholtz equation, once for all
    for (int id : ids) mask |= 1u << id;
    switch (mask) {
    case kFugacitySet: return hmxSet<kFugacitySet>(ids, mask, tau, delta, x, out, gasSet, parts);
    case kFugacityFirst: return hmxSet<kFugacityFirst>(ids, mask, tau, delta, x, out, gasSet, parts);
    case kDensitySet: return hmxSet<kDensitySet>(ids, mask, tau, delta, x, out, gasSet, parts);
    case kPressureSet: return hmxSet<kPressureSet>(ids, mask, tau, delta, x, out, gasSet, parts);
    case kCheckSet: return hmxSet<kCheckSet>(ids, mask, tau, delta, x, out, gasSet, parts);
    case kCaloricOrders: return hmxSet<kCaloricOrders>(ids, mask, tau, delta, x, out, gasSet, parts);
    case kFreeEnergySet: return hmxSet<kFreeEnergySet>(ids, mask, tau, delta, x, out, gasSet, parts);
    default: return hmxSet<0>(ids, mask & 0xffffu, tau, delta, x, out, gasSet, parts);
    }
}

bool RDXHMXSET(const double* x, bool second, PerComp<double>& t1, PerComp<double>& v1, PerComp<PerComp<double>>& t2,
               PerComp<PerComp<double>>& v2) {
    const FluidkArea& fk = FLUIDK;
    const BncpairsArea& bp = BNCPAIRS;
    const int nc = ncomp();
    if (MIXSEL.kfammix == kFamPR || MIXSEL.kfammix == kFamPR3) return false;
    int pc[kMaxComp], np = 0;
    for (int a = 1; a <= nc; ++a)
        if (x[a] > 0) pc[np++] = a;
    for (int u = 0; u < np; ++u)
        for (int w = u + 1; w < np; ++w)
            if (!quadraticRule(bp.irule[pc[u]][pc[w]])) return false;
    // Each sum over the partners i of k takes them in increasing i, k's own share at i = k:
    // row u adds its own share, then both orders of each pair (u, w > u). A pair's orders
    // share the denominator and the quotients of its parameters by it.
    double s1t[kMaxComp], s1v[kMaxComp], s2t[kMaxComp], s2v[kMaxComp];
    for (int u = 0; u < np; ++u) s1t[u] = s1v[u] = s2t[u] = s2v[u] = 0;
    for (int u = 0; u < np; ++u) {
        const int ia = pc[u];
        const double xa = x[ia];
        const double vr = SDIVBIG(1.0, fk.rhoz[ia]);
        s1t[u] += 2 * xa * fk.tz[ia];
        s1v[u] += 2 * xa * vr;
        s2t[u] += 2 * fk.tz[ia];
        s2v[u] += 2 * vr;
        for (int w = u + 1; w < np; ++w) {
            const int ib = pc[w];
            const double xb = x[ib];
            // The share of partner i in the sums of k (h of k's parameter, e of i's).
            auto share = [&](double kk, double den, double h, double e, double xk, double xi, double& s1, double& s2,
                             double* m11) {
                const double fsum = xi + xk;
                const double hh = 1 - h * fsum;
                s1 += kk * SDIVBIG(xi * (fsum + hh * xk), den);
                if (!second) return;
                s2 += kk * SDIVBIG(xi * hh * (2 - 2 * h * xk), den);
                if (m11 == nullptr) return;
                const double c = (hh - (h + e - 2 * h * fsum * e) * xi) * xk + fsum + xi * (1 - e * fsum);
                *m11 = 0.0 + kk * SDIVBIG(c, den);
            };
            // A vanishing partner contributes nothing.
            const bool withB = xb > 1e-20, withA = xa > 1e-20;
            auto both = [&](double kk, double ca, double cb, double* sa1, double* sa2, double* sb1, double* sb2,
                            double& m11) {
                const double den = ca * xa + cb * xb;
                const double qa = SDIVBIG(ca, den), qb = SDIVBIG(cb, den);
                if (withB)
                    share(kk, den, qa, qb, xa, xb, *sa1, *sa2, &m11);
                else
                    m11 = 0;
                if (withA) share(kk, den, qb, qa, xb, xa, *sb1, *sb2, nullptr);
            };
            if (!withA && !withB) {
                if (second) t2[ia][ib] = v2[ia][ib] = 0;
                continue;
            }
            double mt = 0, mv = 0;
            both(bp.kt[ia][ib], bp.p1sq[ia][ib], bp.r1sq[ia][ib], &s1t[u], &s2t[u], &s1t[w], &s2t[w], mt);
            both(bp.kv[ia][ib], bp.p3sq[ia][ib], bp.r3sq[ia][ib], &s1v[u], &s2v[u], &s1v[w], &s2v[w], mv);
            if (second) {
                t2[ia][ib] = mt;
                v2[ia][ib] = mv;
            }
        }
    }
    for (int u = 0; u < np; ++u) {
        const int k = pc[u];
        t1[k] = s1t[u];
        v1[k] = s1v[u];
        if (!second) continue;
        t2[k][k] = s2t[u];
        v2[k][k] = s2v[u];
    }
    return true;
}

void RDXHMX(int mode, int k, int l, const double* x, double& out1, double& out2, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    const FluidkArea& fk = FLUIDK;
    const BncpairsArea& bp = BNCPAIRS;
    const int nc = ncomp();
    auto vred = [&](int i) { return SDIVBIG(1.0, fk.rhoz[i]); };

    if (mode == 0) {
        double tr = 0, vr = 0;
        double vz[kMaxComp + 1];  // vred of each component present, for its pairs too
        for (int i = 1; i <= nc; ++i) {
            if (x[i] > 0) {
                vz[i] = vred(i);
                tr += x[i] * fk.tz[i];
                vr += x[i] * vz[i];
            }
        }
        for (int i = 1; i < nc; ++i) {
            if (!(x[i] > 0)) continue;
            for (int j = i + 1; j <= nc; ++j) {
                if (!(x[j] > 0)) continue;
                const double xi = x[i], xj = x[j], xij = xi * xj;
                const double tsum = fk.tz[i] + fk.tz[j], vsum = vz[i] + vz[j];
                const Six& p = bp.p[i][j];
                const int rule = bp.irule[i][j];
                if (quadraticRule(rule)) {
                    tr += bp.kt[i][j] * SDIVBIG(xij * (xi + xj), bp.p1sq[i][j] * xi + bp.r1sq[i][j] * xj) - xij * tsum;
                    vr += bp.kv[i][j] * SDIVBIG(xij * (xi + xj), bp.p3sq[i][j] * xi + bp.r3sq[i][j] * xj) - xij * vsum;
                } else if (rule == 1000) {
                    tr += p[1] * SPOW(xi, p[4]) * SPOW(xj, p[5]);
                    vr += p[2] * xij;
                } else if (rule == 3) {
                    const double lx = bp.ispecial == 2 ? xj : xi;
                    tr += ((1 - SPOW(lx, p[3])) * p[1] * lx - xij) * tsum;
                    vr += ((1 - SPOW(lx, p[4])) * p[2] * lx - xij) * vsum;
                } else {
                    RECERR(kErrNoMixingRule, 0, "RDXHMX", "", 0, 0, 0, errcode, errmsg);
                }
            }
        }
        out1 = tr;
        out2 = SDIVBIG(1.0, vr);
        if (tr <= 0) out1 = 300;
        return;
    }

    const int fam = MIXSEL.kfammix;
    if (fam == kFamPR || fam == kFamPR3 || (mode != 1 && mode != 2 && mode != 11)) {
        RECERR(kErrNoDerivative, 0, "RDXHMX", "", 0, 0, 0, errcode, errmsg);
        return;
    }
    if (k < 1 || k > nc || !(x[k] > 0)) {
        out1 = out2 = 0;
        return;
    }
    const double xk = x[k];
    double st = 0, sv = 0;
    for (int i = 1; i <= nc; ++i) {
        if (!(x[i] > 0)) continue;
        if (i == k) {
            if (mode == 1) {
                st += 2 * xk * fk.tz[k];
                sv += 2 * xk * vred(k);
            } else if (mode == 2) {
                st += 2 * fk.tz[k];
                sv += 2 * vred(k);
            }
            continue;
        }
        const int a = std::min(i, k), b = std::max(i, k);
        if (!quadraticRule(bp.irule[a][b])) {
            RECERR(kErrNoDerivative, 0, "RDXHMX", "", 0, 0, 0, errcode, errmsg);
            return;
        }
        // A vanishing partner contributes nothing; the derivative itself is available.
        if (!(x[i] > 1e-20)) continue;
        const double xi = x[i];
        const double fsum = xi + xk;
        // One reducing function of the pair: K and the squared parameters of the x_a and x_b terms.
        auto part = [&](double kk, double ca, double cb) {
            const double ck = k == a ? ca : cb, ci = k == a ? cb : ca;
            const double den = ca * x[a] + cb * x[b];
            const double h = SDIVBIG(ck, den), e = SDIVBIG(ci, den), hh = 1 - h * fsum;
            if (mode == 1) return kk * SDIVBIG(xi * (fsum + hh * xk), den);
            if (mode == 2) return kk * SDIVBIG(xi * hh * (2 - 2 * h * xk), den);
            if (i != l) return 0.0;
            return kk * SDIVBIG((hh - (h + e - 2 * h * fsum * e) * xi) * xk + fsum + xi * (1 - e * fsum), den);
        };
        st += part(bp.kt[a][b], bp.p1sq[a][b], bp.r1sq[a][b]);
        sv += part(bp.kv[a][b], bp.p3sq[a][b], bp.r3sq[a][b]);
    }
    out1 = st;
    out2 = sv;
}

}  // namespace veltrix
