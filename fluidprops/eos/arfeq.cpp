// Residual Helmholtz energy of a Helmholtz-equation slot and its derivatives to third order
// in tau and delta.
//
// Every separable term n f(tau) h(delta) is held as the log2 magnitudes of its factors and
// their logarithmic derivatives; any derivative factor tau^i f^(i)/f then follows from those
// three numbers without a power. A state change costs one log2 of tau and/or delta, table
// powers of delta and one exp2 per term. The non-analytic terms do not factor: they keep
// bivariate Taylor jets of the term, built lazily to the orders asked for, so that every
// derivative of them is exact.
#include "eos/arfeq.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <emmintrin.h>
#include <utility>

#include "core/libflags.h"
#include "core/libgen.h"

#include "eos/arfeqsums.h"
#include "eos/termexp2.h"

namespace veltrix {

FeqcacheArea FEQCACHE;

namespace {

using feqsums::load2;
using feqsums::store2;
using feqsums::V2;

// One term as a double or two neighbouring ones as a pair, alike.
inline V2 load2v(const double* p, V2) { return load2(p); }
inline double load2v(const double* p, double) { return *p; }
inline void store2v(double* p, V2 v) { store2(p, v); }
inline void store2v(double* p, double v) { *p = v; }

constexpr double kLog2e = 1.4426950408889634;
constexpr double kFact[4] = {1, 1, 2, 6};

inline double ipow(double x, int n) {
    double r = 1;
    for (; n > 0; --n) r *= x;
    return r;
}

// Q = c e^m of an exponent, e = z - z0, with A1 = z Q', A2 = z^2 Q'', A3 = z^3 Q'''.
// Integral m takes integer powers, others real ones.
// Without full, a non-integral exponent leaves a3 to thirdPart (a3 is 0 then).
template <bool full = true>
inline double expoParts(double e, double z, const FeqExpoCoef& q, double& a1, double& a2, double& a3) {
    double p[4];
    const double m = q.m;
    if (q.integral) {
        const int n = q.n;
        if (n >= 3) {
            // ipow forms e^j as e^(j-1) e: each power follows from the next lower one.
            p[3] = ipow(e, n - 3);
            p[2] = p[3] * e;
            p[1] = p[2] * e;
            p[0] = p[1] * e;
        } else {
            for (int k = 0; k < 4; ++k) {
                const int nk = n - k;
                // A vanishing falling factorial multiplies the negative powers of e.
                p[k] = nk >= 0 ? ipow(e, nk) : (n >= 0 ? 0.0 : 1.0 / ipow(e, -nk));
            }
        }
    } else {
        const int np = full ? 4 : 3;
        if (e != 0 && std::isfinite(e)) {
            // One power; the lower ones by division, a few roundings from the powers themselves.
            p[0] = std::pow(e, m);
            for (int k = 1; k < np; ++k) p[k] = p[k - 1] / e;
        } else {
            for (int k = 0; k < np; ++k) p[k] = std::pow(e, m - k);
        }
        if (!full) {
            a1 = q.cm * z * p[1];
            a2 = q.cmm * z * z * p[2];
            a3 = 0;
            return q.c * p[0];
        }
    }
    a1 = q.cm * z * p[1];
    a2 = q.cmm * z * z * p[2];
    a3 = q.cmmm * z * z * z * p[3];
    return q.c * p[0];
}

// The a3 expoParts leaves out for a non-integral exponent.
inline double thirdPart(double e, double z, const FeqExpoCoef& q) { return q.cmmm * z * z * z * std::pow(e, q.m - 3); }

FeqExpoCoef expoCoef(double c, double m) {
    FeqExpoCoef k;
    k.c = c;
    k.m = m;
    k.cm = m * c;
    k.cmm = m * (m - 1) * c;
    k.cmmm = m * (m - 1) * (m - 2) * c;
    const double mi = std::floor(m);
    k.integral = mi == m && std::fabs(m) <= 64;
    k.n = k.integral ? static_cast<int>(mi) : 0;
    return k;
}

inline double clampedExp2(double x) { return std::exp2(std::min(std::max(x, -100.0), 100.0)); }

// Guarded delta' or tau': never closer to 0 than 1e-10, keeping its side.
inline double guardOff(double x) {
    if (std::fabs(x) < 1e-10) return x < 0 ? -1e-10 : 1e-10;
    return x;
}

using Ranges = FeqRanges;

Ranges slotRanges(int s) {
    const FeqcoefArea& q = FEQCOEF;
    auto clampTo = [](int v, int hi) { return std::min(std::max(v, 0), std::max(hi, 0)); };
    Ranges r{};
    r.nt = clampTo(q.ntermf[s], kMaxFeqTerms);
    r.np = clampTo(q.npowf[s], r.nt);
    r.nr = clampTo(q.nrgaussf[s], r.nt - r.np);
    r.nn = clampTo(q.nnonanf[s], r.nt - r.np - r.nr);
    r.ng = clampTo(q.ngaussf[s], r.nt - r.np - r.nr - r.nn);
    return r;
}

// The term counts and exponents the moves take from the table, and the tau parts of the power
// terms (u = t, u1 = u2 = 0), which no state changes.
void prepare(int s, FeqcacheSlot& c) {
    const FeqcoefArea& q = FEQCOEF;
    FeqTermPrep& pr = c.prep;
    pr.key = {q.ntermf[s], q.npowf[s], q.nrgaussf[s], q.nnonanf[s], q.ngaussf[s], q.maxlfeq[s]};
    pr.rg = slotRanges(s);
    const Ranges& rg = pr.rg;
    const int maxl = std::min(std::max(q.maxlfeq[s], 0), kMaxFeqDeltaPow);
    pr.maxl = maxl;
    c.term = FeqTermWork{};
    for (int k = 1; k <= rg.np; ++k) {
        const int l = std::min(std::max(q.ilfeq[s][k], 0), maxl);
        pr.l[k] = l;
        pr.dl[k] = l;
        pr.nl[k] = -l;
        pr.nll[k] = -l * l;
        c.term.ut0[k] = q.tifeq[s][k];
    }
    for (int k = rg.np + 1; k <= rg.np + rg.ng; ++k) {
        pr.et[k] = expoCoef(q.betafeq[s][k], q.tlifeq[s][k]);
        pr.ed[k] = expoCoef(q.alphafeq[s][k], q.ilfeq[s][k]);
    }
    // The delta parts deltaParts would form for l = 0, with the operations it uses there.
    const auto& g = q.gfeq[s];
    pr.n0 = 0;
    while (pr.n0 < rg.np && pr.l[pr.n0 + 1] == 0) {
        const int k = ++pr.n0;
        const double gdl = g[k] * 0.0;
        const double ll = pr.dl[k] * gdl;
        pr.gx0[k] = kLog2e * gdl;
        c.term.ud0[k] = q.difeq[s][k] - ll;
        c.term.ud1[k] = pr.nl[k] * ll;
        c.term.ud2[k] = pr.nll[k] * ll;
        pr.fd2[k] = feqsums::logFactor<2>(c.term.ud0[k], c.term.ud1[k], c.term.ud2[k]);
        pr.fd3[k] = feqsums::logFactor<3>(c.term.ud0[k], c.term.ud1[k], c.term.ud2[k]);
    }
    for (int k = 1; k <= rg.np; ++k) {
        pr.ft2[k] = feqsums::logFactor<2>(c.term.ut0[k], c.term.ut1[k], c.term.ut2[k]);
        pr.ft3[k] = feqsums::logFactor<3>(c.term.ut0[k], c.term.ut1[k], c.term.ut2[k]);
    }
    c.nonan.assign(rg.nn, FeqNonanWork{});
    pr.ready = true;
}

// Whether the slot's prepared constants were built from the table's present counts.
inline bool prepared(int s, const FeqTermPrep& pr) {
    const FeqcoefArea& q = FEQCOEF;
    const auto& k = pr.key;
    return pr.ready && k[0] == q.ntermf[s] && k[1] == q.npowf[s] && k[2] == q.nrgaussf[s] && k[3] == q.nnonanf[s] &&
           k[4] == q.ngaussf[s] && k[5] == q.maxlfeq[s];
}

// lt2: log2 tau. The parts of a move are inlined into each form of moveTo (and the set's
// orders into each form of feqSet): left to itself the compiler would call them.
[[gnu::always_inline]] inline void tauParts(int s, FeqcacheSlot& c, const Ranges& rg, double tau, double lt2) {
    const FeqcoefArea& q = FEQCOEF;
    c.lt2 = lt2;
    FeqTermWork& w = c.term;
    const auto& ti = q.tifeq[s];
    int k = 1;
#pragma GCC unroll 4
    for (; k + 1 <= rg.np; k += 2) store2(&w.xt[k], load2(&ti[k]) * lt2);
    if (k <= rg.np) w.xt[k] = ti[k] * lt2;
    const bool gen = q.lgenfeq[s];
    const int g1 = rg.np + rg.ng;
    c.ut2due = 0;
    for (int k = rg.np + 1; k <= g1; ++k) {
        const double e = tau - q.gammafeq[s][k];
        const double beta = q.betafeq[s][k];
        double a1, a2, a3, r;
        if (!gen) {
            r = beta * e * e;
            a1 = 2 * beta * tau * e;
            a2 = 2 * beta * tau * tau;
            a3 = 0;
        } else if (!c.prep.et[k].integral) {
            r = expoParts<false>(e, tau, c.prep.et[k], a1, a2, a3);
            c.ut2due |= std::uint64_t{1} << k;
        } else {
            r = expoParts(e, tau, c.prep.et[k], a1, a2, a3);
        }
        w.xt[k] = ti[k] * lt2 + kLog2e * r;
        w.ut0[k] = ti[k] + a1;
        w.ut1[k] = a1 + a2;
        w.ut2[k] = a1 + 3 * a2;
        if (!(c.ut2due >> k & 1u)) w.ut2[k] += a3;
    }
    for (int k = rg.nt - rg.nr + 1; k <= rg.nt; ++k) {
        const double e = tau - q.gammafeq[s][k];
        const double beta = q.betafeq[s][k];
        const double sd = beta * e * e + q.x1feq[s][k];
        const double r = 1 / sd;
        const double r2 = r * r, r3 = r2 * r;
        const double be = beta * e;
        const double rp = -2 * be * r2;
        const double rpp = -2 * beta * r2 + 8 * be * be * r3;
        const double rppp = 24 * beta * be * r3 - 48 * be * be * be * r3 * r;
        const double a1 = tau * rp, a2 = tau * tau * rpp, a3 = tau * tau * tau * rppp;
        w.xt[k] = ti[k] * lt2 + kLog2e * r;
        w.ut0[k] = ti[k] + a1;
        w.ut1[k] = a1 + a2;
        w.ut2[k] = a1 + 3 * a2 + a3;
    }
}

// Completes the u2 of tau that tauParts left without their third-derivative part.
void completeUt2(int s, FeqcacheSlot& c) {
    const double tau = c.taulast;
    for (std::uint64_t m = c.ut2due; m != 0; m &= m - 1) {
        const int k = std::countr_zero(m);
        c.term.ut2[k] += thirdPart(tau - FEQCOEF.gammafeq[s][k], tau, c.prep.et[k]);
    }
    c.ut2due = 0;
}

// ld2: log2 delta.
[[gnu::always_inline]] inline void deltaParts(int s, FeqcacheSlot& c, const Ranges& rg, double delta, double ld2) {
    const FeqcoefArea& q = FEQCOEF;
    const FeqTermPrep& pr = c.prep;
    c.ld2 = ld2;
    c.dpow[0] = 0;  // l = 0: no exponential factor at all
    double p = 1;
    for (int k = 1; k <= pr.maxl; ++k) c.dpow[k] = (p *= delta);
    FeqTermWork& w = c.term;
    const auto& di = q.difeq[s];
    const auto& g = q.gfeq[s];
    auto power = [&](int k, auto gdl) {
        const auto ll = load2v(&pr.dl[k], gdl) * gdl;
        const auto d = load2v(&di[k], gdl);
        store2v(&w.xd[k], d * ld2 - kLog2e * gdl);
        store2v(&w.ud0[k], d - ll);
        store2v(&w.ud1[k], load2v(&pr.nl[k], gdl) * ll);
        store2v(&w.ud2[k], load2v(&pr.nll[k], gdl) * ll);
    };
    int k = 1;
#pragma GCC unroll 4
    for (; k + 1 <= pr.n0; k += 2) store2(&w.xd[k], load2(&di[k]) * ld2 - load2(&pr.gx0[k]));
    if (k <= pr.n0) {
        w.xd[k] = di[k] * ld2 - pr.gx0[k];
        ++k;
    }
    for (; k + 1 <= rg.np; k += 2) power(k, V2{g[k] * c.dpow[pr.l[k]], g[k + 1] * c.dpow[pr.l[k + 1]]});
    if (k <= rg.np) power(k, g[k] * c.dpow[pr.l[k]]);
    const bool gen = q.lgenfeq[s];
    auto gauss = [&](int k, bool general) {
        const double e = delta - q.deltafeq[s][k];
        const double alpha = q.alphafeq[s][k];
        double a1, a2, a3, r;
        if (!general) {
            r = alpha * e * e;
            a1 = 2 * alpha * delta * e;
            a2 = 2 * alpha * delta * delta;
            a3 = 0;
        } else {
            r = expoParts(e, delta, pr.ed[k], a1, a2, a3);
        }
        w.xd[k] = di[k] * ld2 + kLog2e * r;
        w.ud0[k] = di[k] + a1;
        w.ud1[k] = a1 + a2;
        w.ud2[k] = a1 + 3 * a2 + a3;
    };
    for (int k = rg.np + 1; k <= rg.np + rg.ng; ++k) gauss(k, gen);
    for (int k = rg.nt - rg.nr + 1; k <= rg.nt; ++k) gauss(k, false);
}

// Values of the non-analytic terms at the held state; their jets are built on demand.
[[gnu::always_inline]] inline void nonanParts(int s, FeqcacheSlot& c, const Ranges& rg) {
    const FeqcoefArea& q = FEQCOEF;
    const double tau = c.taulast, delta = c.dellast;
    const int k0 = rg.np + rg.ng + 1;
    for (int j = 0; j < rg.nn; ++j) {
        const int k = k0 + j;
        FeqNonanWork& w = c.nonan[j];
        w.dp = guardOff(delta - 1);
        w.tp = guardOff(1 - tau);
        w.sg = w.dp < 0 ? -1 : 1;
        w.m = std::fabs(w.dp);
        w.mk = std::exp2(std::log2(w.m) / q.betafeq[s][k]);
        w.theta = w.tp + q.gammafeq[s][k] * w.mk;
        const double m6 = ipow(w.m, 6);
        const double pb = q.x3feq[s][k] == 3 ? m6 : m6 * w.m;
        w.dlt = w.theta * w.theta + q.x2feq[s][k] * pb;
        const double e = -q.deltafeq[s][k] * w.dp * w.dp - q.x1feq[s][k] * w.tp * w.tp;
        const double x = q.tifeq[s][k] * c.lt2 + q.difeq[s][k] * c.ld2 + q.alphafeq[s][k] * std::log2(w.dlt) +
                         kLog2e * e;
        c.term.v[k] = q.afeq[s][k] * clampedExp2(x);
    }
    c.jetp = c.jetq = -1;
}

// Jets of the non-analytic terms in the relative steps s, r, extended to orders (pmax, qmax).
// Delta is quadratic in tau; its delta-derivatives are closed forms. ln Delta and the
// exponential follow from the usual power-series recurrences, taken along tau where p > 0.
void buildJets(int s, FeqcacheSlot& c, const Ranges& rg, int pmax, int qmax) {
    const FeqcoefArea& q = FEQCOEF;
    const int oldp = c.jetp, oldq = c.jetq;
    const int np = std::max(pmax, oldp), nq = std::max(qmax, oldq);
    const double tau = c.taulast, delta = c.dellast;
    const int k0 = rg.np + rg.ng + 1;
    for (int j = 0; j < rg.nn; ++j) {
        const int k = k0 + j;
        FeqNonanWork& w = c.nonan[j];
        const double b = q.alphafeq[s][k];
        const double t = q.tifeq[s][k], d = q.difeq[s][k];
        const double cc = q.deltafeq[s][k], dd = q.x1feq[s][k];
        auto& dj = w.djet;
        auto& lj = w.ljet;
        auto& fj = w.fjet;
        auto& ej = w.ejet;
        if (oldp < 0) {
            const double a = q.gammafeq[s][k], bb = q.x2feq[s][k];
            const double k1 = 1 / q.betafeq[s][k];
            const double m = w.m, sg = w.sg, th = w.theta;
            const double mk1 = w.mk / m, mk2 = mk1 / m, mk3 = mk2 / m;
            const double th1 = a * k1 * sg * mk1;
            const double th2 = a * k1 * (k1 - 1) * mk2;
            const double th3 = a * k1 * (k1 - 1) * (k1 - 2) * sg * mk3;
            double p1, p2, p3;
            if (q.x3feq[s][k] == 3) {
                const double m3 = m * m * m;
                p3 = 120 * sg * m3;
                p2 = 30 * m3 * m;
                p1 = 6 * sg * m3 * m * m;
            } else {
                const double m4 = m * m * m * m;
                p3 = 210 * sg * m4;
                p2 = 42 * m4 * m;
                p1 = 7 * sg * m4 * m * m;
            }
            const double d2 = delta * delta;
            const double t2 = tau * tau;
            dj.fill(0);
            dj[0] = w.dlt;
            dj[4] = (2 * th * th1 + bb * p1) * delta;
            dj[8] = (2 * th1 * th1 + 2 * th * th2 + bb * p2) * d2 / 2;
            dj[12] = (6 * th1 * th2 + 2 * th * th3 + bb * p3) * d2 * delta / 6;
            dj[1] = -2 * th * tau;
            dj[5] = -2 * th1 * tau * delta;
            dj[9] = -2 * th2 * tau * d2 / 2;
            dj[13] = -2 * th3 * tau * d2 * delta / 6;
            dj[2] = 2 * t2 / 2;
            lj[0] = 0;
            ej[0] = 1;
        }
        // The guarded offsets enter as the base values of delta' and tau'.
        auto separable = [&](int p, int qq) -> double {
            if (qq == 0) {
                if (p == 1) return t + 2 * dd * w.tp * tau;
                if (p == 2) return -t / 2 - dd * tau * tau;
                return t / 3;
            }
            if (p == 0) {
                if (qq == 1) return d - 2 * cc * w.dp * delta;
                if (qq == 2) return -d / 2 - cc * delta * delta;
                return d / 3;
            }
            return 0;
        };
        // Each new entry needs only entries of lower or equal orders in both variables.
        for (int p = 0; p <= np; ++p) {
            for (int qq = 0; qq <= nq; ++qq) {
                if (p == 0 && qq == 0) continue;
                if (p <= oldp && qq <= oldq) continue;
                const int id = p + 4 * qq;
                double sl, se = 0;
                if (p > 0) {
                    sl = p * dj[id];
                    for (int a = 1; a <= p; ++a)
                        for (int mm = 0; mm <= qq; ++mm)
                            if (a != p || mm != qq) sl -= a * lj[a + 4 * mm] * dj[(p - a) + 4 * (qq - mm)];
                    lj[id] = sl / (p * dj[0]);
                    fj[id] = b * lj[id] + separable(p, qq);
                    for (int a = 1; a <= p; ++a)
                        for (int mm = 0; mm <= qq; ++mm) se += a * fj[a + 4 * mm] * ej[(p - a) + 4 * (qq - mm)];
                    ej[id] = se / p;
                } else {
                    sl = qq * dj[id];
                    for (int mm = 1; mm < qq; ++mm) sl -= mm * lj[4 * mm] * dj[4 * (qq - mm)];
                    lj[id] = sl / (qq * dj[0]);
                    fj[id] = b * lj[id] + separable(0, qq);
                    for (int mm = 1; mm <= qq; ++mm) se += mm * fj[4 * mm] * ej[4 * (qq - mm)];
                    ej[id] = se / qq;
                }
            }
        }
    }
    c.jetp = np;
    c.jetq = nq;
}

using feqsums::bitOf;
using feqsums::rangeSums;

template <unsigned M> void sumsOf(const FeqTermWork& w, const FeqTermPrep& pr, double* out) {
    const Ranges& rg = pr.rg;
    rangeSums<M>(w, pr, 1, rg.np + rg.ng, rg.nt - rg.nr + 1, rg.nt, out);
}

// One order alone: its sum as every set forms it.
template <int I, int J> double separableSums(const FeqTermWork& w, const FeqTermPrep& pr) {
    if constexpr (I + J == 0) {
        return 0;  // alpha_00 is moveTo's
    } else {
        double out[16];
        sumsOf<bitOf(I, J)>(w, pr, out);
        return out[I + 4 * J];
    }
}

using SumFn = double (*)(const FeqTermWork&, const FeqTermPrep&);
template <int... K> constexpr std::array<SumFn, 16> sumTable(std::integer_sequence<int, K...>) {
    return {&separableSums<K % 4, K / 4>...};
}
constexpr std::array<SumFn, 16> kSums = sumTable(std::make_integer_sequence<int, 16>{});

double derivative(int s, FeqcacheSlot& c, const Ranges& rg, int i, int j) {
    if (i == 3 && c.ut2due != 0) completeUt2(s, c);
    double sum = kSums[i + 4 * j](c.term, c.prep);
    if (rg.nn > 0) {
        if (c.jetp < i || c.jetq < j) buildJets(s, c, rg, i, j);
        const double f = kFact[i] * kFact[j];
        const int k0 = rg.np + rg.ng + 1;
        for (int n = 0; n < rg.nn; ++n) sum += c.term.v[k0 + n] * f * c.nonan[n].ejet[i + 4 * j];
    }
    return sum;
}

// The sets the property routines ask for: the density solvers' delta orders, the temperature
// orders of a state whose delta orders are held, the property set, the caloric set with the
// density solvers' delta orders, and every order of total 1 to 3 without the mixed ones of
// third order in delta.
constexpr unsigned kDeltaSet = bitOf(0, 1) | bitOf(0, 2) | bitOf(0, 3);
constexpr unsigned kTauSet = bitOf(1, 0) | bitOf(2, 0) | bitOf(1, 1);
constexpr unsigned kPropSet = kTauSet | bitOf(0, 1) | bitOf(0, 2);
constexpr unsigned kCaloricSet = kPropSet | bitOf(0, 3);
constexpr unsigned kStabilitySet = kCaloricSet | bitOf(3, 0) | bitOf(2, 1) | bitOf(1, 2);

// derivative() for every order of want (order 0 excluded), into out[id]; returns the orders
// formed, those of the set that covers want.
[[gnu::always_inline]] inline unsigned derivativeSet(int s, FeqcacheSlot& c, const Ranges& rg, unsigned want,
                                                     double* out) {
    const FeqTermWork& w = c.term;
    unsigned done = want;
    if ((want & ~kDeltaSet) == 0)
        done = kDeltaSet;
    else if (const unsigned rest = want & (want - 1); (rest & (rest - 1)) == 0)
        done = want;
    else if ((want & ~kTauSet) == 0)
        done = kTauSet;
    else if ((want & ~kPropSet) == 0)
        done = kPropSet;
    else if ((want & ~kCaloricSet) == 0)
        done = kCaloricSet;
    else if ((want & ~kStabilitySet) == 0)
        done = kStabilitySet;
    constexpr unsigned kThirdInTau = 0x8888u;
    if ((done & kThirdInTau) != 0 && c.ut2due != 0) completeUt2(s, c);
    switch (done) {
    case kDeltaSet: sumsOf<kDeltaSet>(w, c.prep, out); break;
    case kTauSet: sumsOf<kTauSet>(w, c.prep, out); break;
    case kPropSet: sumsOf<kPropSet>(w, c.prep, out); break;
    case kCaloricSet: sumsOf<kCaloricSet>(w, c.prep, out); break;
    case kStabilitySet: sumsOf<kStabilitySet>(w, c.prep, out); break;
    default:
        for (unsigned m = done; m != 0; m &= m - 1) {
            const int id = std::countr_zero(m);
            out[id] = kSums[id](w, c.prep);
        }
    }
    if (rg.nn == 0) return done;
    int maxi = 0, maxj = 0;
    for (unsigned m = done; m != 0; m &= m - 1) {
        const int id = std::countr_zero(m);
        maxi = std::max(maxi, id % 4);
        maxj = std::max(maxj, id / 4);
    }
    if (c.jetp < maxi || c.jetq < maxj) buildJets(s, c, rg, maxi, maxj);
    const int k0 = rg.np + rg.ng + 1;
    for (unsigned m = done; m != 0; m &= m - 1) {
        const int id = std::countr_zero(m);
        const double f = kFact[id % 4] * kFact[id / 4];
        double& sum = out[id];
        for (int n = 0; n < rg.nn; ++n) sum += w.v[k0 + n] * f * c.nonan[n].ejet[id];
    }
    return done;
}

// The orders of a known set into the held state, with their ids fixed at compile time.
template <unsigned M> inline void keepOrders(FeqcacheSlot& c, const double* out, bool keep) {
    for (int id : feqsums::Orders<M>::id) c.result[id] = out[id];
    if (keep)
        for (int id : feqsums::Orders<M>::id) c.valid[id] = true;
}

// Which of tau and delta differ from the state c holds (both for an empty slot).
inline void stateTest(const FeqcacheSlot& c, bool keep, double tau, double delta, bool& tauch, bool& delch) {
    if (c.taulast == 0) {
        // Empty slot: a tiny delta would otherwise pass the absolute delta test against 0.
        tauch = delch = true;
    } else if (keep) {
        tauch = !(std::fabs(tau - c.taulast) < 1e-12);
        delch = !(std::fabs(delta - c.dellast) < 1e-16);
    } else {
        tauch = tau != c.taulast;
        delch = delta != c.dellast;
    }
}

}  // namespace

void clearFeqCache(int slot) {
    auto clear = [](FeqcacheSlot& c) {
        c.taulast = c.dellast = 0;
        c.valid.fill(false);
        c.prep.ready = false;
        c.jetp = c.jetq = -1;
    };
    FeqcacheArea& f = FEQCACHE;
    auto clearBoth = [&](std::size_t k) {
        clear(f.slot[k]);
        clear(f.light[k]);
        f.used[k] = false;
    };
    if (slot < 0) {
        for (std::size_t k = 0; k < f.used.size(); ++k)
            if (f.used[k]) clearBoth(k);
    } else if (slot <= kMaxSlot) {
        clearBoth(static_cast<std::size_t>(slot));
    }
}

namespace {

// The orders the slot holds, bit id for valid[id], in one compare of the 16 flags.
inline unsigned validBits(const FeqcacheSlot& c) {
    static_assert(sizeof(c.valid) == 16 && sizeof(bool) == 1);
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c.valid.data()));
    return ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128()))) & 0xffffu;
}

bool outsideGuards(int icomp, double tau, double delta) {
    return !(delta > 1e-20) || delta > 1e10 || !(tau >= 1e-10) || icomp < 0 || icomp > kMaxSlot;
}

FeqcacheSlot& heldSlot(int icomp, double delta) {
    keepGeneration(FEQCACHE.gen, [] { clearFeqCache(); });
    FEQCACHE.used[icomp] = true;
    return delta >= 1 ? FEQCACHE.slot[icomp] : FEQCACHE.light[icomp];
}

// Brings c to (tau, delta): the work values of what changed, the term values and alpha_00.
// fresh: the prepared constants are those of the table's counts (prepared()). With a logs
// argument (a mixture's component) the logarithms are those it keeps. Not inlined: within a
// set the move's registers would crowd the rest.
template <class... L>
[[gnu::noinline]] void moveTo(int icomp, FeqcacheSlot& c, double tau, double delta, bool tauch, bool delch, bool fresh,
                              L*... logs) {
    constexpr bool shared = sizeof...(L) != 0;
    c.valid.fill(false);
    if (!fresh) {
        prepare(icomp, c);
        tauch = delch = true;
    }
    const Ranges& rg = c.prep.rg;
    if (tauch) {
        if constexpr (shared)
            tauParts(icomp, c, rg, tau, (logs->tauLog(tau), ...));
        else
            tauParts(icomp, c, rg, tau, std::log2(tau));
        c.taulast = tau;
    }
    if (delch) {
        if constexpr (shared)
            deltaParts(icomp, c, rg, delta, (logs->deltaLog(delta), ...));
        else
            deltaParts(icomp, c, rg, delta, std::log2(delta));
        c.dellast = delta;
    }
    const auto& n = FEQCOEF.afeq[icomp];
    FeqTermWork& w = c.term;
    const int g1 = rg.np + rg.ng;
    // Two terms at a time; alpha_00 still adds the terms one by one in order.
    double a00 = 0;
    int k = 1;
#pragma GCC unroll 2
    for (; k + 1 <= g1; k += 2) {
        // std::min(std::max(e, lo), hi) on both lanes: maxpd(lo, e) is (lo > e) ? lo : e and
        // minpd(hi, y) is (hi < y) ? hi : y, a NaN passing through as there.
        const __m128d lo = _mm_set1_pd(-100.0), hi = _mm_set1_pd(100.0);
        const __m128d e = load2(&w.xt[k]) + load2(&w.xd[k]);
        const V2 v = load2(&n[k]) * termexp2::exp2Pair(_mm_min_pd(hi, _mm_max_pd(lo, e)));
        store2(&w.v[k], v);
        a00 += v[0];
        a00 += v[1];
    }
    auto single = [&](int k) {
        const double e = std::min(std::max(w.xt[k] + w.xd[k], -100.0), 100.0);
        a00 += (w.v[k] = n[k] * termexp2::exp2Term(e));
    };
    if (k <= g1) single(k);
    for (k = rg.nt - rg.nr + 1; k <= rg.nt; ++k) single(k);
    if (rg.nn > 0) {
        nonanParts(icomp, c, rg);
        for (k = g1 + 1; k <= g1 + rg.nn; ++k) a00 += w.v[k];
    }
    c.result[0] = a00;
    c.valid[0] = true;
}

// ARFEQ when the held state lacks the order: the move, then the order (with the density
// solvers' delta orders together).
[[gnu::noinline]] double arfeqMiss(int icomp, FeqcacheSlot& c, int itau, int idel, double tau, double delta, bool keep,
                                   bool tauch, bool delch) {
    const int id = itau + 4 * idel;
    const bool fresh = prepared(icomp, c.prep);
    if (tauch || delch || !fresh) moveTo(icomp, c, tau, delta, tauch, delch, fresh);
    const Ranges& rg = c.prep.rg;
    if (id == 0) return c.result[0];

    if (itau == 0 && keep && rg.nn == 0) {
        // The density solvers ask for all three delta derivatives at every iterate.
        double a[16];
        sumsOf<kDeltaSet>(c.term, c.prep, a);
        for (int n = 1; n <= 3; ++n) {
            c.result[4 * n] = a[4 * n];
            c.valid[4 * n] = true;
        }
        return c.result[id];
    }
    const double a = derivative(icomp, c, rg, itau, idel);
    c.result[id] = a;
    if (keep) c.valid[id] = true;
    return a;
}

}  // namespace

double ARFEQ(int icomp, int itau, int idel, double tau, double delta) {
    if (outsideGuards(icomp, tau, delta)) return 0;
    if (itau < 0 || itau > 3 || idel < 0 || idel > 3) return 0;

    FeqcacheSlot& c = heldSlot(icomp, delta);
    const int id = itau + 4 * idel;
    // With lcache1 off a state is only the held one when it is exactly equal, so no call is
    // ever served values of a neighbouring state.
    const bool keep = LIBFLAGS.lcache1 != 0;
    bool tauch, delch;
    stateTest(c, keep, tau, delta, tauch, delch);
    if (!tauch && !delch && c.valid[id]) return c.result[id];
    return arfeqMiss(icomp, c, itau, idel, tau, delta, keep, tauch, delch);
}

namespace {

template <class... L> void feqSet(int icomp, unsigned mask, double tau, double delta, double* out, L*... logs) {
    mask &= 0xffffu;
    if (outsideGuards(icomp, tau, delta)) {
        for (int id = 0; id < 16; ++id)
            if (mask & (1u << id)) out[id] = 0;
        return;
    }
    FeqcacheSlot& c = heldSlot(icomp, delta);
    const bool keep = LIBFLAGS.lcache1 != 0;
    bool tauch, delch;
    stateTest(c, keep, tau, delta, tauch, delch);
    unsigned want = mask;
    if (!tauch && !delch) {
        const unsigned have = mask & validBits(c);
        for (unsigned m = have; m != 0; m &= m - 1) {
            const int id = std::countr_zero(m);
            out[id] = c.result[id];
        }
        want &= ~have;
        if (want == 0) return;
    }
    const bool fresh = prepared(icomp, c.prep);
    if (tauch || delch || !fresh) moveTo(icomp, c, tau, delta, tauch, delch, fresh, logs...);
    const Ranges& rg = c.prep.rg;
    if (want & 1u) {
        out[0] = c.result[0];
        want &= ~1u;
    }
    if (want == 0) return;
    const unsigned done = derivativeSet(icomp, c, rg, want, out);
    switch (done) {
    case kDeltaSet: keepOrders<kDeltaSet>(c, out, keep); break;
    case kPropSet: keepOrders<kPropSet>(c, out, keep); break;
    case kCaloricSet: keepOrders<kCaloricSet>(c, out, keep); break;
    default:
        for (unsigned m = done; m != 0; m &= m - 1) {
            const int id = std::countr_zero(m);
            c.result[id] = out[id];
            if (keep) c.valid[id] = true;
        }
    }
}

}  // namespace

void ARFEQSET(int icomp, unsigned mask, double tau, double delta, double* out) { feqSet(icomp, mask, tau, delta, out); }

void ARFEQSET(int icomp, unsigned mask, double tau, double delta, double* out, FeqLogMemo& logs) {
    feqSet(icomp, mask, tau, delta, out, &logs);
}

}  // namespace veltrix
