// Flash at given temperature and pressure, and the two-phase split at given temperature and
// pressure that it ends in. Compositions 1-based.
#pragma once

#include <string>

#include "libstate.h"
#include "rootstep.h"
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

// Outputs: D bulk, Dl, Dv phase densities, x, y phase compositions, q molar vapour quality
// (0..1 two-phase; 999, 998, -998 single-phase flags), e, h, s, Cv, Cp, w. Returns at once,
// touching nothing, while FLSHNEST > 0. errcode 143, 213, 215, 224 or that of TPFL2.
void TPFLSH(double t, double p, const double* z, double& d, double& dl, double& dv, double* x,
            double* y, double& q, double& e, double& h, double& s, double& cv, double& cp,
            double& w, int& errcode, std::string& errmsg);

// Two-phase split of z at (T, P). Dl, Dv, x, y, q are start values on entry and results on
// return. errcode 0 (or negative) success; 2 from the saturation core also counts as success;
// 213 (liquid composition pushed out of range), 226 (no split), or an inner code.
void TPFL2(double t, double p, const double* z, double& dl, double& dv, double* x, double* y,
           double& q, int& errcode, std::string& errmsg);

}  // namespace veltrix

namespace veltrix {

// The text of the last recorded error when it is code's, worded even while messages are
// suppressed (inner routines leave their errmsg blank then); errmsg when that is not blank.
// Serves as the extra text of the flashes' "did not converge; ..." messages.
std::string innerText(int code, const std::string& errmsg);

}  // namespace veltrix
