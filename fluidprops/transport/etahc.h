// Viscosity correlations written for one fluid each, chosen by the three-character fluid
// code of a "VS0" viscosity block. Units: K, mol/L, µPa·s.
#pragma once

#include <string>

namespace veltrix {

// Total viscosity of slot k at (T, D); D = 0 gives the dilute gas. An unknown or blank
// fluid code records 502 and gives 0; T <= 0 or D < 0 give 0 without an error.
double ETA0HC(int k, double t, double d, int& errcode, std::string& errmsg);

// Water: dilute and residual sums from the slot's viscosity block, with the critical
// enhancement the block's last code names ("I85", "I08"; anything else none).
double ETAH2O(int k, double t, double d);

}  // namespace veltrix
