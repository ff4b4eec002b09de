// Flash at given temperature and pressure, temperature and density, or pressure and density.
// Compositions 1-based.
#pragma once

#include <string>

#include "veltrix.h"
#include "vxtypes.h"

#include "core/libstate.h"

namespace veltrix {

// Forgets TPDFLSH's work data (tests).
void resetTpdflsh();

// mode 1: T, D given (P out); 2: T, P given (TPFLSH, D out); 3: P, D given (T out).
// Dl, Dv: phase densities (the bulk density for a single-phase state); q molar quality or the
// flags 999, 998, -998. errcode 142, 143, 207, 213, 215, 224 or an inner code.
void TPDFLSH(double& t, double& p, double& d, const double* z, int mode, double& dl, double& dv, double* x, double* y,
             double& q, double& e, double& h, double& s, double& cv, double& cp, double& w, int& errcode,
             std::string& errmsg);

}  // namespace veltrix
