// Two-phase state of a mixture at a given vapour fraction by simultaneous Newton iteration on
// ln K, ln T and ln P (or the two phase densities), with one specified property.
// Compositions are 1-based.
#pragma once

#include <string>

namespace veltrix {

// Forgets the phase identification of the two compositions (CLRSTATE, tests).
void resetSatgv();

// vf 0 bubble point, 1 dew point, or any value between. i1 1: P is an unknown (densities
// from TPRHO), 2: both densities are unknowns. i2 the specified property: 0 pressure (P),
// 1 temperature (T), 5 entropy (in d), 6 overall density (in d). i3 1: start values from the
// estimates when the phase-boundary splines are fitted and vf is 0 or 1. T, P, Dl, Dv, x, y
// are start values and results; Dl belongs to x, Dv to y. A single component is handed to
// SATP, SATT or SATD. errcode 2, 151, 172, 175, 191, 312, 321, 805 or that of a callee.
void SATGV(double& t, double& p, const double* z, double vf, double d, int i1, int i2, int i3, double& dl, double& dv,
           double* x, double* y, int& errcode, std::string& errmsg);

// Phase compositions of z at vapour fraction vf from u_i = ln K_i; k receives K.
void KSPLIT(const double* z, double vf, const double* u, double* k, double* x, double* y);

// ln phi of composition x. mode 1: P given, D found (flag a kph: kphLiquid, kphVapour; 0 or
// 999 the root of lower Gibbs energy); mode 3: D given, P = P(T, D) and lnphi is
// ln(f_i / x_i) in MPa. flag (in/out) receives the phase identification; d1, d2, d3 dP/dD at
// T, dP/dT at D and dD/dT at P for the Newton matrix. errcode 999 for D <= 0 on entry.
void PHIPHASE(int mode, int& flag, double t, double& d, double& p, const double* x, double* lnphi, double& d1,
              double& d2, double& d3, int& errcode, std::string& errmsg);

}  // namespace veltrix
