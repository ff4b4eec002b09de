// Virial coefficients of the current fluid or mixture. Compositions are 1-based.
#pragma once

#include "veltrix.h"

namespace veltrix {

// VIRSET's twelve results in their order.
struct VirialSet {
    double b = 0, c = 0, d = 0, e = 0, dbdt = 0, d2bdt2 = 0, dcdt = 0, d2cdt2 = 0, dddt = 0, d2ddt2 = 0, ba = 0, ca = 0;
};
void VIRSET(double t, const double* x, VirialSet& out);

}  // namespace veltrix
