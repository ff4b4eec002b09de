/*
 * Finds the single-phase state of a fluid or mixture from two given properties such as P and H, or
 * T and S. ABFL1 parses the pair, hands the ones that need no density search to direct calls, and
 * otherwise iterates on density. At a trial density the missing temperature comes from dbfl1Body,
 * and ROOTSTEP proposes the next density from the residual. For pure fluids with a pressure input
 * a two-variable Newton solve goes first, and converged answers of several pairs are refined by
 * Newton steps. The search records live in the shared ABFL1WK, and ERRSTATE.ierrdepth tells
 * whether a call is the outermost one, which alone runs the final range check. The fixed-pair
 * functions at the end are thin calls of ABFL1.
 */
#include "flash/abfl1.h"

#include <algorithm>
#include <cmath>

#include "vxphase.h"
#include "vxtypes.h"

#include "core/composition.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/inputcheck.h"
#include "core/keptstate.h"
#include "core/libstate.h"
#include "core/numutil.h"

#include "eos/ardispatch.h"
#include "eos/pressure.h"
#include "eos/tdderivs.h"
#include "eos/tdprops.h"

#include "critical/bounding.h"
#include "critical/critp.h"

#include "ancillary/ancillary.h"

#include "limits/getinputs.h"
#include "limits/ranges.h"

#include "density/ancinverse.h"
#include "density/rootfind.h"
#include "density/satguess.h"
#include "density/tprho.h"

namespace veltrix {

namespace {

// Energy-input switch: while 1 the enthalpy-entropy flash and the saturation routines at
// given enthalpy read their enthalpy input as internal energy. Set only for the duration of
// the call that needs it.
struct EnergyInputArea {
    int ieflag = 0;
};
EnergyInputArea ENERGYSW;

}  // namespace

bool energyInput() { return ENERGYSW.ieflag == 1; }
// The switch is a plain flag, not a counter: an inner on/off pair leaves it off. A caller that can
// run inside another user of it has to save energyInput() and restore that value.
void setEnergyInput(bool on) { ENERGYSW.ieflag = on ? 1 : 0; }

namespace {

// The last canonical input pair of ABFL1 (for messages and the range check), its search
// records and the bounding-point values it keeps; scratch takes the texts of inner calls whose
// codes alone are read.
struct Abfl1Area {
    std::string hab = "  ", h1 = " ", h2 = " ", scratch = blankText();
    RootStepWork work;
    // Spares a property evaluation at the bounding point when successive searches use the same
    // composition and letter.
    KeptValues<BoundingValue> hcrit;
};
Abfl1Area ABFL1WK;

}  // namespace

// Assigning a fresh object drops the kept bounding values together with the search records, so
// nothing computed earlier can be found again afterwards.
void resetAbfl1() { ABFL1WK = {}; }
const KeptState keptAbfl1("ABFL1WK", resetAbfl1);

namespace {

// Widened to double this is about 0.99000001, not 0.99. Writing it as a double constant would
// shift the clamped iterates in their last digits.
constexpr float kStepLimit = 0.99f;  // the Newton limit is kept in single precision

bool isCaloric(int letter) { return letter == kInE || letter == kInH || letter == kInS; }

// Inherits the zero result of EHSVAL for t <= 0 or a letter other than E, H and S, so a 0 from
// here is not necessarily a computed property.
double ehs(int letter, double t, double d, const double* z) {
    double v = 0;
    EHSVAL(letter, t, d, z, v);
    return v;
}

// Trailing blanks of the pair are cut before the tail is added, so "DP" with "FL1" gives "DPFL1".
std::string flashName(const std::string& hab, const char* tail) { return std::string(rtrim(hab)) + tail; }

// The property of the letter at the bounding point, kept per composition.
double boundingValue(int letter, double tc, double dc, const double* z) {
    KeptValues<BoundingValue>& kept = ABFL1WK.hcrit;
    const StateKey key = StateKey::current(z);
    // The key covers the composition; letter, tc and dc are compared besides. The exact comparison
    // of doubles means that a bounding point differing in the last bit leads to a fresh
    // evaluation, never to a stale value.
    const auto same = [&](const BoundingValue& v) { return v.letter == letter && v.tc == tc && v.dc == dc; };
    if (const BoundingValue* v = kept.find(key, same)) return v->value;
    const double value = ehs(letter, tc, dc, z);
    kept.keep(key, {letter, tc, dc, value});
    return value;
}

// The saturated-liquid state whose E, H or S equals value, from the ancillary equations;
// d <= 0 when there is none.
void liqest(int letter, double value, const double* z, double& t, double& d) {
    double tc = 0, pc = 0, dc = 0;
    int ec = 0;
    std::string em = blankText();
    CRTAVG(1, z, tc, pc, dc, ec, em);
    const char* code = letter == kInE ? "ELA" : letter == kInH ? "HLA" : "SLA";
    // Start for the root search: a temperature well below the averaged critical one, where a
    // liquid branch exists.
    t = 0.8 * tc;
    d = 0;
    double v = 0;
    ROOTFIND(code, 0, 0, value, z, 0, 0, 1, 0, 0, 0, t, d, v, ec, em);
    // d is the success flag for the caller, which tests dl > 0 and otherwise falls back to the
    // critical density; t may hold a leftover iterate in that case.
    if (noAnswer(ec)) d = 0;
}

// Newton steps in T at fixed density; tc is the bounding temperature of the composition.
// Returns 0, or 208 / 601 without recording them.
int dbfl1Newton(double d, double b, const double* z, int letter, double tc, double& t) {
    // b may be negative here; the sign does no harm because the convergence test takes the
    // absolute value of the quotient. For |b| below 1 the test becomes absolute, which avoids
    // dividing by a value near zero.
    const double scale = std::fabs(b) >= 1 ? b : 1;
    // The start is set here, so whatever the caller holds in t has no influence on the solution.
    t = 1.1 * tc;
    double tol = 1e-10;
    for (int it = 1; it <= 30; ++it) {
        TOLRELAX(tol, it, 10, 20, 0, 0, 0);
        double value = 0, deriv = 0;
        switch (letter) {
        case kInP: {
            PRESTD(t, d, z, value);
            DPDTEMP(t, d, z, deriv);
            break;
        }
        case kInH:
        case kInE:
        case kInS: {
            double p = 0, e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0, hjt = 0;
            PROPTD(t, d, z, p, e, h, s, cv, cp, w, hjt);
            if (letter == kInH) {
                double dpdt = 0;
                DPDTEMP(t, d, z, dpdt);
                value = h;
                // With h = e + p/d, the derivative at fixed density is cv plus the pressure slope
                // divided by d.
                deriv = cv + dpdt / d;
            } else if (letter == kInE) {
                value = e;
                deriv = cv;
            } else {
                value = s;
                // At fixed density ds/dT is cv/T.
                deriv = cv / t;
            }
            break;
        }
        default: return 601;
        }
        // A vanishing derivative is raised to 1e-10 with its sign kept, so the division below
        // stays finite and the step keeps its direction.
        if (std::fabs(deriv) < 1e-10) deriv = std::copysign(1e-10, deriv);
        double dt = (b - value) / deriv;
        // Three limits in turn. With tc = 300 the start is t = 330; a step of -200 exceeds a
        // quarter of t and is cut to -82.5. From 1.5 tc upward only the limit of 500 applies, and
        // a step that would end at or below 0.1 is replaced by halving t.
        if (t < 1.5 * tc && std::fabs(dt / t) > 0.25) dt = std::copysign(0.25 * std::fabs(t), dt);
        dt = std::clamp(dt, -500.0, 500.0);
        double tn = t + dt;
        if (tn <= 0.1) tn = t / 2;
        t = tn;
        // The residual belongs to the temperature before the step, while t already holds the
        // stepped one, so the returned temperature is one Newton step past the one that was
        // tested.
        if (std::fabs((b - value) / scale) < tol) return 0;
    }
    return 208;
}

// DBFL1 without its input parsing and bounding point (the caller holds them); records its
// errors under the name of hab.
void dbfl1Body(double d, double b, const double* z, const std::string& hab, int letter, double tc, double& t, double& p,
               int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    // Zero density is refused for S and P but solved below for E and H. Pressures from 0 up to
    // 1e-14 are refused too, whereas negative pressures pass on to the Newton search.
    if (d < 0 || (d == 0 && (letter == kInS || letter == kInP)) || (letter == kInP && b >= 0 && b < 1e-14)) {
        RECERR(kErrNotPositiveNoSolution, 0, flashName(hab, "FL1"), " ", 0, 0, 0, errcode, errmsg);
        t = 300;
        p = 0;
    } else if (d == 0 && (letter == kInE || letter == kInH)) {
        // At zero density the caloric property depends on temperature alone, so a one-variable
        // root search from 300 replaces the Newton steps.
        t = 300;
        double d0 = 0, v = 0;
        ROOTFIND(" ", letter, 0, b, z, 0, 0, 1, 0, 0, 0, t, d0, v, errcode, errmsg);
    } else {
        const int r = dbfl1Newton(d, b, z, letter, tc, t);
        if (r == 601) {
            RECERR(kErrInvalidInput, 0, "DBFL1", hab.substr(1, 1), 0, 0, 0, errcode, errmsg);
            t = 300;
            p = 0;
        } else if (r == 208) {
            RECERR(kErrSinglePhaseDNoConvergence, 0, flashName(hab, "FL1"), " ", d, 0, 0, errcode, errmsg);
            // The main loop of ABFL1 looks for t == 300 together with code 208 to recognise this
            // failure, so this value and that test belong together.
            t = 300;
            p = 0;
        }
    }
    // Reached from every branch, the failed ones included, where it is called with t = 300.
    PRESTD(t, d, z, p);
}

// Newton steps on (T, D) for P(T, D) = p and the property of the letter = b, from the start
// (t, d). The single-phase root of a pressure input is found this way in a few steps where the
// one-variable search of the main loop needs twenty; true when the steps converged to a state
// that the state check accepts on the hinted side (t, d are then the root).
bool newtonPX(double p, double b, int letter, const double* z, int kph, double tc, double dc, double& t, double& d) {
    // Iterates on copies; t and d are written only on success, so a caller can go on from its own
    // start after a refusal.
    double tt = t, dd = d;
    // The negated comparisons also turn away NaN, which a plain t <= 0 would let through.
    if (!(tt > 0) || !(dd > 0) || !(p > 0)) return false;
    bool converged = false;
    for (int it = 0; it < 30 && !converged; ++it) {
        double pp = 0, e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0, hjt = 0;
        PROPTD(tt, dd, z, pp, e, h, s, cv, cp, w, hjt);
        double pw = 0, dpdd = 0, dpdt = 0, dddp = 0, dddt = 0, dtdp = 0, dtdd = 0;
        DIFPDT1(tt, dd, z, pw, dpdd, dpdt, dddp, dddt, dtdp, dtdd);
        if (!(dpdd > 0)) return false;  // inside the spinodals: no single-phase root here
        double v = 0, dvdt = 0, dvdd = 0;
        const double d2 = dd * dd;
        if (letter == kInH) {
            v = h;
            dvdt = cv + dpdt / dd;
            // Density derivatives at constant temperature, written with the pressure slopes:
            // dpdd/d - T dpdt/d^2 for H, -dpdt/d^2 for S and (p - T dpdt)/d^2 for E. polishTD uses
            // the same three.
            dvdd = dpdd / dd - tt * dpdt / d2;
        } else if (letter == kInS) {
            v = s;
            dvdt = cv / tt;
            dvdd = -dpdt / d2;
        } else {
            v = e;
            dvdt = cv;
            dvdd = (pp - tt * dpdt) / d2;
        }
        const double f1 = pp - p, f2 = v - b;
        // Cramer's rule for the two linearised equations: dpdt dT + dpdd dD = -f1 and dvdt dT +
        // dvdd dD = -f2.
        const double det = dpdt * dvdd - dpdd * dvdt;
        if (!(std::fabs(det) > 0) || !std::isfinite(det)) return false;
        double dt = -(f1 * dvdd - f2 * dpdd) / det;
        double ddn = -(dpdt * f2 - dvdt * f1) / det;
        // Keep each step inside a trust region: a fifth of T, half of D.
        const double scale = std::max({1.0, std::fabs(dt) / (0.2 * tt), std::fabs(ddn) / (0.5 * dd)});
        // Both parts shrink by one factor, which keeps the Newton direction. At tt = 300 a dt of
        // 120 is twice the allowed 60, so scale is 2 and the density step is halved along with it.
        dt /= scale;
        ddn /= scale;
        tt += dt;
        dd += ddn;
        if (!(tt > 0) || !(dd > 0)) return false;
        // Quadratic convergence: after a step this small the error is at rounding level.
        converged = scale == 1.0 && std::fabs(dt) <= 1e-7 * tt && std::fabs(ddn) <= 1e-7 * dd;
    }
    if (!converged) return false;
    // The hint counts only below the bounding temperature, where liquid and vapour roots can both
    // exist: a liquid must have at least the density dc, a vapour less. Without this test a
    // converged root on the wrong side would be returned.
    if (tt < tc && ((kph == kphLiquid && dd < dc) || (kph == kphVapour && dd >= dc))) return false;
    double est = 0;
    int cs = 0;
    CHECKSTATE(0, 0, tt, dd, z, est, cs, ABFL1WK.scratch);
    if (noAnswer(cs)) return false;
    t = tt;
    d = dd;
    return true;
}

// Newton steps in D at fixed T for the property of the letter = b from a converged iterate of
// the bracketed search, which stops at a relaxed tolerance: they take the root to rounding
// level. True (d replaced) when they converged close to where they started, and inside the
// limits when the start was.
bool polishTD(double t, double b, int letter, const double* z, double dlow, double dhigh, double& d) {
    double dd = d;
    // A start that already lies outside the limits is still refined; the limits bind only when the
    // start respected them.
    const bool inside = dhigh > dlow && d >= dlow && d <= dhigh;
    for (int it = 0; it < 8; ++it) {
        double pp = 0, e = 0, h = 0, s = 0, g = 0;
        PEHSG(t, dd, z, pp, e, h, s, g);
        double dpdd = 0, dpdt = 0;
        DPDRHO(t, dd, z, dpdd);
        DPDTEMP(t, dd, z, dpdt);
        const double d2 = dd * dd;
        double v = 0, dv = 0;
        if (letter == kInH) {
            v = h;
            dv = dpdd / dd - t * dpdt / d2;
        } else if (letter == kInS) {
            v = s;
            dv = -dpdt / d2;
        } else {
            v = e;
            dv = (pp - t * dpdt) / d2;
        }
        // Catches a zero slope, and also NaN or infinity, before the division.
        if (!(std::fabs(dv) > 0) || !std::isfinite(dv)) return false;
        const double step = -(v - b) / dv;
        dd += step;
        // The distance is measured from the original d, not from the last iterate, so several
        // small steps cannot add up to a different root. From d = 10 the iterate may move by 0.001
        // at most.
        if (!(dd > 0) || std::fabs(dd - d) > 1e-4 * d) return false;
        if (inside && (dd < dlow || dd > dhigh)) return false;
        if (std::fabs(step) <= 1e-8 * dd) {
            d = dd;
            return true;
        }
    }
    return false;
}

}  // namespace

void EHSVAL(int letter, double t, double d, const double* z, double& value) {
    // Set before the checks so that an unsuitable temperature or letter leaves a defined 0.
    value = 0;
    if (t <= 0 || !isCaloric(letter)) return;
    double p = 0, e = 0, h = 0, s = 0, g = 0;
    PEHSG(t, d, z, p, e, h, s, g);
    value = letter == kInE ? e : letter == kInH ? h : s;
}

void DBFL1(double d, double b, const double* z, std::string_view code, double& t, double& p, int& errcode,
           std::string& errmsg) {
    // A raised depth marks the calls made from here as nested. Each way out has to lower it again,
    // as the early return below does, or later outermost calls would skip their message text and
    // range check.
    ++ERRSTATE.ierrdepth;
    std::string hab, h1, h2;
    int i1 = 0, i2 = 0;
    double a2 = 0, b2 = 0, tg = 0, dg = 0, pg = 0;
    // Only the second property is a real input to the parser; the density stays in d, which is why
    // 0 stands in its place.
    GETINPUTS(code, hab, h1, h2, i1, i2, 0, b, a2, b2, tg, dg, pg, errcode, errmsg);
    if (errcode > 0) {
        --ERRSTATE.ierrdepth;
        t = 300;
        p = 0;
        if (ERRSTATE.ierrdepth == 0) ERRTEXT(errcode, errmsg);
        return;
    }
    SETRGAS(z);
    const int icomp = PURECMP(z);
    double tc = 0, pc = 0, dc = 0;
    int ec = 0;
    std::string em;
    CRITLKUP(icomp, z, tc, pc, dc, ec, em);
    dbfl1Body(d, b2, z, hab, i2, tc, t, p, errcode, errmsg);
    --ERRSTATE.ierrdepth;
    // Only the outermost call does the range check. When ABFL1 calls this at its own outermost
    // level, the check therefore happens here and not a second time there.
    if (ERRSTATE.ierrdepth == 0) FLSHCHK(hab, t, d, p, z, errcode, errmsg);
}

void ABFL1(std::string_view code, double a, double b, const double* z, int kph, int kguess, double dmin, double dmax,
           double& t, double& p, double& d, int& errcode, std::string& errmsg) {
    // GETINPUTS receives t directly and d is overwritten from its result, so the caller's start
    // values have to be saved before it runs.
    const double tcaller = t, dcaller = d;
    Abfl1Area& wk = ABFL1WK;
    int i1 = 0, i2 = 0;
    double val1 = 0, val2 = 0, dgiven = 0;
    GETINPUTS(code, wk.hab, wk.h1, wk.h2, i1, i2, a, b, val1, val2, t, dgiven, p, errcode, errmsg);
    if (errcode > 0) return;
    d = dgiven;
    // Any nonzero kguess keeps the caller's temperature as a start unless T is itself an input;
    // only kguess 1 also keeps the density.
    if (kguess != 0 && i1 != kInT) t = tcaller;
    if (kguess == 1) d = dcaller;
    const std::string hab = wk.hab;

    // Pairs that need no search here.
    if (hab == "TD") {
        PRESTD(t, d, z, p);
        return;
    }
    if (hab == "TP") {
        TPRHO(t, p, z, kph, 0, d, errcode, errmsg);
        return;
    }
    // With density given only temperature is unknown, so no density search is needed. The phase
    // hint and the density limits have no effect on these pairs.
    if (i1 == kInD) {
        DBFL1(d, val2, z, hab, t, p, errcode, errmsg);
        return;
    }
    if (hab == "SE" || i2 == kInQ || i1 == kInQ) {
        // The single-phase search has no use for a quality, nor for entropy with energy.
        RECERR(kErrInvalidInput, 0, "ABFL1", fixlen(code.substr(0, std::min<std::size_t>(code.size(), 2)), 2), 0, 0, 0,
               errcode, errmsg, 5, 2);
        return;
    }

    // A lower limit below 0 or above 1000 becomes 0; a negative upper limit becomes 100, and
    // larger ones are capped at 1000. Two zeros mean no limits and are replaced further down by
    // the model's density limit.
    double dlow = std::max(dmin, 0.0);
    if (dlow > 1000) dlow = 0;
    double dhigh = dmax < 0 ? 100.0 : std::min(1000.0, dmax);

    // From here to the matching decrement near the end there is no return; one added in between
    // would have to lower the depth itself.
    ++ERRSTATE.ierrdepth;
    SETRGAS(z);
    const int icomp = PURECMP(z);
    double tc = 0, pc = 0, dc = 0;
    {
        int ec = 0;
        CRITLKUP(icomp, z, tc, pc, dc, ec, wk.scratch);
    }
    double tmin = 0, tmax = 0, dlim = 0, pmax = 0;
    MODLIMS("EOS", z, tmin, tmax, dlim, pmax);
    if (dmax == 0 && dmin == 0) dhigh = dlim > 0 ? dlim : 100.0;  // no limits given

    const bool tFirst = i1 == kInT, pFirst = i1 == kInP, sFirst = i1 == kInS;
    // Divisor that makes the residual relative, with a floor for small inputs. For a caloric val2
    // of -25000 and a tolerance of 1e-12 the residual must fall below 2.5e-8; for a val2 of 20 the
    // floor of 1000 gives 1e-9.
    double scale = 1;
    if (isCaloric(i2))
        scale = std::fabs(val2) > 1000 ? std::fabs(val2) : 1000;
    else
        scale = std::fabs(val2) > 1 ? std::fabs(val2) : 1;
    const int itmax = tFirst ? 200 : 50;
    // Chooses how a pressure input is solved at a trial density. Negative: T comes from density
    // and pressure, and the residual is in the second property. Positive: T comes from density and
    // the second property, and the residual is in pressure.
    int imode = -1;
    const int fid = icomp > 0 ? FLUIDK.ifluidid[icomp] : 0;
    const bool waterLike = fid == 1 || fid == 3;

    RootStepWork& rs = wk.work;
    double* X = rs.x.data();
    double* F = rs.f.data();
    double xs = 0;
    // The shared records still hold the previous search. This call with 0 comes before each run of
    // the main loop, restarts included.
    ROOTSTEP(0, 0, 0, rs, xs, 0);

    bool converged = false;
    double dsecond = dc;  // the second iterate
    double tref = 300;    // reference temperature of the entropy-first step check
    double res = 0;
    bool pendingMode = false;  // the residual mode of a pressure input is still to be chosen

    if (tFirst) {
        // Evaluates both density limits first, which gives the root finder a residual at either
        // end. A limit that already meets the request ends the search at once.
        for (int probe = 0; probe < 2 && !converged; ++probe) {
            double dp = probe == 0 ? dlow : dhigh;
            // The ideal-gas part of entropy contains the logarithm of density and diverges at
            // zero, so a tiny positive density takes its place.
            if (probe == 0 && hab == "TS" && dlow == 0) dp = 1e-20;
            d = dp;
            res = val2 - ehs(i2, t, d, z);
            X[1] = d;
            F[1] = res;
            double xr = d;
            ROOTSTEP(1, 0, 0, rs, xr, 0);
            if (std::fabs(res / scale) < 1e-12) converged = true;
        }
        if (!converged) {
            // With limits 0 and 20 the search starts at 6 and takes 10 as its second iterate.
            d = 0.7 * dlow + 0.3 * dhigh;
            dsecond = (dlow + dhigh) / 2;
        }
        X[5] = dlow;
        X[6] = dhigh;
    } else if (pFirst) {
        const double hcrit = boundingValue(i2, tc, dc, z);
        const bool caloricEH = i2 == kInE || i2 == kInH;
        bool ideal = false;
        // A mixture's vapour-side state below the critical pressure starts from the ideal gas
        // too: the fixed start Dc/5 can lie inside the dome at moderate pressures (its vapour
        // density is below Dc/5), and the search then drifts to the liquid side.
        const bool mixVapour = icomp == 0 && kph == kphVapour && p < pc;
        const bool idealCase = (p < pc / 20 || mixVapour) && val2 > hcrit && caloricEH;
        // For a vapour hint the ideal-gas start overrides even a density supplied by the caller;
        // without that hint a supplied density wins.
        if (idealCase && (kguess != 1 || kph == kphVapour)) {
            t = 300;
            double d0 = 0, v = 0;
            int ec = 0;
            std::string em;
            ROOTFIND(" ", i2, 0, val2, z, 0, 0, 1, 0, 0, 0, t, d0, v, ec, em);
            // Ideal-gas density at the temperature just found: p = 100, r = 8.314 and t = 300 give
            // about 0.040.
            d = p / (FLUIDK.r * t);
            // The mode is settled here, with the residual in pressure, and ideal keeps the later
            // choice from changing it.
            imode = 1;
            ideal = true;
        } else if (kguess != 1) {
            if (icomp > 0 && MIXSEL.lppf[icomp] == 0) {
                d = dc;
                int ec = 0;
                std::string em;
                // Below the bounding-point value the state is taken as liquid-like and starts from
                // the saturated liquid with the same property. Otherwise a pressure under pc
                // starts from the vapour at saturation, and one above it starts at dc or, close to
                // the bounding value, at 1.5 dc.
                if (hcrit > val2 && kph != kphVapour) {
                    double tl = 0, dl = 0;
                    liqest(i2, val2, z, tl, dl);
                    if (dl > 0) {
                        t = tl;
                        d = dl;
                    } else {
                        d = dc;
                    }
                } else if (p < pc) {
                    TSATP(p, z, t, ec, em);
                    DVSATMIX(t, z, d, ec, em);
                } else if (std::fabs((val2 - hcrit) / hcrit) < 0.2) {
                    d = 1.5 * dc;
                }
            } else {
                double hlow = 0;
                if (tmin > 0) hlow = ehs(i2, tmin, dlim, z);
                double d5 = std::min(dlim, 5 * dc);
                if (val2 > hcrit && p < pc) d5 = dc / 5;
                d = p > pc ? 3 * dc : d5;
                // Places a liquid-like start between dlim and dc by how far val2 lies between its
                // value at (tmin, dlim) and the bounding one. With hlow = 0, hcrit = 1000 and val2
                // = 250, f is 0.25 and d = 0.25 dc + 0.75 dlim. This replaces the coarser choice
                // above.
                const double f = SDIVBIG(val2 - hlow, hcrit - hlow);
                if (hcrit > val2 && f > 0 && f < 1) d = f * dc + (1 - f) * dlim;
            }
        }
        pendingMode = !ideal;
        dsecond = val2 > hcrit ? 0.9 * d : 1.01 * d;
    } else if (sFirst) {
        if (kguess != 1) {
            double sc = 0;
            SOFTD(tc, dc, z, sc);
            d = val1 > sc ? dc : 4 * dc;
        }
        dsecond = 1.1 * d;
        // The step check rejects temperatures under 0.2 tref. With 300 that is 60, too high for
        // fluids of very low critical temperature; a tc of 33 gives a tref of 66 and a bound of
        // 13.2. After an accepted iterate tref follows its temperature.
        tref = (tc < 100 && kguess != 1) ? 2 * tc : 300;
    }

    // A second attempt in the other mode has to begin from the same point, since the loop
    // overwrites t and d.
    const double tstart = t, dstart = d;
    std::string fl1 = "DX";
    // Builds the pair for the inner temperature solve: "PH" becomes "DH".
    fl1[1] = hab.size() > 1 ? hab[1] : ' ';

    // One run of the main loop from the start values; true on convergence.
    auto mainLoop = [&]() -> bool {
        // The loop works directly on the captured t, d, res and errcode, while its tolerance,
        // progress count and previous density start afresh in each run.
        double tol = 1e-12;
        int prog = 0;
        double resprev = 0;
        double dprev = 0;
        int ec = 0;
        std::string em = blankText();
        bool first = true;
        // Progress: residuals that keep halving allow bolder recovery steps.
        auto track = [&](int it) {
            if (it > 1) {
                if (std::fabs(res) < 0.5 * std::fabs(resprev))
                    ++prog;
                else if (std::fabs(res) > 5 * std::fabs(resprev))
                    prog = 0;
            }
        };
        for (int it = 1; it <= itmax; ++it) {
            TOLRELAX(tol, it, 10, 13, 16, 21, 30);
            double pcalc = p;
            if (tFirst) {
                // Every tenth iteration leaves the normal steps for a ROOTSTEP call with 7, with
                // count running from 0 to 9 and around again: iteration 10 gives 0, iteration 100
                // gives 9 and iteration 110 gives 0. Every fiftieth also forgets the bracket.
                if (it % 10 == 0) {
                    int k = it / 10;
                    if (k > 10) k -= 10;
                    rs.count = k - 1;
                    ROOTSTEP(7, 0, 0, rs, d, it);
                }
                if (it % 50 == 0) rs.negknown = rs.posknown = false;
            } else if (pFirst) {
                if (it == 35 && prog < 5) {
                    d = 1e-4;
                    rs.negknown = rs.posknown = false;
                }
                double dsave = d;
                bool accepted = false, stop = false;
                // Up to ten densities are tried until the temperature solve succeeds and the state
                // check accepts the result. If none is accepted the loop still goes on with the
                // last one, and its code is carried in errcode.
                for (int j = 1; j <= 10 && !accepted; ++j) {
                    for (int sub = 1; sub <= 3; ++sub) {
                        if (imode < 0)
                            dbfl1Body(d, val1, z, "DP", kInP, tc, t, pcalc, ec, em);
                        else
                            dbfl1Body(d, val2, z, fl1, i2, tc, t, pcalc, ec, em);
                        // This code ends the run. ABFL1 then neither tries the other mode nor
                        // replaces the error by its own.
                        if (ec == 207) {
                            stop = true;
                            break;
                        }
                        if (!noAnswer(ec)) {
                            double est = 0;
                            int cs = 0;
                            std::string cm;
                            CHECKSTATE(0, 0, t, d, z, est, cs, cm);
                            // On these two codes the density is doubled and tried again, at most
                            // twice for one j; dsave drifts up by 5 percent each time so that
                            // later fallbacks start higher as well.
                            if ((cs == 702 || cs == 703) && sub < 3) {
                                d *= 2;
                                dsave *= 1.05;
                                continue;
                            }
                            if (!noAnswer(cs) || (cs == 708 && t > 1500) || (cs == 707 && waterLike)) accepted = true;
                        }
                        break;
                    }
                    if (stop || accepted) break;
                    if (rs.count == 10) {
                        rs.negknown = rs.posknown = false;
                        F[3] = -1e20;
                        F[4] = 1e20;
                        rs.count = 1;
                    }
                    // A known sign change on both sides makes a step inside the bracket possible;
                    // the heuristic choices below serve only while one side is missing.
                    if (rs.negknown && rs.posknown) {
                        ROOTSTEP(6, 0, 0, rs, d, it);
                    } else if (j == 1 && prog > 2) {
                        d = (dprev + d) / 2;
                    } else if (j == 4) {
                        d = (dsave + dprev) / 2;
                    } else if (j == 7 && p < pc / 1000) {
                        d /= 10000;
                    } else if (j == 8 && p < pc / 10) {
                        d = 3 * dc;
                    } else {
                        const int n = std::max(prog - 2, 0);
                        prog = n;
                        const double f = 0.1 * j / (n + 1);
                        double dn = (1 + f) * dsave;
                        if (dn >= dc && j % 2 == 0) dn = (1 - f) * dsave;
                        // j / 4 is an integer division, so j = 2 leaves dsave itself, j = 6 gives
                        // a tenth and j = 8 a hundredth of it.
                        if (dn < dc && j % 2 == 0) dn = dsave / std::pow(10.0, j / 4);
                        if (dn < dc && kph == kphLiquid)
                            d = (1 + 0.05 * it + 0.2 * j) * dc;
                        else
                            d = dn;
                    }
                    if (j == 10) d = dsave;
                }
                errcode = ec;
                if (stop) return false;
            } else if (sFirst) {
                dbfl1Body(d, val1, z, "DS", kInS, tc, t, pcalc, ec, em);
                double dhdt_d = 0, dhdt_p = 0, dhdd_t = 0, dhdd_p = 0, dhdp_t = 0, dhdp_d = 0;
                double dsdt_d = 0, dsdt_p = 0, dsdd_t = 0, dsdd_p = 0, dsdp_t = 0, dsdp_d = 0;
                double slope = 0;
                if (!noAnswer(ec)) {
                    DHDERV(t, d, z, dhdt_d, dhdt_p, dhdd_t, dhdd_p, dhdp_t, dhdp_d);
                    DSDERV(t, d, z, dsdt_d, dsdt_p, dsdd_t, dsdd_p, dsdp_t, dsdp_d);
                    // Slope of H with density along the isentrope, by the chain rule. It is
                    // positive in a stable state, so a negative value marks a density to be
                    // abandoned.
                    slope = dhdd_t - dhdt_d * SDIVBIG(dsdd_t, dsdt_d);
                    if (slope < 0 || t < 0.2 * tref) ec = kErrPoorEstimate;
                }
                if (noAnswer(ec)) {
                    errcode = ec;
                    if (d < 1.5 * dc) {
                        d /= 2;
                    } else if (it <= 2 || dprev == 0 || dprev > X[1]) {
                        d *= 1.2;
                    } else {
                        d = (d + dprev) / 2;
                    }
                    if (d > 100) d = 2 * dc;
                    // The alternating shift grows with the iteration, factor 1.03 at 3 and 0.96 at
                    // 4, so repeated failures do not revisit the same densities.
                    const double s = it % 2 == 1 ? it : -it;
                    d *= 1 + s / 100;
                    continue;
                }
                tref = t;
                const double hnow = ehs(i2, t, d, z);
                res = val2 - hnow;
                track(it);
                const double r = std::fabs(res / scale);
                errcode = 0;
                // The first iterate cannot end the search. Near zero density the test is looser:
                // with tol = 1e-12 it is 1e-9 below a density of 1e-4 and 1e-6 below 1e-6.
                if (it > 1 && (r < tol || (r < 1000 * tol && d < 1e-4) || (r < 1e6 * tol && d < 1e-6))) return true;
                resprev = res;
                const double dcur = d;
                X[1] = d;
                F[1] = res;
                ROOTSTEP(first ? 1 : 1234, 0, 0, rs, d, it);
                // The first step has just one point to work from, so its proposal is replaced by
                // the prepared second iterate.
                if (first) d = dsecond;
                first = false;
                // Once a few iterates exist, the known slope gives a Newton step that replaces the
                // proposal of ROOTSTEP. The dense-liquid test reads that proposal in d, while the
                // step itself starts from dcur. Elsewhere the step is taken in the logarithm of
                // density and kept within 99 percent of dcur, so d stays positive.
                if (i2 == kInH && it > 4 && slope != 0) {
                    if (d > 2 * dc && t < tc) {
                        d = dcur - (hnow - val2) / slope;
                    } else {
                        double dn = SEXP100(SLOG(dcur) - (hnow - val2) / (slope * dcur));
                        const double lim = static_cast<double>(kStepLimit) * dcur;
                        dn = std::clamp(dn, dcur - lim, dcur + lim);
                        d = dn;
                    }
                }
                dprev = dcur;
                if (d > 10000) d /= 100;
                continue;
            }

            // Residual of the iterate.
            if (imode < 0)
                res = val2 - ehs(i2, t, d, z);
            else
                res = val1 - pcalc;
            track(it);
            // After a failed temperature solve the residual belongs to the fallback temperature. A
            // small value would be chance, so it cannot count as convergence, and the error stays
            // recorded.
            if (!(errcode == 208 && t == 300)) {
                errcode = 0;
                const double r = std::fabs(res / scale);
                if (it > 1 && (r < tol || (r < 1000 * tol && d < 1e-4) || (r < 1e6 * tol && d < 1e-6))) return true;
            }
            resprev = res;
            dprev = d;
            X[1] = d;
            F[1] = res;
            ROOTSTEP(first ? 1 : 1234, 0, 0, rs, d, it);
            if (first) d = dsecond;
            first = false;
            if (d > 10000) d /= 100;
        }
        return false;
    };

    if (!converged && pFirst && icomp > 0 && isCaloric(i2)) {
        double tn = t, dn = d;
        // Success here skips the bracketed search and everything attached to it; a refusal leaves
        // t and d at their start values.
        if (newtonPX(val1, val2, i2, z, kph, tc, dc, tn, dn)) {
            t = tn;
            d = dn;
            converged = true;
            errcode = 0;
        }
    }
    if (!converged && pendingMode) {
        double dhdt_d = 0, dhdt_p = 0, dhdd_t = 0, dhdd_p = 0, dhdp_t = 0, dhdp_d = 0;
        DHDERV(t, d, z, dhdt_d, dhdt_p, dhdd_t, dhdd_p, dhdp_t, dhdp_d);
        // Decided at the start state, before any iteration. If none of the conditions holds, imode
        // stays at -1 and the residual remains in the second property.
        if (dhdp_t > -1 || p > pc || (icomp > 0 && d > 45 && waterLike)) imode = 1;
    }
    if (!converged) {
        converged = mainLoop();
        if (pFirst) {
            while (!converged && errcode != 207) {
                // Changes the sign and marks the second attempt: -1 becomes 2 and, if that fails
                // too, -4, which ends the loop; 1 becomes -2 and then 4. Each mode is thus run
                // once at most.
                imode *= -2;
                if (std::abs(imode) > 2) break;
                t = tstart;
                d = dstart;
                ROOTSTEP(0, 0, 0, rs, xs, 0);
                converged = mainLoop();
            }
        }
        // A pure fluid solved above its highest density where the isotherm falls: restart
        // from a saturated state at the given property.
        if (converged && pFirst && icomp > 0 && d > FLUIDK.dxeos[icomp]) {
            double dpdd = 0;
            DPDRHO(t, d, z, dpdd);
            if (dpdd < 0) {
                const int kind = i2 == kInH ? 4 : i2 == kInS ? 5 : 6;
                double tg = t, pg = p, dg = d, hg = val2, sg = val2, di = 0;
                PerComp<double> wi{};
                int ec = 0;
                std::string em;
                if (i2 == kInS) hg = 0;
                SATGUESS(kphLiquid, kind, 0, 0, z, tg, pg, dg, hg, sg, di, wi.data(), ec, em);
                if (ec <= 0) {
                    t = tg;
                    d = dg;
                    // Drops the marker of a second attempt but keeps the mode that converged: 2
                    // becomes 1 and -2 becomes -1.
                    imode = imode > 0 ? 1 : -1;
                    ROOTSTEP(0, 0, 0, rs, xs, 0);
                    // The rerun decides the outcome: if it fails, the earlier answer is gone and
                    // the search counts as not converged.
                    converged = mainLoop();
                }
            }
        }
        // The search stops at a relaxed tolerance; Newton steps from its answer finish it.
        if (converged && tFirst && isCaloric(i2)) {
            // The result can be ignored because d is untouched when the refinement is refused.
            polishTD(t, val2, i2, z, dlow, dhigh, d);
        } else if (converged && pFirst && icomp > 0 && isCaloric(i2)) {
            double tn = t, dn = d;
            // The refined state is taken only if T and D both moved by less than 1e-4 of their
            // size, which keeps the refinement from jumping to another root.
            if (newtonPX(val1, val2, i2, z, kph, tc, dc, tn, dn) && std::fabs(tn - t) < 1e-4 * t &&
                std::fabs(dn - d) < 1e-4 * d) {
                t = tn;
                d = dn;
            }
        }
        if (!converged && errcode != 207) {
            // Pressures enter the message divided by 1000, so 101.325 is passed on as 0.101325.
            const double v1 = i1 == kInP ? val1 / 1000 : val1;
            const double v2 = i2 == kInP ? val2 / 1000 : val2;
            RECERR(kErrSinglePhaseNoConvergence, 0, hab, " ", v1, v2, 0, errcode, errmsg);
        }
    }
    // Without a pressure input p is evaluated from the final t and d; with one it keeps the value
    // from the parsed inputs.
    if (i1 != kInP && i2 != kInP) PRESTD(t, d, z, p);
    --ERRSTATE.ierrdepth;
    if (ERRSTATE.ierrdepth == 0) FLSHCHK(hab, t, d, p, z, errcode, errmsg);
}

// Fixed-pair entries.

void HSSPFL(double h, double s, const double* z, double dmin, double dmax, double& t, double& d, int& errcode,
            std::string& errmsg) {
    double p = 0;
    // The values follow the letters of the code, entropy first, which is the reverse of this
    // function's own argument order.
    ABFL1(energyInput() ? "SE" : "SH", s, h, z, 0, 0, dmin, dmax, t, p, d, errcode, errmsg);
}

void PDSPFL(double p, double d, const double* z, double& t, int& errcode, std::string& errmsg) {
    // ABFL1 writes to its p and d arguments, so it gets copies and the caller's inputs stay as
    // they are.
    double pp = p, dd = d;
    ABFL1("DP", d, p, z, 0, 0, 0, 0, t, pp, dd, errcode, errmsg);
}

void PHSPFL(double p, double h, const double* z, int kph, double& t, double& d, int& errcode, std::string& errmsg) {
    // Refused inputs return before ABFL1 is called, with t and d marked as not set rather than
    // left at old values.
    if (refuseInputs("PHSPFL", {{"P", p}, {"H", h}}, z, errcode, errmsg)) {
        setNotSet(t, d);
        return;
    }
    double pp = p;
    ABFL1("PH", p, h, z, kph, 0, 0, 0, t, pp, d, errcode, errmsg);
}

void PSSPFL(double p, double s, const double* z, int kph, double& t, double& d, int& errcode, std::string& errmsg) {
    double pp = p;
    ABFL1("PS", p, s, z, kph, 0, 0, 0, t, pp, d, errcode, errmsg);
}

void PESPFL(double p, double e, const double* z, int kph, double& t, double& d, int& errcode, std::string& errmsg) {
    double pp = p;
    ABFL1("PE", p, e, z, kph, 0, 0, 0, t, pp, d, errcode, errmsg);
}

void THSPFL(double t, double h, const double* z, double dmin, double dmax, double& d, int& errcode,
            std::string& errmsg) {
    // The limits go through unchanged, so passing 0 for both searches up to the model's density
    // limit. The pressure that ABFL1 computes is dropped here.
    double tt = t, p = 0;
    ABFL1("TH", t, h, z, 0, 0, dmin, dmax, tt, p, d, errcode, errmsg);
}

void TSSPFL(double t, double s, const double* z, double dmin, double dmax, double& d, int& errcode,
            std::string& errmsg) {
    double tt = t, p = 0;
    ABFL1("TS", t, s, z, 0, 0, dmin, dmax, tt, p, d, errcode, errmsg);
}

void TESPFL(double t, double e, const double* z, double dmin, double dmax, double& d, int& errcode,
            std::string& errmsg) {
    double tt = t, p = 0;
    ABFL1("TE", t, e, z, 0, 0, dmin, dmax, tt, p, d, errcode, errmsg);
}

void DHSPFL(double d, double h, const double* z, double& t, int& errcode, std::string& errmsg) {
    // No limits or phase hint are offered, since a pair with density goes to DBFL1, which uses
    // neither.
    double p = 0, dd = d;
    ABFL1("DH", d, h, z, 0, 0, 0, 0, t, p, dd, errcode, errmsg);
}

void DSSPFL(double d, double s, const double* z, double& t, int& errcode, std::string& errmsg) {
    double p = 0, dd = d;
    ABFL1("DS", d, s, z, 0, 0, 0, 0, t, p, dd, errcode, errmsg);
}

void DESPFL(double d, double e, const double* z, double& t, int& errcode, std::string& errmsg) {
    double p = 0, dd = d;
    ABFL1("DE", d, e, z, 0, 0, 0, 0, t, p, dd, errcode, errmsg);
}

}  // namespace veltrix
