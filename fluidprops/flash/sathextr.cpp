// The maximum of the saturated-vapour enthalpy (or internal energy) along the dew line, the
// same search and the same SATHMAX entry as the saturation at given enthalpy.
#include <string>

#include "vxtypes.h"

#include "core/composition.h"
#include "core/errors.h"
#include "core/inputcheck.h"

#include "critical/bounding.h"

#include "limits/getinputs.h"

#include "flash/sath.h"

namespace veltrix {

void SATHEXTR(const double* z, int mode, double& hmax, double& t, double& d, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    hmax = 0;
    t = 300;
    d = 0;
    if (refuseWithoutSystem("SATHEXTR", errcode, errmsg)) return setNotSet(hmax, t, d);
    const int icomp = PURECMP(z);
    double tb = 0, pb = 0, db = 0;
    {
        int ec = 0;
        std::string em;
        CRITLKUP(icomp, z, tb, pb, db, ec, em);
    }
    double tm = 0, vm = 0, dm = 0;
    int ec = 0;
    if (sathMaximum(mode == 1 ? kInE : kInH, tb, icomp == 0, tb, db, z, tm, vm, dm, ec)) {
        hmax = vm;
        t = tm;
        d = dm;
    }
}

}  // namespace veltrix
