// Run type 2 (exit pressure and exit quality given) and its variant behind run type 4: the
// drivers find the refrigerant mass flow of one slab and the coil inlet pressure that give the
// target exit state. Also the property helpers the drivers of run types 1, 2, 4, 6 and 8 share.
// Units: K, kPa, kJ/kg, kg/s, kW; qualities on mass basis.
#pragma once

#include <string>

#include <recio.h>

#include "support/compqual.h"

namespace frimo {

// Composition XMOLE, molar mass WM (g/mol), inlet quality X1, target exit pressure P2X and exit
// quality X2X, the mass flow of one slab AMREF (start value in, last value out), the air inlet
// TAI, PAIR, RHI; Q out, the capacity (0 when the exit-quality loop did not converge). Air
// colder than the refrigerant at the exit state ends the program after its message.
void RUNEV2(const MoleFractions& XMOLE, const double& WM, const double& X1, const double& P2X, const double& X2X,
            double& AMREF, const double& TAI, const double& PAIR, const double& RHI, double& Q);
// The same for a target exit pressure derived from an exit saturation temperature: no check
// against the air temperature, no limit of the start pressure at it.
void RUNEV2T(const MoleFractions& XMOLE, const double& WM, const double& X1, const double& P2X, const double& X2X,
             double& AMREF, const double& TAI, const double& PAIR, const double& RHI, double& Q);

namespace runev {

// Dew-point pressure (kPa) of the bulk composition XMOLE at T (K).
double dewPressure(double T);
// Bubble-point pressure (kPa) at T (K).
double bubblePressure(double T);
// Dew-point temperature (K) at P (kPa).
double dewTemperature(double P);
// Temperature (K) and enthalpy (kJ/kg) at P and mass quality QW.
void stateAtQuality(double P, double QW, const MoleFractions& Z, double WM, double& T, double& h);
// Enthalpy (kJ/kg) at T and P from the state's molar volume.
double enthalpyAtTP(double T, double P, const MoleFractions& Z, double WM);
// A message of a driver in free format on the console and, while the diagnostics flag is 1,
// in the diagnostics file.
void report(const std::string& text);
// The capacity file of the quiet build; nothing in the interactive build.
void quietCapacity(double q);
// The stop on inlet air colder than the refrigerant at tref (K): the message of the run type
// (a format), the operating-conditions line, the closing prompt (a format) and its pause, then
// Stop with the reason given.
[[noreturn]] void airColderStop(const recio::Format& message, const recio::Format& prompt, double tair, double tref,
                                const char* reason);

// The least exit quality over the circuit outlets of coil ic after a model pass.
double leastOutletQuality(int ic);
// The least superheat (K) over those outlets; a negative one is warned of (diagnostics flag 1)
// with a pause in the interactive build.
double leastOutletSuperheat(int ic);

}  // namespace runev

}  // namespace frimo
