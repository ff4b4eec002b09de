// Flash at given temperature and pressure, and the two-phase split at given temperature and
// pressure that it ends in. Compositions 1-based.
#pragma once

#include "veltrix.h"

#include <array>
#include <cstdint>
#include <string>

#include "core/libstate.h"
#include "core/rootstep.h"
#include "vxtypes.h"

namespace veltrix {

// TPFLSH's work compositions, overwritten before use on every call: the dew-side liquid xw,
// the liquid of the bubble-point call xb and the bubble-side vapour yw; herr keeps the last
// inner message; scratch takes the texts of inner calls whose codes alone are read.
struct TpflshArea {
    PerComp<double> xw{}, xb{}, yw{};
    std::string herr = blankText(), scratch = blankText();
};
inline TpflshArea TPFLSHWK;

// TPFL2's work data: the incoming compositions, the equilibrium ratios, the phase fugacities
// and the history records of its liquid-fraction search.
struct Tpfl2Area {
    PerComp<double> x0{}, y0{}, k{}, fl{}, fv{};
    RootStepWork work;
};
inline Tpfl2Area TPFL2WK;

// How far each pure component's estimated vapour pressure (the one TPFLSH decides the phase
// with) lies from the saturation line of its equation, at nodes spaced evenly from the lower
// end of the line (the triple point or the equation's lowest temperature) to Tc: err holds
// Pest/Psat - 1, NaN where not yet computed and infinity where either failed. Nodes are
// filled on first use; gen is the library generation they belong to.
inline constexpr int kTrustCells = 64;
struct PsatTrustArea {
    std::uint64_t gen = 0;
    std::array<std::array<double, kTrustCells + 1>, kMaxComp + 1> err{};
};
inline PsatTrustArea PSATTRUST;

// Whether the estimated vapour pressure of component icomp at t is close enough to the
// saturation line for a phase decision with the relative margin tl on the liquid side (the
// estimate does not fall short by tl/2 or more) and on the vapour side (it does not exceed
// by tl/2 or more). Where no node tells (outside their range, a failed node, inside the
// saturation routines) the liquid side is trusted and the vapour side is not.
struct PsatTrust {
    bool liquid = false, vapour = false;
};
PsatTrust psatTrust(int icomp, double t, double tl);

}  // namespace veltrix

namespace veltrix {

// The text of the last recorded error when it is code's, worded even while messages are
// suppressed (inner routines leave their errmsg blank then); errmsg when that is not blank.
// Serves as the extra text of the flashes' "did not converge; ..." messages.
std::string innerText(int code, const std::string& errmsg);

}  // namespace veltrix
