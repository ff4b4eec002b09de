// The flow split of one coil-model call once the resistance re-split has started it: a Newton
// step per sweep on the outlet tubes' shares that brings every circuit outlet to one pressure.
#pragma once

#include "areas/coildat.h"

namespace frimo {

// Lives for one call of the coil model (so no call's answer depends on another's). Each
// outlet's pressure is taken to fall with its share by the resistance law (R m^1.75); no share
// moves by more than 5 % of itself a sweep, and a step out of the bracket of recent sweeps (the
// latest shares with the outlet's pressure above and below the mean) halves the bracket
// instead. Units: kPa.
class OutletSplit {
public:
    explicit OutletSplit(int icoil) : ic_(icoil) {}
    // Re-divides CIRCDAT.FRAC from the outlet pressures of the sweep just marched, whose paths
    // start at pstart (the coil inlet, or the distributor's inlet).
    void step(double pstart);

private:
    int ic_;
    PerTube<double> lo_{}, hi_{};     // shares with the outlet's pressure above and below the mean
    PerTube<int> loAge_{}, hiAge_{};  // sweeps since each was seen
};

}  // namespace frimo
