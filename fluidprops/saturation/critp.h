// Critical parameters and the top of the two-phase region of the current fluid system.
// Compositions are 1-based (z[1..numcomp]).
#pragma once

#include "veltrix.h"

#include <string>

namespace veltrix {

// Mole-fraction mixed constants. sel 1 (also 0 and >= 5): linear densities; 2 mass-weighted;
// 3 volume rule; 4 mass-volume rule; negative: triple-point constants.
void CRTAVG(int sel, const double* z, double& tc, double& pc, double& dc, int& errcode,
            std::string& errmsg);
// The same without a text: the rules record nothing but the code (999 for a non-positive
// triple-point temperature), so a caller that reads no text need not blank one.
void CRTAVG(int sel, const double* z, double& tc, double& pc, double& dc, int& errcode);

// The point of highest temperature / highest pressure of the phase boundary.
void MAXT(const double* z, double& tm, double& pm, double& dm, int& errcode,
          std::string& errmsg);
void MAXP(const double* z, double& tm, double& pm, double& dm, int& errcode,
          std::string& errmsg);

}  // namespace veltrix
