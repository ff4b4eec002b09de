// Refrigerant states from the property table, with the fluid-property library answering where
// the table cannot: saturation at a temperature or pressure, and states at a pressure and a
// quality. Library units (K, kPa, J/mol, L/mol), molar qualities except PXQWTB's input. Also
// the rules the pressure-enthalpy and temperature-pressure look-ups share.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "support/compqual.h"

#include "properties/libwrap.h"
#include "properties/lookupmemo.h"
#include "properties/memos.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace frimo {

// Searches over the slots of one level, which mostly pass many slots: four at a step while all
// four pass. firstNotBelow: from `from` up to `to`, the first k where row[k] < x does not hold
// (to + 1 when none); lastNotAbove: from `from` down to `to`, the first k where row[k] > x does
// not hold (to - 1 when none).
// The packed comparisons are ordered, as the scalar ones: a NaN passes neither test.
inline int firstNotBelow(const double* row, int from, int to, double x) {
    int k = from;
#if defined(__SSE2__)
    const __m128d v = _mm_set1_pd(x);
    while (k + 3 <= to && _mm_movemask_pd(_mm_and_pd(_mm_cmplt_pd(_mm_loadu_pd(row + k), v),
                                                     _mm_cmplt_pd(_mm_loadu_pd(row + k + 2), v))) == 3)
        k += 4;
#else
    while (k + 3 <= to && (row[k] < x) & (row[k + 1] < x) & (row[k + 2] < x) & (row[k + 3] < x)) k += 4;
#endif
    while (k <= to && row[k] < x) ++k;
    return k;
}
inline int lastNotAbove(const double* row, int from, int to, double x) {
    int k = from;
#if defined(__SSE2__)
    const __m128d v = _mm_set1_pd(x);
    while (k - 3 >= to && _mm_movemask_pd(_mm_and_pd(_mm_cmpgt_pd(_mm_loadu_pd(row + k - 3), v),
                                                     _mm_cmpgt_pd(_mm_loadu_pd(row + k - 1), v))) == 3)
        k -= 4;
#else
    while (k - 3 >= to && (row[k] > x) & (row[k - 1] > x) & (row[k - 2] > x) & (row[k - 3] > x)) k -= 4;
#endif
    while (k >= to && row[k] > x) --k;
    return k;
}

// Critical pressure of Z into PCTAB; returns it. Called only where the pc is read, so PCTAB
// holds that of the latest look-up that needed one.
inline double refreshCritical(const MoleFractions& Z) {
    double tc = 0, pc = 0, vc = 0;
    CRITW(Z, tc, pc, vc);
    PTABLE.PCTAB = pc;
    return pc;
}
// The table may answer at P: switch on and P within the limits (both ends included).
inline bool tableCovers(double P) { return PTABLE.ITABLE == 1 && PTABLE.PLOWER <= P && P <= PTABLE.PUPPER; }
// Where P lies on the level grid, in steps from the lowest level.
inline double levelRatio(double P) {
    const PtableArea& t = PTABLE;
    return t.LOGSTEP == 0 ? (P - t.PLOWER) / t.PSTEP : (std::log(P) - std::log(t.PLOWER)) / t.PSTEP;
}
// A grid position as an index no further out than -1 and hi: a cast of a position far off the
// grid (or not a number) is undefined and was an index past the stored levels.
inline int gridIndex(double r, int hi) {
    if (!(r >= 0.0)) return -1;
    return r >= hi ? hi : static_cast<int>(r);
}
// tableLevels' search at or above pc: the level i below the first pair that holds P.
bool levelAboveCritical(double P, double pc, int& i);
// Levels i and i + 1 with P(i) <= P <= P(i + 1) and the pressure weight. False when the grid
// holds no such pair (the caller then asks the library). allowAbove: P may be at or above pc.
inline bool tableLevels(double P, double pc, bool allowAbove, int& i, double& fp) {
    const PtableArea& t = PTABLE;
    const int np = t.NPRES;
    if (np < 2 || t.PSTEP <= 0.0) return false;
    if (P < pc) {
        const double r = levelRatio(P);
        if (!(r >= 0.0) || r > np) return false;
        i = gridIndex(r, np) + 1;
    } else if (!allowAbove || !levelAboveCritical(P, pc, i)) {
        return false;
    }
    // At P = PUPPER the index names the last level; its pair is the level below it.
    if (i >= np) i = np - 1;
    if (i > 1 && P < t.PRES[i]) --i;  // rounding of the index
    if (i + 2 <= np && P > t.PRES[i + 1]) ++i;
    if (i < 1 || !(t.PRES[i] <= P && P <= t.PRES[i + 1])) return false;
    const double dp = t.PRES[i + 1] - t.PRES[i];
    fp = dp != 0.0 ? (P - t.PRES[i]) / dp : 0.0;
    return true;
}
// The same pair for every critical pressure (P strictly between two levels that both the grid
// index below pc and the search above it find): true when the caller needs no pc to locate P.
bool levelsForAnyCritical(double P, int& i, double& fp);
// tableLevels with allowAbove for a caller that reads pc nowhere else: Z's critical point only
// when the pair depends on it. Spares a mixture critical point on most transport look-ups.
// A mixture's critical point is a computation; a pure fluid's is stored, cheaper than the test.
inline bool mixtureCriticalCostly() { return REFMIX.NCOMP > 1; }
inline bool tableLevelsAt(double P, const MoleFractions& Z, int& i, double& fp) {
    return (mixtureCriticalCostly() && levelsForAnyCritical(P, i, fp)) ||
           tableLevels(P, refreshCritical(Z), true, i, fp);
}
// a(k, i) + fp (a(k, i + 1) - a(k, i)).
inline double betweenLevels(const SlotLevel& a, int k, int i, double fp) {
    return a[k][i] + fp * (a[k][i + 1] - a[k][i]);
}
// The table's one composition of each phase, when it has one (rebuilt as the table changes).
const LookupMemoArea::OneComposition& rebuildOneComposition();
inline const LookupMemoArea::OneComposition& oneComposition() {
    const auto& o = propertyMemos().lookup.onecomp;
    if (o.stamp.current()) return o;
    return rebuildOneComposition();
}
// The composition slots of a bilinear look-up, the liquid's (XLTAB) into X and the vapour's
// (XVTAB) into Y: slots 1..5 within each level between its slots lo and up by its weight, then
// between the levels by fp; slot 6 closes the sum of the five.
inline void compositionsBetween(int i, const int lo[2], const int up[2], const double f[2], double fp, MoleFractions& X,
                                MoleFractions& Y) {
    const int lo0 = lo[0], up0 = up[0], lo1 = lo[1], up1 = up[1];
    const double f0 = f[0], f1 = f[1];
    const LookupMemoArea::OneComposition& same = oneComposition();
    if (same.one) {
        const unsigned top = static_cast<unsigned>(same.stamp.NENTH + 2),
                       last = static_cast<unsigned>(same.stamp.NPRES);
        // Every slot in 1..top, the pair's lower level in 1..last - 1 and all three weights
        // finite, tested without a branch per test.
        auto below = [](int k) { return static_cast<unsigned>(k - 1); };
        const unsigned most = std::max(std::max(below(lo0), below(up0)), std::max(below(lo1), below(up1)));
        const bool finite = ((f0 - f0) + (f1 - f1)) + (fp - fp) == 0.0;
        if ((most < top) & (below(i) < last - 1) & finite) {
            giveComp(same.XL, X);
            giveComp(same.XV, Y);
            return;
        }
    }
    auto one = [&](const SlotLevelComp& a, MoleFractions& out) {
        const std::array<double, kTabComp + 1>*a0 = a.level(i), *a1 = a.level(i + 1);
        const double *l0 = a0[lo0].data(), *u0 = a0[up0].data(), *l1 = a1[lo1].data(), *u1 = a1[up1].data();
#if defined(__SSE2__)
        // Two slots a step, each lane the scalar form's operations in its order; the last
        // step's second lane is slot 6, set below.
        const __m128d g0 = _mm_set1_pd(f0), g1 = _mm_set1_pd(f1), gp = _mm_set1_pd(fp);
        for (int c = 1; c <= 5; c += 2) {
            const __m128d x0 = _mm_loadu_pd(l0 + c), x1 = _mm_loadu_pd(l1 + c);
            const __m128d v0 = _mm_add_pd(x0, _mm_mul_pd(g0, _mm_sub_pd(_mm_loadu_pd(u0 + c), x0)));
            const __m128d v1 = _mm_add_pd(x1, _mm_mul_pd(g1, _mm_sub_pd(_mm_loadu_pd(u1 + c), x1)));
            _mm_storeu_pd(&out[c], _mm_add_pd(v0, _mm_mul_pd(gp, _mm_sub_pd(v1, v0))));
        }
#else
        for (int c = 1; c <= 5; ++c) {
            const double v0 = l0[c] + f0 * (u0[c] - l0[c]);
            const double v1 = l1[c] + f1 * (u1[c] - l1[c]);
            out[c] = v0 + fp * (v1 - v0);
        }
#endif
        double sum = 0;
        for (int c = 1; c <= 5; ++c) sum += out[c];
        out[6] = 1.0 - sum;
    };
    one(PTABLE.XLTAB, X);
    one(PTABLE.XVTAB, Y);
}
// ln(a / b) kept in m as its newer entry.
double lnRatioMiss(double a, double b, LookupLogArea::Pair& m);
inline double lnRatio(double a, double b, LookupLogArea::Pair& m) {
    for (int k = 0; k < 2; ++k)
        if (a == m.e[k].a && b == m.e[k].b) {
            m.older = 1 - k;
            return m.e[k].value;
        }
    return lnRatioMiss(a, b, m);
}
// Saturation temperatures t0, t1 of levels i and i + 1 carried to P, and the inverse: the
// pressure between the two levels at which the saturation temperature is T. Both take
// ln p linear in 1/T, as saturation lines nearly are (a line in p is off by over a kelvin
// between the widest-spaced levels at low pressure).
inline double saturationBetweenLevels(double t0, double t1, int i, double P) {
    const PtableArea& t = PTABLE;
    if (!(t0 > 0 && t1 > 0 && P > 0 && t.PRES[i] > 0 && t.PRES[i + 1] > t.PRES[i])) return t0;
    LookupLogArea& logs = propertyMemos().lookupLog;
    const double w = lnRatio(P, t.PRES[i], logs.atLevel) / lnRatio(t.PRES[i + 1], t.PRES[i], logs.levelPair);
    return 1.0 / ((1.0 - w) / t0 + w / t1);
}
double saturationPressureBetween(double p0, double p1, double t0, double t1, double T);

// Saturation at T. LBUBL true: bubble point of X (Y gets the incipient vapour); false: dew
// point of Y. IERR 0 or the library wrapper's flag.
void TSATTB(double T, MoleFractions& X, MoleFractions& Y, double& P, double& VL, double& VV, bool LBUBL, int& IERR);
// Bubble or dew point of XMOLE at P. Above the critical pressure the interactive build stops
// after its message; the quiet build answers from the library with IERR -1.
void BBLPTB(double P, MoleFractions& X, MoleFractions& Y, double& T, double& VL, double& VV, bool LBUBL, int& IERR);
// The same with the saturated enthalpy; above the critical pressure both builds stop.
void BBLPTH(double P, MoleFractions& X, MoleFractions& Y, double& T, double& H, double& VL, double& VV, bool LBUBL);

// State at P and molar quality Q of bulk Z; HL, HV the saturated enthalpies at P.
void PXQTB(double P, double Q, const MoleFractions& Z, double& H, double& T, MoleFractions& X, MoleFractions& Y,
           double& V, double& VL, double& VV, double& HL, double& HV);
// The same at mass quality QW (the fourth argument is not used).
void PXQWTB(double P, double QW, const MoleFractions& Z, double spare, double& H, double& T, MoleFractions& X,
            MoleFractions& Y, double& V, double& VL, double& VV, double& HL, double& HV);

}  // namespace frimo
