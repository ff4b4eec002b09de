#include <cmath>
#include <string>

#include "core/composition.h"
#include "core/errors.h"
#include "core/inputcheck.h"
#include "core/libstate.h"
#include "core/satstate.h"

#include "eos/aga8.h"

#include "critical/critp.h"

#include "limits/ranges.h"

#include "saturation/saturation.h"

namespace veltrix {

namespace {

// Start values a Newton step can use: a two-phase pair of positive densities and fractions
// summing to one.
bool usableStart(double t, double dl, double dv, const double* x, const double* y) {
    if (!(t > 0 && std::isfinite(t) && dl > dv && dv > 0)) return false;
    double sx = 0, sy = 0;
    for (int i = 1; i <= ncomp(); ++i) {
        if (!(x[i] >= 0 && y[i] >= 0)) return false;
        sx += x[i];
        sy += y[i];
    }
    return std::fabs(sx - 1) < 1e-6 && std::fabs(sy - 1) < 1e-6;
}

// The saturation core's Newton steps from the caller's values; false (outputs untouched) when
// they do not settle on a proper two-phase point. h: the feed phase's enthalpy there.
bool startedCore(double p, const double* z, int kv, double& t, double& dl, double& dv, double* x, double* y,
                 double& h) {
    const int n = ncomp();
    double tt = t, pp = p, d = 0, q = 0, l = dl, v = dv;
    PerComp<double> xs{}, ys{};
    for (int i = 1; i <= n; ++i) {
        xs[i] = x[i];
        ys[i] = y[i];
    }
    int code = 0;
    std::string msg = blankText();
    // A failed Newton run must not go on into the core's own fall-back: SATP then starts
    // afresh on its usual route.
    ++SATSTATE.satnest;
    double hh = 0;
    SATTP(tt, pp, z, kv + 2, 2, d, l, v, xs.data(), ys.data(), q, hh, code, msg);
    --SATSTATE.satnest;
    SATSTATE.satcore = 0;
    if (code != 0 || !(tt > 0 && l > v && v > 0) || pp != p) return false;
    t = tt;
    dl = l;
    dv = v;
    h = hh;
    for (int i = 1; i <= n; ++i) {
        x[i] = xs[i];
        y[i] = ys[i];
    }
    return true;
}

// SATPSTART; h, where given, as the entry with it.
void satpStart(double p, const double* z, int kph, double& t, double& dl, double& dv, double* x, double* y, double* h,
               int& errcode, std::string& errmsg) {
    // Without a system, or with no composition of it, nothing is solved: refused under this
    // routine's own name, not SATP's.
    if (refuseInputs("SATPSTART", {}, z, errcode, errmsg)) {
        setNotSet(t, dl, dv);
        if (h != nullptr) *h = units::kNotSet;
        clearCompositions(x, y);
        return;
    }
    const bool eligible = (kph == kphLiquid || kph == kphVapour) && SATSTATE.satnest == 0 && SATSTATE.satcore == 0 &&
                          SATSTATE.splnbusy == 0 && AGA8STATE.laga8 == 0 && ncomp() >= 2 && PURECMP(z) == 0 &&
                          MIXSEL.mixtyp <= 1 && p > 0 && std::isfinite(p) && usableStart(t, dl, dv, x, y);
    if (eligible && !refuseInputs("SATP", {}, z)) {
        // SATP's own bound: no saturated state above the spline fit's greatest pressure.
        bool inRange = true;
        if (splinesFitted() == 1) {
            double tm = 0, pm = 0, dm = 0;
            int e = 0;
            std::string m = blankText();
            MAXP(z, tm, pm, dm, e, m);
            inRange = !(e == 0 && p > pm + 10);
        }
        ++ERRSTATE.ierrdepth;
        double hs = 0;
        bool found = inRange && startedCore(p, z, kph, t, dl, dv, x, y, hs);
        --ERRSTATE.ierrdepth;
        if (found) {
            int code = 0;
            std::string msg = blankText();
            FLSHCHK("S2", t, kph == kphVapour ? dv : dl, p, z, code, msg);
            found = code == 0;
        }
        if (found) {
            errcode = 0;
            errmsg.assign(kTextLen, ' ');
            if (h != nullptr) *h = hs;
            return;
        }
    }
    t = 0;
    SATP(p, z, kph, t, dl, dv, x, y, errcode, errmsg);
    if (h != nullptr) {
        if (errcode <= 0)
            HOFTD(t, kph == kphVapour ? dv : dl, z, *h);
        else
            *h = units::kNotSet;
    }
}

}  // namespace

void SATPSTART(double p, const double* z, int kph, double& t, double& dl, double& dv, double* x, double* y,
               int& errcode, std::string& errmsg) {
    satpStart(p, z, kph, t, dl, dv, x, y, nullptr, errcode, errmsg);
}

void SATPSTART(double p, const double* z, int kph, double& t, double& dl, double& dv, double* x, double* y, double& h,
               int& errcode, std::string& errmsg) {
    satpStart(p, z, kph, t, dl, dv, x, y, &h, errcode, errmsg);
}

}  // namespace veltrix
