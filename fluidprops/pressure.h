// Pressure of the current system at (T, D, x) and its density and temperature derivatives.
#pragma once

namespace veltrix {

void PRESTD(double t, double d, const double* x, double& p);
void DPDRHO(double t, double d, const double* x, double& dpdd);
void D2PDRHO2(double t, double d, const double* x, double& d2pdd2);
void DPDTEMP(double t, double d, const double* x, double& dpdt);
void B2VIR(double t, const double* x, double& b);

}  // namespace veltrix
