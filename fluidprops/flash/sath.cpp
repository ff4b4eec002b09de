/*
 * Finds the saturated states whose enthalpy or internal energy equals a given value by a root
 * search on density along the saturation line. The line is walked in up to two pieces, from the
 * low-temperature liquid to the dew-line maximum and from the low-temperature vapour to that same
 * maximum, so one value can give two roots. sathMaximum supplies the maximum, from SATHMAX when
 * the key matches, and sathBody tests the given value against it and the low ends before
 * iterating. The entry points share sathBody, which reads the energy flag at its start, so the
 * flag must be set before the call.
 */
#include "flash/sath.h"

#include <algorithm>
#include <cmath>

#include "vxtypes.h"

#include "core/composition.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/inputcheck.h"
#include "core/libstate.h"
#include "core/numutil.h"
#include "core/rootstep.h"
#include "core/satstate.h"

#include "critical/bounding.h"

#include "limits/getinputs.h"
#include "limits/ranges.h"

#include "density/trpsat.h"

#include "saturation/saturation.h"

#include "flash/abfl1.h"
#include "flash/dflash.h"

namespace veltrix {

namespace {

double prop(int letter, double t, double d, const double* z) {
    double v = 0;
    EHSVAL(letter, t, d, z, v);
    return v;
}

// The maximum of the property along the dew line, searched on the temperature difference
// of the property between T + 0.1 and T - 0.1. errcode: that of the last dew point.
void searchMaximum(int letter, double tx, bool mixture, const double* z, double& tm, double& vm, double& dm,
                   bool& found, int& errcode) {
    RootStepWork rw;
    double xs = 0;
    ROOTSTEP(0, 0, 0, rw, xs, 0);
    double t = 0.9 * tx, tlast = 0.9 * tx, thighest = 0;
    // f starts huge so that a search in which no pass got both dew points cannot meet the
    // acceptance test after the loop.
    double f = 1e20, vp = 0, vmn = 0, dvp = 0, dvm = 0;
    int fails = 0;
    bool anyOk = false;
    PerComp<double> x{}, y{};
    std::string em = blankText();
    errcode = 0;
    for (int pass = 1; pass <= 40; ++pass) {
        // Without a sign change of the difference by these passes, the search restarts halfway
        // between the highest temperature that worked and tx: 480 and 500 give 490.
        if ((pass == 20 || pass == 25 || pass == 30) && !(rw.negknown && rw.posknown)) t = (thighest + tx) / 2;
        double pp = 0, dl = 0;
        int e1 = 0, e2 = 0;
        SATT(t + 0.1, z, kphVapour, pp, dl, dvp, x.data(), y.data(), e1, em);
        SATT(t - 0.1, z, kphVapour, pp, dl, dvm, x.data(), y.data(), e2, em);
        if (noAnswer(e1) || noAnswer(e2)) {
            errcode = std::max(e1, e2);
            ++fails;
            // Failed passes probe alternately below and above the last good temperature with
            // growing steps: 0.98, 1.02, 0.94, then 1.04 times tlast. The count returns to zero at
            // the next good pass.
            t = fails % 2 == 0 ? tlast * (1 + 0.01 * fails) : tlast * (1 - 0.02 * fails);
            if (t > (mixture ? tx + 50 : tx)) t -= 50;
            continue;
        }
        errcode = std::max(e1, e2);
        vp = prop(letter, t + 0.1, dvp, z);
        vmn = prop(letter, t - 0.1, dvm, z);
        f = vp - vmn;
        thighest = std::max(thighest, t);
        tlast = t;
        fails = 0;
        if (std::fabs(f) < 1e-5 && f != 0) break;
        rw.x[1] = t;
        rw.f[1] = f;
        ROOTSTEP(anyOk ? 1234 : 1, 0, 0, rw, t, pass);
        // One point gives the root step nothing to interpolate from, so the second temperature is
        // set by hand, 1 % of tx higher.
        if (!anyOk) t += tx / 100;
        anyOk = true;
    }
    // Looser than the 1e-5 that ends the loop, so a search that ran out of passes can still count.
    // A failure on the last pass leaves its code in errcode and rejects the result.
    found = errcode <= 0 && std::fabs(f) < 0.001;
    if (found) {
        tm = tlast;
        // The mean of the two values times 1.00001: two values of 50000 are stored as 50000.5,
        // which keeps an input equal to the mean itself below the limit.
        vm = 0.500005 * (vp + vmn);
        dm = (dvp + dvm) / 2;
    }
}

}  // namespace

bool sathMaximum(int letter, double tx, bool mixture, double tkey, double dkey, const double* z, double& tm, double& vm,
                 double& dm, int& errcode) {
    errcode = 0;
    const int idx = letter == kInE ? 1 : 0;
    SathmaxArea& c = SATHMAX;
    // Evaluated on every call, even on a cache hit, because a changed reference state shifts this
    // value while the temperature and density of the key stay the same.
    const double keyValue = prop(letter, tkey, dkey, z);
    if (std::fabs(c.vmax[idx]) > 1e-15 && c.keyt[idx] == tkey && c.keyd[idx] == dkey && c.keyv[idx] == keyValue) {
        tm = c.tmax[idx];
        vm = c.vmax[idx];
        dm = c.dmax[idx];
        return true;
    }
    bool found = false;
    searchMaximum(letter, tx, mixture, z, tm, vm, dm, found, errcode);
    if (!found) {
        vm = dm = 0;
        return false;
    }
    // Stored only after a successful search, so a failure leaves the old entry alone and the next
    // call with this key searches again.
    c.tmax[idx] = tm;
    c.vmax[idx] = vm;
    c.dmax[idx] = dm;
    c.keyt[idx] = tkey;
    c.keyd[idx] = dkey;
    c.keyv[idx] = keyValue;
    return true;
}

namespace {

// The low-temperature ends of the saturation line of a mixture or a pseudo-pure fluid:
// bubble and dew points from tmin upward, each side that fails moving toward tx.
void lowEnds(double tmin, double tx, const double* z, double& tl, double& dl0, double& tv, double& dv0) {
    tl = tv = tmin;
    dl0 = dv0 = 0;
    bool liq = false, vap = false;
    PerComp<double> x{}, y{};
    for (int pass = 1; pass <= 11 && !(liq && vap) && tl < tx && tv < tx; ++pass) {
        double d = 0, q = 0, p = 0, dl = 0, dv = 0;
        int ec = 0;
        std::string em = blankText();
        if (!liq) {
            // SATTP gets a copy, so the low end moves only by the steps below.
            double t = tl;
            SATTP(t, p, z, 1, 0, d, dl, dv, x.data(), y.data(), q, ec, em);
            if (!noAnswer(ec) && dl > 0) {
                liq = true;
                dl0 = dl;
            } else {
                // A step of 1/20 of the remaining distance, against 1/10 on the vapour side: from
                // 100 with tx = 300 the liquid end tries 110 and then 119.5, the vapour end 120
                // and then 138. A side that never succeeds keeps density 0.
                tl += (tx - tl) / 20;
            }
        }
        if (!vap) {
            double t = tv;
            ec = 0;
            SATTP(t, p, z, 2, 0, d, dl, dv, x.data(), y.data(), q, ec, em);
            if (!noAnswer(ec) && dv > 0) {
                vap = true;
                dv0 = dv;
            } else {
                tv += (tx - tv) / 10;
            }
        }
    }
}

// sathRules: the bounding point of SATH and SATE, whose mixture temperature and pressure are
// raised by half while no phase-boundary splines are fitted; SATHE keeps CRITLKUP's.
void sathBody(double h, const double* z, int kph, bool sathRules, int& nroot, int& k1, double& t1, double& p1,
              double& d1, int& k2, double& t2, double& p2, double& d2, int& errcode, std::string& errmsg) {
    // The flag decides the property for all entry points, so SATHE called while it is set solves
    // for energy too.
    const int letter = energyInput() ? kInE : kInH;
    ++ERRSTATE.ierrdepth;
    clearErr(errcode, errmsg);
    nroot = k1 = k2 = 0;
    t1 = p1 = d1 = t2 = p2 = d2 = 0;
    const int icomp = PURECMP(z);
    const bool mixture = icomp == 0;
    const bool ppf = !mixture && MIXSEL.lppf[icomp] != 0;
    double tx = 0, px = 0, dx = 0;
    {
        int ec = 0;
        std::string em;
        CRITLKUP(icomp, z, tx, px, dx, ec, em);
    }
    // The cache key stays CRITLKUP's point, so that SATH and SATHE share one maximum.
    const double tkey = tx;
    // Only temperature and pressure are raised. dx stays as looked up, since it separates liquid
    // from vapour roots below.
    if (sathRules && mixture && splinesFitted() == 0) {
        tx *= 1.5;
        px *= 1.5;
    }
    double tmin = 0, tmax = 0, dmaxe = 0, pmaxe = 0;
    MODLIMS("EOS", z, tmin, tmax, dmaxe, pmaxe);
    const FluidkArea& k = FLUIDK;
    if (!mixture) {
        double tt = 0, pt = 0, dlt = 0, dvt = 0;
        int ec = 0;
        std::string em;
        // The outputs and the code of this call are dropped; the triple-point values used from
        // here on are read from FLUIDK.
        TRPSAT(1, icomp, z, tt, pt, dlt, dvt, ec, em);
        if (k.ifluidid[icomp] == 1 || k.ifluidid[icomp] == 3) tmin = k.ttpn[icomp];
    }
    const int cap = mixture ? 20 : 30;
    // Liquid and vapour requests take the same path, starting on the liquid piece; kph only
    // singles out the melting and sublimation lines.
    int s = kph <= kphVapour ? kphLiquid : kph;
    bool computed = false;
    double tl = 0, pl = 0, dlast = 0;

    // Must run on every way out, because it undoes the depth increment made at entry. Only the
    // outermost call checks the state or builds the message text; the state checked is the last
    // one evaluated, not necessarily root 1.
    auto finish = [&] {
        --ERRSTATE.ierrdepth;
        if (ERRSTATE.ierrdepth != 0) return;
        if (computed)
            FLSHCHK("S4", tl, dlast, pl, z, errcode, errmsg);
        else if (errcode != 0)
            ERRTEXT(errcode, errmsg);
    };

    // The melting and sublimation sides belong to a single fluid only.
    if (mixture && kph > kphVapour) {
        finish();
        return;
    }

    double tm = 0, vmax = 0, dmaxv = 0;
    {
        int ec = 0;
        sathMaximum(letter, tx, mixture, tkey, dx, z, tm, vmax, dmaxv, ec);
        if (noAnswer(ec)) {
            errcode = ec;
            finish();
            return;
        }
    }

    // The melting line is exempt because the dew-line maximum does not bound it.
    if (h > vmax && s != kphMelting) {
        RECERR(kErrSatHAboveMax, 0, " ", " ", h, vmax, 0, errcode, errmsg);
        finish();
        return;
    }
    // A pseudo-pure fluid has bubble and dew lines of its own down to its lowest temperature,
    // like a mixture.
    double tl0 = tmin, tv0 = tmin, dl0 = 0, dv0 = 0;
    if (mixture || ppf)
        lowEnds(tmin, tx, z, tl0, dl0, tv0, dv0);
    else {
        dl0 = k.dtpn[icomp];
        dv0 = k.dtpv[icomp];
    }
    // The values at the two low ends bound the search: vl0 is the least value accepted on the
    // liquid and melting sides, vv0 the greatest on the sublimation side.
    const double vl0 = prop(letter, tl0, dl0, z), vv0 = prop(letter, tv0, dv0, z);
    if (s == kphSublimation && h > vv0) {
        RECERR(kErrSatHAboveTriple, 0, " ", " ", h, vv0, 0, errcode, errmsg);
        finish();
        return;
    }
    if (s != kphSublimation && vl0 > h) {
        RECERR(kErrSatHBelowTriple, 0, " ", " ", h, vl0, 0, errcode, errmsg);
        finish();
        return;
    }

    bool pending = false;
    PerComp<double> x{}, y{};
    while (true) {
        RootStepWork rw;
        double xs = 0;
        ROOTSTEP(0, 0, 0, rw, xs, 0);
        rw.x[1] = (s == kphLiquid || s == kphMelting) ? dl0 : dv0;
        rw.f[1] = ((s == kphLiquid || s == kphMelting) ? vl0 : vv0) - h;
        xs = rw.x[1];
        ROOTSTEP(1, 0, 0, rw, xs, 0);
        // The dew-line maximum closes the bracket. With vl0 = 200 and vmax = 2800, h = 2600 gives
        // residuals of -2400 and +200 at the ends of the first piece.
        if (s <= kphVapour) {
            rw.x[1] = dmaxv;
            rw.f[1] = vmax - h;
            xs = dmaxv;
            ROOTSTEP(1, 0, 0, rw, xs, 0);
        }
        // Starting densities lie inside the piece, or just beyond the triple point: denser than
        // its liquid for melting, thinner than its vapour for sublimation.
        double d = s == kphLiquid    ? (dx + dl0) / 2
                   : s == kphVapour  ? dmaxv / 2
                   : s == kphMelting ? 1.1 * k.dtpn[icomp]
                                     : 0.8 * k.dtpv[icomp];
        double tol = 1e-6;
        bool conv = false;
        double t = 0, p = 0, deval = 0;
        for (int pass = 1; pass <= cap; ++pass) {
            TOLRELAX(tol, pass, 10, 15, 18, 0, 0);
            int kr = 0, ec = 0;
            double dls = 0, dvs = 0;
            std::string em = blankText();
            SATD(d, z, 0, kr, t, p, dls, dvs, x.data(), y.data(), ec, em);
            if (noAnswer(ec)) {
                // A density without an answer is not given to the root step; the search just
                // retries 10 % lower.
                d *= 0.9;
                continue;
            }
            deval = d;
            computed = true;
            tl = t;
            pl = p;
            dlast = d;
            const double f = prop(letter, t, d, z) - h;
            // Close to the bounding point of a single fluid the residual may not reach tol, so
            // after pass 10 closeness to that point in both temperature and density is enough.
            if (std::fabs(f) < tol || (!mixture && pass > 10 && std::fabs(t - tx) < 1e-6 && std::fabs(d - dx) < 1)) {
                conv = true;
                break;
            }
            rw.x[1] = d;
            rw.f[1] = f;
            ROOTSTEP(1234, 0, 0, rw, d, pass);
        }
        if (!conv) {
            // Second chance after the last pass: a bracket narrower than 0.1 in density, within
            // 0.01 K of the bounding point, is taken as the root.
            if (!mixture && std::fabs(rw.x[3] - rw.x[4]) < 0.1 && std::fabs(t - tx) < 0.01) {
                conv = true;
            } else if (s >= kphMelting) {
                RECERR(kErrSatHNoConvergence, 0, " ", " ", h, 0, 0, errcode, errmsg);
                break;
            } else {
                // The error waits until the loop ends, so that the vapour piece is still searched
                // and its root can be returned along with the error.
                pending = true;
            }
        }
        if (conv) {
            ++nroot;
            if (nroot == 1) {
                t1 = t;
                p1 = p;
                d1 = deval;
                // The first piece runs past the bounding point up to the dew-line maximum, so its
                // root can be vapour; the density compared with dx decides.
                k1 = s >= kphMelting ? s : (deval < dx ? kphVapour : kphLiquid);
                if (s >= kphMelting) break;
            } else {
                t2 = t;
                p2 = p;
                d2 = deval;
                k2 = s;
            }
        }
        // The vapour piece rises from vv0 to the maximum, so it is searched only for h above vv0.
        // With vv0 = 2500 and vmax = 2800, h = 2600 has a second root there and h = 2000 does not.
        if (s == kphLiquid && h > vv0) {
            s = kphVapour;
            continue;
        }
        break;
    }
    if (pending) RECERR(kErrSatHNoConvergence, 0, " ", " ", h, 0, 0, errcode, errmsg);
    finish();
}

// The first occurrence of what in text replaced by with.
void replaceFirst(std::string& text, std::string_view what, std::string_view with) {
    const std::size_t at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
}

}  // namespace

void SATH(double h, const double* z, int kph, int& nroot, int& k1, double& t1, double& p1, double& d1, int& k2,
          double& t2, double& p2, double& d2, int& errcode, std::string& errmsg) {
    if (refuseInputs("SATH", {{"H", h}}, z, errcode, errmsg)) {
        setNotSet(t1, p1, d1, t2, p2, d2);
        nroot = k1 = k2 = 0;
        return;
    }
    sathBody(h, z, kph, true, nroot, k1, t1, p1, d1, k2, t2, p2, d2, errcode, errmsg);
}

void SATHE(double h, const double* z, int kph, int& nroot, int& k1, double& t1, double& p1, double& d1, int& k2,
           double& t2, double& p2, double& d2, int& errcode, std::string& errmsg) {
    // No input check here, and the bounding point is used unscaled for mixtures as well.
    sathBody(h, z, kph, false, nroot, k1, t1, p1, d1, k2, t2, p2, d2, errcode, errmsg);
}

void SATE(double e, const double* z, int kph, int& nroot, int& k1, double& t1, double& p1, double& d1, int& k2,
          double& t2, double& p2, double& d2, int& errcode, std::string& errmsg) {
    if (refuseInputs("SATE", {{"E", e}}, z, errcode, errmsg)) {
        setNotSet(t1, p1, d1, t2, p2, d2);
        nroot = k1 = k2 = 0;
        return;
    }
    // Set only after the inputs were accepted and reset right after the body; left on, it would
    // make a later SATH solve for energy.
    setEnergyInput(true);
    sathBody(e, z, kph, true, nroot, k1, t1, p1, d1, k2, t2, p2, d2, errcode, errmsg);
    setEnergyInput(false);
    if (errcode != 0) {
        // The shared body words its errors for enthalpy. Each replacement touches the first
        // occurrence only, and fixlen comes last because the new words change the length of the
        // text.
        replaceFirst(errmsg, "SATH", "SATE");
        replaceFirst(errmsg, "h =", "e =");
        replaceFirst(errmsg, "enthalpy", "energy");
        errmsg = fixlen(errmsg);
    }
}

}  // namespace veltrix
