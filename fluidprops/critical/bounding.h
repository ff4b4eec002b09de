// The point that bounds the flash and saturation iterations: above its temperature and
// pressure the fluid cannot be two-phase. Compositions are 1-based.
#pragma once

#include <string>

namespace veltrix {

// icomp: the single component present (0 for a mixture), as PURECMP gives it. errcode is 0.
void CRITLKUP(int icomp, const double* z, double& tb, double& pb, double& db, int& errcode, std::string& errmsg);

}  // namespace veltrix
