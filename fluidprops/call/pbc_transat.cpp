// Codes 281 to 349: transport, ancillary and phase-boundary lines, the quantities built on
// the pressure derivatives, and the saturation properties of a pure fluid.
#include <string>

#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/libstate.h"
#include "core/vxcall.h"

#include "ancillary/ancillary.h"
#include "ancillary/meltsubl.h"

#include "density/ancinverse.h"

#include "saturation/spinodal.h"

#include "transport/conftd.h"

#include "call/pbcwork.h"

namespace veltrix {

namespace {

int transport(int c, PbcWork& w, double* value) {
    // Runs for 286 and 287 too, since they read values left behind by the last conformal
    // evaluation and have no arguments of their own.
    const int m = w.trnprp();
    switch (c) {
    case 281: *value = w.eta; break;
    case 282: *value = w.tcx; break;
    case 283:
        // Prandtl number; mm brings the molar cp to a mass basis. With eta = 20, cp = 30, tcx =
        // 0.03 and mm = 20 it is 600 / 600 = 1.
        w.basic();
        *value = SDIVBIG(w.eta * w.cp, w.tcx * 1000 * w.mm);
        break;
    case 284:
        // Thermal diffusivity, with the kinematic viscosity in 285. The factors 10 and 1/100 put
        // both in one unit, so 285 divided by 284 gives 283 again. The guarded density dg keeps
        // zero density out of the divisor.
        w.basic();
        *value = pbcQuot(w.tcx * 10, w.dg * w.cp);
        break;
    case 285:
        w.basic();
        *value = pbcQuot(w.eta, 100 * w.dg * w.mm);
        break;
    case 286: *value = lastConformalT0(); break;
    case 287: *value = lastConformalRho0(); break;
    default: break;
    }
    return m;
}

// Codes 304, 307 and 309 read the second state argument as the pressure.
int ancillary(int c, PbcWork& w, double* value) {
    int m = 0;
    // Stored whatever m says, so a routine that fails without setting v yields 0.
    double v = 0;
    std::string& msg = *w.errmsg;
    switch (c) {
    case 301: PSATMIX(w.t, w.z, v, m, msg); break;
    case 302: DLSATMIX(w.t, w.z, v, m, msg); break;
    case 303: DVSATMIX(w.t, w.z, v, m, msg); break;
    case 304: TSATP(w.d, w.z, v, m, msg); break;
    case 305: DSATINV(w.d, w.z, v, m, msg); break;
    case 306: MELTT(w.t, w.z, v, m, msg); break;
    case 307: MELTP(w.d, w.z, v, m, msg); break;
    case 308: SUBLMIX(w.t, w.z, v, m, msg); break;
    case 309: SUBLP(w.d, w.z, v, m, msg); break;
    default: return 0;
    }
    *value = v;
    return m;
}

int fromDerivatives(int c, PbcWork& w, double* value) {
    // w.p, w.cv, w.s and dg are read below, so the basic set has to be filled first.
    w.basic();
    const int m = w.difpdt();
    const double dpdd = w.dif[0], dpdt = w.dif[1], d2pdd2 = w.dif[2], d2pdtd = w.dif[4];
    double z = pbcQuot(w.p, w.dg * w.r * w.t);
    // Without a usable divisor the ideal-gas value 1 stands in, so the marker does not run through
    // 323 and 324 as if it were a number.
    if (z == kVxUndefined) z = 1;
    const double rt = w.r * w.t;
    // Near zero density z - 1 loses its digits and is then divided by a tiny d. Below the limit
    // the codes use the analytic limits instead: B for 323, B/(RT) for 324 and RT for 325.
    const bool dense = w.d > 1e-7;
    switch (c) {
    case 321: *value = pbcQuot(dpdt, w.dg * w.cv); break;
    // Phase identification parameter. For an ideal gas d2pdtd/dpdt is 1/d and d2pdd2 is 0, which
    // gives 2 - 1 = 1.
    case 322: *value = 2 - w.d * (SDIVBIG(d2pdtd, dpdt) - SDIVBIG(d2pdd2, dpdd)); break;
    case 323:
    case 324:
        if (dense) {
            *value = c == 323 ? (z - 1) / w.d : pbcQuot(z - 1, w.p);
        } else {
            double b = 0, cc = 0, dd = 0, ee = 0;
            VIRBCD(w.t, w.z, b, cc, dd, ee);
            *value = c == 323 ? b : pbcQuot(b, rt);
        }
        break;
    case 325: *value = dense ? w.p / w.d : rt; break;
    case 326: *value = w.s * w.d; break;
    case 327: *value = pbcQuot(-1, w.t); break;
    case 328: {
        // The not-set marker is passed on as it is; scaling it by 1e24 would make it
        // unrecognizable.
        double rc = 0;
        RIEMCRV(w.t, w.d, w.z, rc);
        *value = rc == kVxNotSet ? rc : rc * 1e24;
        break;
    }
    case 329: {
        *value = kVxNotSet;
        double p = 0, dl = 0, dv = 0, x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
        int e = 0;
        SATT(w.t, w.z, kphLiquid, p, dl, dv, x, y, e, *w.errmsg);
        // Mean of the saturated densities. Equal densities, including two zeros left by a failed
        // SATT, keep the not-set marker stored above.
        if (!NEAREQ(dl, dv)) *value = (dl + dv) / 2;
        return e;
    }
    default: break;
    }
    return m;
}

int saturation(int c, PbcWork& w, double* value) {
    std::string& msg = *w.errmsg;
    // The spinodals come before the pure-fluid test because they are also evaluated for mixtures.
    if (c == 345 || c == 346) {
        int m = 0;
        double d = 0;
        if (c == 345)
            LIQSPNDL(w.t, w.z, d, m, msg);
        else
            VAPSPNDL(w.t, w.z, d, m, msg);
        *value = d;
        return m;
    }
    // Everything past this point needs a pure fluid; a mixture gets the error number and *value
    // stays untouched. That includes 340 and 347 to 349, which store nothing for a pure fluid
    // either.
    if (MIXSEL.numcomp != 1) {
        int m = 0;
        RECERR(kErrNotForMixtures, 0, "", "", 0, 0, 0, m, msg);
        return m;
    }
    int m = 0;
    if (c == 341 || c == 342) {
        if (!w.cv2pDone) {
            w.cv2pDone = true;
            double d = w.d;
            CV2PK(1, w.t, d, w.cv2p, w.csat, m, msg);
        }
        *value = c == 341 ? w.csat : w.cv2p;
    } else if (c == 343 || c == 344) {
        // 343 and 344 share this slope of the saturation pressure.
        if (!w.dptDone) {
            w.dptDone = true;
            double p = 0, d = 0, csat = 0;
            DPTSATK(1, w.t, kphLiquid, p, d, csat, w.dpdts, m, msg);
        }
        if (c == 343) {
            *value = w.dpdts;
        } else {
            // R T^2 / p times the slope: r = 8, t = 300, p = 100 and dpdts = 5 give 36000. A
            // pressure of 0 or below gives 0 instead of a division.
            w.basic();
            *value = w.p > 0 ? w.r * w.t * w.t / w.p * w.dpdts : 0;
        }
    }
    return m;
}

}  // namespace

int pbcTransSat(int c, PbcWork& w, double* value) {
    if (c >= 281 && c <= 287) return transport(c, w, value);
    if (c >= 301 && c <= 309) return ancillary(c, w, value);
    if (c >= 321 && c <= 329) return fromDerivatives(c, w, value);
    if (c >= 340 && c <= 349) return saturation(c, w, value);
    return 0;
}

}  // namespace veltrix
