// Residual Helmholtz energy of a slot whose equation of state is a Helmholtz equation.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/feqcoef.h"
#include "core/libstate.h"

namespace veltrix {

// Work values of the terms at the held state, one array per quantity (index 1..ntermf) so that
// neighbouring terms load and compute together. A separable term is f(tau) h(delta); for each
// factor the log2 magnitude and the logarithmic derivatives u = D ln f, u1 = D u, u2 = D^2 u
// (D = tau d/dtau, resp. delta d/ddelta) fix every derivative factor of orders 0..3.
inline constexpr int kFeqWork = kMaxFeqTerms + 1;
using FeqTermColumn = std::array<double, kFeqWork>;
struct FeqTermWork {
    FeqTermColumn xt{}, xd{};  // log2 of the tau and delta factors (without n)
    FeqTermColumn v{};         // term value
    FeqTermColumn ut0{}, ut1{}, ut2{};
    FeqTermColumn ud0{}, ud1{}, ud2{};
};

// An exponent Q = c e^m of a Gaussian term with the leading products of its derivatives
// m c, m (m-1) c and m (m-1) (m-2) c; an integral m (|m| <= 64) goes by integer powers.
struct FeqExpoCoef {
    double c = 0, m = 0, cm = 0, cmm = 0, cmmm = 0;
    int n = 0;
    bool integral = false;
};

// What the moves of a slot take from its term table once: the term counts, the clamped
// integer exponent l of each power term with -l and -l^2 as doubles, the exponents of the
// general Gaussian terms, and the tau parts of the power terms that do not depend on tau.
// Rebuilt whenever the held state is emptied or the table's counts differ from those it was
// built from (key), so coefficients changed behind the library's back are seen once the cache
// is cleared or the generation moves on. The clamped counts are kept with it: every call
// compares the key only.
struct FeqRanges {
    int nt = 0, np = 0, ng = 0, nn = 0,
        nr = 0;  // total, power, Gaussian, non-analytic, reciprocal-Gaussian
};
struct FeqTermPrep {
    bool ready = false;
    FeqRanges rg;
    int maxl = 0;
    // ntermf, npowf, nrgaussf, nnonanf, ngaussf and maxlfeq of the slot as they were read.
    std::array<int, 6> key{};
    std::array<int, kFeqWork> l{};
    FeqTermColumn dl{}, nl{}, nll{};
    std::array<FeqExpoCoef, kFeqWork> et{}, ed{};  // general Gaussian terms: tau, delta
    // The leading power terms 1..n0 have l = 0: their exponential factor g delta^0 is fixed,
    // and with it their delta parts but the log2 magnitude, which takes d log2(delta) - gx0.
    int n0 = 0;
    FeqTermColumn gx0{};
    // The derivative factors of orders 2 and 3 that no state changes: of tau for the power
    // terms (u1 = u2 = 0), of delta for the terms 1..n0.
    FeqTermColumn ft2{}, ft3{}, fd2{}, fd3{};
};

// A non-analytic term does not factor; it keeps its bivariate Taylor jets in the relative
// steps s (tau = tau0 (1 + s)) and r (delta = delta0 (1 + r)), index p + 4 q for s^p r^q.
struct FeqNonanWork {
    double tp = 0, dp = 0;      // guarded tau' = 1 - tau and delta' = delta - 1
    double sg = 1;              // sign of delta'
    double m = 0, mk = 0;       // |delta'| and |delta'|^(1/beta)
    double theta = 0, dlt = 0;  // theta and Delta
    // Delta, ln Delta, ln of the term, the term over its value.
    std::array<double, 16> djet{}, ljet{}, fjet{}, ejet{};
};

// Per-slot cache of the held state's work values and results. taulast/dellast are the state
// the work values describe; 0 never matches an admissible state, so zeroing them invalidates
// the slot.
struct FeqcacheSlot {
    double taulast = 0, dellast = 0;
    std::array<double, 16> result{};
    std::array<bool, 16> valid{};
    double lt2 = 0, ld2 = 0;  // log2 of the held tau and delta
    // General terms (bit k) whose u2 of tau still lacks its third-derivative part: a
    // non-integral exponent's fourth power is taken only when a third tau order is asked for.
    std::uint64_t ut2due = 0;
    int jetp = -1, jetq = -1;                        // orders the non-analytic jets are built to; -1 none
    std::array<double, kMaxFeqDeltaPow + 1> dpow{};  // 0, delta, delta^2, ...
    FeqTermPrep prep;
    FeqTermWork term;
    std::vector<FeqNonanWork> nonan;  // index 0..nnonanf-1
};
// log2 of the last tau and delta, with the exact values they belong to.
struct FeqLogMemo {
    double tauOf = std::numeric_limits<double>::quiet_NaN(), lt2 = 0;
    double deltaOf = std::numeric_limits<double>::quiet_NaN(), ld2 = 0;
    double tauLog(double tau) {
        if (!(tau == tauOf)) {
            tauOf = tau;
            lt2 = std::log2(tau);
        }
        return lt2;
    }
    double deltaLog(double delta) {
        if (!(delta == deltaOf)) {
            deltaOf = delta;
            ld2 = std::log2(delta);
        }
        return ld2;
    }
};

// Two held states per slot: slot for delta >= 1, light for delta < 1. The saturation and
// flash routines alternate between a liquid and a vapour state at one temperature and ask
// for each again right after the other; with one held state each return would be evaluated
// anew. Each keeps its own state test; both are emptied together. Every writer of slot[k] or
// light[k] sets used[k]: a clear empties only the slots so marked (the others are empty still).
struct FeqcacheArea {
    PerSlot<FeqcacheSlot> slot;
    PerSlot<FeqcacheSlot> light;
    PerSlot<bool> used{};
    std::uint64_t gen = 0;  // generation the held states belong to
    // The logarithms of the moves of a mixture's components, which all move to the mixture's
    // state (the moves of a single fluid form their own).
    FeqLogMemo logs;
};
// Defined once (arfeq.cpp): the area is large, and an inline definition is emitted into
// every object that includes this header.
extern FeqcacheArea FEQCACHE;

// Invalidates every slot (or one slot when slot >= 0).
void clearFeqCache(int slot = -1);

// alpha_ij = tau^i delta^j d^(i+j) alphar / dtau^i ddelta^j of the slot, i, j = 0..3.
double ARFEQ(int icomp, int itau, int idel, double tau, double delta);
// The orders of mask (bit itau + 4 idel) at one state in one pass over the terms, into
// out[itau + 4 idel]; each value is the one ARFEQ gives for that order alone.
void ARFEQSET(int icomp, unsigned mask, double tau, double delta, double* out);

// ARFEQSET for a component of a mixture, with logs as FeqcacheArea::logs says.
void ARFEQSET(int icomp, unsigned mask, double tau, double delta, double* out, FeqLogMemo& logs);

}  // namespace veltrix
