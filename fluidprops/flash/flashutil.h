// Small routines shared by the flashes. Compositions are 1-based.
// Phase flags: a quality that is not a two-phase quality becomes 999 (P >= Pc and T >= Tc),
// 998 (vapour side) or -998 (liquid side), judged against a bounding point Tc, Pc, Dc.
#pragma once

#include <string>

namespace veltrix {

// mode 1: lever rule on a property below Tc; 2: on density (vl, vv may be replaced and
// exchanged); 3: on a property without the temperature test. Non-two-phase results get a flag.
void QUALSAT(int mode, double t, double p, double d, double tc, double pc, double dc, double v, double& vl, double& vv,
             double& q);
// q replaced by the phase flag when |q| >= 100.
void PHASEFLG(double t, double p, double d, double tc, double pc, double dc, double& q);
// icomp = PURECMP(z); x, y the unit vector of that component, or z for a mixture.
void XYINIT(int& icomp, const double* z, double* x, double* y);
// One successive-substitution update c_i <- c_i a_i / b_i, normalised. errcode 999 when the
// sum is not positive or above 1e6.
void SUBSTEP(double* c, const double* a, const double* b, double tol, double& dprev, double& s, int& conv, int& errcode,
             std::string& errmsg);
// Liquid density of x and vapour density of y at T with equal pressure. errcode 0 or 151.
void EQPDENS(double t, const double* x, const double* y, double& p, double& dl, double& dv, int& errcode,
             std::string& errmsg);

}  // namespace veltrix
