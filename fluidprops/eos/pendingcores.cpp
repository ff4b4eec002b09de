// The corresponding-states core is not loaded in this build: its residual part is the value
// of a part no model provides.
#include "eos/ardispatch.h"

namespace veltrix {

double ARECS(int, int, int, double, double) { return kNoModel; }

}  // namespace veltrix
