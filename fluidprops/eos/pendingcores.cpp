// The AGA8 and corresponding-states cores are not loaded in this build:
// their residual parts are the value of a part no model provides.
#include "eos/ardispatch.h"

namespace veltrix {

double ARAGA8(int, int, double, double, const double*) { return kNoModel; }

double ARECS(int, int, int, double, double) { return kNoModel; }

}  // namespace veltrix
