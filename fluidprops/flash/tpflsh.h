// Flash at given temperature and pressure, and the two-phase split at given temperature and
// pressure that it ends in. Compositions 1-based.
#pragma once

#include "veltrix.h"

#include <string>

#include "core/libstate.h"
#include "core/rootstep.h"
#include "vxtypes.h"

namespace veltrix {

// TPFLSH's work compositions, overwritten before use on every call: the dew-side liquid xw,
// the liquid of the bubble-point call xb and the bubble-side vapour yw; herr keeps the last
// inner message.
struct TpflshArea {
    PerComp<double> xw{}, xb{}, yw{};
    std::string herr = blankText();
};
inline TpflshArea TPFLSHWK;

// TPFL2's work data: the incoming compositions, the equilibrium ratios, the phase fugacities
// and the history records of its liquid-fraction search.
struct Tpfl2Area {
    PerComp<double> x0{}, y0{}, k{}, fl{}, fv{};
    RootStepWork work;
};
inline Tpfl2Area TPFL2WK;

}  // namespace veltrix

namespace veltrix {

// The text of the last recorded error when it is code's, worded even while messages are
// suppressed (inner routines leave their errmsg blank then); errmsg when that is not blank.
// Serves as the extra text of the flashes' "did not converge; ..." messages.
std::string innerText(int code, const std::string& errmsg);

}  // namespace veltrix
