// Densities of the liquid and vapour spinodals (dP/dD = 0 at constant T). Compositions 1-based.
#pragma once

#include <string>

namespace veltrix {

// errcode 0; 121 above Tc (pure fluid); 633 no convergence or implausible result; -638 the
// point of zero curvature reached first. After an error d is the critical density.
void LIQSPNDL(double t, const double* z, double& d, int& errcode, std::string& errmsg);
void VAPSPNDL(double t, const double* z, double& d, int& errcode, std::string& errmsg);

}  // namespace veltrix
