// Start values of the saturation and flash solvers: Wilson K-values, bubble and dew points
// from them, and the public estimate routine. Results are start values only; nothing here
// iterates the equation of state to equilibrium. Compositions are 1-based.
#pragma once

#include <string>

#include "core/libstate.h"
#include "core/rootstep.h"

namespace veltrix {

// mode -3 component temperatures at P, -2 d(ln Psat)/dT, -1 Psat (into w); 1 bubble and
// 2 dew pressure (into f); 3 bubble residual, 4 liquid-sum residual at vapour fraction b
// (into f); 5 incipient vapour, 6 liquid at vapour fraction b (into w, normalised).
void KVALEST(int mode, double t, double p, double b, const double* z, double& f, double* w, int& errcode,
             std::string& errmsg);
// kind 1 bubble P at T, 2 dew P at T, 3 bubble T at P, 4 dew T at P; x liquid, y vapour.
// errcode 999 marks a poor estimate.
void KSATEST(int kind, double& t, double& p, const double* z, double* x, double* y, int& errcode, std::string& errmsg);
// Dew temperature at given pressure (kind 4 without the kind check).
void KSATESTD(int kind, double& t, double& p, const double* z, double* x, double* y, int& errcode, std::string& errmsg);

// side a kph: kphLiquid the bubble side (feed liquid), kphVapour the dew side (feed vapour).
// input 1 T, 2 P, 3 feed density, 4 h, 5 s, 6 internal energy (in h); 11..14, 21..24 spline
// derivatives; -1..-5 spline extremes; 101 composition check. method 0 standard, 11 Rackett
// liquid density, 12 Wilson pressure with density correlations, 13 temperature from a density.
// spare is not read. df feed-phase density, di incipient-phase density, wi incipient composition.
void SATGUESS(int side, int input, int method, int spare, const double* z, double& t, double& p, double& df, double& h,
              double& s, double& di, double* wi, int& errcode, std::string& errmsg);

}  // namespace veltrix
