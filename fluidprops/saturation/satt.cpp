#include <cmath>
#include <cstdlib>

#include "vxphase.h"

#include "core/composition.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/inputcheck.h"
#include "core/libflags.h"
#include "core/libstate.h"
#include "core/numutil.h"
#include "core/satstate.h"

#include "eos/aga8.h"
#include "eos/ardispatch.h"
#include "eos/pressure.h"
#include "eos/tdprops.h"

#include "critical/bounding.h"
#include "critical/critp.h"

#include "ancillary/meltsubl.h"

#include "limits/ranges.h"

#include "density/satguess.h"
#include "density/scratchtext.h"
#include "density/tprho.h"

#include "saturation/satcache.h"
#include "saturation/satcurves.h"
#include "saturation/satend.h"
#include "saturation/satmix.h"
#include "saturation/satnear.h"
#include "saturation/saturation.h"
#include "saturation/spinodal.h"

namespace veltrix {

namespace {

constexpr const char* kName = "SATT";

// How the exit treats the result: with the range check, without it (a sublimation state
// that was found), or as a cache hit (range check, but no message of its own).
enum class Exit { Checked, Unchecked, Cached };

// Outcome of a vapour-liquid solver: a state, a failure still to be reported as 124, or a
// failure whose code is already recorded.
enum class Solve { Found, Failed, Recorded };

// From this fraction of the file's critical temperature up a single fluid's line is answered
// by the solver of its end (satend.cpp), where the fitted curves stop.
constexpr double kNearEndFrom = 0.999;

double limited(double s, double cap) { return std::fabs(s) > cap ? std::copysign(cap, s) : s; }

// A blank message in place: the text keeps its buffer, so the success path allocates nothing.
void blank(std::string& s) { s.assign(kTextLen, ' '); }

double gibbs(double t, double d, const double* z) {
    double a = 0, g = 0;
    HELMGIB(t, d, z, a, g);
    return g;
}

// Residual part of G / (R T) at (t, d): alpha_r + alpha_r,delta. rt returns R T with the gas
// constant the evaluation left.
double residualGibbs(double t, double d, const double* z, double& rt) {
    SETRGAS(z);
    double tred = 0, dred = 0;
    REDPAR(z, tred, dred);
    const double tau = tred / t, delta = d / dred;
    const int icomp = PURECMP(z);
    double g = 0;
    if (icomp > 0) {
        // Both orders in one call of the component's equation.
        static constexpr int kIds[2] = {ordId(0, 0), ordId(0, 1)};
        double a[16];
        ARCOMPSET(icomp, OrderIds(kIds), tau, delta, a);
        g = a[0] + a[4];
    } else {
        g = ARDERV(0, 0, tau, delta, z) + ARDERV(0, 1, tau, delta, z);
    }
    rt = FLUIDK.r * t;
    return g;
}

// Gl - Gv at one temperature. The ideal-gas parts of the two phases differ only by
// R T ln(Dl/Dv), so no ideal-gas evaluation is needed and the large ideal-gas terms never
// cancel. The vapour goes first: the liquid is then the state the residual core holds when
// the next pass (or the final pair) starts its liquid density from it.
double gibbsDifference(double t, double dl, double dv, const double* z) {
    // Densities at which the Gibbs energy is undefined keep its sentinel arithmetic.
    if (!(dl > 1e-40) || !(dv > 1e-40)) return gibbs(t, dl, z) - gibbs(t, dv, z);
    double rt = 0;
    const double gv = residualGibbs(t, dv, z, rt);
    const double gl = residualGibbs(t, dl, z, rt);
    return rt * (std::log(dl / dv) + gl - gv);
}

// Newton steps on P from the equality of the Gibbs energies, below 0.99 of the bounding
// temperature. tol comes back as the iteration left it. ks: density start flag.
bool newtonOnP(double t, const double* z, double tb, double pb, double db, double f, int ks, double& tol, double& p,
               double& dl, double& dv, std::string& m) {
    const int nmax = t / tb < 0.5 ? 50 : 25;
    double sprev = 1e6;
    for (int n = 1; n <= nmax; ++n) {
        int e = 0;
        TPRHO(t, p, z, kphLiquid, ks, dl, e, m);
        if (e > 0 || dl <= f * db) {
            // No true liquid at this pressure: raise it.
            p *= 1.01;
            if (n > 7) p *= 1.1;
            if (n > 14) p *= 1.2;
            ks = 0;
            continue;
        }
        TPRHO(t, p, z, kphVapour, ks, dv, e, m);
        if (e > 0 || dv <= 0 || dv > db / f) {
            p *= 0.8;
            if (n > 7) p *= 0.7;
            if (n > 14) p *= 0.5;
            ks = 0;
            continue;
        }
        ks = 1;
        if (std::fabs(dl - dv) < 1e-8) return false;
        const double s = limited(gibbsDifference(t, dl, dv, z) / (1 / dl - 1 / dv), 0.4 * p);
        p -= s;
        const bool lowP = p < 1e-5;
        TOLRELAX(tol, n, 15, 20, lowP ? 18 : 0, lowP ? 23 : 0, 0);
        // The previous step may be of either sign: compare with its magnitude.
        if (std::fabs(s / p) < tol || std::fabs(s - sprev) / std::fabs(sprev) < 1e-11) {
            // The liquid first: its start is the state the residual core still holds (the two
            // calls are independent).
            int ev = 0, el = 0;
            TPRHO(t, p, z, kphLiquid, 1, dl, el, m);
            TPRHO(t, p, z, kphVapour, 1, dv, ev, m);
            // The vapour's pressure settles the last digits: the liquid's, a small difference
            // of large terms, is too noisy for that at any subcritical pressure (about 1e-11 of
            // D R T, which at a few kPa is 1e-8 of P).
            double pd = 0;
            PRESTD(t, dv, z, pd);
            if (std::fabs(p - pd) / p < 1e-5) p = pd;
            return ev <= 0 && el <= 0 && p <= pb && dl >= db;
        }
        sprev = s;
        if (p > 1e5) return false;
    }
    return false;
}

// Close to the bounding temperature: both densities are held between the spinodals, where
// each phase's root is unique.
bool spinodalNewton(double t, const double* z, double tb, double db, double tol, double& p, double& dl, double& dv,
                    std::string& m) {
    double dsl = 0, dsv = 0;
    int e1 = 0, e2 = 0;
    LIQSPNDL(t, z, dsl, e1, m);
    VAPSPNDL(t, z, dsv, e2, m);
    if (dsl <= 0) dsl = 1.5 * db;
    if (dsv <= 0) dsv = 0.5 * db;
    if ((noAnswer(e1) || noAnswer(e2)) && std::fabs(t - tb) >= 0.01) return false;
    double psl = 0, psv = 0, dlh = 0, dvl = 0;
    int e = 0;
    PRESTD(t, dsl, z, psl);
    PRESTD(t, dsv, z, psv);
    TPRHOB(t, psv, dsl, 2 * dsl, z, dlh, e, m);
    if (psl > 0) TPRHOB(t, psl, 0, dsv, z, dvl, e, m);
    p = (psl + psv) / 2;
    if (p < 0) p = psv / 2;
    for (int n = 1; n <= 20; ++n) {
        TPRHOB(t, p, dsv, dvl, z, dv, e, m);
        if (e > 0 || dv < 0) {
            p *= 1.001;
            continue;
        }
        TPRHOB(t, p, dsl, dlh, z, dl, e, m);
        double s = p / 10;
        if (e <= 0 && dl > 0 && std::fabs(1 / dl - 1 / dv) > 1e-20)
            s = limited(gibbsDifference(t, dl, dv, z) / (1 / dl - 1 / dv), 0.5 * p);
        p = std::fabs(p - s);
        if (100 * std::fabs(s / p) < tol) return true;
        // Near the critical point the Gibbs difference of two nearly equal phases carries
        // the rounding of their pressures divided by a small volume difference: steps stall
        // at some 1e-11 of P, so a late pass settles for less.
        TOLRELAX(tol, n, 8, 12, 16, 0, 0);
    }
    return false;
}

// scratch: message text of the callees, each of which blanks it before use; never read.
Solve pureSatT(double t, const double* z, double tb, double pb, double db, double f, int ks, double& p, double& dl,
               double& dv, std::string& scratch) {
    double tol = 1e-10;
    if (t <= 0.99 * tb && newtonOnP(t, z, tb, pb, db, f, ks, tol, p, dl, dv, scratch)) return Solve::Found;
    return spinodalNewton(t, z, tb, db, tol, p, dl, dv, scratch) ? Solve::Found : Solve::Failed;
}

// Density factor of the pure-fluid solver's branch tests at t / tb = ratio.
double densityFactor(double ratio) { return ratio < 0.95 ? 1.5 : ratio < 0.99 ? 1.2 : 1.0; }

// The pure-fluid state from the curves fitted to the solver's states, held to the tests the
// solver puts its own result to; false where the curves do not reach (the solver then runs).
bool fromCurves(double t, const double* z, int icomp, double tb, double pb, double db, double& p, double& dl,
                double& dv) {
    const SatCurves* curves = pureSatCurves(icomp, z);
    double l = 0, v = 0, pp = 0;
    if (curves == nullptr || !curves->atT(t, pp, l, v)) return false;
    const double f = densityFactor(t / tb);
    if (!(pp <= pb) || !(l >= db) || !(l > f * db) || !(v <= db / f)) return false;
    p = pp;
    dl = l;
    dv = v;
    return true;
}

// Mixtures: the saturation core, then the substitution iteration of our own.
Solve mixtureSatT(double t, const double* z, int kph, int k, double tb, double pb, double db, double& p, double& dl,
                  double& dv, double* x, double* y, int& errcode, std::string& errmsg) {
    if (splinesFitted() == 1) {
        double tm = 0, pm = 0, dm = 0;
        int e = 0;
        std::string m = blankText();
        MAXT(z, tm, pm, dm, e, m);
        if (e == 0 && t > tm + 1 && MIXSEL.mixtyp != 2 && MIXSEL.mixtyp != 3) {
            RECERR(kErrTAboveCritical, 0, kName, " ", t, tb, 0, errcode, errmsg);
            return Solve::Recorded;
        }
    }
    if (SATSTATE.satcore == 0) {
        double tt = t, d = 0, q = 0;
        ++SATSTATE.satnest;
        SATTP(tt, p, z, k, 0, d, dl, dv, x, y, q, errcode, errmsg);
        --SATSTATE.satnest;
        // A dew point whose liquid is hardly denser than its vapour is not trusted. The
        // general saturation solver, which would be asked next, is not in the library yet:
        // the iteration below takes over.
        if ((errcode < 0 || (errcode == 0 && !(k == kphVapour && 0.8 * dv > dl))) &&
            nearHolds(t, tb, z, k, t, p, dl, dv, x, y) && !nearPastEnd(false, t, tb, z, k))
            return Solve::Found;
    }
    // Within a carry's call for its start point the core alone answers.
    if (nearCarrying()) return Solve::Failed;
    const int code = nearCriticalSat(false, t, tb, z, k, satTMixture(t, z, kph, k, tb, pb, db, p, dl, dv, x, y), p, dl,
                                     dv, x, y);
    if (code == 0) {
        errcode = 0;
        blank(errmsg);
        return Solve::Found;
    }
    if (code == 121) {
        const double end = nearLineEnd(false, z, k);
        RECERR(kErrTAboveCritical, 0, kName, " ", t, end > 0 ? end : tb, 0, errcode, errmsg);
        return Solve::Recorded;
    }
    return Solve::Failed;
}

Exit body(double t, const double* z, int kph, double& p, double& dl, double& dv, double* x, double* y, int& errcode,
          std::string& errmsg) {
    const int n = ncomp();
    const long kabs = std::labs(static_cast<long>(kph));
    if (kabs > kphSublimation) {
        RECERR(kErrWrongInput, 0, kName, "kph", 0, 0, 0, errcode, errmsg);
        return Exit::Checked;
    }
    int k = static_cast<int>(kabs);
    const int icomp = PURECMP(z);
    double tb = 0, pb = 0, db = 0;
    if (icomp > 0) {
        // The look-up blanks the text it is given, and the message is blank here: its buffer
        // serves.
        int e = 0;
        CRITLKUP(icomp, z, tb, pb, db, e, errmsg);
    } else {
        satBound(icomp, z, tb, pb, db);
    }
    if (!(t > 0)) {  // NaN included
        RECERR(kErrTAboveCritical, 0, kName, " ", t, tb, 0, errcode, errmsg);
        return Exit::Checked;
    }

    // Melting and sublimation lines.
    const FluidkArea& fk = FLUIDK;
    const bool linesFinal = SATSTATE.satlinesw == 0 && LIBFLAGS.lignorebnd == 0;
    const int id = icomp > 0 ? fk.ifluidid[icomp] : 0;
    const bool iceLines = id == 1 || id == 3;
    if (icomp > 0 && iceLines && kph == kphLiquid && t < fk.ttpn[icomp] - 1e-8) k = kphMelting;
    if (k == kphMelting) {
        dl = fk.dtpn[icomp];  // slot 0 (zeroed) for a mixture
        MELTT(t, z, p, errcode, errmsg);
        if (icomp == 1 && iceLines) {
            double tt = t, phigh = 0, plow = 0;
            if (id == 1)
                ICEH2O(tt, phigh, plow);
            else
                ICED2O(tt, phigh, plow);
            p = phigh;
        }
        if (linesFinal) {
            if (errcode > 0) {
                dl = dv = 0;
            } else {
                int e = 0;
                std::string m = blankText();
                TPRHO(t, p, z, kphLiquid, dl > 0 ? 1 : 0, dl, e, m);
                if (e > 0) {
                    dl = 0;
                    errcode = e;
                }
                dv = dl;
            }
            return Exit::Checked;
        }
    }
    if (k == kphSublimation || (icomp > 0 && kph == kphVapour && t < fk.ttpn[icomp] - 1e-6)) {
        SUBLMIX(t, z, p, errcode, errmsg);
        if (linesFinal) {
            if (errcode <= 0) {
                int e = 0;
                std::string m = blankText();
                TPRHO(t, p, z, kphVapour, 0, dv, e, m);
                dl = dv;
                if (e <= 0) return Exit::Unchecked;
                errcode = e;
                return Exit::Checked;
            }
            if (k == kphSublimation) return Exit::Checked;
        }
    }

    // Vapour-liquid equilibrium: a line kind asked for with the lines switched off is
    // answered by the bubble (melting) or dew (sublimation) point.
    const int kv = (k == kphVapour || k == kphSublimation) ? kphVapour : kphLiquid;
    // A single fluid's line from its curves' end up: answered up to the line's end, refused past.
    bool nearEnd = false;
    if (icomp > 0 && t > kNearEndFrom * tb) {
        SatLineEnd end;
        nearEnd = pureLineEnd(icomp, z, end);
        if (nearEnd && t > end.t) {
            RECERR(kErrTAboveCritical, 0, kName, " ", t, end.t, 0, errcode, errmsg);
            return Exit::Checked;
        }
    }
    if (icomp > 0 && !nearEnd) {
        if (t > tb + 1e-8) {
            RECERR(kErrTAboveCritical, 0, kName, " ", t, tb, 0, errcode, errmsg);
            return Exit::Checked;
        }
        if (t > tb - 1e-8) {
            p = pb;
            dl = dv = db;
            for (int i = 1; i <= n; ++i) x[i] = y[i] = z[i];
            return Exit::Checked;
        }
    }
    errcode = 0;
    blank(errmsg);
    {
        double d = 0, q = 0;
        int hit = 0;
        SATCACHE(1, icomp, kv, t, p, d, dl, dv, q, x, y, z, 0, hit);
        if (hit != 0) return Exit::Cached;
    }
    if (nearEnd && pureNearEndAtT(icomp, z, t, p, dl, dv)) {
        for (int i = 1; i <= n; ++i) x[i] = y[i] = z[i];
        int hit = 0;
        double q = kv == kphVapour ? 1 : 0, d = kv == kphVapour ? dv : dl;
        SATCACHE(2, icomp, kv, t, p, d, dl, dv, q, x, y, z, errcode, hit);
        return Exit::Checked;
    }
    int ks = 1;
    // The pure-fluid callees' texts: each blanks it before use and only their codes are read,
    // so one buffer serves them all.
    ScratchText lease;
    std::string& scratch = *lease;
    if (icomp > 0 && MIXSEL.lppf[icomp] == 0 && fromCurves(t, z, icomp, tb, pb, db, p, dl, dv)) {
        for (int i = 1; i <= n; ++i) x[i] = y[i] = z[i];
        int hit = 0;
        double q = kv == kphVapour ? 1 : 0, d = kv == kphVapour ? dv : dl;
        SATCACHE(2, icomp, kv, t, p, d, dl, dv, q, x, y, z, errcode, hit);
        return Exit::Checked;
    }
    // A mixture's estimates would go unused: the saturation core starts from its own
    // (kstart 0), and so does the fall-back iteration.
    if (icomp == 0)
        for (int i = 1; i <= n; ++i) x[i] = y[i] = z[i];
    if (icomp > 0) {
        double tg = t, h = 0, s = 0;
        int e = 0;
        SATGUESS(kv, 1, 0, 0, z, tg, p, dl, h, s, dv, x, e, scratch);  // t >= 1: blanked
        if (e > 0) ks = 0;
        if (kv == kphVapour) SWAPD(dl, dv);
        for (int i = 1; i <= n; ++i) y[i] = x[i];
        if (icomp > 0 && MIXSEL.lppf[icomp] != 0) {
            // Pseudo-pure fluids: the ancillary equations are the saturation line.
            if (e > 0) errcode = e;
            int hit = 0;
            double q = kv == kphVapour ? 1 : 0, d = kv == kphVapour ? dv : dl;
            SATCACHE(2, icomp, kv, t, p, d, dl, dv, q, x, y, z, errcode, hit);
            return Exit::Checked;
        }
    }
    const double f = densityFactor(t / tb);

    Solve res;
    if (icomp > 0) {
        res = pureSatT(t, z, tb, pb, db, f, ks, p, dl, dv, scratch);
        if (res == Solve::Found)
            for (int i = 1; i <= n; ++i) x[i] = y[i] = z[i];
    } else {
        res = mixtureSatT(t, z, kph, kv, tb, pb, db, p, dl, dv, x, y, errcode, errmsg);
    }
    if (res == Solve::Found) {
        int hit = 0;
        double q = kv == kphVapour ? 1 : 0, d = kv == kphVapour ? dv : dl;
        SATCACHE(2, icomp, kv, t, p, d, dl, dv, q, x, y, z, errcode, hit);
    } else if (res == Solve::Failed) {
        RECERR(kErrSatTNoConvergence, 0, kName, " ", t, 0, 0, errcode, errmsg);
    }
    return Exit::Checked;
}

}  // namespace

bool pureSatTSolve(int icomp, const double* z, double t, double& p, double& dl, double& dv) {
    ScratchText lease;
    std::string& scratch = *lease;
    double tb = 0, pb = 0, db = 0;
    int e = 0;
    CRITLKUP(icomp, z, tb, pb, db, e, scratch);
    if (!(t > 0) || !(t < tb - 1e-8)) return false;
    double tg = t, h = 0, s = 0;
    PerComp<double> xw{};
    SATGUESS(kphLiquid, 1, 0, 0, z, tg, p, dl, h, s, dv, xw.data(), e, scratch);
    const int ks = e > 0 ? 0 : 1;
    return pureSatT(t, z, tb, pb, db, densityFactor(t / tb), ks, p, dl, dv, scratch) == Solve::Found;
}

void SATT(double t, const double* z, int kph, double& p, double& dl, double& dv, double* x, double* y, int& errcode,
          std::string& errmsg) {
    if (SATSTATE.satnest > 0) return;
    if (refuseInputs("SATT", {{"T", t, InputRule::Temperature, 121}}, z, errcode, errmsg)) {
        setNotSet(p, dl, dv);
        clearCompositions(x, y);
        return;
    }
    ++ERRSTATE.ierrdepth;
    errcode = 0;
    blank(errmsg);
    dl = dv = 0;
    for (int i = 1; i <= ncomp(); ++i) y[i] = z[i];
    const bool aga = AGA8STATE.laga8 != 0;
    if (aga) MODFAM(MIXSEL.hsavedmix);

    const Exit ex = body(t, z, kph, p, dl, dv, x, y, errcode, errmsg);

    if (aga) {
        MODFAM("AGA");
        if (errcode <= 0) {
            int e = 0;
            std::string m = blankText();
            TPRHO(t, p, y, kphVapour, 1, dv, e, m);
        }
    }
    --ERRSTATE.ierrdepth;
    const long k = std::labs(static_cast<long>(kph));
    if (kph > 0 && ex != Exit::Unchecked)
        FLSHCHK("S1", t, (k == kphVapour || k == kphSublimation) ? dv : dl, p, z, errcode, errmsg);
    if (ERRSTATE.ierrdepth > 0 || ex == Exit::Cached) return;
    // What ERRTEXT makes of code 0 at the outermost level, without a new buffer.
    if (errcode == 0)
        blank(errmsg);
    else
        ERRTEXT(errcode, errmsg);
}

}  // namespace veltrix
