// Two-phase state of the current fluid from an input pair other than temperature-pressure or
// temperature-density, the caller having decided that the state is two-phase: the unknown of
// temperature and pressure is searched between its bubble-point and dew-point values, with a
// two-phase split at each trial value. Compositions are 1-based.
#pragma once

#include <string>
#include <string_view>

#include "core/libstate.h"
#include "core/rootstep.h"

namespace veltrix {

// Forgets the search records and the kept phase compositions (CLRSTATE, tests).
void resetFl2core();

// code: two letters over "TPDEHSQ" in any order, a and b their values in that order (K, kPa,
// mol/L, J/mol, J/mol-K, quality). qbasis 1 molar, 2 mass basis of a given quality.
// satgiven 1: Tb, Td (temperature input: Pb, Pd), Dlb, Dvd, yb, xd hold the bubble and dew
// points at the given temperature or pressure; otherwise they are computed and returned.
// Outputs T or P (whichever is not given), Dl, Dv, x, y and the molar quality q (a phase
// flag 999/998/-998 after a failure; a given quality is echoed).
// errcode 0; -226 when the search stalled within 0.005 of a phase boundary (the bubble or
// dew end is returned); 223 or 224 (bubble or dew point failed), 226 (no convergence), 175
// (density inputs), or the code of GETINPUTS or the two-phase split. Messages name the
// canonical code joined to "FL2".
void FL2CORE(std::string_view code, double a, double b, const double* z, int qbasis, int satgiven, double& tb,
             double& td, double& pb, double& pd, double& dlb, double& dvd, double* yb, double* xd, double& t, double& p,
             double& dl, double& dv, double* x, double* y, double& q, int& errcode, std::string& errmsg);

// Fixed-pair entries: the given pressure (or temperature) and the second input.
void PHFL2(double p, double h, const double* z, int satgiven, double& tb, double& td, double& dlb, double& dvd,
           double* yb, double* xd, double& t, double& dl, double& dv, double* x, double* y, double& q, int& errcode,
           std::string& errmsg);
void PSFL2(double p, double s, const double* z, int satgiven, double& tb, double& td, double& dlb, double& dvd,
           double* yb, double* xd, double& t, double& dl, double& dv, double* x, double* y, double& q, int& errcode,
           std::string& errmsg);
void PEFL2(double p, double e, const double* z, int satgiven, double& tb, double& td, double& dlb, double& dvd,
           double* yb, double* xd, double& t, double& dl, double& dv, double* x, double* y, double& q, int& errcode,
           std::string& errmsg);
void PQFL2(double p, double q, const double* z, int qbasis, int satgiven, double& tb, double& td, double& dlb,
           double& dvd, double* yb, double* xd, double& t, double& dl, double& dv, double* x, double* y, int& errcode,
           std::string& errmsg);
void TQFL2(double t, double q, const double* z, int qbasis, int satgiven, double& pb, double& pd, double& dlb,
           double& dvd, double* yb, double* xd, double& p, double& dl, double& dv, double* x, double* y, int& errcode,
           std::string& errmsg);
void THFL2(double t, double h, const double* z, int satgiven, double& pb, double& pd, double& dlb, double& dvd,
           double* yb, double* xd, double& p, double& dl, double& dv, double* x, double* y, double& q, int& errcode,
           std::string& errmsg);
void TSFL2(double t, double s, const double* z, int satgiven, double& pb, double& pd, double& dlb, double& dvd,
           double* yb, double* xd, double& p, double& dl, double& dv, double* x, double* y, double& q, int& errcode,
           std::string& errmsg);
void TEFL2(double t, double e, const double* z, int satgiven, double& pb, double& pd, double& dlb, double& dvd,
           double* yb, double* xd, double& p, double& dl, double& dv, double* x, double* y, double& q, int& errcode,
           std::string& errmsg);

}  // namespace veltrix
