// Superheated-vapour part of a tube section: the vapour heated (or cooled) by the tube's air
// by effectiveness-NTU with a specific heat averaged between inlet and outlet temperature.
// A vapour cooled to its dew point ends there and uses only the length needed to get there.
// Units: kPa, K, kJ/kg (mass basis), kg/s, kW, kW/K; mass qualities.
#pragma once

namespace frimo {

// Superheated part of tube ITUBE. POUTE is the outlet-pressure estimate of the property calls,
// TOUTS a start value of the outlet temperature; FRSURF scales the tube surfaces (local copies;
// SEGCOM is left alone) and FRAIR the air flow. Out: heat Q, outlet state, the mean vapour
// viscosity AMUM (Pa s), FRUSED the share of the offered length the vapour occupies (0..1),
// the five series conductances of the part and the friction drop DPF. NCALL and NSWEEP are
// not read; ITRACE 1 writes a trace to the diagnostics file. With no air flow (below 1e-10
// kg/s) the outlet is the inlet, no heat is booked, FRUSED is 1 and the conductances are 0.
void SUPHT(const int& ICOIL, const int& ITUBE, const double& PIN, const double& HIN, const double& TIN,
           const double& XIN, const double& AMREF, const double& POUTE, const double& TOUTS, const double& HFACT,
           const double& DPFACT, const double& TAIR, const double& CPAIR, const double& AMAIR, const double& FRSURF,
           const double& FRAIR, double& Q, double& POUT, double& HOUT, double& TOUT, double& XOUT, double& AMUM,
           double& FRUSED, double& UA1, double& UA2, double& UA3, double& UA4, double& UA, double& DPF,
           const int& NCALL, const int& NSWEEP, const int& ITRACE);

// Number of averaging points of the specific heat for an inlet-to-outlet difference dT (K).
int superheatPoints(double dT, bool aboveCritical);

}  // namespace frimo
