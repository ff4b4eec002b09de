/*
 * Computes the full state from density and enthalpy, entropy or energy. DXFLSH finds the saturated
 * state at the density and compares the wanted value with the property there: at or above it the
 * single-phase solver ABFL1 runs, below it the two-phase search FL2DENS. A mixture result is then
 * checked against the wanted value, with DensityRoot as the second attempt, before MIX2PH fills in
 * the remaining properties. The DHFLSH, DSFLSH and DEFLSH entries screen their inputs first and
 * then hand over to DXFLSH.
 */
#include "flash/dflash.h"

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
#include "core/satstate.h"

#include "eos/pressure.h"

#include "fluidfile/ancblock.h"

#include "critical/bounding.h"

#include "ancillary/ancillary.h"
#include "ancillary/meltsubl.h"

#include "limits/getinputs.h"
#include "limits/ranges.h"

#include "density/ancinverse.h"
#include "density/rootfind.h"
#include "density/satguess.h"
#include "density/tprho.h"
#include "density/trpsat.h"

#include "saturation/satd.h"
#include "saturation/saturation.h"

#include "flash/abfl1.h"
#include "flash/densroot.h"
#include "flash/fl2any.h"
#include "flash/mix2ph.h"

namespace veltrix {

namespace {

double prop(int letter, double t, double d, const double* z) {
    double v = 0;
    EHSVAL(letter, t, d, z, v);
    return v;
}

}  // namespace

// PURECMP gives 0 for a mixture, which is refused with just kr and the error written; a single
// component goes straight to SATD.
void SATDPURE(double d, const double* z, int kph, int& kr, double& t, double& p, double& dl, double& dv, double* x,
              double* y, int& errcode, std::string& errmsg) {
    if (PURECMP(z) == 0) {
        kr = 0;
        RECERR(kErrNotImplemented, 0, "SATD", "mixtures", 0, 0, 0, errcode, errmsg);
        return;
    }
    SATD(d, z, kph, kr, t, p, dl, dv, x, y, errcode, errmsg);
}

void DXFLSH(double d, double b, const double* z, std::string_view code, double& t, double& p, double& dl, double& dv,
            double* x, double* y, double& q, double& e, double& h, double& s, double& cv, double& cp, double& w,
            int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    // The first two characters, in either case, choose the property: "ds" becomes "DS" and selects
    // entropy. A second letter other than S or E is taken as enthalpy.
    std::string hab = fixlen(code.substr(0, std::min<std::size_t>(code.size(), 2)), 2);
    for (char& c : hab)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const int letter = hab[1] == 'S' ? kInS : hab[1] == 'E' ? kInE : kInH;
    std::string flsh = hab;
    flsh += "FLSH";
    q = kQualNone;
    ++ERRSTATE.ierrdepth;
    const int n = ncomp();
    const int icomp = PURECMP(z);
    for (int i = 1; i <= n; ++i) {
        x[i] = y[i] = icomp > 0 ? (i == icomp ? 1.0 : 0.0) : z[i];
    }
    double tb = 0, pb = 0, db = 0;
    {
        int ec = 0;
        std::string em;
        CRITLKUP(icomp, z, tb, pb, db, ec, em);
    }
    // The property at the bounding point is worked out just for densities near it: with db = 10,
    // for d between 5 and 15. Elsewhere -1e20 marks it as not computed, and the test against -1e19
    // below keeps that mark out of the shortcut.
    const double hb = (d > db / 2 && d < 1.5 * db) ? (tb > 0 ? prop(letter, tb, db, z) : 0) : -1e20;
    double psat = 1e20;
    t = 300;
    p = 0;
    dl = dv = 0;

    enum class Route { Single, TwoPhase, Done } route = Route::Single;
    bool farBelow = false;
    int kr = 0;
    PerComp<double> xs{}, ys{};  // saturated liquid and vapour at the density
    for (int i = 1; i <= n; ++i) xs[i] = ys[i] = x[i];
    double fb = 1;
    if ((hb > 0 && b < hb / 2) || (hb < 0 && hb > -1e19 && b < 2 * hb)) {
        const double h0 = tb > 0 ? prop(letter, tb, 0, z) : 0;
        // Holds when b lies further below hb than the zero-density value h0 lies above it. With hb
        // = 20000, h0 = 30000 and b = 0, 10000 > 0 holds and fb = 1.4 * 10000 / 20000 = 0.7, so
        // the search starts at 0.7 tb. The floor of 0.35 keeps the start from becoming too cold.
        if (2 * hb - h0 > b) {
            farBelow = true;
            fb = std::max(0.35, 1.4 * (h0 - hb) / (hb - b));
            route = Route::TwoPhase;
        }
    }
    if (!farBelow) {
        int cs = 0;
        std::string ms = blankText();
        if (d > 0)
            SATD(d, z, 0, kr, t, p, dl, dv, xs.data(), ys.data(), cs, ms);
        else
            cs = 2;
        const bool lowDensity = d == 0 || (cs == 2 && d < 0.001);
        // Entropy grows without bound as the density goes to zero, so the dilute-gas solution
        // below cannot serve it. A negative density also counts as lowDensity and has to be caught
        // here first.
        if (d < 0 || (letter == kInS && lowDensity)) {
            RECERR(kErrNotPositiveNoSolution, 0, flsh, " ", 0, 0, 0, errcode, errmsg);
            t = 300;
            p = 0;
            route = Route::Done;
        } else if (lowDensity) {
            // The dilute gas: the temperature at which the zero-density value is reached.
            t = 300;
            double d0 = 0, v = 0;
            int ec = 0;
            std::string em;
            ROOTFIND(" ", letter, 0, b, z, 0, 0, 1, 0, 0, 0, t, d0, v, ec, em);
            // If the root search fails, route stays Single and ABFL1 gets its turn.
            if (!noAnswer(ec)) {
                p = 0;
                if (d > 0) PRESTD(t, d, z, p);
                dl = dv = d;
                route = Route::Done;
            }
        } else {
            if (cs > 0 && icomp > 0 && d > FLUIDK.dtpn[icomp]) t = FLUIDK.ttpn[icomp];
            // Below the triple-point vapour density without a sublimation line the fluid is
            // vapour at every temperature of the equation.
            if (cs == 2 && kr == kphSublimation)
                psat = -1e20;
            else
                psat = t > 0 ? prop(letter, t, d, z) : 0;
            // Below the melting-side value by more than a relative 1e-6 the call ends with an
            // error, yet t and p still carry what ABFL1 found.
            if (kr == kphMelting && psat - 1e-6 * std::fabs(psat) > b) {
                double pp = 0;
                ABFL1(hab, d, b, z, 0, 0, 0, 0, t, pp, d, errcode, errmsg);
                p = pp;
                RECERR(kErrInputOutsideLimits, 0, hab, std::string(1, hab[1]), b, psat, 0, errcode, errmsg);
                route = Route::Done;
            } else {
                // Despite its name psat holds the caloric property at the saturation temperature
                // and the given density. That property rises with temperature at fixed density, so
                // a b at or above it means the state is hotter than the boundary and has one
                // phase. The value -1e20 forces this route.
                route = b >= psat ? Route::Single : Route::TwoPhase;
            }
        }
    }

    if (route == Route::Single) {
        double pp = 0, dd = d;
        ABFL1(hab, d, b, z, 0, 0, 0, 0, t, pp, dd, errcode, errmsg);
        p = pp;
    } else if (route == Route::TwoPhase) {
        if (farBelow) {
            // Far below the bounding point's value: the state lies deep in the dome.
            t = fb * tb;
            dl = db / fb;
            dv = fb * db / 10;
            if (icomp == 0) {
                int ec = 0;
                std::string em = blankText();
                KSATEST(1, t, p, z, xs.data(), ys.data(), ec, em);
            } else {
                double ph = 0, ps = 0, di = 0, df = d;
                int ec = 0;
                std::string em = blankText();
                SATGUESS(kphLiquid, 3, 0, 0, z, t, p, df, ph, ps, di, ys.data(), ec, em);
            }
        }
        // FL2DENS takes the saturated state and the result by reference and writes both during the
        // search, so the start values are passed as separate copies.
        double tb2 = t, td2 = t, pb2 = p, pd2 = p, dlb = dl, dvd = dv;
        FL2DENS(hab, d, b, z, 1, 1, tb2, td2, pb2, pd2, dlb, dvd, ys.data(), xs.data(), t, p, dl, dv, x, y, q, errcode,
                errmsg);
        // At quality 0 the liquid is the whole fluid and its density must equal d; at quality 1
        // the same holds for the vapour.
        if (std::fabs(q) < 1e-10) dl = d;
        if (std::fabs(q - 1) < 1e-10) dv = d;
        if ((q < 0 || q > 1) && !noAnswer(errcode))
            RECERR(kErrTwoPhaseNoConvergence, 0, flsh, " ", 0, 0, 0, errcode, errmsg);
    }

    // The two-phase iteration may end beside the answer (next to a phase boundary): the state
    // must give back the value asked for, else the temperature is searched at the density.
    if (route != Route::Done && icomp == 0 && d > 0) {
        double e0 = 0, h0 = 0, s0 = 0, cv0 = 0, cp0 = 0, w0 = 0, q0 = 0, dd0 = d;
        if (errcode <= 0) {
            int ec = errcode;
            MIX2PH(0, ec, q, t, p, dd0, dl, dv, z, x, y, q0, e0, h0, s0, cv0, cp0, w0);
        }
        const double got = letter == kInS ? s0 : letter == kInE ? e0 : h0;
        // A warning of the answer's own (two roots, ...) stands with it.
        const bool failed = errcode > 0 || errcode == -226;
        // Code -226 sends the state to the search although it is negative like a warning. The
        // negated comparison also catches a NaN in got, which a plain "greater than" would let
        // through.
        if (failed || !(std::fabs(got - b) <= valueTolerance(letter, b))) {
            double tmin = 0, tmax = 0, dmax = 0, pmax = 0;
            MODLIMS("EOS", z, tmin, tmax, dmax, pmax);
            DensityRoot root(d, b, letter, z);
            // The earlier result is still a good start when it is a positive, finite temperature.
            const double t0 = t > 0 && std::isfinite(t) ? t : 300;
            if (root.solve(t0, tmin, tmax)) {
                t = root.t;
                p = root.p;
                dl = root.dl;
                dv = root.dv;
                q = root.q;
                for (int i = 1; i <= n; ++i) {
                    x[i] = root.x[i];
                    y[i] = root.y[i];
                }
                // The new state replaces the old one completely, so the earlier solver's code no
                // longer applies to it.
                clearErr(errcode, errmsg);
            } else {
                RECERR(kErrNoStateAtDensity, 0, flsh, std::string(1, hab[1]), b, got, 0, errcode, errmsg);
            }
        }
    }

    // The depth is lowered before the test so that FLSHCHK runs just for the outermost call, not
    // when another routine has raised the counter.
    --ERRSTATE.ierrdepth;
    if (ERRSTATE.ierrdepth == 0) FLSHCHK(hab, t, d, p, z, errcode, errmsg);
    // Qualities of magnitude 100 or more are flags, and they are set afresh from the position
    // relative to the bounding point. With tb = 300 and pb = 5, a state at t = 320 and p = 3
    // becomes vapour. The last branch is reached when d compares neither way, as with NaN.
    if (std::fabs(q) >= 100) {
        if (p >= pb)
            q = t >= tb ? kQualNone : kQualLiquid;
        else if (t >= tb)
            q = kQualVapour;
        else if (d >= db)
            q = kQualLiquid;
        else if (d < db)
            q = kQualVapour;
        else
            q = kQualNone;
    }
    double qout = 0, dd = d;
    MIX2PH(0, errcode, q, t, p, dd, dl, dv, z, x, y, qout, e, h, s, cv, cp, w);
    // The caller gets back exactly the value given, not one recomputed from a temperature found
    // within a tolerance.
    if (letter == kInH)
        h = b;
    else if (letter == kInS)
        s = b;
    else
        e = b;
}

void DHFLSH(double d, double h, const double* z, double& t, double& p, double& dl, double& dv, double* x, double* y,
            double& q, double& e, double& s, double& cv, double& cp, double& w, int& errcode, std::string& errmsg) {
    // Refused inputs leave before any solver runs, with the outputs marked as not set instead of
    // holding old values.
    if (refuseInputs("DHFLSH", {{"D", d}, {"H", h}}, z, errcode, errmsg)) {
        setNotSet(t, p, dl, dv, q, e, s, cv, cp, w);
        clearCompositions(x, y);
        return;
    }
    double hs = 0;
    DXFLSH(d, h, z, "DH", t, p, dl, dv, x, y, q, e, hs, s, cv, cp, w, errcode, errmsg);
}

void DSFLSH(double d, double s, const double* z, double& t, double& p, double& dl, double& dv, double* x, double* y,
            double& q, double& e, double& h, double& cv, double& cp, double& w, int& errcode, std::string& errmsg) {
    if (refuseInputs("DSFLSH", {{"D", d}, {"S", s}}, z, errcode, errmsg)) {
        setNotSet(t, p, dl, dv, q, e, h, cv, cp, w);
        clearCompositions(x, y);
        return;
    }
    // Takes the entropy DXFLSH writes back; the caller already has it as input.
    double ss = 0;
    DXFLSH(d, s, z, "DS", t, p, dl, dv, x, y, q, e, h, ss, cv, cp, w, errcode, errmsg);
}

void DEFLSH(double d, double e, const double* z, double& t, double& p, double& dl, double& dv, double* x, double* y,
            double& q, double& h, double& s, double& cv, double& cp, double& w, int& errcode, std::string& errmsg) {
    if (refuseInputs("DEFLSH", {{"D", d}, {"E", e}}, z, errcode, errmsg)) {
        setNotSet(t, p, dl, dv, q, h, s, cv, cp, w);
        clearCompositions(x, y);
        return;
    }
    // Takes the echoed energy, which is not an output of this entry.
    double es = 0;
    DXFLSH(d, e, z, "DE", t, p, dl, dv, x, y, q, es, h, s, cv, cp, w, errcode, errmsg);
}

}  // namespace veltrix
