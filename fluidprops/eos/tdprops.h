// Thermodynamic properties of the current system at given temperature and density.
#pragma once

#include "veltrix.h"

namespace veltrix {

inline constexpr double kUndefined = -9999960.0;    // undefined at the state
inline constexpr double kNotComputed = -9999990.0;  // not computed or not available

// PROPTD's h and cp alone, bit for bit, from only the orders they need (no order 0 of either
// part): for a solver that wants them at a state whose residual orders it has just evaluated.
void HCPTD(double t, double d, const double* x, double& h, double& cp);
void PEHSG(double t, double d, const double* x, double& p, double& e, double& h, double& s, double& g);
void HELMGIB(double t, double d, const double* x, double& a, double& g);
void IGPROPS(double t, double d, const double* x, double& p0, double& e0, double& h0, double& s0, double& cv0,
             double& cp0, double& w0, double& a0, double& g0);
void RESPROP(double t, double d, const double* x, double& pr, double& er, double& hr, double& sr, double& cvr,
             double& cpr, double& ar, double& gr);
void RESAMU(double t, double d, const double* x, double& ar, double& mur);

}  // namespace veltrix
