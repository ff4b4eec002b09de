// Two-phase part of a tube section: the evaporating refrigerant heated by the tube's air, in a
// wet zone up to the dry-out onset quality and a dry-out zone up to saturated vapour, each by
// effectiveness-NTU. Units: kPa, K, kJ/kg (mass basis), kg/s, kW, kW/K; mass qualities.
#pragma once

#include <functional>
#include <string>

#include "areas/hxareas.h"

#include "support/compqual.h"

#include "tube/flowmap.h"
#include "tube/segment.h"

namespace frimo {

inline constexpr double kDryoutQuality = 0.8;

// The flow-pattern boiling coefficient (correlation switch 2). A fresh area holds FBHTC of
// flowmap.h; tests may put a stand-in there. Calling it cleared throws std::logic_error.
struct TwophtLinkArea {
    std::function<void(const FbhtcIn& in, FbhtcResult& out)> FBHTC = ::frimo::FBHTC;
};
// The boiling-coefficient link TWOPHT calls through (a test puts a stand-in there).
TwophtLinkArea& twophtLink();

// Two-phase part of tube in.ITUBE over the share seg.FRPART of its length, which also scales
// the wet zone's air flow; in.POUTE is used for every property call. Out: FRUSED the share the
// refrigerant stays two-phase in (at most seg.FRPART), the conductances weighted by zone length.
// With no air flow (below 1e-10 kg/s) no heat is booked and the conductances are 0.
void TWOPHT(const SegmentIn& in, const SegcomArea& seg, SegmentResult& out);

// Distributor pressure-drop factor of every tube to 1.
void SETFAC();

}  // namespace frimo
