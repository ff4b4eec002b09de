// Codes 351 to 419: heating values and heats of vaporization, the other derived properties
// (exergy, critical flow, gravities ...) and the outcome markers of the setup.
#include <cmath>
#include <string>

#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/libstate.h"
#include "core/refstate.h"
#include "core/vxcall.h"

#include "eos/fugacity.h"

#include "call/pbcwork.h"

namespace veltrix {

namespace {

constexpr double kWaterDensity = 999.102621466559;  // kg/m^3 at 60 F
// Environment of the exergy codes, 25 C and one standard atmosphere, in K and kPa.
constexpr double kDeadT = 298.15, kDeadP = 101.325;

// a * f + b, or the undefined marker when a is one.
double scaled(double a, double f, double b) { return a == kVxUndefined ? a : a * f + b; }

// 361 to 367: HVAPZTN at (T, P of the basic set), per code, then the message of HEAT.
int heatOfVaporization(int c, PbcWork& w, double* value) {
    // HVAPZTN needs the pressure, which exists only after the basic set is filled.
    w.basic();
    if (c == 361 && MIXSEL.numcomp > 1) {
        int m = 0;
        RECERR(kErrNotForMixtures, 0, "", "", 0, 0, 0, m, *w.errmsg);
        *value = kVxNotSet;
        return m;
    }
    double hv = 0, hx = 0;
    int mv = 0;
    // HVAPZTN writes into a copy, so the caller's message stays as it was until it is decided
    // whose text belongs to the code.
    std::string vmsg = *w.errmsg;
    HVAPZTN(w.t, w.p, w.z, c == 363 ? 2 : 1, hv, hx, mv, vmsg);
    if (c <= 363) {
        *value = noAnswer(mv) ? kVxNotSet : hv;
        *w.errmsg = vmsg;
        return mv;
    }
    int m = 0;
    std::string text = *w.errmsg;
    // HEAT's own text goes to the caller's message only when HEAT's number takes the code's.
    std::string hmsg = *w.errmsg;
    // heat() writes through w.errmsg, so the pointer is aimed at hmsg for that one call. It must
    // be put back before returning, because hmsg ends with this function.
    std::string* saved = w.errmsg;
    w.errmsg = &hmsg;
    const int mh = w.heat();
    w.errmsg = saved;
    switch (c) {
    case 364:
    case 365:
        // With a vanishing heat of vaporization 364 and 365 have no value; the code reports
        // HVAPZTN's number if that means no answer, else 999, with HVAPZTN's text in both cases.
        if (std::fabs(hx) <= 1e-10) {
            *value = kVxNotSet;
            m = noAnswer(mv) ? mv : 999;
            text = vmsg;
        } else {
            *value = (c == 364 ? w.hg : w.hn) - hx;
        }
        break;
    case 366:
    // Heating value times the ideal-gas density p/(RT), scaled by 1e-3. With hg = 800000, p = 100,
    // r = 8 and t = 250 the quotient is 40000 and the result 40.
    case 367: *value = scaled(pbcQuot((c == 366 ? w.hg : w.hn) * w.p, w.r * w.t), 1e-3, 0); break;
    default: break;
    }
    // An error from HEAT replaces a number of 0 or below, a warning only 0: mh = -5 is taken over
    // m = 0 but not over m = 999.
    if (m <= 0 && (mh > 0 || (mh < 0 && m == 0))) {
        m = mh;
        text = hmsg;
    }
    *w.errmsg = text;
    return m;
}

// 387, 388: against the dead state found by a flash at 298.15 K, 101.325 kPa.
int exergy(int c, PbcWork& w, double* value) {
    *value = kVxUndefined;
    // Written as a negated test so that a NaN density also leaves with the undefined marker.
    if (!(w.d > 1e-20)) return 0;
    w.basic();
    double d0 = 0, dl = 0, dv = 0, q = 0, e0 = 0, h0 = 0, s0 = 0, cv = 0, cp = 0, ww = 0;
    double x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
    int m = 0;
    // The flash is not kept in w, so 387 and 388 in one call each run it. A negative m is a
    // warning: the value is still formed and m returned.
    TPFLSH(kDeadT, kDeadP, w.z, d0, dl, dv, x, y, q, e0, h0, s0, cv, cp, ww, m, *w.errmsg);
    if (m > 0) return m;  // no dead state: the value stays undefined
    if (c == 387) {
        *value = w.h - h0 - kDeadT * (w.s - s0);
    } else {
        // v0 is tested first so that the marker never enters the sum as a volume. The term kDeadP
        // * (1/d - v0) is kPa times L/mol, which is J/mol and needs no factor.
        const double v0 = pbcQuot(1, d0);
        *value = v0 == kVxUndefined ? kVxUndefined : w.e - e0 - kDeadT * (w.s - s0) + kDeadP * (1 / w.d - v0);
    }
    return m;
}

int other(int c, PbcWork& w, double* value) {
    // Runs for each code that gets here, since 384 to 386 read kap[8] directly.
    w.kapbet();
    std::string& msg = *w.errmsg;
    int m = 0;
    switch (c) {
    case 381: BCROSS(w.t, w.z, *value); break;
    case 382: {
        // A local copy, so w.d stays unchanged for the codes that follow.
        double d = w.d, sigma = 0;
        STNTD(w.t, d, w.z, sigma, m, msg);
        *value = sigma;
        break;
    }
    case 383: DEKMIX(w.t, w.d, w.z, *value); break;
    case 384: *value = w.kap[8]; break;
    case 385:
        w.basic();
        *value = w.p + w.kap[8];
        break;
    case 386: *value = -w.kap[8]; break;
    case 387:
    case 388: return exergy(c, w, value);
    case 389:
    case 390: {
        w.basic();
        // 389 and 390 share one CSTAR evaluation, and only the first of them returns its message.
        if (!w.cstarDone) {
            w.cstarDone = true;
            double ts = 0, ds = 0, ps = 0, ws = 0;
            CSTAR(w.t, w.p, 0, w.z, w.cstar, ts, ds, ps, ws, m, msg);
        }
        if (c == 389)
            *value = w.cstar;
        else if (w.cstar > 0) {
            // Critical mass flux, cstar * p * sqrt(M/(RT)), with the factors 1000 turning kPa into
            // Pa and g into kg. For cstar = 0.7, p = 100, mm = 4, r = 8 and t = 500, q is 0.001,
            // the root 0.001 and the flux 70. A cstar of 0 or below stores nothing.
            const double q = pbcQuot(w.mm, w.r * w.t);
            *value = q == kVxUndefined ? q : w.cstar * 1000 * w.p * SSQRT(q / 1000);
        }
        break;
    }
    case 391:
        w.basic();
        SUPCMP(w.t, w.d, w.p, w.z, *value);
        break;
    case 392:
        // Both are needed: p from the basic set and B from the virial set. The argument of the
        // root is positive only while B is negative.
        w.basic();
        w.virset();
        *value = SSQRT(pbcQuot(-w.vir.b * w.p, w.r * w.t));
        break;
    case 393: *value = w.rdair; break;
    case 394: *value = w.d * w.mm / kWaterDensity; break;
    case 395:
        // API gravity from the specific gravity: water at 60 F, with ratio 1, gives 141.5 - 131.5
        // = 10. Zero density stores nothing.
        if (w.d > 0) *value = scaled(pbcQuot(141.5, w.d * w.mm / kWaterDensity), 1, -131.5);
        break;
    default: break;
    }
    return m;
}

}  // namespace

// Codes in the gaps between the ranges, such as 354 or 370, fall through to return 0 with *value
// untouched.
int pbcEnergy(int c, PbcWork& w, double* value) {
    if (c == 351) {
        int m = 0;
        HEATFRM(w.t, w.d, w.z, *value, m, *w.errmsg);
        return m;
    }
    if (c == 352 || c == 353) {
        const int m = w.heat();
        *value = c == 352 ? w.hg : w.hn;
        return m;
    }
    if (c >= 361 && c <= 367) return heatOfVaporization(c, w, value);
    if (c >= 380 && c <= 409) return other(c, w, value);
    if (c == 411) *value = SETUPSTATUS.setupstat;
    if (c == 412) *value = REFSTATE.refstat;
    return 0;
}

}  // namespace veltrix
