// Properties along the saturation line: heat of vaporization, the saturation heat capacity,
// the slope of the vapour-pressure curve and the two-phase isochoric heat capacity of one
// component, and the inflection of an isotherm that marks the critical point of the equation.
#include <array>
#include <cmath>
#include <string>

#include "veltrix.h"

#include "core/composition.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/inputcheck.h"
#include "core/libstate.h"

#include "eos/pressure.h"
#include "eos/tdprops.h"

#include "critical/critp.h"

#include "limits/ranges.h"

namespace veltrix {

namespace {

using Comp = std::array<double, kMaxComp + 1>;

// A k outside 1..kMaxComp gives the all-zero composition instead of writing past the array; the
// callers that compute with the result run refuseComponent first.
Comp componentOnly(int k) {
    Comp x{};
    if (k >= 1 && k <= kMaxComp) x[k] = 1;
    return x;
}

double enthalpy(double t, double d, const double* x) {
    double h = 0;
    HOFTD(t, d, x, h);
    return h;
}

void fail151(const char* name, int& errcode, std::string& errmsg) {
    RECERR(kErrNoConvergence, 0, name, "", 0, 0, 0, errcode, errmsg);
}

// The common part of CSATK and DPTSATK; false after the failure step.
bool satCapacity(const char* name, int k, double t, int kph, bool bothPositive, double& p, double& d, double& csat,
                 double& dpdts, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    // Zeroed before any check, so the failure branch below has only p and d left to clear.
    csat = 0;
    dpdts = 0;
    if (refuseComponent(name, k, errcode, errmsg) ||
        refuseInputs(name, {{"T", t, InputRule::Temperature}}, nullptr, errcode, errmsg)) {
        setNotSet(p, d, csat, dpdts);
        return false;
    }
    const Comp x = componentOnly(k);
    Comp xl{}, yv{};
    double dl = 0, dv = 0;
    SATT(t, x.data(), kph, p, dl, dv, xl.data(), yv.data(), errcode, errmsg);
    bool ok = true;
    // The final formulas divide by 1/dl - 1/dv, which vanishes as the two phases become alike near
    // the critical point. Two densities left at zero are caught here as well.
    if (std::fabs(dl - dv) < 1e-5) {
        errcode = kErrPoorEstimate;
        ok = false;
    }
    if (errcode > 0 || dl <= 0 || (bothPositive && dv <= 0)) ok = false;
    if (!ok) {
        fail151(name, errcode, errmsg);
        d = 0;
        p = 0;
        return false;
    }
    // Any kind other than kphVapour selects the liquid side.
    d = kph == kphVapour ? dv : dl;
    double dpdt = 0, dpdd = 0, pp = 0, e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0, hjt = 0;
    DPDTEMP(t, d, x.data(), dpdt);
    DPDRHO(t, d, x.data(), dpdd);
    const double hv = enthalpy(t, dv, x.data());
    const double hl = enthalpy(t, dl, x.data());
    PROPTD(t, d, x.data(), pp, e, h, s, cv, cp, w, hjt);
    // Saturation capacity as cp - T (dv/dT at P) (dP/dT along saturation). The middle factor is
    // dpdt / dpdd / d^2; T cancels against the T in the Clapeyron slope, so it does not appear.
    csat = cp - (hl - hv) * (dpdt / dpdd / (d * d)) / (1 / dl - 1 / dv);
    // Clapeyron slope: with hl - hv = -40000, 1/dl = 0.02, 1/dv = 30.02 and t = 400 it is -40000 /
    // -30 / 400 = 3.33.
    dpdts = (hl - hv) / (1 / dl - 1 / dv) / t;
    return true;
}

// Halley steps towards d2P/dD2 = 0 on the isotherm t; returns the last evaluated density.
// d holds the same, or the non-positive density a step reached.
double inflection(const double* z, double t, double& d) {
    double dr = d;
    for (int r = 1;; ++r) {
        double f = 0;
        D2PDRHO2(t, d, z, f);
        // Recorded before the step, so dr is a density at which the equation was evaluated even
        // when the step below drives d to zero or less.
        dr = d;
        if (std::fabs(f) < 1e-12 || r > 30) break;
        double fp = 0, fm = 0;
        D2PDRHO2(t, d + 1e-4, z, fp);
        D2PDRHO2(t, d - 1e-4, z, fm);
        // f1 is the slope of f and g half its curvature, from central differences with step 1e-4;
        // the divisors 2e-4 and 1e-8 are twice that step and its square and must change with it.
        const double f1 = (fp - fm) / 2e-4;
        const double g = (fp - 2 * f + fm) / 1e-8 * 0.5;
        // Equals -f / (f1 - f g / f1). With f = 2, f1 = -4 and g = 0 this is the Newton step 0.5;
        // g = 2 lengthens it to 1 / (2 - 0.5) = 0.67.
        d += SDIVBIG(1, SDIVBIG(-f1, f) + SDIVBIG(g, f1));
        if (d <= 0) break;
    }
    return dr;
}

}  // namespace

// With kind 2 the pressure is given and the temperatures are found; any other kind takes t as
// given. Both enthalpies use z, because the bubble-point liquid and the dew-point vapour each have
// the feed composition.
void HVAPZTN(double t, double p, const double* z, int kind, double& hvap, double& hzero, int& errcode,
             std::string& errmsg) {
    hvap = 0;
    hzero = 0;
    if (refuseInputs("HVAPZTN", {}, z, errcode, errmsg)) return setNotSet(hvap, hzero);
    const bool mixture = PURECMP(z) == 0;
    Comp x{}, y{};
    double dl = 0, dv = 0, dl2 = 0, tl = t, tv = t, pp = p;
    int e1 = 0, e2 = 0;
    if (kind == 2) {
        SATP(p, z, kphLiquid, tl, dl, dv, x.data(), y.data(), e1, errmsg);
        tv = tl;
        // A mixture needs a second call for the dew point. Its liquid density goes to dl2 so that
        // the bubble-point dl survives, while dv is meant to be replaced.
        if (mixture) SATP(p, z, kphVapour, tv, dl2, dv, x.data(), y.data(), e2, errmsg);
    } else {
        SATT(t, z, kphLiquid, pp, dl, dv, x.data(), y.data(), e1, errmsg);
        if (mixture) SATT(t, z, kphVapour, pp, dl2, dv, x.data(), y.data(), e2, errmsg);
    }
    if (e1 > 0 || e2 > 0) {
        fail151("HVAPZTN", errcode, errmsg);
        return;
    }
    // At given pressure each saturated state keeps its own temperature (bubble and dew).
    const double hl = enthalpy(tl, dl, z);
    hvap = enthalpy(tv, dv, z) - hl;
    // Density 0 gives the ideal-gas enthalpy, taken at the liquid's temperature.
    hzero = enthalpy(tl, 0, z) - hl;
}

void CSATK(int k, double t, int kph, double& p, double& d, double& csat, int& errcode, std::string& errmsg) {
    double dpdts = 0;
    satCapacity("CSATK", k, t, kph, false, p, d, csat, dpdts, errcode, errmsg);
}

void DPTSATK(int k, double t, int kph, double& p, double& d, double& csat, double& dpdts, int& errcode,
             std::string& errmsg) {
    satCapacity("DPTSATK", k, t, kph, true, p, d, csat, dpdts, errcode, errmsg);
}

void CV2PK(int k, double t, double& d, double& cv2p, double& csat, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    cv2p = 0;
    // A density of zero or less is a request for the saturated liquid, so the range check sees it
    // as 0.
    if (refuseComponent("CV2PK", k, errcode, errmsg) ||
        refuseInputs("CV2PK", {{"T", t, InputRule::Temperature}, {"D", d}}, nullptr, errcode, errmsg) ||
        refuseOutsideModel("CV2PK", t, std::max(d, 0.0), 0, componentOnly(k).data(), errcode, errmsg)) {
        setNotSet(d, cv2p, csat);
        return;
    }
    const Comp x = componentOnly(k);
    Comp xl{}, yv{};
    const double tp = t + 0.01, tm = t - 0.01;
    double p = 0, dl = 0, dv = 0, pp = 0, dlp = 0, pm = 0, dlm = 0, dvx = 0;
    SATT(t, x.data(), kphLiquid, p, dl, dv, xl.data(), yv.data(), errcode, errmsg);
    // The neighbouring states supply only pressure and liquid density; dvx keeps their vapour
    // density from overwriting the dv of t.
    if (!noAnswer(errcode)) SATT(tp, x.data(), kphLiquid, pp, dlp, dvx, xl.data(), yv.data(), errcode, errmsg);
    if (!noAnswer(errcode)) SATT(tm, x.data(), kphLiquid, pm, dlm, dvx, xl.data(), yv.data(), errcode, errmsg);
    if (noAnswer(errcode)) {
        fail151("CV2PK", errcode, errmsg);
        return;
    }
    // With d equal to dl the last term of cv2p drops out.
    if (d <= 0) d = dl;
    if (std::fabs(dl - dv) < 1e-5 || dl <= 0 || dv <= 0) {
        fail151("CV2PK", errcode, errmsg);
        return;
    }
    double dpdt = 0, dpdd = 0, pr = 0, e = 0, hl = 0, s = 0, cv = 0, cpl = 0, w = 0, hjt = 0;
    DPDTEMP(t, dl, x.data(), dpdt);
    DPDRHO(t, dl, x.data(), dpdd);
    const double hv = enthalpy(t, dv, x.data());
    PROPTD(t, dl, x.data(), pr, e, hl, s, cv, cpl, w, hjt);
    // The same Clapeyron slope as dpdts in satCapacity, with both differences reversed in sign.
    const double u = (hv - hl) / t / (1 / dv - 1 / dl);
    csat = cpl - t * u * (dpdt / dpdd / (dl * dl));
    // Differentiates s = sl + (1/d - 1/dl) dP/dT at constant d and multiplies by T. The
    // differences use the 0.01 offset of tp and tm: dlp - dlm = -0.0008 gives a density slope of
    // -0.04, and 1e-4 is the offset squared.
    cv2p = u * ((dlp - dlm) * 0.5 / 0.01) * (t / (dl * dl)) + csat + t * ((pp + pm - 2 * p) / 1e-4) * (1 / d - 1 / dl);
}

// 0 (d as given) where there is no isotherm to search: no system, or T or D not a number.
double DINFLEX(const double* z, double t, double& d) {
    if (unusableState(t, d)) return 0;
    return inflection(z, t, d);
}

// Starts from CRITP's point and looks for the temperature at which dP/dD is also zero at the
// isotherm's inflection. Each secant pass in t repeats the density search.
void CRTEOS(const double* z, double& d, double& p, double& t, int& errcode, std::string& errmsg) {
    if (refuseWithoutSystem("CRTEOS", errcode, errmsg)) return setNotSet(d, p, t);
    double pc = 0;
    int e = 0;
    CRITP(z, t, pc, d, e, errmsg);
    errcode = 0;
    double t2 = t + 0.1;
    // A step to a non-positive density is not taken here.
    auto search = [&](double tt) {
        double dd = d;
        const double dr = inflection(z, tt, dd);
        // The density found becomes the start for the next isotherm, so successive searches begin
        // close to their answer.
        d = dr;
        return d > 0;
    };
    if (!search(t2)) return;
    double s2 = 0;
    DPDRHO(t2, d, z, s2);
    // Must match the scaling of s below, since the secant step subtracts the two; the 1e-10 test
    // applies to the scaled slope.
    s2 /= 1000;
    for (int pass = 1; pass <= 20; ++pass) {
        if (!search(t)) return;
        double s = 0;
        DPDRHO(t, d, z, s);
        s /= 1000;
        if (std::fabs(s) < 1e-10) {
            PRESTD(t, d, z, p);
            return;
        }
        // Equal slopes would make the secant's denominator zero.
        if (s == s2) return;
        // For t = 300, t2 = 300.1, s = 0.002 and s2 = 0.003 the new temperature is 300 - 0.1 *
        // 0.002 / 0.001 = 299.8.
        const double tnew = t - (t2 - t) * s / (s2 - s);
        t2 = t;
        s2 = s;
        t = tnew;
        if (t <= 0) return;
    }
}

}  // namespace veltrix
