// Single-phase refrigerant heat transfer and friction inside a tube, by inner surface (the codes
// of areas/coildat.h; the twisted tape's geometry in ISURGM). Mass flow kg/s, lengths m, viscosity
// kg/(m s), specific heat kJ/(kg K), conductivity kW/(m K), coefficients kW/(m2 K), specific
// volume m3/kg, pressure drop kPa. Stateless.
#pragma once

#include "areas/coildat.h"

namespace frimo {

// Heat-transfer coefficient; L is the length over which the segment develops (tape only).
// A surface code outside 1..3 is reported (interactive build), answered with a pause and
// taken as smooth, on every call.
double HTISUR(double CP, double MU, double K, double M, double D, double L, int ISUR);

// Friction pressure drop over length L; surface codes as HTISUR.
double FFISUR(double M, double V, double D, double L, double MU, int ISUR);

// Three-node quadratic interpolation in B of polynomials in A; F is at least 1.1.
void FAC3PT(double B, double A, double& F);

}  // namespace frimo
