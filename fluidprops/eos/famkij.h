// Estimated Peng-Robinson pair parameter from the two fluids' families.
#pragma once

#include <string>

namespace veltrix {

// unusedflag is not read. errcode -117 with kij 0 when the families have no entry (nothing
// recorded, errmsg blank).
void FAMKIJ(int i, int j, int unusedflag, double& kij, int& errcode, std::string& errmsg);

}  // namespace veltrix
