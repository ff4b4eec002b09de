// Viscosity of one slot by its own coded model: dilute-gas, initial-density and residual
// parts, the density-dependent part used by corresponding states, and the kinetic-theory
// dilute-gas viscosity of a mixture. Units: K, mol/L, µPa·s, g/mol.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/libstate.h"

namespace veltrix {

// Total viscosity of slot k; writes ETA0, ETAB, ETAR, ETAC of trnParts() for k <= 20.
// The error pair holds what the last of the three parts left.
void ETAKSUM(int k, double t, double d, double& eta, int& errcode, std::string& errmsg);
// The three parts; each clears the error pair on entry and gives 0 for k <= 0.
// "ECS" gives 0 with errcode 999 (no text) in ETAK1 and ETAKR.
void ETAK0(int k, double t, double& eta0, int& errcode, std::string& errmsg);
void ETAK1(int k, double t, double& b, int& errcode, std::string& errmsg);  // B in L/mol
void ETAKR(int k, double t, double d, double& etar, int& errcode, std::string& errmsg);
// Residual forms shared by VS1, VS2, VS3, VS5 and VS6.
double ETARES(int k, double t, double d);

// Dilute-gas form (i1, i2) chosen from the model code: EC (0,0), VS1 (1,1), VS2 (2,0),
// VS3 (3,0), VS4 (4,2), VS5 (5,0), VS6 (6,1).
double ETADGAS(int k, int i1, int i2, double t);
// Zero-density viscosity (the residual at D = 0 when the model has no dilute part).
void ETAKDG(int k, double t, double& eta, int& errcode, std::string& errmsg);
// Viscosity less its dilute-gas part.
void ETAKEX(int k, double t, double d, double& eta, int& errcode, std::string& errmsg);
// Dilute-gas viscosity of the mixture x (1-based) by kinetic theory.
double ETAMIX0(double t, const double* x);

// Forgets ETAMIX0's kept terms (tests).
void resetEtamix0Memo();

// Thermodynamic values of one slot's own equation, for the transport forms: a component
// slot (1..20) through its pure composition, a reference slot (21..41) through its residual
// model and gas constant. Pressure in kPa, derivatives in kPa/(mol/L) and kPa/K, heat
// capacities in J/(mol K).
double trnSlotP(int k, double t, double d);
double trnSlotDpdd(int k, double t, double d);
double trnSlotDpdt(int k, double t, double d);
void trnSlotCvCp(int k, double t, double d, double& cv, double& cp);

}  // namespace veltrix
