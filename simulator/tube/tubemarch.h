// One sweep's march of the refrigerant through every circuit of the coil, tube by tube and
// section by section, with the air-side balance of every tube. Works on the coil-model call's
// area (hxcall.h), TUBERES and SEGCOM; units kPa, K, kJ/kg, kg/s, kW.
#pragma once

#include "areas/hxcall.h"

namespace frimo {

// Refrigerant state at a tube end: mass quality, specific phase volumes (m3/kg).
struct RefState {
    double T = 0, p = 0, h = 0, x = 0, vl = 0, vv = 0;
};

// Marches every circuit of coil icoil in sweep hc.ISWEEP of the call hc, then passes the air of
// the unconnected tubes. A negative pressure throws PressureBelowZero.
void MARCH(const int& icoil, HxcallArea& hc);

// Tube it of coil icoil from inlet state in: its sections, return bend, tube-end state and
// air-side balance.
void MARCHT(const int& icoil, const int& it, const RefState& in, HxcallArea& hc);

}  // namespace frimo
