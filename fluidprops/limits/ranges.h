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
// For a routine that evaluates the state it is given without a flash: an error of RANGECHK
// ("EOS": T above 1.5 Tmax or below Tmin, D above Dmax, P above 2 Pmax, or a melting-line
// pressure) is recorded under routine with the range text, as FLSHCHK words a flash's, and
// true returned; a warning is left to the routine's own answer. P = 0 checks T and D alone.
bool refuseOutsideModel(std::string_view routine, double t, double d, double p, const double* z, int& errcode,
                        std::string& errmsg);
// errcode/errmsg arrive holding the caller's own result.
void FLSHCHK(std::string_view input, double t, double d, double p, const double* z, int& errcode, std::string& errmsg);

// Forgets MODLIMS's per-component limits and RANGECHK's worded results (tests).
void resetRangeWork();

}  // namespace veltrix
