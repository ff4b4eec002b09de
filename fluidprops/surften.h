// Surface tension of pure fluids ("ST1" equations) and mixtures (parachor model "PAR").
#pragma once

#include <array>
#include <string>

#include "libstate.h"

namespace veltrix {

// Surface-tension pair parameters k_ij (row i, column j), filled by the mixture setup from the
// binary-parameter file; 0 where it has none.
struct StnPairsArea {
    std::array<std::array<double, kMaxComp + 1>, kMaxComp + 1> stnkij{};
};
inline StnPairsArea STNPAIRS;

// Work arrays of the mixture calculation (1-based compositions).
struct StnWorkArea {
    std::array<double, kMaxComp + 1> xone{}, xsat{}, ysat{}, parachor{};
};
inline StnWorkArea STNWK;

// Surface tension (N/m) at T (K) from the liquid and vapour densities (mol/L) and phase
// compositions. For a mixture with dl or dv not above 1e-20 they (and y) are filled from the
// bubble point at T. sigma -9999990 on error.
void SURFT(double t, double& dl, double& dv, const double* x, double* y, double& sigma,
           int& errcode, std::string& errmsg);
// Surface tension of the liquid x at T; for a mixture d returns the saturated-liquid density.
void STNTD(double t, double& d, const double* x, double& sigma, int& errcode, std::string& errmsg);
// The common core; for a mixture dl, dv and y must be given.
void STNCALC(double t, double dl, double dv, const double* x, const double* y, double& sigma,
             int& errcode, std::string& errmsg);
// The "ST1" equation of component icomp at tau = 1 - T/Tc.
void STNK(int icomp, double tau, double& sigma, int& errcode, std::string& errmsg);

}  // namespace veltrix
