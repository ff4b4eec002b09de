// The refrigerant distributor of run type 7: the small tube that feeds each circuit from the
// common header. Its pressure drop (entrance, friction with acceleration, exit) for a circuit
// flow, and the sizing of the tube diameter for a 50 kPa drop at the design flow. Units: kPa,
// kJ/kg, kg/s, m; compositions and molar masses as REFMIX holds them.
#pragma once

#include "support/compqual.h"

namespace frimo {

// Limits of the sized distributor tube diameter, m.
inline constexpr double kDistDiaMin = 0.001;
inline constexpr double kDistDiaMax = 0.05;

// What one evaluation of a distributor tube found.
struct DistDrop {
    double Pin = 0;          // pressure behind the entrance, kPa
    double Pend = 0;         // pressure at the tube end, before the exit loss, kPa
    double Pout = 0;         // outlet pressure, kPa
    double drop = 0;         // P0 - Pout, kPa
    bool exhausted = false;  // the drop used up the whole inlet pressure: drop = P0, Pout = 0
};

// Drop of a distributor tube of diameter D and length L for the flow mc entering at P0 with
// enthalpy h. A friction iteration that does not settle in 80 evaluations ends the program.
DistDrop distributorDrop(double P0, double h, double mc, double D, double L, const MoleFractions& WMCOMP, double M,
                         const MoleFractions& Z);

// Drop of the distributor tube feeding the circuit whose inlet tube is itube, stored in
// DISTDAT.DPDIST(itube). mode 1 rates the tube at P0; mode 0 also raises P0 (up to pupper)
// while the pressure falls too far below plower, and ends the run when P0 cannot rise. A tube
// that would take the whole inlet pressure ends the run in either mode.
void PDROP(const int& mode, const int& itube, const MoleFractions& WMCOMP, const double& M, const MoleFractions& Z,
           const double& pupper, const double& P0, const double& plower, const double& h, const double& mc);

// Sizes the distributor tube diameter (DISTDAT.DDIA) so that the flow of one circuit,
// m / NINLT, loses 50 kPa entering at p1 + 50 kPa; the drop of the last evaluation goes to
// DISTDAT.DPDIST(1). pcond is not read.
void DISTRD(const int& icoil, const MoleFractions& WMCOMP, const double& M, const MoleFractions& Z, const double& h,
            const double& p1, const double& pcond, const double& m);

}  // namespace frimo
