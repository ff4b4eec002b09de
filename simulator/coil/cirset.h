// The refrigerant circuitry of a coil as lists the coil model walks: inlet, outlet and split
// tubes, the tubes each tube feeds, depth rows, the tube in front on the air side and the share
// of the refrigerant flow through each tube. Every tube has one feeder, so circuits are trees.
#pragma once

#include <array>

#include "areas/circdat.h"

namespace frimo {

// Builds CIRCDAT of coil icoil from NT and ICIRC of COILDAT (and sets NROWS and NTOT there),
// with first flow shares from tube counts as resistances. A circuitry the lists cannot hold
// or walk (feeder outside the coil, fed by an unconnected tube, a loop, more inlets, outlets,
// split tubes, branches or open branches than the tables take; in run type 7 more outlets than
// the balancing solves for) ends the program after a console message and a pause.
void CIRSET(const int& icoil);

// The earlier form of the set-up: clears only 20 split-tube slots and lists a tube that feeds
// nothing as an outlet even when it is unconnected. Nothing calls it.
void SPLIT0(const int& icoil);

// Carries the shares from each inlet tube down its circuit: a tube behind a split tube takes
// its own FRAC (its share of the split flow) times the split tube's FRAC, any other tube the
// FRAC of its feeder. Inlet FRAC values are taken as they stand.
void carryShares(int icoil);

}  // namespace frimo
