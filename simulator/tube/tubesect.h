// The sections of one tube in the march: the subcooled, two-phase and superheated parts of a
// section with their pressure drops. Shared by the tube march only; units as in tubemarch.h.
#pragma once

#include "areas/hxcall.h"

#include "support/compqual.h"

#include "properties/lookupmemo.h"

#include "tube/partout.h"

namespace frimo::march {

inline constexpr double kLiquidBelow = 1e-5;  // mass quality under which the refrigerant is liquid
inline constexpr double kVapourFrom = 0.999;  // and from which it is vapour

// Refrigerant state at a pressure and enthalpy (molar quality and volumes, as the look-up gives).
struct Hp {
    double T = 0, q = 0, VL = 0, VV = 0, HL = 0, HV = 0;
    MoleFractions X{}, Y{};
};
Hp hpAt(double p, double h);
// Mass quality of the state, at most 1.
double massQuality(const Hp& s);
// A negative pressure throws PressureBelowZero.
void checkPressure(double p);

// A section's outlet state at (p, h), kept for the next section's inlet.
struct KeptHp {
    BulkStateKey key;
    Hp s;
};

// Working values of the tube being marched.
struct Tube {
    int ic = 1, t = 0, r = 0;
    double m = 0, G = 0;
    double tain = 0, taout = 0, win = 0, wout = 0;  // air values used at the tube
    double cp = 0, c = 0, h = 0, e = 0;             // air cp, AIRCOR factor, dry coefficient, fin efficiency
    double qsum = 0, c2 = 0, c4 = 0, c5 = 0;        // heat and conductance sums over the parts
    KeptHp outlet;                                  // the latest section's outlet
};

// Section state: pressure, enthalpy, temperature, mass quality.
struct Point {
    double p = 0, h = 0, T = 0, x = 0;
};

// Section of share f of the tube from inlet a; the tube's changes of the previous sweep give the
// outlet estimates. Adds the heat and conductances of its parts to tb, its two-phase share to
// f2sum, and keeps the heat of its last single-phase part in hc.QSP of the coil-model call.
// Returns the outlet.
Point section(Tube& tb, double f, const Point& a, double& f2sum, HxcallArea& hc);

}  // namespace frimo::march
