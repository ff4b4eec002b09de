// Flash at given temperature and pressure, and the two-phase split at given temperature and
// pressure that it ends in. Compositions 1-based.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "veltrix.h"
#include "vxtypes.h"

#include "core/libstate.h"
#include "core/rootstep.h"

namespace veltrix {

// Forgets TPFLSH's work compositions and messages (tests).
void resetTpflsh();
// Keeps TPFLSH's work data aside for its lifetime and puts it back at the end: for an inner
// call, made on behalf of a running TPFLSH, that must leave no trace.
struct TpflshArea;
class TpflshWorkKept {
public:
    TpflshWorkKept();
    ~TpflshWorkKept();
    TpflshWorkKept(const TpflshWorkKept&) = delete;
    TpflshWorkKept& operator=(const TpflshWorkKept&) = delete;

private:
    std::unique_ptr<TpflshArea> saved_;
};

// Forgets TPFL2's work data (tests).
void resetTpfl2();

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
