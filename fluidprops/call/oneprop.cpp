// ONEPROP: the output evaluation run once, as a single call, at a state the caller gives.
#include <algorithm>
#include <array>
#include <string>

#include "veltrix.h"

#include "core/inputcheck.h"
#include "core/vxcall.h"

#include "call/allprops.h"

namespace veltrix {

void ONEPROP(std::string_view list, int iUnits, double t, double d, const double* z, double& c, int& errcode,
             std::string& errmsg, int errmsgLen) {
    std::array<double, kVxMaxOut> values{};
    std::array<std::string, kVxMaxOut> unitTexts;
    std::array<int, kVxMaxOut> dimCodes{};
    // Above unit system 1 the temperature may be on a scale with negative values.
    const InputRule tRule = iUnits <= 1 ? InputRule::Temperature : InputRule::Finite;
    if (refuseInputs("ONEPROP", {{"T", t, tRule}, {"D", d, InputRule::Density}}, z, errcode, errmsg)) {
        c = kVxNotSet;
        errmsg.resize(static_cast<std::size_t>(std::max(errmsgLen, 0)), ' ');
        return;
    }
    VXCALL.pass = 0;
    ALLPROPS(list, iUnits, 0, 0, t, d, z, values.data(), unitTexts.data(), dimCodes.data(), errcode, errmsg);
    c = values[0];
    errmsg.resize(static_cast<std::size_t>(std::max(errmsgLen, 0)), ' ');
}

}  // namespace veltrix
