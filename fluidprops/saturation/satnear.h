// A blend's bubble or dew point next to its critical point. There the pressure-form iterations
// either lose the incipient phase or stall short of the equality of fugacities (the
// substitution's rate of convergence goes to one), and what they stop at is no equilibrium.
// Newton steps on both phases' densities and the incipient phase's composition (with the
// temperature as a further unknown at given pressure) stay regular up to the critical point,
// and a point of the same line at a lower input carries the solution up to the one asked for.
#pragma once

#include "core/libstate.h"

namespace veltrix {

// One point of a line: the feed phase (composition z) at density dfeed, the incipient phase
// of composition w (1-based) at dinc, both at (t, p).
struct NearPoint {
    double t = 0, p = 0, dfeed = 0, dinc = 0;
    PerComp<double> w{};
};

// The largest size of the equilibrium residuals at s: the phases' pressure difference relative
// to the pressure and the differences of ln f_i; a huge number where they cannot be formed.
double nearResidual(const double* z, const NearPoint& s);

// Newton from s to the point of the line at t = target (givenP false) or p = target; true with
// s the converged point, its phases distinct and each on its side (kv 1 bubble: the feed is the
// denser; kv 2 dew: the lighter). s is left as it was when false.
bool nearSolve(const double* z, int kv, bool givenP, double target, NearPoint& s);

// From start (a converged point of the line, at an input below target) up to target in steps
// that halve where Newton fails, each started from the extrapolation of the two points before.
// True with out the point at target; false, with out the last point reached, where the line
// ends first (ended: the steps shrink to nothing there, as they do where the phases merge or
// the line turns back in the input) or the steps run out.
bool nearCarry(const double* z, int kv, bool givenP, double target, const NearPoint& start, NearPoint& out,
               bool& ended);

// Whether a bubble (kv 1) or dew (kv 2) answer (the saturation routines' roles: dl, x the
// liquid, dv, y the vapour) is an equilibrium of distinct phases: residuals within 1e-11 (the
// pressure's within its rounding besides). Always true below 0.7 of the bounding input v is
// measured against (tb at given T, pb at given p), and within a carry's call for its start
// point; above it the core's relaxed tolerances may stop a slow convergence short of it.
bool nearHolds(double v, double bound, const double* z, int kv, double t, double p, double dl, double dv,
               const double* x, const double* y);

// SATT (givenP false, v = T) or SATP (v = p) of a blend from 0.7 of the bounding input up: the
// fall-back iteration's answer (code 0) held to the equilibrium and polished, or, where it is
// none or (from 0.9 up) the iteration failed (code > 0), the line carried up from the routine's
// own point a little below v. 0 with the outputs set (out: p or T); 121 (given T) or 141 where
// the line ends short of v (no state there); otherwise code (124 or 144 for a fall-back
// answer that is no equilibrium), outputs as they were. Within a carry the routine's own
// call at the lower input is answered without it.
// Whether a carry is asking the core alone for its start point (the fall-back iterations are
// slow next to the critical point and may end elsewhere; the carry tries lower starts where
// the core fails).
bool nearCarrying();

// The end of a blend's bubble (kv 1) or dew (kv 2) line next to its critical point: its
// pressure (givenP) or temperature, where the points carried up from 0.97 of the bounding
// pressure stop; 0 where the line could not be started. SATT and SATP refuse past it (121,
// 141) and name it.
double nearLineEnd(bool givenP, const double* z, int kv);
// Whether v (p where givenP, else T) lies past that end; false below kLineFrom of the bounding
// input (bound), within a carry, or where the line is not known.
bool nearPastEnd(bool givenP, double v, double bound, const double* z, int kv);

int nearCriticalSat(bool givenP, double v, double bound, const double* z, int kv, int code, double& out, double& dl,
                    double& dv, double* x, double* y);

}  // namespace veltrix
