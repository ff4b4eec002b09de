// Small numerical tools: cubic roots, polynomial fit, interpolation, linear equations,
// inverse iteration, spline evaluation and LU decomposition.
//
// Array convention: indices are 1-based in the comments; a vector is passed as a pointer to
// its first element (element i at v[i-1]); a matrix is stored by columns with leading
// dimension lda, element (i, j) at a[(i-1) + (j-1)*lda] (see matAt).
#pragma once

#include <array>
#include <initializer_list>
#include <string>

namespace veltrix {

// Longest pivot order kept between calls: LINSOLVE and PIVOTROW refuse larger systems.
inline constexpr int kPivotLen = 64;
// Order limit of NEWTINT and MINEIGEN; MINEIGEN's matrix has this leading dimension.
inline constexpr int kNumSmall = 20;

inline double& matAt(double* a, int lda, int i, int j) { return a[(i - 1) + (j - 1) * lda]; }
inline double matAt(const double* a, int lda, int i, int j) { return a[(i - 1) + (j - 1) * lda]; }

// The pivot order of the last LINSOLVE factorisation or PIVOTROW step: entry i-1 is the row
// standing in position i (the identity before any).
const std::array<int, kPivotLen>& lastPivotOrder();
// Zero pivots that the last factorisation replaced by a huge value: errcode stays 0 for a
// singular matrix, so this is the only sign that the solution is not to be trusted.
int replacedPivots();
// Forgets the pivot order and the count (tests).
void resetNumWork();

// Real roots of x^3 + c(3) x^2 + c(2) x + c(1) = 0. Three real roots (or a repeated one):
// r(2) the largest, r(3) the middle root of the closed form (the repeated root for a double
// root), r(1) the smallest or, when that is negative, the largest. One real root: all three.
void CUBICRT(const double* c, double* r);

// Polynomial coef(1) + coef(2) x + ... + coef(ncoef) x^(ncoef-1). npts -1 evaluates coef at
// xeval; 0 gives value 0; 1 the constant y(1); ncoef 1 the mean of y; npts 2 the line through
// points 1 and 2 (coef needs 2 elements); otherwise the least-squares fit of the npts points
// (ncoef <= npts, at most kPivotLen), whose coefficients land in coef; value is the polynomial
// at xeval. Error 679 for too few points; a LINSOLVE error is passed back.
void FITL(int npts, int ncoef, int lda, const double* x, const double* y, double xeval, double& value, double* coef,
          int& errcode, std::string& errmsg);

// Newton interpolating polynomial through the n points (1 <= n <= 20; otherwise value 0),
// evaluated at xeval. Coincident abscissae give a zero divided difference.
void NEWTINT(int n, const double* x, const double* y, double xeval, double& value, int& errcode, std::string& errmsg);

// One step of scaled partial pivoting on column k: among positions k..n of NUMWORK.pivot the
// row with the largest |a(row, k)| / scale(row) (first on ties) is swapped into position k.
// Does nothing for n above kPivotLen or k outside 1..n.
void PIVOTROW(int n, int lda, int k, const double* a, const double* scale);

// Solves a x = b (n <= lda) by Crout factorisation with scaled partial pivoting; b receives x
// and a the factors (through NUMWORK.pivot). errcode -191 on entry reuses the factors in a and
// the pivot order of the last factorisation. Error 621 (no text) for n < 1 or above kPivotLen
// (errmsg untouched), a zero row or a zero pivot in column 1. Later zero pivots are replaced
// by 1e20 (in single precision), so a singular matrix can return errcode 0.
void LINSOLVE(int n, int lda, double* a, double* b, int& errcode, std::string& errmsg);

// Eigenvalue of a (n <= 20, leading dimension 20) nearest the shift eig, with its unit
// eigenvector v (v(1) >= 0), by inverse iteration with a Rayleigh quotient; at most 21 passes,
// then error 151. A LINSOLVE error is passed back; n above 20 gives 621.
void MINEIGEN(int n, const double* a, double* v, double& eig, int& errcode, std::string& errmsg);

// Cubic spline through (x, y) with second derivatives y2, at xeval; x ascending or
// descending. Beyond the end points the line through the two outermost points. One point
// gives y(1), two points their straight line (value 0 when they share an abscissa, as for any
// zero-width interval). Error 631 for n < 1.
void CSPLNVAL(int n, const double* x, const double* y, const double* y2, double xeval, double& value, int& errcode,
              std::string& errmsg);

// Crout LU decomposition with implicit pivoting in place: a receives L (unit diagonal, below)
// and U of the row-permuted matrix, indx the row interchanges, d their parity (+-1). A zero
// pivot is replaced by 1e-20 (in single precision); a zero row gets scale 0 rather than a
// division by zero.
void LUDET(double* a, int n, int lda, int* indx, double& d);

// tol multiplied by 10 for each of k1..k5 equal to k. Inline: every pass of the density and
// saturation iterations asks.
inline void TOLRELAX(double& tol, int k, int k1, int k2, int k3, int k4, int k5) {
    for (int kk : {k1, k2, k3, k4, k5})
        if (kk == k) tol *= 10;
}

}  // namespace veltrix
