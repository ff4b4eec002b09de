// Flow balancing of the circuits behind the distributor: across the sweeps of one coil-model
// call, Newton steps on the outlet shares that bring every circuit outlet to the same pressure,
// with secant slopes from the last two balancing sweeps. The first sweeps use the resistance
// re-split, which also seeds the secants.
#pragma once

#include <array>

#include "areas/circdat.h"
#include "areas/coildat.h"

namespace frimo {

// What the balancing keeps from one sweep to the next (and across calls).
struct BalflArea {
    std::array<double, kMaxBalancedOutlets + 1> XP{};  // outlet shares of the previous balancing sweep
    PerTube<double> PP{};  // BALFL5: outlet pressure; BALFL6: path drop, of each outlet tube then
    int warnedCall = -1;   // model call that already reported an unmoved share
};
// What BALFL5 keeps (a test sets and reads it).
BalflArea& balfl5State();

// Re-divides FRAC of coil icoil after sweep isweep of the coil model: the resistance re-split
// below sweep 5 (sweep 4 also stores the reference shares and pressures), then a damped Newton
// step that moves no share by more than 3 % of itself. An outlet whose share did not move since
// the last balancing sweep has no secant slope: that sweep re-splits by resistance and restarts
// the secants. More than 50 outlet tubes, or a circuitry walk of more than 130 tubes, ends the
// run.
void BALFL5(const int& isweep, const int& icoil);

// The twin that balances the summed tube pressure drops of each outlet's path instead of the
// outlet pressures, with the earlier re-split below sweep 5 and a pause after its sum report.
// Nothing calls it.
void BALFL6(const int& isweep, const int& icoil);

}  // namespace frimo
