/*
 * Solves for the full state at a given temperature and energy, enthalpy or entropy. The public
 * wrappers check the inputs and hand over to TXFLSH, which has TFLIMITS bracket the density: first
 * the outer limits and the dew side, then, below the bounding temperature, the liquid side where
 * the value calls for it. From these limits it chooses a single-phase search by ABFL1, a two-phase
 * split by lever rule or FL2CORE, or an error, and MIX2PH fills in the remaining properties. One
 * TfLimits record carries the findings of the first call into the second, so mode 0 has to run
 * before mode 1.
 */
#include "flash/tflash.h"

#include <algorithm>
#include <cmath>

#include "vxphase.h"
#include "vxtypes.h"

#include "core/composition.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/inputcheck.h"
#include "core/libstate.h"

#include "critical/bounding.h"

#include "limits/getinputs.h"
#include "limits/ranges.h"

#include "density/rootfind.h"
#include "density/tprho.h"

#include "saturation/saturation.h"

#include "flash/abfl1.h"
#include "flash/fl2core.h"
#include "flash/mix2ph.h"

namespace veltrix {

namespace {

double prop(int letter, double t, double d, const double* z) {
    double v = 0;
    EHSVAL(letter, t, d, z, v);
    return v;
}

// Density of the extremum of the property on the isotherm from the start density; the
// property there in value. False when the search fails.
bool extremum(int letter, double t, double dstart, const double* z, double& dext, double& value) {
    // dd goes in as the start density and comes back as the result. On failure dext and value keep
    // what they held, so they may be read only after true.
    double tt = t, dd = dstart, v = 0;
    int ec = 0;
    std::string em = blankText();
    ROOTFIND(" ", letter, 0, 0.0, z, 0, 1, 0, 0, 0, 0, tt, dd, v, ec, em);
    if (noAnswer(ec)) return false;
    dext = dd;
    value = prop(letter, t, dd, z);
    return true;
}

// Turns a quality of magnitude 100 or more into a phase flag chosen from the bounding point. This
// also catches computed values: dl = 20, dv = 1 and d = 0.005 give q near 210, which below tb and
// pb becomes the vapour flag. Smaller values pass unchanged.
void phaseConvention(double t, double p, double d, double tb, double pb, double db, double& q) {
    if (std::fabs(q) < 100) return;
    if (p >= pb)
        q = t >= tb ? kQualNone : kQualLiquid;
    else if (t >= tb)
        q = kQualVapour;
    else
        q = d >= db ? kQualLiquid : kQualVapour;
}

}  // namespace

void TFLIMITS(const TfLimitsIn& in, TfLimits& out) {
    const auto& [mode, kph, t, tb, value, z, letter] = in;
    auto& [dlow, dhigh, dext, propmin, propmax, propsat, psat, dl, dv, x, errcode, errmsg] = out;
    PerComp<double> yw{};
    const int icomp = PURECMP(z);
    if (mode == 0) {
        double tmin = 0, tmax = 0, dmax = 0, pmax = 0;
        MODLIMS("EOS", z, tmin, tmax, dmax, pmax);
        dhigh = dmax;
        dext = 0;
        double d2p = 0, pm = 0, dlm = 0, dvm = 0;
        int e1 = 0, e2 = 0;
        std::string em = blankText();
        // The upper density is the smallest of the model's limit, the liquid density at twice the
        // maximum pressure and the melting-line density: 40, 37 and 35 give 35. An estimate that
        // failed or is not positive is left out.
        TPRHO(t, 2 * pmax, z, kphLiquid, 0, d2p, e1, em);
        PerComp<double> xm{}, ym{};
        SATT(t, z, kphMelting, pm, dlm, dvm, xm.data(), ym.data(), e2, em);
        if (dlm > 0 && !noAnswer(e2) && dlm < dhigh) dhigh = dlm;
        if (!noAnswer(e1) && d2p > 0 && d2p < dhigh) dhigh = d2p;
        // Entropy grows without bound as density goes to zero, so its bracket cannot start at zero
        // as it does for energy and enthalpy.
        dlow = letter == kInS ? 1e-4 : 0;
        const double vlo = prop(letter, t, dlow, z), vhi = prop(letter, t, dhigh, z);
        propmin = std::min(vlo, vhi);
        propmax = std::max(vlo, vhi);
        propsat = 0;
        if (t < tb) {
            SATT(t, z, kphVapour, psat, dl, dv, x, yw.data(), errcode, errmsg);
            propsat = prop(letter, t, dv, z);
            // At or above the saturated-vapour value the state is a vapour, so the search stops at
            // dv. propmin and propmax still describe the wider bracket computed above.
            if (propsat <= value && kph != kphVapour) dhigh = dv;
        }
        if (letter == kInS || t <= tb) return;
        // vlo is the value at zero density here. If it is 100, the extremum is looked for only
        // when the value at density 0.001 is below 101, so not where the property climbs steeply
        // from the start.
        if (prop(letter, t, 0.001, z) < 1.01 * vlo) {
            double de = 0, ve = 0;
            if (extremum(letter, t, dhigh / 2, z, de, ve)) {
                dext = de;
                if (ve < propsat) propmin = ve;
            }
        }
        return;
    }
    // mode 1: the saturated liquid below tb.
    if (icomp == 0 || MIXSEL.lppf[icomp] != 0) {
        // For an ordinary pure fluid this call is skipped: psat and dl still hold what the mode-0
        // call found on the same saturation line.
        SATT(t, z, kphLiquid, psat, dl, dv, x, yw.data(), errcode, errmsg);
    }
    propsat = prop(letter, t, dl, z);
    if (propsat > value) dlow = dl;
    propmin = std::min(propmin, propsat);
    if (letter == kInS) return;
    // A tiny step into the liquid shows the direction of the property. If it does not fall, no
    // minimum is looked for and the search starts at dl; if it falls, the minimum is sought from
    // midway between dl and dhigh.
    if (prop(letter, t, dl + 1e-6, z) >= propsat) {
        dlow = dl;
    } else {
        double de = 0, ve = 0;
        if (extremum(letter, t, (dl + dhigh) / 2, z, de, ve)) {
            dext = de;
            if (ve < propsat) propmin = ve;
        }
    }
}

void TXFLSH(double t, double b, const double* z, std::string_view code, int kph, double& p, double& d, double& dl,
            double& dv, double* x, double* y, double& q, double& e, double& h, double& s, double& cv, double& cp,
            double& w, int& errcode, std::string& errmsg) {
    std::string hab = fixlen(code.substr(0, std::min<std::size_t>(code.size(), 2)), 2);
    for (char& c : hab)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const int letter = hab[1] == 'S' ? kInS : hab[1] == 'E' ? kInE : kInH;
    const std::string letterText(1, hab[1]);
    const int n = ncomp();
    const int icomp = PURECMP(z);
    const bool ppf = icomp > 0 && MIXSEL.lppf[icomp] != 0;
    double tb = 0, pb = 0, db = 0;
    {
        int ec = 0;
        std::string em;
        CRITLKUP(icomp, z, tb, pb, db, ec, em);
    }

    int kuse = kph;
    bool fellBack = false;
    bool leverRule = false;
    // Runs at most twice: the only way back to the top changes kuse from kphVapour to kphLiquid,
    // and that repeat needs kphVapour. Each pass clears the error and raises and lowers ierrdepth
    // once.
    while (true) {
        clearErr(errcode, errmsg);
        q = kQualVapour;
        d = dl = dv = 0;
        p = 0;
        ++ERRSTATE.ierrdepth;
        for (int i = 1; i <= n; ++i) x[i] = y[i] = icomp > 0 ? 0.0 : z[i];
        leverRule = false;

        TfLimits lim{.dl = dl, .dv = dv, .x = x, .errcode = errcode, .errmsg = errmsg};
        TFLIMITS({.mode = 0, .kph = kuse, .t = t, .tb = tb, .value = b, .z = z, .letter = letter}, lim);
        double &dlow = lim.dlow, &dhigh = lim.dhigh, &dext = lim.dext, &pmin = lim.propmin, &pmax = lim.propmax,
               &psat = lim.psat;
        // Copied because the mode-1 call overwrites propsat with the liquid value, while the lever
        // rule needs both.
        const double psatv = lim.propsat;
        dl = lim.dl;
        dv = lim.dv;
        errcode = 0;
        enum class Route { Single, TwoPhase, Error } route = Route::Single;
        auto entropyAbove = [&] {
            // An entropy above the value at density 1e-4 belongs to a thinner gas. The bracket
            // moves to 1e-12, and the dhigh <= dlow test further down opens it to 1.2e-12.
            if (letter == kInS && b > pmax) dlow = dhigh = 1e-8 * dlow;
        };
        double propl = 0;
        if (t >= tb) {
            // The extremum splits the isotherm into two branches with one root each; kphVapour
            // takes the denser branch, other values the thinner one.
            if (dext > 0) {
                if (kuse == kphVapour)
                    dlow = dext;
                else
                    dhigh = dext;
            }
            entropyAbove();
        } else if (b >= psatv && kuse != kphVapour) {
            entropyAbove();
        } else {
            lim.errcode = 0;
            TFLIMITS({.mode = 1, .kph = kuse, .t = t, .tb = tb, .value = b, .z = z, .letter = letter}, lim);
            propl = lim.propsat;
            dl = lim.dl;
            dv = lim.dv;
            errcode = 0;
            if (letter == kInS && kuse == kphVapour) {
                entropyAbove();
            } else if (letter != kInS && b < pmin) {
                // No liquid on this isotherm reaches a value below the minimum, so the search is
                // skipped and d stays zero.
                d = 0;
                RECERR(kErrNoLiquidRoot, 0, hab, letterText, b, pmin, t, errcode, errmsg);
                route = Route::Error;
            } else if (kuse == kphVapour) {
                if (dext > 0) dlow = dext;
            } else if (b < propl) {
                // Below the saturated-liquid value the state is compressed liquid. With a minimum
                // present, the lower-density root lies between dl and dext.
                dlow = dl;
                if (dext > 0) dhigh = dext;
            } else {
                route = Route::TwoPhase;
                if (icomp > 0 && !ppf) {
                    // Here propl <= b < psatv, so the divisor is positive and q lies from 0 up to
                    // 1. For example propl = 100, psatv = 300 and b = 150 give q = 0.25.
                    q = (b - propl) / (psatv - propl);
                    p = psat;
                    leverRule = true;
                    for (int i = 1; i <= n; ++i) x[i] = y[i] = i == icomp ? 1.0 : 0.0;
                } else {
                    PerComp<double> yb{}, xd{};
                    double tb2 = t, td2 = t, pb2 = 0, pd2 = 0, dlb = 0, dvd = 0, tt = t;
                    FL2CORE(hab, t, b, z, 1, 0, tb2, td2, pb2, pd2, dlb, dvd, yb.data(), xd.data(), tt, p, dl, dv, x, y,
                            q, errcode, errmsg);
                    // The bulk density follows from the two phases.
                    leverRule = !noAnswer(errcode);
                }
            }
        }

        if (route == Route::Single) {
            if (dhigh <= dlow) dhigh = 1.2 * dlow;
            double tt = t;
            ABFL1(hab, t, b, z, 0, 0, dlow, dhigh, tt, p, d, errcode, errmsg);
            // Only dense or hot states get more room: dhigh goes from 20 to 40 and then 80 before
            // the failure stands.
            for (int retry = 0; retry < 2 && noAnswer(errcode) && (dlow > db || t > tb); ++retry) {
                dhigh *= 2;
                tt = t;
                ABFL1(hab, t, b, z, 0, 0, dlow, dhigh, tt, p, d, errcode, errmsg);
            }
            // Where no saturated density was found the bounding density stands in. If both are
            // missing they coincide, and q is left to the flags.
            if (dl <= 0) dl = db;
            if (dv <= 0) dv = db;
            if (dv > dl) std::swap(dl, dv);
            q = kQualNone;
            // The quality is linear in volume, not density. With dl = 20 and dv = 1, d = 25 gives
            // about -0.01 (liquid) and d = 0.5 about 2.05 (vapour).
            if (NONZERO(dl - dv) && NONZERO(d)) q = (1 / d - 1 / dl) / (1 / dv - 1 / dl);
        }
        phaseConvention(t, p, d, tb, pb, db, q);

        // A result for entropy is tested against the lower limit with a relative tolerance of
        // 1e-6. For energy and enthalpy a warning is recorded where a second root may exist or the
        // other root had to be used.
        if (errcode <= 0 && route != Route::Error) {
            if (letter == kInS) {
                if (b < pmin - 1e-6 * std::fabs(pmin))
                    RECERR(kErrInputOutsideLimits, 0, hab, letterText, b, pmin, pmax, errcode, errmsg);
            } else if (dext > 0 || d > db || (q > 0 && q < 1) || fellBack) {
                RECERR(kuse == kphVapour ? kWarnHigherDensityRoot : kWarnLowerDensityRoot, 0, hab, letterText, 0, 0, 0,
                       errcode, errmsg);
            }
        }
        --ERRSTATE.ierrdepth;
        if (ERRSTATE.ierrdepth == 0) FLSHCHK(hab, t, d, p, z, errcode, errmsg);
        // When the denser root fails with one of these codes, the whole pass is repeated for the
        // other root; fellBack then makes sure the caller is warned.
        if (kuse == kphVapour && errcode >= 2 && errcode <= 15) {
            kuse = kphLiquid;
            fellBack = true;
            continue;
        }
        break;
    }
    phaseConvention(t, p, d, tb, pb, db, q);
    double qout = 0;
    MIX2PH(leverRule ? 2 : 0, errcode, q, t, p, d, dl, dv, z, x, y, qout, e, h, s, cv, cp, w);
}

// TXFLSH does not screen its inputs, so this is done here, and a refusal marks each output as not
// set. hs takes the enthalpy that TXFLSH writes back, which the caller already has.
void THFLSH(double t, double h, const double* z, int kph, double& p, double& d, double& dl, double& dv, double* x,
            double* y, double& q, double& e, double& s, double& cv, double& cp, double& w, int& errcode,
            std::string& errmsg) {
    if (refuseInputs("THFLSH", {{"T", t, InputRule::Temperature}, {"H", h}}, z, errcode, errmsg)) {
        setNotSet(p, d, dl, dv, q, e, s, cv, cp, w);
        clearCompositions(x, y);
        return;
    }
    double hs = 0;
    TXFLSH(t, h, z, "TH", kph, p, d, dl, dv, x, y, q, e, hs, s, cv, cp, w, errcode, errmsg);
}

// Works as THFLSH does, with the entropy output going to the local ss.
void TSFLSH(double t, double s, const double* z, int kph, double& p, double& d, double& dl, double& dv, double* x,
            double* y, double& q, double& e, double& h, double& cv, double& cp, double& w, int& errcode,
            std::string& errmsg) {
    if (refuseInputs("TSFLSH", {{"T", t, InputRule::Temperature}, {"S", s}}, z, errcode, errmsg)) {
        setNotSet(p, d, dl, dv, q, e, h, cv, cp, w);
        clearCompositions(x, y);
        return;
    }
    double ss = 0;
    TXFLSH(t, s, z, "TS", kph, p, d, dl, dv, x, y, q, e, h, ss, cv, cp, w, errcode, errmsg);
}

// Works as THFLSH does, with the energy output going to the local es.
void TEFLSH(double t, double e, const double* z, int kph, double& p, double& d, double& dl, double& dv, double* x,
            double* y, double& q, double& h, double& s, double& cv, double& cp, double& w, int& errcode,
            std::string& errmsg) {
    if (refuseInputs("TEFLSH", {{"T", t, InputRule::Temperature}, {"E", e}}, z, errcode, errmsg)) {
        setNotSet(p, d, dl, dv, q, h, s, cv, cp, w);
        clearCompositions(x, y);
        return;
    }
    double es = 0;
    TXFLSH(t, e, z, "TE", kph, p, d, dl, dv, x, y, q, es, h, s, cv, cp, w, errcode, errmsg);
}

}  // namespace veltrix
