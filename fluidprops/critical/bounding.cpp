#include "critical/bounding.h"

#include "vxtypes.h"

#include "core/composition.h"
#include "core/satstate.h"

#include "critical/critp.h"

namespace veltrix {

void CRITLKUP(int icomp, const double* z, double& tb, double& pb, double& db, int& errcode, std::string& errmsg) {
    // Each look-up's failure only selects the next source; none is passed on. Their texts go
    // to the caller's buffer, which ends blank anyway.
    std::string& scratch = errmsg;
    int cp = 0, ct = 0, ic = 0;
    double tp = 0, pp = 0, dp = 0;
    if (const int i = PURECMP(z); i != 0) {
        // Both spline points of a single component are its stored critical point, which
        // records nothing: no text to blank twice.
        storedCritical(i, tp, pp, dp);
        storedCritical(i, tb, pb, db);
    } else {
        MAXP(z, tp, pp, dp, cp, scratch);
        MAXT(z, tb, pb, db, ct, scratch);
    }
    if (ct > 0) CRITP(z, tb, pb, db, ic, scratch);
    if (cp <= 0 && pp > 0) pb = pp;
    if (splineCritFail() == 0 && cp == 1) pb *= 100;
    if (splinesFitted() != 0 && icomp == 0) {
        tb *= 1.5;
        pb *= 1.5;
    }
    if (tb == 300.0 && (pb <= 0 || db <= 0)) CRTAVG(1, z, tb, pb, db, ic, scratch);
    errcode = 0;
    errmsg.assign(kTextLen, ' ');  // in place: the caller's buffer is kept
}

}  // namespace veltrix
