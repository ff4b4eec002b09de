// ONEPROP: the output evaluation run once, as a single call, at a state the caller gives.
#include <algorithm>
#include <array>
#include <string>

#include "call/allprops.h"
#include "core/vxcall.h"
#include "veltrix.h"

namespace veltrix {

void ONEPROP(std::string_view list, int iUnits, double t, double d, const double* z, double& c,
             int& errcode, std::string& errmsg, int errmsgLen) {
    std::array<double, kVxMaxOut> values{};
    std::array<std::string, kVxMaxOut> unitTexts;
    std::array<int, kVxMaxOut> dimCodes{};
    VXCALL.pass = 0;
    ALLPROPS(list, iUnits, 0, 0, t, d, z, values.data(), unitTexts.data(), dimCodes.data(),
             errcode, errmsg);
    c = values[0];
    errmsg.resize(static_cast<std::size_t>(std::max(errmsgLen, 0)), ' ');
}

}  // namespace veltrix
