// Viscosity and thermal conductivity by extended corresponding states: the state is mapped
// onto a conformal state of a reference fluid whose own transport models are loaded.
// Units: K, mol/L, µPa·s, W/(m K).
#pragma once

#include <string>

#include "core/libstate.h"

namespace veltrix {

// Calls of the method in progress at most: the enhancement routines enter it again for their
// viscosity, and a call beyond is refused with error 557.
inline constexpr int kMaxEcsDepth = 3;

// The viscosity last computed by the method or by the enhancement routines, which read it
// as the fluid's viscosity (kept in trnecs.cpp).
double& ecsViscosity();

// The last call's shape ratios f (temperature) and h (reference density over component
// density) of component i, and the calls in progress (tests).
double ecsShapeF(int i);
double ecsShapeH(int i);
int ecsDepth();
// The calls in progress set, to try the nesting limit; and the work forgotten (tests).
void setEcsDepth(int depth);
void resetEcswork();

// x 1-based. Outputs -9999990 where a property was not computed.
void TRNECS(double t, double d, const double* x, double& eta, double& tcx, int& errcode, std::string& errmsg);
// The viscosity of TRNECS alone: the conductivity part is not formed, and the code is the one
// TRNECS gives without the conductivity's statuses (enhancement, reference background).
void ECSETA(double t, double d, const double* x, double& eta, int& errcode, std::string& errmsg);

}  // namespace veltrix
