#include <array>
#include <cmath>
#include <cstdlib>

#include "core/composition.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/inputcheck.h"
#include "core/libstate.h"
#include "core/numutil.h"
#include "core/satstate.h"
#include "core/statekey.h"

#include "eos/aga8.h"
#include "eos/ardispatch.h"
#include "eos/tdprops.h"

#include "critical/bounding.h"
#include "critical/critp.h"

#include "limits/ranges.h"

#include "density/ancinverse.h"
#include "density/satguess.h"
#include "density/scratchtext.h"
#include "density/tprho.h"
#include "density/trpsat.h"

#include "saturation/satcache.h"
#include "saturation/satcurves.h"
#include "saturation/satend.h"
#include "saturation/satmix.h"
#include "saturation/satnear.h"
#include "saturation/saturation.h"

namespace veltrix {

namespace {

// The mixture saturation points at given pressure of the latest calls. A pressure-input flash
// of a mixture asks for the bulk's bubble and dew points at its pressure, its two-phase search
// asks again, and a caller that iterates on the enthalpy at one pressure repeats all of it.

// One bubble (kv 1) or dew (kv 2) point at pressure p, as the saturation core gave it, with
// the error record that work left.
struct SatpKept {
    double p = 0;
    int kv = 0;
    double t = 0, dl = 0, dv = 0;
    PerComp<double> x{}, y{};
    int code = 0;
    std::string text;
    ErrRecord record;
};

struct SatpmemoArea {
    // Under the library generation, the exact composition and the gas constant (StateKey):
    // a new fluid system, model, parameter, switch, spline fit or CLRSTATE makes every entry
    // stale.
    RecentValues<SatpKept, 8> kept;
    ErrRecord fresh;  // the record of the latest computation, its texts' buffers kept
};
SatpmemoArea SATPMEMO;

}  // namespace

void markKeptSatpPoints(double dt) {
    for (SatpKept& v : SATPMEMO.kept.value) v.t += dt;
}

namespace {

constexpr const char* kName = "SATP";

// The compositions of both phases, components 1..ncomp(), from (xf, yf) to (xt, yt).
void copyPhases(const double* xf, const double* yf, double* xt, double* yt) {
    for (int i = 1, n = ncomp(); i <= n; ++i) {
        xt[i] = xf[i];
        yt[i] = yf[i];
    }
}

// Checked: with the range check; Unchecked: without it; Cached: a cache hit (range check,
// no message of its own); Sublimation: the triple point in place of a missing sublimation
// line, its message extended at the outermost level.
enum class Exit { Checked, Unchecked, Cached, Sublimation };

enum class Solve { Found, Failed, Recorded };


// From this fraction of the file's critical pressure up a single fluid's end is looked at: the
// pressure at 0.999 Tc, where the fitted curves stop and the solver of the end (satend.cpp)
// takes over, is above it for every fluid.
constexpr double kNearEndFrom = 0.99;

// The single-precision constants of the retreat toward the bounding temperature.
constexpr double kKeep = 0.8999999761581421, kMove = 0.10000000149011612;

double limited(double s, double cap) { return std::fabs(s) > cap ? std::copysign(cap, s) : s; }

// A blank message in place: the text keeps its buffer, so the success path allocates nothing.
void blank(std::string& s) { s.assign(kTextLen, ' '); }

// One phase's residual parts of the single component icomp at (t, d):
// g = G_r / (R T) = alpha_r + alpha_r,delta and s = S_r / R = alpha_r,tau - alpha_r, with the
// gas constant r the evaluation left.
struct PhaseParts {
    double g = 0, s = 0, r = 0;
};

// The reducing values of z and the gas constant the evaluation leaves.
struct Reducing {
    double tred = 0, dred = 0, r = 0;
};

Reducing reducingOf(const double* z) {
    SETRGAS(z);
    Reducing v;
    REDPAR(z, v.tred, v.dred);
    v.r = FLUIDK.r;
    return v;
}

PhaseParts residualParts(int icomp, double t, double d, const Reducing& red) {
    const double tau = red.tred / t, delta = d / red.dred;
    static constexpr int kIds[3] = {ordId(0, 0), ordId(0, 1), ordId(1, 0)};
    double a[16];
    ARCOMPSET(icomp, OrderIds(kIds), tau, delta, a);
    const double a00 = a[0], a01 = a[4], a10 = a[1];
    return {a00 + a01, a10 - a00, red.r};
}

// Gl - Gv and Sl - Sv at one temperature. The ideal-gas parts of the two phases differ only
// through ln D: by R T ln(Dl/Dv) in G and by -R ln(Dl/Dv) in S, so no ideal-gas evaluation is
// needed and the large ideal-gas terms never cancel.
void phaseDifferences(double t, double dl, double dv, const PhaseParts& l, const PhaseParts& v, const double* z,
                      double& dg, double& ds) {
    if (!(dl > 1e-40) || !(dv > 1e-40)) {
        // Densities at which G and S are undefined keep their sentinel arithmetic.
        double pl = 0, el = 0, hl = 0, sl = 0, gl = 0, pv = 0, ev = 0, hv = 0, sv = 0, gv = 0;
        PEHSG(t, dl, z, pl, el, hl, sl, gl);
        PEHSG(t, dv, z, pv, ev, hv, sv, gv);
        dg = gl - gv;
        ds = sl - sv;
        return;
    }
    const double lnr = std::log(dl / dv);
    dg = v.r * t * (lnr + l.g - v.g);
    ds = v.r * (l.s - v.s - lnr);
}

// Newton steps on T from the equality of the Gibbs energies (dG/dT = -S at constant P);
// then a secant search over SATT just below the bounding temperature.
// m: message text of the callees, each of which blanks it before use; never read.
Solve pureSatP(double p, const double* z, int icomp, int kv, double tb, double db, double f, int ks, double& t,
               double& dl, double& dv, double* x, double* y, std::string& m) {
    const FluidkArea& fk = FLUIDK;
    // A component of a system of its own (no mixture reducing entry behind REDPAR) described by
    // a Helmholtz equation, which leaves the gas constant alone: its reducing values and gas
    // constant stay fixed through the search and are formed once, where first needed; every
    // density call in between sets the same gas constant again.
    const bool fixedReducing = (MIXSEL.numcomp < 2 || MIXSEL.ipure >= 1) && MIXSEL.kfamk[icomp] == kFamFEQ;
    Reducing red;
    bool formed = false;
    const auto parts = [&](double tt, double d) {
        if (!fixedReducing || !formed) {
            red = reducingOf(z);
            formed = true;
        }
        return residualParts(icomp, tt, d, red);
    };
    double tol = 1e-10;
    for (int n = 1; n <= 35; ++n) {
        int e = 0;
        TPRHO(t, p, z, kphLiquid, ks, dl, e, m);
        if (e > 0 || dl <= f * db) {
            t *= 0.995;
            if (n > 7) t *= 0.99;
            if (n > 14) t *= 0.95;
            ks = 0;
        } else {
            // Each phase's residual parts right after its density: near the critical point
            // the density call's state check has just left that state in the residual core.
            const PhaseParts liq = parts(t, dl);
            TPRHO(t, p, z, kphVapour, ks, dv, e, m);
            if (e > 0 || dv <= 0 || dv > db / f) {
                t = kKeep * t + kMove * tb;
                if (n > 7) t = kKeep * t + kMove * tb;
                if (n > 14) t = kKeep * t + kMove * tb;
                ks = 0;
            } else {
                ks = 1;
                const PhaseParts vap = parts(t, dv);
                double dg = 0, ds = 0;
                phaseDifferences(t, dl, dv, liq, vap, z, dg, ds);
                if (std::fabs(ds) < 1e-8) break;
                const double dt = limited(dg / ds, 0.2 * t);
                t += dt;
                TOLRELAX(tol, n, 15, 20, 0, 0, 0);
                if (std::fabs(dt / t) < tol && t <= tb) {
                    int e1 = 0, e2 = 0;
                    TPRHO(t, p, z, kphVapour, 1, dv, e1, m);
                    TPRHO(t, p, z, kphLiquid, 1, dl, e2, m);
                    if (e1 <= 0 && e2 <= 0 && dv <= db && dl >= db) return Solve::Found;
                    break;
                }
            }
        }
        if (t > 1e5) break;
        if (t > tb) t = 0.95 * tb;
        if (t < fk.ttpn[icomp] && p > fk.ptpn[icomp]) t = 0.2 * tb + 0.8 * fk.ttpn[icomp];
    }

    // Close to the critical point the pressure is a smooth function of T: secant steps.
    double t1 = 0.999 * tb, p1 = 0, p2 = 0;
    int e = 0;
    SATT(t1, z, kv, p1, dl, dv, x, y, e, m);
    double t2 = 0.9995 * tb;
    for (int n = 1; n <= 20; ++n) {
        SATT(t2, z, kv, p2, dl, dv, x, y, e, m);
        if (std::fabs(p2 - p) / p < tol && e <= 0) {
            t = t2;
            return Solve::Found;
        }
        if (std::fabs(p2 - p1) < 1e-12) return Solve::Failed;
        double tn = t1 - (p1 - p) * (t2 - t1) / (p2 - p1);
        if (tn > tb) {
            if (t2 > t1 && (tb + t2) / 2 <= tb)
                tn = (tb + t2) / 2;
            else if (t1 > t2)
                tn = (t1 + tb) / 2;
        }
        t1 = t2;
        p1 = p2;
        t2 = tn;
    }
    return Solve::Failed;
}

// Density factor of the pure-fluid solver's branch tests at p / pb = ratio.
double densityFactor(double ratio) { return ratio < 0.95 ? 1.3 : ratio < 0.99 ? 1.1 : 1.0; }

// The pure-fluid state from the curves fitted to the solver's states, held to the tests the
// solver puts its own result to; false where the curves do not reach (the solver then runs).
bool fromCurves(double p, const double* z, int icomp, double tb, double pb, double db, double& t, double& dl,
                double& dv) {
    const SatCurves* curves = pureSatCurves(icomp, z);
    double tt = 0, l = 0, v = 0;
    if (curves == nullptr || !curves->atP(p, tt, l, v)) return false;
    const double f = densityFactor(p / pb);
    if (!(tt <= tb) || !(l >= db) || !(l > f * db) || !(v <= db / f)) return false;
    t = tt;
    dl = l;
    dv = v;
    return true;
}

// Mixtures: the saturation core, then the substitution iteration of our own.
// Near the critical region the pressure-form iterations lose the point that the saturation at
// given temperature still finds: the temperature at which SATT's pressure on the same side is p,
// by a scan up from below the bounding temperature and a regula falsi on the bracket found.
// Bounded: a failure leaves the caller's error standing.
// The continuation's scan asks SATT at the same temperatures (0.2 K steps from the bounding
// temperature down) whatever the pressure; a flash that walks the pressure near the critical
// point asks for one line dozens of times, each scan some fifty fall-back solves. A scan
// point solved once stands for SATT at it, with the record it left laid down again, while the
// composition, the library's generation and the words that route SATT are those it had.
struct ScanPoint {
    bool kept = false, ok = false;
    double ps = 0, dl = 0, dv = 0;
    PerComp<double> x{}, y{};
    ErrRecord record;
    // The gas constant in force before the solve and the one it left.
    double rin = 0, rout = 0;
};

struct ScanRoute {
    int kv = 0, satcore = 0, satnest = 0, splnbusy = 0, splines = 0, pmaxfail = 0;
    double tb = 0;
    bool operator==(const ScanRoute&) const = default;

    static ScanRoute current(int kv, double tb) {
        return {kv, SATSTATE.satcore, SATSTATE.satnest, SATSTATE.splnbusy, splinesFitted(), splinePmaxFail(), tb};
    }
};

constexpr int kScanSteps = 75;

struct ScanLine {
    StateKey key;
    ScanRoute route;
    std::array<ScanPoint, kScanSteps + 1> point{};
};

// Both lines (bubble and dew) of the blend in hand and of one before it.
struct ScanLines {
    std::array<ScanLine, 4> line{};
    int next = 0;

    ScanLine& of(const StateKey& key, const ScanRoute& route) {
        for (ScanLine& l : line)
            if (l.key.gen != 0 && l.key == key && l.route == route) return l;
        ScanLine& l = line[next];
        next = (next + 1) % static_cast<int>(line.size());
        l = ScanLine{};
        l.key = key;
        l.route = route;
        return l;
    }
};

ScanLines& scanLines() {
    static ScanLines lines;
    return lines;
}

class SatTContinuation {
public:
    SatTContinuation(double p, const double* z, int kv, double tb) : p_(p), z_(z), kv_(kv), tb_(tb) {}

    bool solve(double& t, double& dl, double& dv, double* x, double* y) {
        if (!(tb_ > 0)) return false;
        double lo = 0, glo = 0, hi = 0, ghi = 0;
        // The scan: 0.2 K steps from 10 K below the bounding temperature to 5 K above it. The
        // first change of sign ends it, and so does the first failed point after a negative one:
        // near the critical point the saturation line breaks off, and a point found beyond the
        // break may belong to the line carried past it.
        bool haveLo = false, hiFound = false;
        ScanLine& line = scanLines().of(StateKey::current(z_), ScanRoute::current(kv_, tb_));
        for (int k = 0; k <= kScanSteps; ++k) {
            const double tt = tb_ - 10 + 0.2 * k;
            double g = 0;
            if (!scanValue(line.point[k], tt, g)) {
                if (!haveLo) continue;
                hi = tt;
                break;
            }
            if (g < 0) {
                lo = tt;
                glo = g;
                haveLo = true;
            } else if (haveLo) {
                hi = tt;
                ghi = g;
                hiFound = true;
                break;
            }
        }
        if (!(hi > lo)) return false;
        for (int k = 0; k < kMaxSteps; ++k) {
            double tm = hiFound ? lo - glo * (hi - lo) / (ghi - glo) : 0.5 * (lo + hi);
            if (!(tm > lo && tm < hi) || k % 3 == 2) tm = 0.5 * (lo + hi);
            double g = 0;
            if (!value(tm, g)) {
                // Towards the side where the line still answers; a bracket that closes on the
                // break has no root.
                if (hiFound || hi - lo < 1e-10 * tm) return false;
                hi = tm;
                continue;
            }
            // A bracket that closes on a jump of the line is no root: its pressure misses.
            if (std::fabs(g) <= 1e-9 * p_ || (hiFound && hi - lo < 1e-10 * tm && std::fabs(g) <= 1e-7 * p_)) {
                t = tm;
                dl = dl_;
                dv = dv_;
                copyPhases(x_.data(), y_.data(), x, y);
                return true;
            }
            if (g < 0) {
                lo = tm;
                glo = g;
            } else {
                hi = tm;
                ghi = g;
                hiFound = true;
            }
        }
        return false;
    }

private:
    static constexpr int kMaxSteps = 100;

    // SATT's state at t: true with its pressure, densities and compositions where it has one.
    bool solveAt(double t, double& ps) {
        int e = 0;
        std::string m;
        SATT(t, z_, kv_, ps, dl_, dv_, x_.data(), y_.data(), e, m);
        return !(e > 0 || !(ps > 0) || std::fabs(dl_ - dv_) < 1e-6 * dl_);
    }
    bool value(double t, double& g) {
        double ps = 0;
        if (!solveAt(t, ps)) return false;
        g = ps - p_;
        return true;
    }
    bool scanValue(ScanPoint& pt, double t, double& g) {
        if (pt.kept && pt.rin == FLUIDK.r && recordReplayable(pt.record)) {
            FLUIDK.r = pt.rout;
            pt.record.apply();
            if (!pt.ok) return false;
            dl_ = pt.dl;
            dv_ = pt.dv;
            copyPhases(pt.x.data(), pt.y.data(), x_.data(), y_.data());
            g = pt.ps - p_;
            return true;
        }
        const double rin = FLUIDK.r;
        RecordWatch watch;
        watch.begin();
        double ps = 0;
        const bool ok = solveAt(t, ps);
        ErrRecord rec;
        if (ok) g = ps - p_;
        if (!watch.end(rec)) return ok;
        pt.kept = true;
        pt.rin = rin;
        pt.rout = FLUIDK.r;
        pt.ok = ok;
        pt.ps = ps;
        pt.dl = dl_;
        pt.dv = dv_;
        copyPhases(x_.data(), y_.data(), pt.x.data(), pt.y.data());
        pt.record = rec;
        return ok;
    }

    double p_;
    const double* z_;
    int kv_;
    double tb_;
    double dl_ = 0, dv_ = 0;
    PerComp<double> x_{}, y_{};
};

// A blend's line end by pressure where it is known, else the bounding pressure.
double lineEndPressure(const double* z, int kv, double pb) {
    const double end = nearLineEnd(true, z, kv);
    return end > 0 ? end : pb;
}

Solve mixtureSatP(double p, const double* z, int kv, bool startT, double tb, double pb, double db, double& t,
                  double& dl, double& dv, double* x, double* y, int& errcode, std::string& errmsg) {
    if (splinesFitted() == 1) {
        double tm = 0, pm = 0, dm = 0;
        int e = 0;
        std::string m = blankText();
        MAXP(z, tm, pm, dm, e, m);
        if (e == 0 && p > pm + 10 && MIXSEL.mixtyp <= 1) {
            RECERR(kErrPAboveCritical, 0, kName, " ", p / 1000, pb / 1000, 0, errcode, errmsg);
            return Solve::Recorded;
        }
    }
    if (SATSTATE.satcore == 0) {
        double pp = p, d = 0, q = 0;
        ++SATSTATE.satnest;
        SATTP(t, pp, z, kv + 2, 0, d, dl, dv, x, y, q, errcode, errmsg);
        if (splinePmaxFail() > 0 && kv == kphLiquid && p > 50000 && noAnswer(errcode)) {
            pp = p;
            SATTP(t, pp, z, kv + 3, 0, d, dl, dv, x, y, q, errcode, errmsg);
            if (noAnswer(errcode)) {
                --SATSTATE.satnest;
                return Solve::Recorded;
            }
        }
        --SATSTATE.satnest;
        if (errcode <= 0 && nearHolds(p, pb, z, kv, t, p, dl, dv, x, y) && !nearPastEnd(true, p, pb, z, kv))
            return Solve::Found;
    }
    // Within a carry's call for its start point the core alone answers.
    if (nearCarrying()) {
        RECERR(kErrSatPNoConvergence, 0, kName, " ", p / 1000, 0, 0, errcode, errmsg);
        return Solve::Recorded;
    }
    const int code = nearCriticalSat(true, p, pb, z, kv, satPMixture(p, z, kv, startT, tb, pb, db, t, dl, dv, x, y), t,
                                     dl, dv, x, y);
    if (code == 0 || (code == 144 && SatTContinuation(p, z, kv, tb).solve(t, dl, dv, x, y))) {
        errcode = 0;
        blank(errmsg);
        return Solve::Found;
    }
    RECERR(code, 0, kName, " ", p / 1000, code == 141 ? lineEndPressure(z, kv, pb) / 1000 : 0, 0, errcode, errmsg);
    return Solve::Recorded;
}

// A mixture's saturation point kept for the pressure and composition stands for the work in
// full: its answer, its code and text, and the record it left laid down again. Kept are found
// points whose record replays, from the default start (a given start temperature may settle
// elsewhere) and outside the spline fit and the saturation core's own fall-back, which take
// other routes.
Solve keptMixtureSatP(double p, const double* z, int kv, bool startT, double tb, double pb, double db, double& t,
                      double& dl, double& dv, double* x, double* y, int& errcode, std::string& errmsg) {
    const bool keepable = !startT && SATSTATE.satcore == 0 && SATSTATE.splnbusy == 0;
    if (!keepable) return mixtureSatP(p, z, kv, startT, tb, pb, db, t, dl, dv, x, y, errcode, errmsg);
    SatpmemoArea& m = SATPMEMO;
    const StateKey key = StateKey::current(z);
    const auto same = [&](const SatpKept& v) { return v.p == p && v.kv == kv && recordReplayable(v.record); };
    if (const SatpKept* v = m.kept.find(key, same)) {
        // What the solve would have set.
        if (!fixedGasConstant()) SETRGAS(z);
        t = v->t;
        dl = v->dl;
        dv = v->dv;
        copyPhases(v->x.data(), v->y.data(), x, y);
        errcode = v->code;
        errmsg = v->text;
        v->record.apply();
        return Solve::Found;
    }
    RecordWatch watch;
    watch.begin();
    const Solve s = mixtureSatP(p, z, kv, startT, tb, pb, db, t, dl, dv, x, y, errcode, errmsg);
    ErrRecord& rec = m.fresh;
    if (!watch.end(rec) || s != Solve::Found) return s;
    SatpKept& k = m.kept.place(key);
    k.p = p;
    k.kv = kv;
    k.t = t;
    k.dl = dl;
    k.dv = dv;
    copyPhases(x, y, k.x.data(), k.y.data());
    k.code = errcode;
    k.text = errmsg;
    // A record that is not set lays nothing down: its texts are not read.
    k.record.set = rec.set;
    if (rec.set) k.record = rec;
    return s;
}

Exit body(double p, const double* z, int kph, bool startT, double& t, double& dl, double& dv, double* x, double* y,
          int& errcode, std::string& errmsg) {
    const int n = ncomp();
    const int icomp = PURECMP(z);
    ScratchText lease;
    std::string& m = *lease;  // every callee blanks it

    if (kph == kphMelting) {
        dl = 0;
        MELTP(p, z, t, errcode, errmsg);
        if (errcode <= 0) {
            int e = 0;
            TPRHO(t, p, z, kphLiquid, 0, dl, e, m);
            if (e > 0) {
                errcode = e;
                dl = 0;
            }
        }
        dv = dl;
        return Exit::Checked;
    }
    if (kph == kphSublimation) {
        dv = 0;
        SUBLP(p, z, t, errcode, errmsg);
        if (errcode <= 0) {
            int e = 0;
            TPRHO(t, p, z, kphVapour, 0, dv, e, m);
            if (e > 0) errcode = e;
            dl = dv;
            return errcode >= 1 ? Exit::Checked : Exit::Unchecked;
        }
        if (icomp > 0) {
            // The triple point stands in for the missing line; its own calculation must not
            // replace the line's error, which the message reports.
            const ErrStateArea kept = ERRSTATE;
            double ptp = 0;
            int e = 0;
            TRPSAT(1, icomp, z, t, ptp, dl, dv, e, m);
            ERRSTATE = kept;
        }
        errcode = -errcode;
        dl = dv;
        return Exit::Sublimation;
    }

    // Vapour-liquid equilibrium (negative kinds 3 and 4 included, by parity).
    const long kabs = std::labs(static_cast<long>(kph));
    if (kabs > kphSublimation) {
        RECERR(kErrWrongInput, 0, kName, "kph", 0, 0, 0, errcode, errmsg);
        return Exit::Checked;
    }
    const int kv = (kabs == kphVapour || kabs == kphSublimation) ? kphVapour : kphLiquid;
    errcode = 0;
    double tb = 0, pb = 0, db = 0;
    {
        int e = 0;
        // The look-up blanks the text it is given, and the message is blank here: its buffer
        // serves.
        if (icomp > 0)
            CRITLKUP(icomp, z, tb, pb, db, e, errmsg);
        else
            satBound(icomp, z, tb, pb, db);
    }
    // A single fluid's line from its curves' end up: answered up to the line's end, refused past.
    bool lineEnd = false, nearEnd = false;
    if (icomp > 0 && p > kNearEndFrom * pb) {
        SatLineEnd end;
        lineEnd = pureLineEnd(icomp, z, end);
        if (lineEnd && p > end.p) {
            RECERR(kErrPAboveCritical, 0, kName, " ", p / 1000, end.p / 1000, 0, errcode, errmsg);
            return Exit::Checked;
        }
        nearEnd = lineEnd && p > end.pfrom;
    }
    // The highest density of the equation of state (MODLIMS) is read by the mixture
    // substitution iteration only; nothing before it needs the limits.
    if (!lineEnd && (icomp > 0 || MIXSEL.mixtyp <= 1)) {
        // A single component has no saturated state from its critical pressure on.
        const bool above = icomp > 0 ? p >= pb : p > pb + 1e-4;
        if (!(p > 0) || above) {
            // A blend's line may run past its estimated critical pressure (R407C's some 10 kPa,
            // which SATT reaches): carried up from below, it answers or ends short of p.
            if (icomp == 0 && p > 0 && p < 1.01 * pb &&
                nearCriticalSat(true, p, pb, z, kv, kErrPAboveCritical, t, dl, dv, x, y) == 0) {
                errcode = 0;
                blank(errmsg);
                return Exit::Checked;
            }
            RECERR(kErrPAboveCritical, 0, kName, " ", p / 1000, (icomp > 0 ? pb : lineEndPressure(z, kv, pb)) / 1000, 0,
                   errcode, errmsg);
            return Exit::Checked;
        }
        if (icomp > 0 && p > pb - 1e-4) {
            t = tb;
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
        SATCACHE(1, icomp, kv + 2, t, p, d, dl, dv, q, x, y, z, 0, hit);
        if (hit != 0) return Exit::Cached;
    }
    for (int i = 1; i <= n; ++i) x[i] = y[i] = z[i];
    if (nearEnd && pureNearEndAtP(icomp, z, p, t, dl, dv)) {
        int hit = 0;
        double q = kv == kphVapour ? 1 : 0, d = kv == kphVapour ? dv : dl;
        SATCACHE(2, icomp, kv + 2, t, p, d, dl, dv, q, x, y, z, errcode, hit);
        return Exit::Checked;
    }
    if (icomp > 0 && MIXSEL.lppf[icomp] == 0 && fromCurves(p, z, icomp, tb, pb, db, t, dl, dv)) {
        int hit = 0;
        double q = kv == kphVapour ? 1 : 0, d = kv == kphVapour ? dv : dl;
        SATCACHE(2, icomp, kv + 2, t, p, d, dl, dv, q, x, y, z, errcode, hit);
        return Exit::Checked;
    }
    int ks = 0;
    // A mixture's estimates would go unused: the saturation core starts from its own
    // (kstart 0), and so does the fall-back iteration.
    if (!startT && icomp > 0) {
        double pg = p, h = 0, s = 0;
        int e = 0;
        SATGUESS(kv, 2, 0, 0, z, t, pg, dv, h, s, dl, x, e, m);
        ks = e > 0 ? 0 : 1;
        if (kv == kphLiquid) SWAPD(dl, dv);
        for (int i = 1; i <= n; ++i) y[i] = x[i];
    }
    const auto store = [&]() {
        int hit = 0;
        double q = kv == kphVapour ? 1 : 0, d = kv == kphVapour ? dv : dl;
        SATCACHE(2, icomp, kv + 2, t, p, d, dl, dv, q, x, y, z, errcode, hit);
    };

    if (icomp > 0) {
        if (MIXSEL.lppf[icomp] != 0) {
            // Pseudo-pure fluids: the estimate is the saturation temperature.
            int e = 0;
            TPRHO(t, p, z, kv, 0, dl, e, m);
            dv = dl;
            store();
            return Exit::Checked;
        }
        const double f = densityFactor(p / pb);
        if (pureSatP(p, z, icomp, kv, tb, db, f, ks, t, dl, dv, x, y, m) == Solve::Found) {
            for (int i = 1; i <= n; ++i) x[i] = y[i] = z[i];
            errcode = 0;
            blank(errmsg);
            store();
        } else {
            RECERR(kErrSatPNoConvergence, 0, kName, " ", p / 1000, 0, 0, errcode, errmsg);
        }
        return Exit::Checked;
    }
    if (keptMixtureSatP(p, z, kv, startT, tb, pb, db, t, dl, dv, x, y, errcode, errmsg) == Solve::Found) store();
    return Exit::Checked;
}

// "<text>. <blanks>" becomes "<text>; triple-point vapor density returned."
void extendSublimationText(std::string& msg) {
    std::size_t cut = msg.find(". " + std::string(10, ' '));
    if (cut == std::string::npos) cut = msg.find(std::string(11, ' '));
    if (cut == std::string::npos) cut = rtrim(msg).size();
    msg = fixlen(msg.substr(0, cut) + "; triple-point vapor density returned.");
}

}  // namespace

void SATP(double p, const double* z, int kph, double& t, double& dl, double& dv, double* x, double* y, int& errcode,
          std::string& errmsg) {
    if (SATSTATE.satnest > 0) return;
    if (refuseInputs("SATP", {{"P", p, InputRule::Positive, 141, "kPa"}}, z, errcode, errmsg)) {
        setNotSet(t, dl, dv);
        clearCompositions(x, y);
        return;
    }
    ++ERRSTATE.ierrdepth;
    errcode = 0;
    blank(errmsg);
    const bool aga = AGA8STATE.laga8 != 0;
    if (aga) MODFAM(MIXSEL.hsavedmix);
    const bool startT = t < 0 && t > -10000;
    if (startT) t = -t;

    const Exit ex = body(p, z, kph, startT, t, dl, dv, x, y, errcode, errmsg);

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
    if (kph > 0 && ex != Exit::Unchecked && ex != Exit::Sublimation)
        FLSHCHK("S2", t, (k == kphVapour || k == kphSublimation) ? dv : dl, p, z, errcode, errmsg);
    if (ERRSTATE.ierrdepth > 0 || ex == Exit::Cached) return;
    if (ex == Exit::Sublimation) {
        int c = -errcode;
        ERRTEXT(c, errmsg);
        extendSublimationText(errmsg);
        return;
    }
    // What ERRTEXT makes of code 0 at the outermost level, without a new buffer.
    if (errcode == 0)
        blank(errmsg);
    else
        ERRTEXT(errcode, errmsg);
}

}  // namespace veltrix
