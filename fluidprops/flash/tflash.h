// Full state from temperature and one caloric property (energy, enthalpy or entropy), single-
// or two-phase. Compositions are 1-based.
#pragma once

#include <string>
#include <string_view>

#include "veltrix.h"

namespace veltrix {

// What one TFLIMITS call looks at: mode 0 the first call (melting line, 2 Pmax liquid, dew
// point below tb, extremum of the property on the isotherm above tb), mode 1 the saturated
// liquid below tb; value the property of the letter (5 E, 8 H, 19 S) at T.
struct TfLimitsIn {
    int mode = 0, kph = 0;
    double t = 0, tb = 0, value = 0;
    const double* z = nullptr;
    int letter = 0;
};

// The limits of the single-phase density search, carried from the mode-0 call into the
// mode-1 call: dext > 0 is the density of an extremum of the property on the isotherm;
// propsat the saturated value of the side last looked at; psat, dl, dv, x (the caller's
// array) the saturated states found; errmsg the caller's own text, written in place. What a
// call does not find stays as it came in.
struct TfLimits {
    double dlow = 0, dhigh = 0, dext = 0, propmin = 0, propmax = 0, propsat = 0;
    double psat = 0, dl = 0, dv = 0;
    double* x = nullptr;
    int errcode = 0;
    std::string& errmsg;
};

void TFLIMITS(const TfLimitsIn& in, TfLimits& out);

// code "TH", "TS" or "TE"; b the property of its second letter. kph 2 selects the higher-
// density root where the isotherm gives the property twice, any other value the lower. Outputs:
// P, bulk D, Dl, Dv, x, y, quality q (0..1 two-phase; q < 0 liquid and q > 1 vapour by the
// saturated densities below the bounding temperature; otherwise the flags 999, 998, -998),
// e, h, s (the input's place is overwritten), Cv, Cp, w. errcode 238 (below the liquid
// minimum), 17, warnings -238 / -239 (two roots), or those of the solvers.
void TXFLSH(double t, double b, const double* z, std::string_view code, int kph, double& p, double& d, double& dl,
            double& dv, double* x, double* y, double& q, double& e, double& h, double& s, double& cv, double& cp,
            double& w, int& errcode, std::string& errmsg);

}  // namespace veltrix
