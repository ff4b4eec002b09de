// Pressure of the current system at (T, D, x) and its density and temperature derivatives.
#pragma once

#include "veltrix.h"

namespace veltrix {

void D2PDRHO2(double t, double d, const double* x, double& d2pdd2);
void B2VIR(double t, const double* x, double& b);

}  // namespace veltrix
