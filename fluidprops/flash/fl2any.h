// Two-phase state of the current fluid or mixture from a density input pair (density with
// pressure, energy, enthalpy, entropy or quality), the caller having decided that the state
// is two-phase: the temperature is searched with a two-phase split at given temperature and
// density at each trial value. Compositions are 1-based.
#pragma once

#include <string>
#include <string_view>

#include "core/libstate.h"
#include "core/rootstep.h"

namespace veltrix {

// Forgets the search records and the kept phase compositions (CLRSTATE, tests).
void resetFl2dens();

// The arguments of the two-phase flash for any input pair; code is a density pair ("DP",
// "DE", "DH", "DS", "DQ" in either order and case; "TD" is handed to TDFL2), a and b its
// values in that order. satgiven 1: Tb, P, Dlb, Dvd, xd, yb hold the saturated state at the
// given density (Td, Pd are not read); otherwise they are computed and returned. Outputs T,
// P, Dl, Dv, x, y and the molar quality q (a phase flag after a failure; a given quality is
// echoed). errcode 0; 223, 224 (saturated state at quality 1 or 0 on the wrong side of the
// critical density), 226 (no convergence), 999 (DP above the saturation pressure, or a
// density equal to the saturated liquid's), or that of GETINPUTS, SATD or TDFL2. Messages
// name the canonical code joined to "FL2". Other pairs: error 601.
void FL2DENS(std::string_view code, double a, double b, const double* z, int qbasis, int satgiven, double& tb,
             double& td, double& pb, double& pd, double& dlb, double& dvd, double* yb, double* xd, double& t, double& p,
             double& dl, double& dv, double* x, double* y, double& q, int& errcode, std::string& errmsg);

// Fixed-pair entries.
void PDFL2(double p, double d, const double* z, int satgiven, double& tb, double& td, double& dlb, double& dvd,
           double* yb, double* xd, double& t, double& dl, double& dv, double* x, double* y, double& q, int& errcode,
           std::string& errmsg);
void DHFL2(double d, double h, const double* z, double& t, double& p, double& dl, double& dv, double* x, double* y,
           double& q, int& errcode, std::string& errmsg);
void DSFL2(double d, double s, const double* z, double& t, double& p, double& dl, double& dv, double* x, double* y,
           double& q, int& errcode, std::string& errmsg);
void DEFL2(double d, double e, const double* z, double& t, double& p, double& dl, double& dv, double* x, double* y,
           double& q, int& errcode, std::string& errmsg);
void DQFL2(double d, double q, const double* z, int qbasis, double& t, double& p, double& dl, double& dv, double* x,
           double* y, int& errcode, std::string& errmsg);

}  // namespace veltrix
