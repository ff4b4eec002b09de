// The flash solvers are built on the saturation routines and arrive after them; until then a
// call reports that the routine is not available, never a value.
#include "errors.h"
#include "tpflsh.h"

namespace veltrix {

namespace {
void notAvailable(const char* name, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    RECERR(175, 0, name, "pure fluids", 0, 0, 0, errcode, errmsg);
}
}  // namespace

void TPFLSH(double, double, const double*, double& d, double& dl, double& dv, double*, double*,
            double& q, double&, double&, double&, double&, double&, double&, int& errcode,
            std::string& errmsg) {
    d = dl = dv = q = 0;
    notAvailable("TPFLSH", errcode, errmsg);
}

}  // namespace veltrix
