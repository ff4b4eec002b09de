// Phase-boundary splines of mixtures: the trace of the whole boundary of one composition, the
// natural cubic splines fitted to it (SPLNDATA of core/splnstate.h) and their evaluation.
// Densities in mol/L; compositions are 1-based; spline point arrays are 0-based.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace veltrix {

// Traces and fits the boundary of z (the body of SATSPLN, which sets the gas constants).
// flag is not read; p0 start pressure of the dew-point search (0.0001 kPa when <= 0); dstep
// the density grid of the trace (0.1 mol/L when <= 0); dlim, plim end the forward pass when a
// solved density or pressure exceeds them (no limit when <= 0). Does nothing while AGA8 is on.
void SPLNTRACE(int flag, double p0, double dstep, double dlim, double plim, const double* z, int& errcode,
               std::string& errmsg);

// Second derivatives y2[0..n-1] of the natural cubic spline through (x[i], y[i]), x increasing
// (equal neighbours tolerated). n at most kSplnWork.
inline constexpr int kSplnWork = 1088;
void SPLNSET(int n, const double* x, const double* y, double* y2);
// Tridiagonal system of order n: b main diagonal, c super-diagonal (c[i] multiplies u[i+1] in
// equation i), a sub-diagonal (a[i] multiplies u[i] in equation i+1), d right-hand side.
// A zero pivot gives zeros instead of a division.
void TRISOLV(int n, const double* b, const double* c, const double* a, const double* d, double* u);
// Prediction of the next trace point at bulk density d from the k stored nodes ending at node
// m - back (clamped to the stored nodes). mode 1: t only; 2: t and p; other: also dinc and x.
// x (1-based) holds the previous incipient composition on entry.
void SPLNAUX(int m, int back, int k, int mode, double d, double& t, double& p, double& dinc, double* x);

// Quantity numbers j (n = numcomp): 1..n incipient mole fractions, n+1 T, n+2 P, n+3 incipient
// density (stored as logarithms), n+4 H, n+5 S of the bulk phase.
// Spline value of quantity j at a = ln D (a logarithm for 1..n+3). Error 631 without nodes.
void SPLNGET(int j, double a, double& v, int& errcode, std::string& errmsg);
// mode 0 the value of j at d in natural units, 1 / 2 its first / second density derivative,
// -1 / -2 the lowest / highest node density. v = 300 when nothing is computed. z is not read.
void SPLNEVAL(int j, int mode, const double* z, double d, double& v, int& errcode, std::string& errmsg);
// Density d (start value on entry) at which SPLNEVAL(j, mode) equals target. Error 151 leaves
// d at one end of the node range.
void SPLNROOT(int j, int mode, const double* z, double target, double& d, int& errcode, std::string& errmsg);

}  // namespace veltrix
