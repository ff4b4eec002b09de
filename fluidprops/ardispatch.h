// Residual Helmholtz energy dispatch, reducing values and the gas constant of the system.
// Compositions are 1-based (x[1..numcomp]).
#pragma once

#include <string>

namespace veltrix {

inline constexpr double kNoModel = -9.99e99;   // residual part that no model provides

// The fixed-gas-constant setting: the GAS CONSTANT switch and "every equation uses the
// standard constant" are both on.
bool fixedGasConstant();

double ARCOMP(int icomp, int itau, int idel, double tau, double delta);
double ARDERV(int itau, int idel, double tau, double delta, const double* x);
void REDPAR(const double* x, double& tred, double& dred);
void SETRGAS(const double* x);
void RMIXGAS(const double* x, double& rgas);

// Cores of the models that come with the mixture, AGA8 and corresponding-states work; until
// a core is loaded it answers kNoModel, the value of a residual part no model provides.
double ARHMX(int itau, int idel, double tau, double delta, const double* x);
double ARAGA8(int itau, int idel, double tau, double delta, const double* x);
double ARECS(int icomp, int itau, int idel, double tau, double delta);
// Reducing values of the multi-fluid model; i1..i3 select special modes (0: plain).
void RDXHMX(int i1, int i2, int i3, const double* x, double& tred, double& dred, int& errcode,
            std::string& errmsg);

}  // namespace veltrix
