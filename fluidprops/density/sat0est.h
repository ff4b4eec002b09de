// Zero-order estimate of the phase compositions of a mixture that splits at given T and P,
// from the critical constants and acentric factors alone. Compositions are 1-based.
#pragma once

#include <string>

namespace veltrix {

// x liquid, y vapour. errcode 0; 321 when (T, P) lies outside the estimated two-phase region
// (x = y = z); 999 when the vapour-fraction iteration did not converge or a composition had
// to be renormalised (the compositions are still returned).
void SAT0EST(double t, double p, const double* z, double* x, double* y, int& errcode, std::string& errmsg);

}  // namespace veltrix
