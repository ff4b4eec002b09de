// Surface tension of pure fluids ("ST1" equations) and mixtures (parachor model "PAR").
#pragma once

#include <array>
#include <string>

#include "veltrix.h"

#include "core/libstate.h"

namespace veltrix {

// Surface-tension pair parameters k_ij (row i, column j), filled by the mixture setup from the
// binary-parameter file; 0 where it has none.
struct StnPairsArea {
    std::array<std::array<double, kMaxComp + 1>, kMaxComp + 1> stnkij{};
};
inline StnPairsArea STNPAIRS;

// Forgets the mixture calculation's work arrays (tests).
void resetStnwk();

// The common core; for a mixture dl, dv and y must be given.
void STNCALC(double t, double dl, double dv, const double* x, const double* y, double& sigma, int& errcode,
             std::string& errmsg);
// The "ST1" equation of component icomp at tau = 1 - T/Tc.
void STNK(int icomp, double tau, double& sigma, int& errcode, std::string& errmsg);

}  // namespace veltrix
