// Run type 7: the evaporator with its refrigerant distributor behind a condenser state. Finds
// the pressure in front of the distributor and the refrigerant mass flow that give the target
// exit saturation temperature and superheat, by Newton steps with a finite-difference Jacobian.
// Units: K, kPa, kJ/kg, kg/s, kW.
#pragma once

#include <functional>

#include "support/compqual.h"

namespace frimo {

// The run type 3 driver form that gives run type 7 its first solution without the distributor:
// composition, molar mass, inlet quality, target exit saturation temperature, target superheat,
// slab mass flow (in/out), air inlet temperature, air pressure, relative humidity, capacity out.
using FirstSolutionFn =
    std::function<void(const MoleFractions&, const double&, const double&, const double&, const double&, double&,
                       const double&, const double&, const double&, double&)>;

// The first-solution driver: RUNEV3D unless a test puts another in its place.
struct Runev7LinkArea {
    FirstSolutionFn RUNEV3D;
};
// The first-solution link RUNEV7 calls through.
Runev7LinkArea& runev7Link();

// Outcome of the last RUNEV7 call, for the callers that look at it.
struct Runev7Area {
    int passes = 0;  // passes of the Newton loop taken
    bool converged = false;
    double Pd = 0;    // pressure in front of the distributor, kPa
    double Tdew = 0;  // dew point at the exit of the last base pass, K
    double Q = 0;     // capacity as written to the capacity file (0 unless converged), kW
    double h1 = 0;    // coil inlet enthalpy from the condenser state, kJ/kg
};
// The outcome of the last RUNEV7 call.
const Runev7Area& runev7Outcome();

// icoil, composition, molar mass (g/mol), condenser bubble-point temperature Tb (K), subcooling
// (K), target exit saturation temperature Tx (K), target superheat SH (K), slab mass flow m
// (in/out), air inlet temperature (K), air pressure (kPa), relative humidity. Expects
// DISTDAT.DLEN and DDIA set by the run routine. The quiet build leaves the capacity in
// "capa.txt": that of the converged base pass, or 0 when the loop did not converge.
void RUNEV7(const int& icoil, const MoleFractions& Z, const double& M, const double& Tb, const double& subcool,
            const double& Tx, const double& SH, double& m, const double& TAI, const double& PAIR, const double& RH);

// Points the coil model's distributor and flow-balancing hooks at PDROP and BALFL5.
void connectDistributorRun();


}  // namespace frimo
