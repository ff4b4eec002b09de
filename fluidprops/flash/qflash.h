// Two-phase state at given vapour quality and temperature or pressure. Compositions 1-based.
#pragma once

#include <string>

#include "veltrix.h"

namespace veltrix {

// iflag 1: T given (P out), 2: P given (T out). qbasis 1 molar, 2 mass quality; qout the
// molar quality. The caloric outputs come from MIX2PH (Cv = Cp = kTwoPhaseCap for 0 < q < 1).
// errcode 19 (quality outside [0, 1]), 121 (T above the bounding temperature), 141 (P above
// the bounding pressure or P <= 0), 159 (iflag), or an inner code.
void AQFLSH(double& t, double& p, double q, const double* z, int iflag, int qbasis, double& d, double& dl, double& dv,
            double* x, double* y, double& e, double& h, double& s, double& cv, double& cp, double& w, double& qout,
            int& errcode, std::string& errmsg);

}  // namespace veltrix
