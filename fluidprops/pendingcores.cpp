// The multi-fluid mixture, AGA8 and corresponding-states cores are not loaded in this build:
// their residual parts are the value of a part no model provides.
#include "ardispatch.h"

namespace veltrix {

double ARHMX(int, int, double, double, const double*) { return kNoModel; }

double ARAGA8(int, int, double, double, const double*) { return kNoModel; }

double ARECS(int, int, int, double, double) { return kNoModel; }

// Without the mixture model the caller's reducing values stand.
void RDXHMX(int, int, int, const double*, double&, double&, int& errcode, std::string&) {
    errcode = 0;
}

}  // namespace veltrix
