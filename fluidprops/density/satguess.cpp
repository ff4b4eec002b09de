/*
 * Supplies starting temperatures, pressures, densities and incipient compositions for saturation
 * calculations. SATGUESS fills its outputs from the critical point, then picks a route by
 * component count, method and input: ancillary equations, closed correlations, fitted splines or,
 * for a mixture without splines, KSATEST. KSATEST and KSATESTD share ksatestBody, which takes
 * pressures, residuals and compositions from KVALEST. On the ancillary and KSATEST routes,
 * densities then settles which phase density belongs to the feed. KSATESTWK and KVALESTWK are
 * shared between calls and overwritten as a solve proceeds.
 */
#include "density/satguess.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "vxphase.h"

#include "core/composition.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/fldinfo.h"
#include "core/guarded.h"
#include "core/keptstate.h"
#include "core/libgen.h"
#include "core/satstate.h"

#include "eos/ardispatch.h"
#include "eos/pressure.h"
#include "eos/tdderivs.h"
#include "eos/tdprops.h"

#include "critical/critp.h"

#include "splines/splines.h"

#include "ancillary/ancillary.h"
#include "ancillary/meltsubl.h"

#include "limits/ranges.h"

#include "density/ancinverse.h"
#include "density/rootfind.h"
#include "density/scratchtext.h"
#include "density/tprho.h"
#include "density/trpsat.h"

namespace veltrix {

namespace {

// Search history of the temperature iteration in ksatestBody, which hands it to ROOTSTEP with mode
// 0 before storing any point in it.
struct KsatestArea {
    RootStepWork work;
};
KsatestArea KSATESTWK;

// Work data kept between calls.
struct KvalestArea {
    PerComp<double> a{};     // 5.373 (1 + acentric factor)
    PerComp<double> psat{};  // correlation pressures at the last temperature
};
KvalestArea KVALESTWK;

const KeptState keptSatguess("KSATESTWK, KVALESTWK", [] {
    KSATESTWK = {};
    KVALESTWK = {};
});

constexpr const char* kName = "SATGUESS";

bool mentionsBenzene(const std::string& s) {
    std::string low(s);
    // The cast matters: tolower is undefined for a negative char other than EOF, and names may
    // hold bytes above 127 where char is signed.
    for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return low.find("benzene") != std::string::npos;
}

// First component of fluid type 1 (0 when none).
int typeOneSlot() {
    for (int i = 1; i <= ncomp(); ++i)
        if (FLUIDK.ifluidid[i] == 1) return i;
    return 0;
}

// Scales w to sum 1, lifts the fractions of components present in z to at least 1e-6, caps at
// 0.999999 and scales again. With both components present, (2, 0) becomes (1, 0) and then
// (0.999999, 1e-6). A component absent from z may stay at 0. If all fractions are 0, the floor
// alone acts and the present components share equally.
void normalise(double* w, const double* z) {
    const int n = ncomp();
    double sum = 0;
    for (int i = 1; i <= n; ++i) sum += w[i];
    if (sum != 0)
        for (int i = 1; i <= n; ++i) w[i] /= sum;
    // The bounds are the single-precision values of 1e-6 and 0.999999.
    sum = 0;
    for (int i = 1; i <= n; ++i) {
        if (w[i] < 9.999999974752427e-7 && z[i] > 0) w[i] = 1e-6;
        if (w[i] > 0.9999989867210388) w[i] = 0.999999;
        sum += w[i];
    }
    if (sum != 0)
        for (int i = 1; i <= n; ++i) w[i] /= sum;
}

// A composition with a fraction that is non-zero and tiny (or negative) or above 1 is
// replaced by its magnitudes, normalised; a negative first offender marks a poor estimate.
void repairComposition(double* w, int& errcode) {
    const int n = ncomp();
    int first = 0;
    for (int i = 1; i <= n; ++i) {
        if ((w[i] != 0 && w[i] < 1e-50) || w[i] > 1) {
            first = i;
            break;
        }
    }
    // Without an offender the fractions stay as they are, even when they do not sum to 1: (0.3,
    // 0.3) is returned unchanged.
    if (first == 0) return;
    if (w[first] < 0) errcode = kErrPoorEstimate;
    double sum = 0;
    for (int i = 1; i <= n; ++i) sum += std::fabs(w[i]);
    for (int i = 1; i <= n; ++i) w[i] = std::fabs(w[i]) / NZONE(sum);
}

// A blank message in place: the text keeps its buffer, so the success path allocates nothing.
void blank(std::string& s) { s.assign(kTextLen, ' '); }

// The densities of the bubble point at 0.72 Tc that the triple-point routine keeps for the
// current composition. They are read, not computed: a caller that needs them has TRPSAT make
// them first, and without them method 13 reports that (332).
void d72Densities(double& dl, double& dv) { keptD72(dl, dv); }

// Kind 1 finds the bubble pressure at t, 2 the dew pressure at t, 3 the bubble temperature at p
// and 4 the dew temperature at p. Pressures come straight from KVALEST; temperatures are iterated
// until its residual vanishes. Bubble kinds write y and dew kinds write x, so the caller must have
// set the other one. Trouble shows in errcode alone, with a substitute value in t or p.
void ksatestBody(int kind, double& t, double& p, const double* z, double* x, double* y, int& errcode,
                 std::string& errmsg) {
    const int n = ncomp();
    std::string scratch = blankText();
    int code = 0;
    double f = 0;
    PerComp<double> w{};
    bool skip = false;
    if (kind >= 3 && t <= 0) t = 300;
    RootStepWork& rw = KSATESTWK.work;
    {
        double x0 = t;
        ROOTSTEP(0, 0, 0, rw, x0, 0);
    }
    if (kind >= 3 && (p <= 1e-20 || p > 1e6)) {
        t = 300;
        errcode = kErrPoorEstimate;
        skip = true;
    }
    if (!skip) {
        if (kind >= 3 || (t > -2000 && t <= 0)) {
            // Mode -3 gives the temperature at which each component's correlation pressure equals
            // p, and the mole-fraction average of these starts the search. The result does not
            // depend on the temperature passed, which need only be positive to get past KVALEST's
            // guard.
            KVALEST(-3, t > 0 ? t : 1.0, p, 0, z, f, w.data(), code, scratch);
            t = 0;
            for (int i = 1; i <= n; ++i) t += z[i] * w[i];
        }
        // Written as a negated range so that a NaN temperature is rejected too.
        if (!(t >= 1 && t <= 2000)) {
            if (kind <= 2)
                p = 1;
            else
                t = 300;
            errcode = kErrPoorEstimate;
            skip = true;
        }
    }
    if (!skip) {
        if (kind == 1) {
            // The pressure must be found first: the composition call that follows divides the
            // component pressures by this new p.
            KVALEST(1, t, p, 0, z, p, w.data(), code, scratch);
            KVALEST(5, t, p, 0, z, f, y, code, scratch);
        } else if (kind == 2) {
            KVALEST(2, t, p, 0, z, p, w.data(), code, scratch);
            KVALEST(6, t, p, 1, z, f, x, code, scratch);
        } else {
            bool converged = false;
            for (int k = 1; k <= 100; ++k) {
                KVALEST(kind, t, p, 1, z, f, w.data(), code, scratch);
                // A residual beyond 1e20 also ends the loop, but the checks after it mark that
                // result as a poor estimate.
                if (std::fabs(f) > 1e20 || std::fabs(f) < 1e-8) {
                    converged = true;
                    break;
                }
                rw.x[1] = t;
                rw.f[1] = f;
                // After the first pass t is set to 0.97 of the stored temperature, whatever
                // ROOTSTEP left in it, so the search gets a second distinct point: 300 is followed
                // by 291.
                if (k == 1) {
                    ROOTSTEP(1, 0, 0, rw, t, k);
                    t = 0.97 * rw.x[1];
                } else {
                    ROOTSTEP(1234, 0, 0, rw, t, k);
                }
            }
            if (!converged) errcode = kErrPoorEstimate;
            if (kind == 3)
                KVALEST(5, t, p, 1, z, f, y, code, scratch);
            else
                KVALEST(6, t, p, 1, z, f, x, code, scratch);
        }
        if (kind <= 2) {
            // This also catches the 1e20 that KVALEST returns when it can form no dew pressure.
            if (p <= 1e-20 || p > 1e6) {
                p = 1;
                errcode = kErrPoorEstimate;
            }
        } else if (!(t >= 1 && t <= 2000)) {
            t = 300;
            errcode = kErrPoorEstimate;
        } else if (std::fabs(f) > 1e20) {
            errcode = kErrPoorEstimate;
        }
    }
    repairComposition(y, errcode);
    repairComposition(x, errcode);
    (void)errmsg;
}

// Fixed data of one SATGUESS call, passed on to its helpers. icomp is 0 for a mixture, and tc, pc
// and dc are filled by CRITP before any helper runs. z is borrowed from the caller and must
// outlive the struct.
struct Guess {
    int side, input, icomp;
    double tc, pc, dc;
    const double* z;
};

// Density correlations of the saturated phases (with the refinement by the bounded density
// solver), their limits and the assignment to feed and incipient phase. w: 0 ancillary
// densities failed, 1 pseudo-pure, 2 called for a mixture (both phases refined).
// fromAnc: both ancillary densities were available; they stand.
void densities(const Guess& g, int w, bool fromAnc, bool pfail, double t, double& p, double& dl, double& di, double& df,
               const double* wi, int& errcode) {
    const bool ppf = g.icomp > 0 && MIXSEL.lppf[g.icomp] != 0;
    if (!fromAnc && (g.input == 1 || ppf || w == 2)) {
        // tau is the relative distance from the critical temperature, 0.1 at t = 0.9 tc. At tau =
        // 0 the exponent lnr is 0 and the vapour correlation ends at the critical density.
        const double tau = std::fabs(1 - t / g.tc);
        const double acc = FLUIDK.accen[g.icomp];
        const double lnr = -2.4887 * std::pow(tau, 0.3785) - 5.1069 * std::pow(tau, 1.07) -
                           12.174 * std::pow(tau, 2.7) - 30.495 * std::pow(tau, 5.5) - 52.192 * std::pow(tau, 10) -
                           134.89 * std::pow(tau, 20);
        di = g.dc * SEXP6(lnr);
        dl = 0.85 * g.dc * (1 + acc) *
             (1 + 1.82205 * std::pow(tau, 0.345) + 0.65802 * std::pow(tau, 0.74) + 0.21109 * std::pow(tau, 2.6) +
              0.083973 * std::pow(tau, 7.2));
        // The pressure is replaced only when the ancillary equation gave none. The exponent is 0
        // at t = tc, where the expression meets pc.
        if (pfail) {
            // Coefficients as single-precision values.
            p = g.pc *
                SEXP12((g.tc / t) * ((1.6937999725341797 * std::pow(tau, 0.5) - 6.772200107574463) * tau -
                                     1.3341000080108643 * std::pow(tau, 2.2) - 3.1875998973846436 * std::pow(tau, 4.8) +
                                     0.94937 * std::pow(tau, 6.199999809265137)));
        }
        if (w == 1 || w == 2) {
            std::string scratch = blankText();
            int code = 0;
            double d = 0;
            const double* xl = g.side == kphLiquid ? g.z : wi;
            const double* xv = g.side == kphLiquid ? wi : g.z;
            // Pseudo-pure fluids refine just the phase on the requested side, mixtures both. The
            // first window is narrow and the second wider: a correlation value of 20 is searched
            // from 16 to 30, then from 4 to 50. If both fail, the correlation value stands.
            if (g.side == kphLiquid || w == 2) {
                TPRHOB(t, p, 1.5 * dl, 0.8 * dl, xl, d, code, scratch);
                if (noAnswer(code)) TPRHOB(t, p, 2.5 * dl, 0.20000000298023224 * dl, xl, d, code, scratch);
                if (!noAnswer(code)) dl = d;
            }
            if (g.side == kphVapour || w == 2) {
                TPRHOB(t, p, 2 * di, di / 100, xv, d, code, scratch);
                if (noAnswer(code)) TPRHOB(t, p, 3 * di, di / 10, xv, d, code, scratch);
                if (!noAnswer(code)) di = d;
            }
            // A failed refinement is not reported, since the correlation densities still serve as
            // start values.
            errcode = 0;
        }
    }
    if (dl > 100) dl = 2 * g.dc;
    if (di > 100) di = g.dc / 2;
    // With the density given, df is left alone: below dc the feed is a vapour, so the incipient
    // phase takes the liquid density; otherwise di keeps the vapour one.
    if (g.input == 3) {
        if (df < g.dc) di = dl;
    } else {
        // For a vapour feed the pair is exchanged first, so dl holds the feed density from here
        // on: liquid 20 and vapour 0.5 end as df = 0.5 and di = 20.
        if (g.side == kphVapour) SWAPD(dl, di);
        df = dl;
    }
    if (ppf) di = df;
}

// Temperature from a feed-phase density and the 0.72 Tc bubble-point densities.
void method13(const Guess& g, double& t, double& p, double df, int& errcode, std::string& errmsg) {
    double d3 = 0, d4 = 0;
    d72Densities(d3, d4);
    if (d3 < 1e-8) {
        RECERR(kErrSatGuessNotInit, 0, kName, " ", 0, 0, 0, errcode, errmsg);
        return;
    }
    const double tc = g.tc, dc = g.dc;
    if (g.side == kphLiquid) {
        // The curve passes through both known points. At df = dc, u is 0 and t = tc; at df = d3, u
        // is 0.2, the power term is about 0.28 and t comes to 0.72 tc.
        const double u = df / dc - 1 + (1.2 - d3 / dc) * (df - dc) / (d3 - dc);
        t = tc * (1 - std::pow(std::fabs(9.272 * std::log(1 + u) - 5.195 * u), 2.9673590504451037));
    } else {
        double v = tc;
        if (d4 > 0) {
            const double a = std::log(d4 / dc), bb = std::log(df / dc);
            // At df = d4 the logarithms are equal, so u = 3.5, v is about 0.703 and t again comes
            // to about 0.72 tc.
            const double u = std::pow(bb / a, 1.3) * (3.5 + a) - bb;
            v = 0.5 * std::log(1 + u) - 0.026 * std::sqrt(u);
            if (!(v > 0)) v = 0.5 * tc;
        }
        t = tc / (std::pow(v, 2.7027027027027026) + 1);
    }
    // The liquid formula drops below zero once its power term exceeds 1, as it can at high
    // density.
    if (t <= 0) t = tc / 2;
    PRESTD(t, df, g.z, p);
}

}  // namespace

// Every mode rests on one correlation, ln(psat / pcrit) = a (1 - tcrit / t), which gives pcrit at
// t = tcrit. Modes 1 and 2 return the bubble and dew pressures in f, 3 and 4 return residuals in
// f, and 5 and 6 return normalised vapour and liquid compositions in w. Modes -1, -2 and -3 return
// per component the pressure, its logarithmic slope in t, and the temperature at p. b is the
// vapour fraction, read by modes 4 and 6.
void KVALEST(int mode, double t, double p, double b, const double* z, double& f, double* w, int& errcode,
             std::string& errmsg) {
    (void)errmsg;
    errcode = 0;
    // Both guards return with errcode 0 and leave f and w untouched, so the caller's earlier
    // values survive a bad t or p.
    if (t <= 0) return;
    const bool needP = mode >= 3 || mode == -3;
    if (needP && mode <= 6 && p <= 0) return;
    const int n = ncomp();
    KvalestArea& k = KVALESTWK;
    PerComp<double> kv{};
    // Both kept arrays are refilled here before any mode reads them, so no mode depends on an
    // earlier call.
    for (int i = 1; i <= n; ++i) {
        k.a[i] = 5.373 * (1 + FLUIDK.accen[i]);
        k.psat[i] = FLUIDK.pcrit[i] * std::exp(k.a[i] * (1 - FLUIDK.tcrit[i] / t));
        if (k.psat[i] <= 1e-50) k.psat[i] = FLUIDK.pcrit[i];
        if (p != 0) kv[i] = k.psat[i] / p;
    }
    switch (mode) {
    case -3:
        // The correlation solved for t. With an acentric factor of 0 and p at a tenth of pcrit,
        // the divisor is 1 + 2.303 / 5.373 = 1.43, which gives 0.70 tcrit.
        for (int i = 1; i <= n; ++i) w[i] = FLUIDK.tcrit[i] / (1 - std::log(p / FLUIDK.pcrit[i]) / k.a[i]);
        break;
    case -2:
        for (int i = 1; i <= n; ++i) w[i] = k.a[i] * FLUIDK.tcrit[i] / (t * t);
        break;
    case -1:
        for (int i = 1; i <= n; ++i) w[i] = k.psat[i];
        break;
    case 1:
        f = 0;
        for (int i = 1; i <= n; ++i) f += z[i] * k.psat[i];
        break;
    case 2: {
        double sum = 0;
        // Components with almost no vapour pressure are left out; one of them would otherwise pull
        // the dew pressure down to nearly zero.
        for (int i = 1; i <= n; ++i)
            if (std::fabs(k.psat[i]) > 1e-10) sum += z[i] / k.psat[i];
        f = sum > 1e-20 ? SDIVBIG(1, sum) : 1e20;
        break;
    }
    case 3:
        f = 1;
        for (int i = 1; i <= n; ++i) f -= z[i] * kv[i];
        break;
    case 4:
        f = 1;
        for (int i = 1; i <= n; ++i) {
            // With z = (0.5, 0.5), ratios 3 and 1/3 and b = 0.5, the divisors are 2 and 2/3, the
            // terms 0.25 and 0.75, and f is 0: half the feed is vapour. At b = 1 this is the
            // dew-point condition that kind 4 of KSATEST solves.
            const double div = 1 - b + b * kv[i];
            if (z[i] > 0 && div > 0) f -= z[i] / div;
        }
        break;
    case 5:
        for (int i = 1; i <= n; ++i) w[i] = z[i] * kv[i];
        normalise(w, z);
        break;
    case 6: {
        // Components dissolve poorly in a liquid of fluid type 1 (water-like): their
        // liquid fractions are scaled down by 10^c.
        const int i1 = typeOneSlot();
        for (int i = 1; i <= n; ++i) {
            double c = 0;
            if (i1 > 0 && z[i1] > 0 && z[i] > 0 && FLUIDK.dipole[i] != -1) {
                // A molar mass of 44 with dipole 0 gives c = 4.94. The type 1 fluid itself gets
                // 2.0 below, and as normalise follows, only the difference counts: the other
                // component ends up about 870 times scarcer in the liquid.
                c = 4.5 + 0.01 * FLUIDK.wmas[i] - 2.5 * FLUIDK.dipole[i];
                if (mentionsBenzene(FLDINFO.hfullname[i]) || mentionsBenzene(FLDINFO.hsynonym[i]))
                    c = c - 2.6 + 2.3 * FLUIDK.dipole[i];
                if (FLUIDK.ifluidid[i] == 1 || FLUIDK.ifluidid[i] == 3) c = 2.0;
            }
            w[i] = SDIVBIG(z[i], 1 - b + b * kv[i]) / std::pow(10.0, c);
        }
        normalise(w, z);
        break;
    }
    default: break;
    }
}

// Both compositions start as the feed, so after an unknown kind or an early failure the caller
// still holds valid fractions. errmsg stays blank even when errcode reports a poor estimate.
void KSATEST(int kind, double& t, double& p, const double* z, double* x, double* y, int& errcode, std::string& errmsg) {
    errcode = 0;
    blank(errmsg);
    for (int i = 1; i <= ncomp(); ++i) x[i] = y[i] = z[i];
    if (kind < 1 || kind > 4) {
        errcode = kErrPoorEstimate;
        return;
    }
    ksatestBody(kind, t, p, z, x, y, errcode, errmsg);
}

// Runs the dew-temperature solve whatever kind is passed.
void KSATESTD(int kind, double& t, double& p, const double* z, double* x, double* y, int& errcode,
              std::string& errmsg) {
    (void)kind;
    errcode = 0;
    blank(errmsg);
    for (int i = 1; i <= ncomp(); ++i) x[i] = y[i] = z[i];
    ksatestBody(4, t, p, z, x, y, errcode, errmsg);
}

// Start values from the fitted phase-boundary splines of the mixture. critcode: the code
// of the critical-point call made before (stands in when no extremum search is made).
void splinePath(const Guess& g, int critcode, double& t, double& p, double& df, double& h, double& s, double& di,
                double* wi, int& errcode) {
    const int n = ncomp();
    const int side = g.side, input = g.input;
    const SplndataArea& sd = SPLNDATA;
    const double* z = g.z;
    std::string m = blankText();
    int e = 0;
    // The splines are numbered by quantity: 1 to n the incipient composition, n+1 temperature, n+2
    // pressure, n+3 incipient density, n+4 enthalpy and n+5 entropy. The positive input codes 1,
    // 2, 4 and 5 match these offsets, which lets search form j by adding n.
    auto eval = [&](int j, int mode, double d) {
        double v = 300;
        int ev = 0;
        SPLNEVAL(j, mode, z, d, v, ev, m);
        return v;
    };
    if (input >= 11 && input <= 24) {
        // Density derivatives of the boundary at the default density.
        const int j = input <= 14 ? n + input - 10 : n + input - 20;
        // Input 12 reads the first derivative of the pressure spline and 22 its second. Inputs 15
        // to 20 fall through with nothing changed.
        if ((input >= 11 && input <= 14) || (input >= 21 && input <= 24)) di = eval(j, input <= 14 ? 1 : 2, df);
        return;
    }
    // The boundary density Df of the given value; false when the path ends without one.
    auto search = [&]() {
        const double gval = input == 1 ? t : input == 2 ? p : input == 5 ? s : h;
        const int j = std::abs(input) + n;
        const double d1 = sd.dtmax, d2 = sd.dtmin;
        double dmax = eval(n, -2, 0);
        double start = 0;
        bool startFound = false;
        int extCode = critcode;
        // For temperature the stored density of the maximum replaces the extremum search whenever
        // it is positive.
        if (input == 1) {
            if (d2 > 0) dmax = d2;
            if (d1 > 0) {
                start = (side == kphLiquid && d2 > 0 && d1 < d2) ? 0.9 * d2 : d1;
                startFound = true;
            }
        }
        if (!startFound) {
            start = dmax / 3;
            SPLNROOT(j, 1, z, 0, start, e, m);
            extCode = e;
            if (e > 0) start = 1;
            // A negative input asks for the extremum itself: -2 returns the density where the
            // pressure spline turns.
            if (input < 0) {
                df = start;
                return true;
            }
        }
        if (start <= 0) start = 1;
        // The extremum separates two branches that can hold the same value, so each side starts
        // well inside its own: with start 10 and dmax 30, the liquid begins at 20 and the vapour
        // at 1.
        df = side == kphLiquid ? (start + dmax) / 2 : start / 10;
        SPLNROOT(j, 0, z, gval, df, e, m);
        // A liquid root below a tenth of dc counts as a failure, and the search restarts from at
        // least two thirds of dmax.
        if (e > 0 || (side == kphLiquid && df < g.dc / 10)) {
            if (e <= 0) e = kErrPoorEstimate;
            dmax = eval(n, -2, 0);
            df = std::max(2 * dmax / 3, d2 > 0 ? (dmax + d2) / 2 : 0.0);
            SPLNROOT(j, 0, z, gval, df, e, m);
        }
        if (side == kphLiquid && df < start && e > 0) {
            df = dmax;
            SPLNROOT(j, 1, z, 0, df, e, m);
        }
        if (e > 0) {
            // Last try for a liquid whose extremum lies above dc: begin just below it and accept
            // only a root above 1.5 dc. Returning false leaves t, p, h, s, di and wi as SATGUESS
            // preset them.
            if (side == kphLiquid && start > g.dc) {
                df = 0.95 * start;
                SPLNROOT(j, 0, z, gval, df, e, m);
                if (e > 0 || df <= 1.5 * g.dc) {
                    errcode = kErrPoorEstimate;
                    return false;
                }
            } else {
                errcode = e;
                return false;
            }
        } else if (extCode <= 0) {
            // The root was found but lies on the other phase's side of the extremum, so the search
            // is repeated from just inside the wanted branch.
            if (side == kphLiquid && df < start) {
                df = 1.1 * start;
                SPLNROOT(j, 0, z, gval, df, e, m);
            } else if (side == kphVapour && df > start) {
                df = 0.9 * start;
                SPLNROOT(j, 0, z, gval, df, e, m);
            }
        }
        return true;
    };
    // Input 3 already supplies df. From here each quantity is read at that one density, so the
    // results belong to the same boundary point, and the caller's input is not overwritten.
    if (input != 3 && !search()) return;
    if (input != 1) t = eval(n + 1, 0, df);
    if (input != 2) p = eval(n + 2, 0, df);
    if (input != 4 && input != 6) h = eval(n + 4, 0, df);
    if (input != 5) s = eval(n + 5, 0, df);
    di = eval(n + 3, 0, df);
    double sum = 0;
    for (int i = 1; i <= n; ++i) {
        wi[i] = z[i] > 0 ? eval(i, 0, df) : 0.0;
        sum += wi[i];
    }
    sum = NZONE(sum);
    for (int i = 1; i <= n; ++i) wi[i] /= sum;
}

// input names the known quantity: 1 temperature, 2 pressure, 3 feed density, 4 enthalpy, 5
// entropy, 6 energy, the last passed in h. side tells which phase the feed z is; df is its
// density, while di and wi describe the incipient phase. Input 101 merely checks z against the
// composition the splines were fitted to.
void SATGUESS(int side, int input, int method, int spare, const double* z, double& t, double& p, double& df, double& h,
              double& s, double& di, double* wi, int& errcode, std::string& errmsg) {
    (void)spare;
    // This return comes before anything is written, so errcode and errmsg keep the caller's
    // values.
    if (input == 1 && t < 1) return;
    errcode = 0;
    blank(errmsg);
    const int n = ncomp();
    int icomp = 0;
    {
        ErrQuiet quiet;
        // KSATEST can start from temperature or pressure only; for other inputs kind stays -1 and
        // a mixture without splines reports kErrNoSplines.
        int kind = -1;
        if (side == kphLiquid && input == 1) kind = 1;
        if (side == kphLiquid && input == 2) kind = 3;
        if (side == kphVapour && input == 1) kind = 2;
        if (side == kphVapour && input == 2) kind = 4;

        // Only the callees' codes are read; each blanks it or words into it.
        ScratchText lease;
        std::string& scratch = *lease;
        if (input == 101) {
            double sum = 0;
            for (int i = 1; i <= n; ++i) sum += std::fabs(z[i] - SPLNDATA.zfit[i]);
            if (!NEARZERO(sum)) RECERR(kWarnSplineComposition, 0, kName, " ", 0, 0, 0, errcode, errmsg);
        } else {
            icomp = PURECMP(z);
            if (!fixedGasConstant()) SETRGAS(z);
            Guess g{side, input, icomp, 0, 0, 0, z};
            int critcode = 0;
            CRITP(z, g.tc, g.pc, g.dc, critcode, scratch);

            // Critical values go into the unknowns first, so a route that ends early still leaves
            // finite numbers behind.
            if (input == 1) {
                p = g.pc;
                df = g.dc;
                h = s = 0;
            } else {
                t = g.tc;
                if (input != 3) df = g.dc;
                if (input != 2) p = g.pc;
                if (input != 4 && input != 6) h = 0;
                if (input != 5) s = 0;
                if (input == 2 || input == 3) h = s = 0;
            }
            di = 0;
            for (int i = 1; i <= n; ++i) wi[i] = z[i];

            bool toMethod13 = false;
            // For inputs other than 1, t has just been set to tc and passes this test; only a
            // given temperature can lie above it.
            if (icomp > 0 && method == 0 && t <= g.tc) {
                const bool ppf = MIXSEL.lppf[icomp] != 0;
                bool pfail = false, done = false;
                int code = 0;
                if (input == 1) {
                    // Below the triple point a vapour borders on the solid, so the sublimation
                    // line comes first and the vapour-pressure line is the fallback.
                    if (t < FLUIDK.ttpn[icomp] && side == kphVapour) {
                        SUBLMIX(t, z, p, code, scratch);
                        if (noAnswer(code)) {
                            PSATK(icomp, t, p, code, scratch);
                            pfail = code > 0;
                        }
                    } else {
                        PSATK(ppf && side == kphLiquid ? -icomp : icomp, t, p, code, scratch);
                        pfail = code > 0;
                    }
                } else if (input == 2) {
                    if (p < FLUIDK.ptpn[icomp]) {
                        SUBLP(p, z, t, code, scratch);
                        if (noAnswer(code)) TSATP(p, z, t, code, scratch);
                    } else {
                        TSATP(ppf && side == kphLiquid ? -p : p, z, t, code, scratch);
                    }
                    errcode = code;
                } else if (input == 3) {
                    // The code of the pressure lookup is dropped: once the temperature is found,
                    // errcode does not depend on it.
                    DSATINV(df, z, t, code, scratch);
                    if (!noAnswer(code)) {
                        int pc2 = 0;
                        PSATK(icomp, t, p, pc2, scratch);
                    } else {
                        toMethod13 = done = true;  // the fall-back's own outcome is reported
                    }
                } else if (input == 4 || input == 5 || input == 6) {
                    const char* code3 = input == 4 ? "HLA" : input == 5 ? "SLA" : "ELA";
                    const int iprop = input == 4 ? 8 : input == 5 ? 19 : 5;
                    double value = 0, d = 0;
                    t = 0.8 * g.tc;
                    // The three-letter code selects the saturated-liquid property to match. iprop
                    // serves start kind 21, which seeds the search with the same property at the
                    // critical point. d returns the liquid density of the last evaluation.
                    ROOTFIND(code3, iprop, 0, input == 5 ? s : h, z, 0, 0, 1, 21, 0, 0, t, d, value, code, scratch);
                    df = d;
                    errcode = code;
                    done = true;
                }
                if (!done) {
                    double dl = 0;
                    int w = 0;
                    bool fromAnc = false;
                    if (ppf) {
                        w = 1;
                    } else {
                        int c1 = 0, c2 = 0;
                        DLSATK(icomp, t, dl, c1, scratch);
                        DVSATK(icomp, t, di, c2, scratch);
                        fromAnc = c1 == 0 && c2 == 0;
                    }
                    densities(g, w, fromAnc, pfail, t, p, dl, di, df, wi, errcode);
                }
            } else if (icomp > 0 && method == 0) {
                // Above the critical temperature the defaults stand.
            } else if (method == 11) {
                const double r = FLUIDK.r;
                const double zc = g.pc / (g.dc * r * g.tc);
                double tmin = 0, tmax = 0, dmax = 0, pmax = 0;
                MODLIMS("EOS", z, tmin, tmax, dmax, pmax);
                // At t = tc the exponent is 1 and the result is exactly dc. With zc = 0.27 and t =
                // 0.7 tc the exponent is about 1.71, which gives roughly 2.5 dc.
                df = 1 / (std::pow(zc, 1 + std::pow(std::fabs(1 - t / g.tc), 2.0 / 7.0)) * r * g.tc / g.pc);
                if (dmax > 0) df = std::min(df, dmax);
                // Move up the isotherm until the density lies on a stable liquid branch.
                for (int k = 0; k < 8; ++k) {
                    double dpdd, dpdt, d2pdd2, d2pdt2, d2pdtd, dddp, dddt, d2ddp2, d2ddt2, d2ddpt, dtdp, dtdd, d2tdp2,
                        d2tdd2, d2tdpd;
                    DIFPDT(t, df, z, dpdd, dpdt, d2pdd2, d2pdt2, d2pdtd, dddp, dddt, d2ddp2, d2ddt2, d2ddpt, dtdp, dtdd,
                           d2tdp2, d2tdd2, d2tdpd);
                    // A slope or curvature of the wrong sign means the density is still too low.
                    // Eight steps of 10 percent raise it by a factor of 2.14 at most, which is why
                    // the cap at dmax is applied again after the loop.
                    if (dpdd >= 0 && (d2pdd2 >= 0 || t >= g.tc) &&
                        (d2pdtd >= 0 || std::fabs(d2pdtd - kNotComputed) < 0.1))
                        break;
                    df *= 1.1;
                }
                if (dmax > 0) df = std::min(df, dmax);
            } else if (method == 12) {
                double w = 0;
                if (icomp > 0) {
                    w = FLUIDK.accen[icomp];
                } else {
                    for (int i = 1; i <= n; ++i) w += z[i] * FLUIDK.accen[i];
                }
                // With w = 0 and t = 0.7 tc the exponent is -1, so p is a tenth of pc.
                p = g.pc * std::pow(10.0, -(1 + w) * 2.333333 * (g.tc / t - 1));
                const double a = (w + 1.5) * std::cbrt(std::fabs(1 - t / g.tc));
                df = g.dc * (1 + 1.113614 * a + 0.0804 * a * a);
                di = g.dc * (1 - 1.078683 * a + 0.05014057 * a * a);
                // For w = 0 the vapour fit turns negative below about 0.73 tc, and a small
                // positive density replaces it.
                if (di < 0) di = 1e-6;
            } else if (method == 13) {
                toMethod13 = true;
            } else if (icomp == 0) {
                if (splinesFitted() != 0) {
                    splinePath(g, critcode, t, p, df, h, s, di, wi, errcode);
                } else {
                    PerComp<double> xk{};
                    int code = 0;
                    if (kind == -1) {
                        RECERR(kErrNoSplines, 0, kName, " ", 0, 0, 0, errcode, errmsg);
                    } else {
                        // KSATEST puts the incipient vapour straight into wi. For a vapour feed
                        // the incipient phase is the liquid, which arrives in xk and is copied
                        // over.
                        KSATEST(kind, t, p, z, xk.data(), wi, code, scratch);
                        if (side == kphVapour)
                            for (int i = 1; i <= n; ++i) wi[i] = xk[i];
                        if (noAnswer(code)) {
                            RECERR(kErrNoSplines, 0, kName, " ", 0, 0, 0, errcode, errmsg);
                        } else {
                            double dl = 0;
                            densities(g, 2, false, false, t, p, dl, di, df, wi, errcode);
                        }
                    }
                }
            }
            if (toMethod13) method13(g, t, p, df, errcode, errmsg);
        }

        // Plausibility limits of the values that were not inputs.
        if (input != 1 && !(t >= 1 && t <= 2000)) t = 300;
        if (input != 2 && !(p >= 1e-12 && p <= 1e6)) p = 0;
        if (input != 3 && !(df >= 0 && df <= 100)) df = 0.1;
        if (!(di >= 0 && di <= 100)) di = 0.1;
        if (icomp == 0 && n > 1) repairComposition(wi, errcode);
    }
    // What ERRTEXT makes of code 0 at the outermost level, without a new buffer.
    if (errcode == 0 && ERRSTATE.ierrdepth <= 0)
        blank(errmsg);
    else
        ERRTEXT(errcode, errmsg);
}

}  // namespace veltrix
