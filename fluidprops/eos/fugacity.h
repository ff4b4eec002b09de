// Fugacities, fugacity coefficients and chemical potentials of the components of the current
// system at (T, D, x), and the cross second virial coefficient of a binary.
// Units: T K, D mol/L, fugacity kPa, mu J/mol, B L/mol. Arrays 1-based (x[1..numcomp]).
#pragma once

#include <string>

namespace veltrix {

// f[i] = x_i phi_i P. Error 151 (blank message) for T <= 0, D < 1e-40 or |f[1]| > 1e10; a
// PHIDERV failure (noAnswer) switches to FCNUM and leaves that error in errcode/errmsg.
void FUGTD(double t, double d, const double* x, double* f, int& errcode, std::string& errmsg);
// The same fugacities by central differences of n alphar in each mole number at fixed V.
void FCNUM(double t, double d, const double* x, double* f);
// phi[i] = f[i] / (x_i P); 1 where it cannot be formed (also for P <= 0).
void FCOEFS(double t, double d, const double* x, double* phi, int& errcode, std::string& errmsg);
// Chemical potentials (ideal-gas reference of each component); -9999960 where undefined.
void MUCOMP(double t, double d, const double* x, double* mu, int& errcode, std::string& errmsg);
// Cross second virial coefficient of a two-component mixture; 0 otherwise.
void BCROSS(double t, const double* x, double& b12);

}  // namespace veltrix
