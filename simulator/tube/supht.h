// Superheated-vapour part of a tube section: the vapour heated (or cooled) by the tube's air
// by effectiveness-NTU with a specific heat averaged between inlet and outlet temperature.
// A vapour cooled to its dew point ends there and uses only the length needed to get there.
// Units: kPa, K, kJ/kg (mass basis), kg/s, kW, kW/K; mass qualities.
#pragma once

#include "areas/hxareas.h"

#include "tube/segment.h"

namespace frimo {

// Superheated part of tube in.ITUBE. The offered share seg.FRPART scales the tube surfaces
// (local copies; the area is left alone) and the air flow. Out: AMUM the mean vapour viscosity,
// FRUSED the share of the offered length the vapour occupies (0..1). ITRACE 1 writes a trace to
// the diagnostics file. With no air flow (below 1e-10 kg/s) the outlet is the inlet, no heat is
// booked, FRUSED is 1 and the conductances are 0.
void SUPHT(const SegmentIn& in, const SegcomArea& seg, SegmentResult& out, int ITRACE = 0);

// Number of averaging points of the specific heat for an inlet-to-outlet difference dT (K).
int superheatPoints(double dT, bool aboveCritical);

}  // namespace frimo
