// Trial phase compositions for the two-phase iterations. Compositions 1-based.
#pragma once

namespace veltrix {

// mode 1: x = (1 - q) z + q xa, y = q z + (1 - q) ya, each normalised when its sum is
// positive; q above 1 becomes 0.95, below 0 becomes 0.05 (written back).
// mode 2: xa and ya stretched apart until the lever rule of component k gives -1 < q < 2
// (at most three passes; q written back). Any other mode does nothing.
void TRIALXY(int mode, int k, double& q, const double* z, const double* xa, const double* ya, double* x, double* y);

}  // namespace veltrix
