// ONEPROP: the output evaluation run once, as a single call, at a state the caller gives.
#include <algorithm>
#include <array>
#include <string>

#include "veltrix.h"

#include "core/inputcheck.h"
#include "core/vxcall.h"

#include "limits/ranges.h"

#include "call/allprops.h"

namespace veltrix {

void ONEPROP(std::string_view list, int iUnits, double t, double d, const double* z, double& c, int& errcode,
             std::string& errmsg, int errmsgLen) {
    std::array<double, kVxMaxOut> values{};
    std::array<std::string, kVxMaxOut> unitTexts;
    std::array<int, kVxMaxOut> dimCodes{};
    // Above unit system 1 the temperature may be on a scale with negative values.
    const InputRule tRule = iUnits <= 1 ? InputRule::Temperature : InputRule::Finite;
    // The model's range in internal units, as the output evaluation takes the state.
    auto outside = [&] {
        double ti = t, di = d;
        if (iUnits > 1) {
            std::string unit, m;
            int e = 0;
            ti = CNVUNIT(t, -iUnits, 1, z, unit, 0, e, m);
            di = CNVUNIT(d, -iUnits, 3, z, unit, 0, e, m);
        }
        return refuseOutsideModel("ONEPROP", ti, di, 0, z, errcode, errmsg);
    };
    if (refuseInputs("ONEPROP", {{"T", t, tRule}, {"D", d, InputRule::Density}}, z, errcode, errmsg) || outside()) {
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
