// Flash at given temperature and pressure. Compositions 1-based.
#pragma once

#include <string>

namespace veltrix {

void TPFLSH(double t, double p, const double* z, double& d, double& dl, double& dv, double* x,
            double* y, double& q, double& e, double& h, double& s, double& cv, double& cp,
            double& w, int& errcode, std::string& errmsg);

}  // namespace veltrix
