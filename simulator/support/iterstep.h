// One-step root finders for residual loops: secant steps, bisection once the root is
// bracketed and the secant leaves the bracket, clamped to the caller's limits. The routines
// share one step and each keeps its own bracket, so that nested loops use one each.
#pragma once

namespace frimo {

// Saved bracket of one step routine, kept between calls and reset by a call with count 1.
struct IterSaveArea {
    bool haveNeg = false;  // a residual below 0 has been seen at XNEG
    bool havePos = false;  // a residual of 0 or above has been seen at XPOS
    double XNEG = 0, XPOS = 0;
    double xprev = 0, yprev = 0;  // last point that completed a step
    bool recovery = true;         // one recovery from a vanishing residual difference left
};

// The step every routine takes on its own saved bracket; name is the routine's, for its messages.
void iterStep(IterSaveArea& saved, const char* name, int count, double first, double lo, double hi, double x, double y,
              double tol, double& next, bool& konv, bool& bracket);

// The bracket ITER2A .. ITER5A (routine 2 .. 5) saved last.
const IterSaveArea& iterSaved(int routine);

// count: 1 on the first call of an iteration, then 2, 3, ...; step: first step (count 1 only);
// lo, hi: limits of x; x, y: current argument and its residual; tol: tolerance.
// next: the argument to evaluate next. konv: set true on the first call, false when the
// residual difference vanished twice (next is then left as it was). bracket: true when next
// is the midpoint of a bracket narrower than tol.
void ITER2A(const int& count, const double& step, const double& lo, const double& hi, const double& x, const double& y,
            const double& tol, double& next, bool& konv, bool& bracket);
void ITER3A(const int& count, const double& step, const double& lo, const double& hi, const double& x, const double& y,
            const double& tol, double& next, bool& konv, bool& bracket);
void ITER4A(const int& count, const double& step, const double& lo, const double& hi, const double& x, const double& y,
            const double& tol, double& next, bool& konv, bool& bracket);
void ITER5A(const int& count, const double& step, const double& lo, const double& hi, const double& x, const double& y,
            const double& tol, double& next, bool& konv, bool& bracket);

}  // namespace frimo
