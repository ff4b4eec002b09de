// The AGA8 core is not loaded in this build: its residual part is the value of a part no
// model provides.
#include "eos/ardispatch.h"

namespace veltrix {

double ARAGA8(int, int, double, double, const double*) { return kNoModel; }

}  // namespace veltrix
