// Adiabatic mixing of two moist-air streams, condensing what the mix cannot hold.
#pragma once

#include "areas/coildat.h"

namespace frimo {

// Mixes stream 1 (moist-air flow m1, t1 in K, humidity ratio w1) with stream 2 at pressure p
// (kPa) into the moist-air flow m, temperature t, humidity ratio w and condensate flow mc
// (flows in the unit of m1). A stream above 212 F makes the mix dry air. When the condensing
// temperature does not converge: the interactive build reports it and returns the last trial;
// the quiet build reports it, hands the optimiser a capacity of 0 and stops.
void MIXAIR(const double& p, const double& m1, const double& t1, const double& w1, const double& m2, const double& t2,
            const double& w2, double& m, double& t, double& w, double& mc);

// Per-tube air states of the all-tubes mixing below.
struct MixtubArea {
    PerCoil<PerTube<double>> MAIR{};          // air mass flow through the tube, kg/s
    PerCoil<PerTube<double>> TIN{}, WIN{};    // air entering the tube, K and kg/kg
    PerCoil<PerTube<double>> TOUT{}, WOUT{};  // air leaving the tube, filled by its callers
};
// The per-tube air states of the mixing (a test reads them).
MixtubArea& mixtubState();

// Mixes the air entering every tube of coil icoil at once for sweep isweep: the coil's air flow
// airm (kg/s) at pressure p (kPa), new humidity ratios weighted c old + d new, inlet
// temperatures smoothed over the sweeps (AVGTUB). itube ends as the number of tubes treated.
// Nothing calls it.
void MIXTUB(const int& icoil, int& itube, const int& isweep, const double& p, const double& airm, const double& c,
            const double& d);

}  // namespace frimo
