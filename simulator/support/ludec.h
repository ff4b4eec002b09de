// Small dense linear systems for the Newton steps of circuit balancing and the distributor:
// Crout factorisation with implicit partial pivoting, then one right-hand side per solve.
// Matrices are stored by columns with leading dimension np: a[(i - 1) + (j - 1) * np].
#pragma once

namespace frimo {

inline constexpr int kLudecMaxRows = 100;

// indx[1..n]: the row swapped with row j at column j. n above 100 is refused (nothing done,
// parity 0) rather than overrunning the scale factors.
void LUDEC(double* a, int n, int np, int* indx, double& parity);
// b[1..n]: the right-hand side on entry, the solution on return.
void LUSOL(const double* a, int n, int np, const int* indx, double* b);

}  // namespace frimo
