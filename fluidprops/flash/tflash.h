// Full state from temperature and one caloric property (energy, enthalpy or entropy), single-
// or two-phase. Compositions are 1-based.
#pragma once

#include "veltrix.h"

#include <string>
#include <string_view>

namespace veltrix {

// Limits of the single-phase density search at T for the property of the letter (5 E, 8 H,
// 19 S). mode 0: first call (melting line, 2 Pmax liquid, dew point below tb, extremum of the
// property on the isotherm above tb); mode 1: the saturated liquid below tb. dext > 0 is the
// density of an extremum of the property on the isotherm; propsat the saturated value of
// the side last looked at; psat, dl, dv, x the saturated states found.
void TFLIMITS(int mode, int kph, double t, double tb, double value, const double* z, int letter,
              double& dlow, double& dhigh, double& dext, double& propmin, double& propmax,
              double& propsat, double& psat, double& dl, double& dv, double* x, int& errcode,
              std::string& errmsg);

// code "TH", "TS" or "TE"; b the property of its second letter. kph 2 selects the higher-
// density root where the isotherm gives the property twice, any other value the lower. Outputs:
// P, bulk D, Dl, Dv, x, y, quality q (0..1 two-phase; q < 0 liquid and q > 1 vapour by the
// saturated densities below the bounding temperature; otherwise the flags 999, 998, -998),
// e, h, s (the input's place is overwritten), Cv, Cp, w. errcode 238 (below the liquid
// minimum), 17, warnings -238 / -239 (two roots), or those of the solvers.
void TXFLSH(double t, double b, const double* z, std::string_view code, int kph, double& p,
            double& d, double& dl, double& dv, double* x, double* y, double& q, double& e,
            double& h, double& s, double& cv, double& cp, double& w, int& errcode,
            std::string& errmsg);

}  // namespace veltrix
