// Saturated states of the current fluid at given temperature or pressure.
// kph (vxphase.h): bubble point, dew point, melting or sublimation line. Compositions 1-based.
#pragma once

#include <string>

#include "veltrix.h"

namespace veltrix {

// The saturation core under every vapour-liquid equilibrium of the library. iflash (sign
// ignored): 0 two-phase split at (T, P), 1 bubble and 2 dew point at T, 3 bubble and 4 dew
// point at P. kstart 0: everything estimated here; 1 (or more): T or P, Dl, Dv, x, y are
// start values; 2: as 1 without the maximum checks and the spline start; negative: passed on
// as the density start flags. d is the bulk density, q the molar vapour fraction.
// A single component (or a cubic mixing model) is answered by SATT, SATP or TPFLSH.
// errcode 0, negative a warning, kNoAnswer or more a failure (141 above the maximum pressure).
void SATTP(double& t, double& p, const double* z, int iflash, int kstart, double& d, double& dl, double& dv, double* x,
           double* y, double& q, int& errcode, std::string& errmsg);
// With hfeed, for a bubble or a dew point (iflash 1 to 4) that it answers (errcode 0 or
// negative): also the molar enthalpy of its phase of the feed's composition (the bubble point's
// liquid, the dew point's vapour), bit for bit HOFTD's at (T, Dl, z) or (T, Dv, z).
void SATTP(double& t, double& p, const double* z, int iflash, int kstart, double& d, double& dl, double& dv, double* x,
           double* y, double& q, double& hfeed, int& errcode, std::string& errmsg);

// Moves the temperature of every bubble and dew point SATP keeps by dt, so that a test tells
// an answer served from them from one worked out anew (tests).
void markKeptSatpPoints(double dt);

}  // namespace veltrix
