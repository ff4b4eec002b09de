// One-variable root search by reverse communication: the caller evaluates f at x, stores the
// pair in its work area and asks ROOTSTEP for the next x. ROOTSTEP keeps the bracket and
// proposes the next point; it never evaluates f and never decides convergence.
#pragma once

#include <algorithm>
#include <array>
#include <emmintrin.h>

namespace veltrix {

// Elements of the x and f records (20 doubles each, numbered from 0):
//  0 previous point, 1 current point (written by the caller before every call),
//  2 point before the previous, 3 negative end of the bracket, 4 positive end,
//  5/6 lower/upper limit of the allowed range (off while they differ by <= 1e-10),
//  7/8 negative/positive end as recorded by mode-1 calls only,
//  9..18 history of the last ten recorded points, a ring whose next slot X[19] holds
//  (the first record after initialisation goes to 9),
//  F[19] cool-down counter of the stall test.
inline constexpr int kRootWorkLen = 20;

// Element of the x and f records that holds the point recorded age calls ago (0 the newest,
// at most 9); a slot not yet written holds 0.
inline int rootHistElement(const double* X, int age) {
    const double h = X[19];
    const int next = h >= 1 && h < 10 ? static_cast<int>(h) : 0;
    const int k = next - 1 - age;
    return 9 + (k < 0 ? k + 10 : k);
}

// A caller's search state: records, probe counter and the two bracket flags. Any storage of
// 20 doubles serves; this is a convenience for callers that keep one search.
struct RootStepWork {
    std::array<double, kRootWorkLen> x{}, f{};
    int count = 0;
    bool negknown = false, posknown = false;
};

namespace rootstep_detail {

// The history is a ring of ten slots from element 9 on; X[19] holds the slot the next record
// goes to (0 after initialisation), so recording moves no data.
inline constexpr int kHistFirst = 9, kHistLen = 10, kHistNext = 19;

inline int nextSlot(const double* X) {
    const double h = X[kHistNext];
    return h >= 1 && h < kHistLen ? static_cast<int>(h) : 0;
}

// Stage 1 without the stall test: the point joins the history and may become an end of the
// bracket; a mode-1 record also keeps it as that end's own record.
inline void recordPoint(double* X, double* F, bool mode1, bool& negknown, bool& posknown) {
    const int slot = nextSlot(X);
    X[kHistFirst + slot] = X[1];
    F[kHistFirst + slot] = F[1];
    X[kHistNext] = slot + 1 < kHistLen ? slot + 1 : 0;
    if (F[19] >= 1) {
        F[19] += 1;
        if (F[19] >= 6) F[19] = 0;
    }
    const double fk = F[1];
    if (fk < 0 && fk > F[3]) {
        negknown = true;
        X[3] = X[1];
        F[3] = fk;
        if (mode1) {
            X[7] = X[1];
            F[7] = fk;
        }
    } else if (fk > 0 && fk < F[4]) {
        X[4] = X[1];
        F[4] = fk;
        posknown = true;
        if (mode1) {
            X[8] = X[1];
            F[8] = fk;
        }
    }
}

// The current point becomes the previous one.
inline void shiftPoints(double* X, double* F) {
    X[2] = X[0];
    X[0] = X[1];
    F[2] = F[0];
    F[0] = F[1];
}

// Mode 1234, the step of every pass of the root searches.
void searchStep(int allowneg, int variant, double* X, double* F, double& x, int pass, int& count, bool& negknown,
                bool& posknown);
// Every stage the mode asks for: the other modes, and mode 3 once x lies outside a known
// bracket.
void allStages(int mode, int allowneg, int variant, double* X, double* F, double& x, int pass, int& count,
               bool& negknown, bool& posknown);

}  // namespace rootstep_detail

// mode: 0 initialise; 1..9 run that stage (1 record, 2 secant, 3 false position, 4 range
// clamp, 5 fallback after a bad step, 6 fallback, 7 fallback over the range, 8 spline step,
// 9 nothing); 1234 stages 1 to 4 in one call; 11 shrink the bracket by the factor x.
// allowneg 1 lets the variable go negative. variant 20/21/22 set the stall tolerance to
// 1/0.1/0.01, 25 switches the stall test off, 11 skips the "does not move" test.
// X and F hold kRootWorkLen doubles each. x: in the point just evaluated, out the next one.
// Inline: the density and root searches record every point (mode 1) and check every step
// against the bracket (mode 3), and those plain cases leave x as it is.
inline void ROOTSTEP(int mode, int allowneg, int variant, double* X, double* F, double& x, int pass, int& count,
                     bool& negknown, bool& posknown) {
    using namespace rootstep_detail;
    if (mode == 0) {
        // Every density and root search starts here: plain paired stores, no string fill.
        static_assert(kRootWorkLen % 2 == 0);
        const __m128d zero = _mm_setzero_pd();
#pragma GCC unroll 10
        for (int i = 0; i < kRootWorkLen; i += 2) {
            _mm_storeu_pd(X + i, zero);
            _mm_storeu_pd(F + i, zero);
        }
        F[3] = -1e20;
        F[4] = 1e20;
        F[7] = -1e20;
        F[8] = 100;
        count = 0;
        negknown = posknown = false;
        return;
    }
    if (mode == 1) {
        recordPoint(X, F, true, negknown, posknown);
        shiftPoints(X, F);
        return;
    }
    if (mode == 3) {
        if (!(negknown && posknown)) return;
        const double a = X[4], b = X[3];
        const bool usable = (a > 0 && b > 0) || allowneg == 1;
        if (!(usable && (x < std::min(a, b) || x > std::max(a, b)))) return;
    }
    if (mode == 1234) {
        searchStep(allowneg, variant, X, F, x, pass, count, negknown, posknown);
        return;
    }
    allStages(mode, allowneg, variant, X, F, x, pass, count, negknown, posknown);
}
// The same on a RootStepWork.
inline void ROOTSTEP(int mode, int allowneg, int variant, RootStepWork& w, double& x, int pass) {
    ROOTSTEP(mode, allowneg, variant, w.x.data(), w.f.data(), x, pass, w.count, w.negknown, w.posknown);
}

}  // namespace veltrix
