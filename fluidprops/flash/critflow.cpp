// Choked flow of the current fluid through a nozzle, taken as an isentropic expansion from
// the stagnation state: the critical flow factor, and the mass flux from upstream pipe data.
#include <cmath>
#include <string>

#include "veltrix.h"

#include "core/composition.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/inputcheck.h"
#include "core/libstate.h"

#include "eos/tdderivs.h"

#include "critical/crthmx.h"

#include "flash/abfl1.h"

namespace veltrix {

namespace {

// Carries one flash result out of tsState. MASSFLUX uses it for the stagnation state as well as
// for the throat.
struct Throat {
    double p = 0, d = 0, q = 0, h = 0, w = 0;
};

// The state at (T, s) by the entropy flash of the given side; errcode that of the flash.
Throat tsState(double t, double s, const double* x, int kph, int& errcode, std::string& errmsg) {
    Throat r;
    double dl = 0, dv = 0, e = 0, cv = 0, cp = 0;
    double xl[kMaxComp + 1] = {}, xv[kMaxComp + 1] = {};
    TSFLSH(t, s, x, kph, r.p, r.d, dl, dv, xl, xv, r.q, e, r.h, cv, cp, r.w, errcode, errmsg);
    return r;
}

// Secant steps on x toward r(x) = 0: the first step, and one from two residuals too close to
// tell apart, go 0.1 up.
struct Secant {
    double xprev = 0, rprev = 0;
    // On entry r is the residual at x; on return x is the next trial and the old pair is kept.
    // With r = 2 at 300 and r = 1 at 300.1, the next x is 300.2.
    void step(bool first, double r, double& x) {
        const double xold = x;
        if (first || std::fabs(rprev - r) <= 1e-10)
            x += 0.1;
        else
            x -= r * (xprev - x) / (rprev - r);
        xprev = xold;
        rprev = r;
    }
};

void critical(const double* x, double& tc, double& pc, double& dc, int& errcode, std::string& errmsg) {
    const int k = PURECMP(x);
    if (k > 0) {
        tc = FLUIDK.tcrit[k];
        pc = FLUIDK.pcrit[k];
        dc = FLUIDK.dcrit[k];
    } else {
        int ec = 0;
        std::string em;
        CRTHMX(x, tc, pc, dc, ec, em);
        // Codes 313 to 330 are passed on negated, as warnings, so the caller carries on with
        // whatever critical values it got.
        if (ec >= 313 && ec <= 330) {
            errcode = -ec;
            errmsg = em;
        }
    }
    if (tc <= 0) tc = 100;
    if (pc <= 0) pc = 1;
    if (dc <= 0) dc = 1;
}

}  // namespace

// Steps the throat temperature down from T0 along the entropy s0 until enthalpy plus kinetic
// energy at sonic speed matches the stagnation enthalpy, with the approach speed u0 credited. On
// failure cs stays 0 while ts, ds, ps and ws keep the last trial.
void CSTAR(double t0, double p0, double u0, const double* x, double& cs, double& ts, double& ds, double& ps, double& ws,
           int& errcode, std::string& errmsg) {
    // No flow from a stagnation pressure not above zero: refused, not answered with zeros.
    if (refuseInputs("CSTAR",
                     {{"T0", t0, InputRule::Temperature}, {"P0", p0, InputRule::Positive, 0, "kPa"}, {"u0", u0}}, x,
                     errcode, errmsg)) {
        setNotSet(cs, ts, ds, ps, ws);
        return;
    }
    cs = ts = ds = ps = ws = 0;
    const double m = MIXMM(x);
    clearErr(errcode, errmsg);
    double tc = 0, pc = 0, dc = 0;
    critical(x, tc, pc, dc, errcode, errmsg);

    double h0 = 0, s0 = 0;
    {
        double dl = 0, dv = 0, q = 0, e = 0, cv = 0, cp = 0, w = 0;
        double xl[kMaxComp + 1] = {}, xv[kMaxComp + 1] = {};
        int ec = 0;
        std::string em;
        TPFLSH(t0, p0, x, ds, dl, dv, xl, xv, q, e, h0, s0, cv, cp, w, ec, em);
        if (ec > 0) {
            errcode = ec;
            errmsg = em;
            return;
        }
    }
    ts = t0;
    // Two trials, at T0 - 1 and T0 - 2, are needed before a secant slope exists.
    double step = -1, eprev = 0;
    bool ok = false;
    for (int i = 1; i <= 20; ++i) {
        const double told = ts;
        ts += step;
        double g = 0;
        // g is the lower density limit for TSSPFL, raised when a dense state lies below tc. With
        // tc = 300 and dc = 10, ts = 280 gives 20 and ts = 290 gives 10.
        if (tc > ts && ds > dc) g = ts < 0.949999988079071 * tc ? 2 * dc : dc;
        if (ts > 1e10 || ts < 0.01) break;
        int ec = 0;
        std::string em;
        double dsn = ds, q = 0, hs = 0;
        TSSPFL(ts, s0, x, g, 5, dsn, ec, em);
        if (ec < 1) {
            ds = dsn;
            double e = 0, s = 0, cv = 0, cp = 0, hjt = 0;
            PROPTD(ts, ds, x, ps, e, hs, s, cv, cp, ws, hjt);
        } else {
            const Throat th = tsState(ts, s0, x, 1, ec, em);
            ps = th.p;
            ds = th.d;
            q = th.q;
            hs = th.h;
            ws = th.w;
        }
        if (ec > 0) {
            errcode = ec;
            errmsg = em;
            return;
        }
        // A two-phase throat ends the search without a result, as does a speed or pressure that is
        // not positive; ok stays false and the error after the loop reports it.
        if ((q > 0 && q < 1) || ws <= 0 || ps <= 0) break;
        // Energy balance in J/mol relative to h0: w in m/s squared times g/mol, over 1000. For ws
        // = 300, u0 = 0 and m = 28 the kinetic term is 1260.
        const double e = ((ws * ws - u0 * u0) * (m / 2) / 1000 + hs) / h0 - 1;
        const double diff = eprev - e;
        if (std::fabs(diff) < 1e-20) break;
        // Secant step from the last two trials: e = 0.004 at 299 K and 0.003 at 298 K give a step
        // of -3 K.
        if (i >= 2) step = -e / SDIVBIG(diff, told - ts);
        if (std::fabs(e) < 1e-8) {
            // Molar flux made dimensionless by the stagnation state; the 1000 reconciles mol/L,
            // g/mol and kPa.
            cs = ds * ws * std::sqrt(FLUIDK.r * t0 * m / 1000) / p0;
            ok = true;
            break;
        }
        eprev = e;
    }
    if (!ok) RECERR(kErrNoConvergence, 0, "CSTAR", " ", 0, 0, 0, errcode, errmsg);
}

// Alternates two searches until they agree: the sonic throat for the current stagnation state,
// then the stagnation state for the pipe velocity which that throat flux implies. T0 and P0 are
// the upstream readings, not the stagnation values, which come back in tt and pt.
void MASSFLUX(double t0, double p0, const double* x, double beta, double rf, double& g, double& cs, double& tt,
              double& pt, double& ma, double& v, double& tthr, double& pthr, int& errcode, std::string& errmsg) {
    if (refuseInputs("MASSFLUX", {{"T0", t0, InputRule::Temperature}, {"P0", p0}, {"beta", beta}, {"rf", rf}}, x,
                     errcode, errmsg)) {
        setNotSet(g, cs, tt, pt, ma, v, tthr, pthr);
        return;
    }
    auto fail = [&] {
        RECERR(kErrNoConvergence, 0, "MASSFLUX", " ", 0, 0, 0, errcode, errmsg);
        g = cs = ma = v = 0;
    };
    // The static temperature is found by dividing by 1 - rf, so rf = 1 has no solution here.
    if (std::fabs(rf - 1) < 1e-10) {
        fail();
        return;
    }
    const double m = MIXMM(x);
    int ec = 0;
    std::string em;
    ma = 0.05;
    double d0 = 0;
    TPRHO(t0, p0, x, kphVapour, 0, d0, ec, em);
    double kappa = 0;
    if (t0 > 0 && d0 >= 0) {
        PropTdx pr{};
        PROPTDX(t0, d0, x, pr);
        // Isentropic exponent from the speed of sound, density * w^2 / p; at vanishing pressure
        // the ideal-gas form avoids 0/0.
        kappa = pr.p > 1e-40 ? m * d0 * pr.w * pr.w / pr.p / 1000 : m * pr.w * pr.w / (FLUIDK.r * t0) / 1000;
    }
    // Perfect-gas start values at Mach 0.05. For kappa = 1.4, f is 0.0005, pt about 1.00175 p0 and
    // tthr 0.833 tt.
    const double f = 0.5 * (kappa - 1) * ma * ma;
    pt = p0 * std::pow(1 + f, kappa / (kappa - 1));
    tt = (1 + f) * t0 / (rf * f + 1);
    tthr = 2 * tt / (kappa + 1);

    // Large residuals make an early break fail the final acceptance test.
    double rt = 1e10, rs = 1e10;
    double dthr = 0, wthr = 0, ht = 0, h0 = 0, s0 = 0, w0 = 0, dt = 0;
    auto stateTD = [&](double t, double d, double& h, double& s, double& w) {
        double p = 0, e = 0, cv = 0, cp = 0, hjt = 0;
        PROPTD(t, d, x, p, e, h, s, cv, cp, w, hjt);
    };
    auto staticState = [&] {
        // T0 lies the fraction rf of the way from static to stagnation temperature. With T0 = 300,
        // tt = 301 and rf = 0.5, the static value is 299. It depends on tt, so this must be rerun
        // whenever tt moves.
        const double ts = (t0 - tt * rf) / (1 - rf);
        TPRHO(ts, p0, x, kphVapour, 0, d0, ec, em);
        stateTD(ts, d0, h0, s0, w0);
    };
    for (int u = 1;; ++u) {
        double st = 0, wt = 0;
        TPRHO(tt, pt, x, kphVapour, 0, dt, ec, em);
        stateTD(tt, dt, ht, st, wt);
        if (tthr > 1e10) break;
        // Throat: the temperature at which the isentropic expansion reaches sonic speed.
        bool out = false;
        Secant throat;
        for (int i = 1;; ++i) {
            if (tthr < 0.01) {
                out = true;
                break;
            }
            const Throat th = tsState(tthr, st, x, 2, ec, em);
            pthr = th.p;
            dthr = th.d;
            wthr = th.w;
            const double r = (th.h - ht) / m + 0.5 * wthr * wthr / 1000;
            throat.step(i == 1, r, tthr);
            // Needs at least two steps and allows 20; reaching the limit is not an error here,
            // since the residuals after the outer loop decide.
            const bool stop = (std::fabs(r) <= 1e-10 && i > 1) || (std::fabs(r) > 1e-10 && i == 20);
            if (tthr > 1e10) {
                out = true;
                break;
            }
            if (stop) break;
        }
        if (out) break;
        staticState();
        if (tt > 1e10) break;
        // Stagnation: the state whose enthalpy is the static enthalpy plus the kinetic energy.
        Secant stagnation;
        for (int j = 1;; ++j) {
            if (tt < 0.01) {
                out = true;
                break;
            }
            const Throat sg = tsState(tt, s0, x, 2, ec, em);
            pt = sg.p;
            dt = sg.d;
            ht = sg.h;
            // Continuity: the throat flux, fixed during this search, is scaled by the area ratio
            // beta squared (0.25 for beta = 0.5) and divided by the pipe density.
            v = d0 > 0 ? dthr * wthr * beta * beta / d0 : 0;
            const double kin = 0.5 * v * v / 1000;
            rs = (kin + (h0 - ht) / m) / (kin + h0 / m);
            stagnation.step(j == 1, rs, tt);
            if (tt > 1e10 || tt < 0.01) {
                out = true;
                break;
            }
            // A wild secant step restarts from 500 K instead of ending the search.
            if (tt < 2 || tt > 10000) tt = 500;
            if ((std::fabs(rs) <= 1e-10 && j > 1) || (std::fabs(rs) > 1e-10 && j == 20)) break;
            staticState();
            if (tt > 1e10) {
                out = true;
                break;
            }
        }
        if (out) break;
        if (!(tthr >= 0.01 && tthr <= 1e10)) break;
        // The stagnation state has moved since the throat was found, so its energy balance is
        // tested again at the new entropy and enthalpy.
        const Throat th = tsState(tthr, s0, x, 2, ec, em);
        wthr = th.w;
        rt = (th.h - ht) / m + 0.5 * wthr * wthr / 1000;
        // At least two outer passes, even if the first already balances, and at most 20.
        const bool again = (std::fabs(rt) > 1e-10 && u < 20) || (std::fabs(rt) <= 1e-10 && u == 1);
        if (!again) break;
    }
    // Looser than the 1e-10 aimed at inside, so a run stopped by its step limit can still be
    // accepted.
    if (std::fabs(rt) + std::fabs(rs) < 1e-5) {
        clearErr(errcode, errmsg);
        cs = dthr * wthr * std::sqrt(m * FLUIDK.r * tt / 1000) / pt;
        // Undoes the scaling of cs, leaving m * dthr * wthr in kg/(m2 s): m = 28, dthr = 2 and
        // wthr = 300 give 16800.
        g = std::sqrt(1000 * m) * pt / std::sqrt(FLUIDK.r * tt) * cs;
        ma = v / (w0 > 0 ? w0 : 1e10);
        return;
    }
    fail();
}

}  // namespace veltrix
