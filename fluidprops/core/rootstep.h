// One-variable root search by reverse communication: the caller evaluates f at x, stores the
// pair in its work area and asks ROOTSTEP for the next x. ROOTSTEP keeps the bracket and
// proposes the next point; it never evaluates f and never decides convergence.
#pragma once

#include <array>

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

// mode: 0 initialise; 1..9 run that stage (1 record, 2 secant, 3 false position, 4 range
// clamp, 5 fallback after a bad step, 6 fallback, 7 fallback over the range, 8 spline step,
// 9 nothing); 1234 stages 1 to 4 in one call; 11 shrink the bracket by the factor x.
// allowneg 1 lets the variable go negative. variant 20/21/22 set the stall tolerance to
// 1/0.1/0.01, 25 switches the stall test off, 11 skips the "does not move" test.
// X and F hold kRootWorkLen doubles each. x: in the point just evaluated, out the next one.
void ROOTSTEP(int mode, int allowneg, int variant, double* X, double* F, double& x, int pass,
              int& count, bool& negknown, bool& posknown);
// The same on a RootStepWork.
inline void ROOTSTEP(int mode, int allowneg, int variant, RootStepWork& w, double& x, int pass) {
    ROOTSTEP(mode, allowneg, variant, w.x.data(), w.f.data(), x, pass, w.count, w.negknown,
             w.posknown);
}

}  // namespace veltrix
