// Sums of the separable terms of a Helmholtz equation over their work values, two neighbouring
// terms at a time: lane 0 carries the terms k0, k0 + 2, ..., lane 1 the terms k0 + 1, k0 + 3,
// ..., an odd last term joins lane 0, and the two partial sums are added at the end. Each
// order's sum is therefore the same whichever set of orders it is formed with.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#include "eos/arfeq.h"

namespace veltrix::feqsums {

typedef double V2 __attribute__((vector_size(16)));

inline V2 load2(const double* p) {
    V2 r;
    std::memcpy(&r, p, sizeof r);
    return r;
}
inline void store2(double* p, V2 v) { std::memcpy(p, &v, sizeof v); }

constexpr unsigned bitOf(int itau, int idel) { return 1u << (itau + 4 * idel); }

constexpr int maxOrder(unsigned m, bool tau) {
    int r = 0;
    for (int id = 0; id < 16; ++id)
        if (m & (1u << id)) r = std::max(r, tau ? id % 4 : id / 4);
    return r;
}

// tau^n f^(n)/f from u = D ln f, u1 = D u, u2 = D^2 u, with D = tau d/dtau.
template <int N, class T> inline T logFactor(T u, T u1, T u2) {
    if constexpr (N == 1) {
        return u;
    } else if constexpr (N == 2) {
        return u * (u - 1.0) + u1;
    } else {
        const T w2 = u * (u - 1.0) + u1;
        return w2 * (u - 2.0) + (2.0 * u - 1.0) * u1 + u2;
    }
}

// The term's share of order (I, J): v times the tau factor times the delta factor, a factor of
// order 0 being 1.
template <int I, int J, class T> inline T product(T v, const T* ft, const T* fd) {
    if constexpr (I == 0)
        return v * fd[J];
    else if constexpr (J == 0)
        return v * ft[I];
    else
        return v * ft[I] * fd[J];
}

// The orders of M other than 0, in increasing id.
template <unsigned M> struct Orders {
    static constexpr int n = std::popcount(M & ~1u);
    static constexpr std::array<int, n> id = [] {
        std::array<int, n> r{};
        int m = 0;
        for (int k = 1; k < 16; ++k)
            if ((M >> k) & 1u) r[m++] = k;
        return r;
    }();
};

// The factors of a term's tau and delta parts up to the orders M needs, from its work values.
template <unsigned M, class T> inline void tauFactors(T ut0, T ut1, T ut2, T* ft) {
    constexpr int mi = maxOrder(M, true);
    if constexpr (mi >= 1) ft[1] = logFactor<1>(ut0, ut1, ut2);
    if constexpr (mi >= 2) ft[2] = logFactor<2>(ut0, ut1, ut2);
    if constexpr (mi >= 3) ft[3] = logFactor<3>(ut0, ut1, ut2);
}
template <unsigned M, class T> inline void deltaFactors(T ud0, T ud1, T ud2, T* fd) {
    constexpr int mj = maxOrder(M, false);
    if constexpr (mj >= 1) fd[1] = logFactor<1>(ud0, ud1, ud2);
    if constexpr (mj >= 2) fd[2] = logFactor<2>(ud0, ud1, ud2);
    if constexpr (mj >= 3) fd[3] = logFactor<3>(ud0, ud1, ud2);
}

template <unsigned M, class T, int... J>
inline void accumulate(T v, const T* ft, const T* fd, T* acc, std::integer_sequence<int, J...>) {
    constexpr auto& id = Orders<M>::id;
    ((acc[J] += product<id[J] % 4, id[J] / 4>(v, ft, fd)), ...);
}

template <unsigned M, class T, int... J>
inline void addTerm(T v, T ut0, T ut1, T ut2, T ud0, T ud1, T ud2, T* acc, std::integer_sequence<int, J...> js) {
    T ft[4] = {}, fd[4] = {};
    tauFactors<M>(ut0, ut1, ut2, ft);
    deltaFactors<M>(ud0, ud1, ud2, fd);
    accumulate<M>(v, ft, fd, acc, js);
}

// Two neighbouring terms k, k + 1; with fixedTau (fixedDelta) their tau (delta) factors of
// orders 2 and 3 are the ones prepared, the values logFactor gives for them.
template <unsigned M, bool fixedTau, bool fixedDelta, int... J>
inline void addPair(const FeqTermWork& w, const FeqTermPrep& pr, int k, V2* acc, std::integer_sequence<int, J...> js) {
    constexpr int mi = maxOrder(M, true), mj = maxOrder(M, false);
    V2 ft[4] = {}, fd[4] = {};
    if constexpr (fixedTau) {
        if constexpr (mi >= 1) ft[1] = load2(&w.ut0[k]);
        if constexpr (mi >= 2) ft[2] = load2(&pr.ft2[k]);
        if constexpr (mi >= 3) ft[3] = load2(&pr.ft3[k]);
    } else {
        tauFactors<M>(load2(&w.ut0[k]), load2(&w.ut1[k]), load2(&w.ut2[k]), ft);
    }
    if constexpr (fixedDelta) {
        if constexpr (mj >= 1) fd[1] = load2(&w.ud0[k]);
        if constexpr (mj >= 2) fd[2] = load2(&pr.fd2[k]);
        if constexpr (mj >= 3) fd[3] = load2(&pr.fd3[k]);
    } else {
        deltaFactors<M>(load2(&w.ud0[k]), load2(&w.ud1[k]), load2(&w.ud2[k]), fd);
    }
    accumulate<M>(load2(&w.v[k]), ft, fd, acc, js);
}

// The sums of every order of M (order 0 excluded) over terms k0..k1, into out[id].
template <unsigned M> void setSums(const FeqTermWork& w, const FeqTermPrep& pr, int k0, int k1, double* out) {
    constexpr int n = Orders<M>::n;
    constexpr auto& id = Orders<M>::id;
    constexpr auto js = std::make_integer_sequence<int, n>{};
    V2 acc[n] = {};
    int k = k0;
    const int kt = std::min(k1, pr.rg.np), kd = std::min(kt, pr.n0);
    for (; k + 1 <= kd; k += 2) addPair<M, true, true>(w, pr, k, acc, js);
    for (; k + 1 <= kt; k += 2) addPair<M, true, false>(w, pr, k, acc, js);
    for (; k + 1 <= k1; k += 2) addPair<M, false, false>(w, pr, k, acc, js);
    double s0[n], s1[n];
    for (int m = 0; m < n; ++m) {
        s0[m] = acc[m][0];
        s1[m] = acc[m][1];
    }
    if (k <= k1) addTerm<M>(w.v[k], w.ut0[k], w.ut1[k], w.ut2[k], w.ud0[k], w.ud1[k], w.ud2[k], s0, js);
    for (int m = 0; m < n; ++m) out[id[m]] = s0[m] + s1[m];
}

// setSums over the two separable ranges (power and Gaussian terms, then the reciprocal-Gaussian
// ones), added in that order.
template <unsigned M>
void rangeSums(const FeqTermWork& w, const FeqTermPrep& pr, int a0, int a1, int b0, int b1, double* out) {
    double b[16];
    setSums<M>(w, pr, a0, a1, out);
    // Sums start at +0 and so are never -0: adding an empty range's +0 changes none.
    if (b0 > b1) return;
    setSums<M>(w, pr, b0, b1, b);
    for (int id : Orders<M>::id) out[id] += b[id];
}

}  // namespace veltrix::feqsums
