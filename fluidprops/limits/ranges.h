// Model limits of the current composition and the range checks of a state against them.
// Compositions are 1-based (z[1..numcomp]).
#pragma once

#include <string>
#include <string_view>

namespace veltrix {

void MODLIMS(std::string_view code, const double* z, double& tmin, double& tmax, double& dmax, double& pmax);
void RANGECHK(std::string_view code, double t, double d, double p, const double* z, double& tmin, double& tmax,
              double& dmax, double& pmax, int& errcode, std::string& errmsg);
void CMPRANGE(std::string_view code, int slot, double t, double d, double p, double& tmin, double& tmax, double& dmax,
              double& pmax, int& errcode, std::string& errmsg);
// errcode/errmsg arrive holding the caller's own result.
void FLSHCHK(std::string_view input, double t, double d, double p, const double* z, int& errcode, std::string& errmsg);

// Forgets MODLIMS's per-component limits and RANGECHK's worded results (tests).
void resetRangeWork();

}  // namespace veltrix
