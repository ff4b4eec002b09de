// Run type 2 (exit pressure and exit quality given) and its variant behind run type 4: the
// drivers find the refrigerant mass flow of one slab and the coil inlet pressure that give the
// target exit state. Also the property helpers the drivers of run types 1, 2, 4, 6 and 8 share.
// Units: K, kPa, kJ/kg, kg/s, kW; qualities on mass basis.
#pragma once

#include <functional>
#include <string>

#include <recio.h>

#include "support/compqual.h"

#include "coil/frimohx.h"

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
// Debug trace record after a model pass (debug trace file of the drivers), when it is open.
void traceRecord(int i, int a, double p1, double p2, double X2, double Tsup, double T1, double TAI, double m);
// A free-format record on the same trace file.
void traceLine(const std::string& record);
// The capacity file of the quiet build; nothing in the interactive build.
void quietCapacity(double q);
// The stop on inlet air colder than the refrigerant at tref (K): the message of the run type
// (a format), the operating-conditions line, the closing prompt (a format) and its pause, then
// Stop with the reason given.
[[noreturn]] void airColderStop(const recio::Format& message, const recio::Format& prompt, double tair, double tref,
                                const char* reason);

// What a driver aiming at an exit pressure knows of its latest model pass.
struct ExitPass {
    double t1 = 0, h1 = 0;                  // inlet temperature and enthalpy at p1
    double t2 = 0, p2 = 0, h2 = 0, x2 = 0;  // outlet
    double dp = 0, miss = 0;                // target exit pressure less p2; the other target's miss
};

// One model pass of coil ic for those drivers: flow m from p1 and s.h1, HXRES.T1 the inlet
// estimate; the outlet goes to s. r is the pass's result: a pass that throws leaves its inlet
// temperature there.
void exitModelPass(int ic, double m, double p1, double TAI, double PAIR, double RHI, ExitPass& s, FrimohxResult& r);

// The inlet-pressure loop of those drivers: at most ten ITER3A steps on p1, each from the inlet
// state at p1 and mass quality X1. At each p1, passes(i, n3) runs the driver's model passes into
// s (n3, the step count, restarts where they change the mass flow m) and miss() gives the other
// target's miss; Q = m (h2 - h1). True when dp is under 0.5 kPa and the miss under tol; stuck
// is reported when the tenth step leaves dp above it.
bool exitPressureLoop(double P2X, double X1, const MoleFractions& XMOLE, double WM, const double& m, double& p1,
                      double& Q, ExitPass& s, const std::function<void(int i, int& n3)>& passes,
                      const std::function<double()>& miss, double tol, const char* stuck);

}  // namespace runev

}  // namespace frimo
