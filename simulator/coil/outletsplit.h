// The flow split of one coil-model call once the resistance re-split has started it: a Newton
// step per sweep on the outlet tubes' shares that brings every circuit outlet to one pressure.
#pragma once

#include "areas/coildat.h"

namespace frimo {

// Lives for one call of the coil model (so no call's answer depends on another's); it keeps the
// shares and outlet pressures of the sweep before, for the slopes and brackets of the next
// step. Each outlet's slope is the secant of its pressure over the shares' mean between the two
// sweeps where that stays near the resistance law's, the law's otherwise; no share moves by
// more than 5 % of itself a sweep, and a step out of the bracket of recent sweeps halves it. Units: kPa.
class OutletSplit {
public:
    explicit OutletSplit(int icoil) : ic_(icoil) {}
    // Re-divides CIRCDAT.FRAC from the outlet pressures of the sweep just marched, whose paths
    // start at pstart (the coil inlet, or the distributor's inlet).
    void step(double pstart);

private:
    int ic_;
    bool before_ = false;             // a sweep's shares and pressures are kept
    PerTube<double> x_{}, r_{};       // of each outlet slot: share, and outlet pressure over the mean
    PerTube<double> lo_{}, hi_{};     // shares with the outlet's pressure above and below the mean
    PerTube<int> loAge_{}, hiAge_{};  // sweeps since each was seen
};

}  // namespace frimo
