// Viscosity and thermal conductivity by extended corresponding states: the state is mapped
// onto a conformal state of a reference fluid whose own transport models are loaded.
// Units: K, mol/L, µPa·s, W/(m K).
#pragma once

#include <string>

#include "core/libstate.h"

namespace veltrix {

// Per-call work of the method, components 1..20: shape ratios f (temperature) and h
// (reference density over component density), effective molar masses, dilute-gas
// viscosities and the translational and internal dilute conductivities.
// depth counts the calls in progress: the enhancement routines enter the method again for
// their viscosity, and a call beyond kMaxEcsDepth is refused with error 557.
struct EcsworkArea {
    PerComp<double> f{}, h{}, wmstar{}, eta0{}, lamtr{}, lamint{};
    int depth = 0;
};
inline EcsworkArea ECSWORK;
inline constexpr int kMaxEcsDepth = 3;

// The viscosity last computed by the method or by the enhancement routines, which read it
// as the fluid's viscosity.
struct EnhviscArea {
    double eta = 0;
};
inline EnhviscArea ENHVISC;

// x 1-based. Outputs -9999990 where a property was not computed.
void TRNECS(double t, double d, const double* x, double& eta, double& tcx, int& errcode,
            std::string& errmsg);
// The viscosity of TRNECS alone: the conductivity part is not formed, and the code is the one
// TRNECS gives without the conductivity's statuses (enhancement, reference background).
void ECSETA(double t, double d, const double* x, double& eta, int& errcode,
            std::string& errmsg);

}  // namespace veltrix
