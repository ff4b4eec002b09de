#include "density/tprho.h"

#include <algorithm>
#include <cmath>

#include "vxphase.h"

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
#include "eos/prmodel.h"

#include "critical/critp.h"

#include "limits/getinputs.h"

#include "density/satguess.h"

namespace veltrix {

namespace {

// The solver's history records: kept between calls, reset at the start of every call. scratch
// receives the messages of the inner calls (critical point, saturation estimate), which blank
// it before use and of which only the numbers count; it keeps its buffer between calls.
struct TprhoArea {
    RootStepWork work;
    std::string scratch;
};
TprhoArea TPRHOWK;

}  // namespace

void resetTprho() { TPRHOWK = {}; }
const KeptState keptTprho("TPRHOWK", resetTprho);

namespace {

constexpr const char* kName = "TPRHO";
constexpr int kDeltaIds[3] = {ordId(0, 1), ordId(0, 2), ordId(0, 3)};
constexpr int kPressureIds[2] = {ordId(0, 1), ordId(0, 2)};

// A blank message in place: the text keeps its buffer, so the success path allocates nothing.
void blank(std::string& s) { s.assign(kTextLen, ' '); }

// The five tries around the base density, by region and side.
double tryDensity(int i, double db, bool super, bool liquid) {
    static constexpr double kSuper[5] = {0.5, 2.0, 3.0, 1.0 / 3.0, 0.2};
    static constexpr double kLiq[5] = {1.02, 0.98, 1.1, 1.5, 2.0};
    static constexpr double kVap[5] = {1.02, 0.98, 1.1, 0.5, 0.2};
    return db * (super ? kSuper[i] : liquid ? kLiq[i] : kVap[i]);
}

// P and dP/dD at (t, d) from one evaluation of the two orders they read: a bracket's tries
// are where a failing vapour or liquid search spends its time next to the critical point.
void pressureAndSlope(double t, double d, const double* x, double& p, double& dpdd) {
    if (unusableState(t, d)) {
        p = dpdd = 0;
        return;
    }
    double tred = 0, dred = 0;
    REDPAR(x, tred, dred);
    double a[16];
    ARDERVSET(OrderIds(kPressureIds), tred / t, d / dred, x, a);
    p = d * FLUIDK.r * t * (1 + a[ordId(0, 1)]);
    dpdd = FLUIDK.r * t * (1 + 2 * a[ordId(0, 1)] + a[ordId(0, 2)]);
}

// The tries of one search at its T and x: where no root lies on the asked side, its iterate
// settles and every later bracket tries the same densities again.
class TriedDensities {
public:
    void at(double t, double d, const double* x, double& p, double& dpdd) {
        for (int k = 0; k < used_; ++k)
            if (d_[k] == d) {
                p = p_[k];
                dpdd = dpdd_[k];
                return;
            }
        pressureAndSlope(t, d, x, p, dpdd);
        d_[next_] = d;
        p_[next_] = p;
        dpdd_[next_] = dpdd;
        next_ = (next_ + 1) % kKept;
        used_ = std::max(used_, next_ == 0 ? kKept : next_);
    }

private:
    static constexpr int kKept = 16;
    double d_[kKept] = {}, p_[kKept] = {}, dpdd_[kKept] = {};
    int next_ = 0, used_ = 0;
};

void bracketSearch(double t, double p, const double* x, int j, double* xrec, double* frec, double& b, double tc,
                   double dc, int& count, bool& negknown, bool& posknown, TriedDensities& tried) {
    if (negknown && posknown) return;
    const bool liquid = j == kphLiquid;
    const bool super = t > tc - 1e-6;
    const double db = std::exp(-xrec[1]);
    for (int i = 0; i < 5; ++i) {
        const double dt = tryDensity(i, db, super, liquid);
        if (dt <= 0) continue;
        if (!super && (liquid ? dt < dc : dt > dc)) continue;
        double pt = 0, dpt = 0;
        tried.at(t, dt, x, pt, dpt);
        if (dpt < 0) continue;
        xrec[1] = -std::log(dt);
        frec[1] = p - pt;
        double xi = xrec[1];
        ROOTSTEP(1, 0, 0, xrec, frec, xi, 0, count, negknown, posknown);
        if (negknown && posknown) {
            b = -std::log((dt + db) / 2);
            return;
        }
    }
}

enum class Outcome { Found, Liquid, Vapour, Done };

// The solver proper, run at raised suppression depth. On Found, h holds the density.
Outcome solve(double t, double p, const double* x, int kph, int kstart, double& d, double& h, double& tc, double& dc,
              int& errcode, std::string& errmsg) {
    const double rgas = FLUIDK.r;
    const int icomp = PURECMP(x);
    std::string& scratch = TPRHOWK.scratch;  // each callee blanks it before use
    // A single component's point is its stored constants, read without blanking a text. A
    // mixture's pressure is formed only where a test reads it (pc()).
    CriticalPoint crit;
    if (icomp > 0) {
        storedCritical(icomp, crit.tc, crit.pc, crit.dc);
    } else {
        int ic = 0;
        CRITPDEFER(x, crit, ic, scratch);
    }
    tc = crit.tc;
    dc = crit.dc;
    const auto pc = [&crit] { return crit.pressure(); };

    RootStepWork& w = TPRHOWK.work;
    {
        double x0 = d;
        ROOTSTEP(0, 0, 0, w.x.data(), w.f.data(), x0, 0, w.count, w.negknown, w.posknown);
    }
    double tred = 0, dred = 0;
    REDPAR(x, tred, dred);

    if (t <= 0) return Outcome::Vapour;

    if (MIXSEL.kfammix == kFamPR || MIXSEL.kfammix == kFamPR3) {
        double r1 = 0, r2 = 0;
        PRROOTS(t, p, x, r1, r2);
        if (r1 > 1e8) return Outcome::Liquid;
        double root = r1;
        if (std::abs(kph) == 2)
            root = r2;
        else if (std::abs(kph) != 1)
            root = std::fabs(r2 - d) < std::fabs(r1 - d) ? r2 : r1;
        if (r2 < 1e-12) root = r1;
        if (p > 1 || kph == kphVapour) {
            h = root;
            return Outcome::Found;
        }
        d = (kph == kphLiquid && root < 1e-6) ? 0.0 : root;
    }

    // Side of the phase diagram. Below Tc a liquid asked for is liquid whatever Pc.
    const auto pline = [&] { return 0.99 * pc() * (1 + 7 * (t / tc - 1)); };
    bool liquid;
    if (kph == -kphLiquid) {
        liquid = true;
    } else if (kph == -kphVapour) {
        liquid = false;
    } else if (t > tc && p < pline()) {
        liquid = false;
    } else if (t > tc || kph == kphLiquid || p >= 1.01 * pc()) {
        liquid = true;
    } else if (kph >= kphVapour) {
        liquid = false;
    } else if (kstart == 0) {
        RECERR(kErrTprhoBadPhase, 0, kName, " ", 0, 0, 0, errcode, errmsg);
        return Outcome::Done;
    } else {
        liquid = d >= dc;
    }
    const int j = liquid ? kphLiquid : kphVapour;

    // Start density.
    double dg = 0;
    if (kph == -kphVapour) {
        dg = p / (rgas * t);
    } else if (kstart == 1 && d > 0) {
        dg = d;
    } else if (t > tc) {
        const double pl = pline();
        dg = dc * (p / pl) / (1 + 0.35 * (p - pl) / pl);
    } else if (!liquid && p < 0.8 * pc()) {
        dg = p / (rgas * t);
    } else {
        PerComp<double> wi{};
        int code = 0;
        double tg = t, pg = 0, df = 0, hg = 0, sg = 0, di = 0;
        if (icomp > 0 && t <= tc + 1e-12) {
            SATGUESS(j, 1, 0, 0, x, tg, pg, df, hg, sg, di, wi.data(), code, scratch);
            dg = liquid ? std::max(df, 1.2 * dc) : std::min(df, 0.8 * dc);
            if (code > 0) dg = 0;
        }
        if (!(dg > 0)) {
            if (!liquid) {
                dg = p / (rgas * t);
            } else {
                tg = t;
                df = 0;
                code = 0;
                SATGUESS(kphLiquid, 1, 11, 0, x, tg, pg, df, hg, sg, di, wi.data(), code, scratch);
                dg = std::max(1.5 * dc, df);
                if (dg < 2 * dc && t < 0.95 * tc) dg = 2 * dc;
            }
        }
    }

    // ln P serves the vapour branch of the steps only.
    const double lnp = liquid ? 0.0 : SLOG(p);
    double b = -SLOG(dg);
    const double tau = tred / t;
    double tol = 1e-8;
    if (!(dg > 0) || -b > 20) return Outcome::Liquid;

    TriedDensities tried;
    for (int n = 1;; ++n) {
        // A b of exactly 0 (1 mol/L) is an ordinary iterate.
        if (b > 100 || std::isnan(b)) return Outcome::Liquid;
        d = std::exp(-b);
        const double delta = d / dred;
        // The three orders in one call: a single component's equation forms them together, a
        // mixture's in one pass over its parts (the same values).
        double a[16];
        if (icomp > 0)
            ARCOMPSET(icomp, OrderIds(kDeltaIds), tau, delta, a);
        else
            ARDERVSET(OrderIds(kDeltaIds), tau, delta, x, a);
        const double a01 = a[kDeltaIds[0]], a02 = a[kDeltaIds[1]], a03 = a[kDeltaIds[2]];
        const double rt = rgas * t;
        const double pd = rt * (1 + a01) * d;
        const double p1 = rt * (1 + 2 * a01 + a02);
        const double p2 = (rt / d) * (2 * a01 + 4 * a02 + a03);
        if (std::fabs(pd) < 1e-20 || std::fabs(p1) < 1e-20) return Outcome::Liquid;

        if (p1 > -0.1 && p1 < 1e10) {
            const double dp = p - pd;
            w.x[1] = b;
            w.f[1] = dp;
            double xb = b;
            ROOTSTEP(1, 0, 0, w.x.data(), w.f.data(), xb, n, w.count, w.negknown, w.posknown);
            double s;
            if (liquid || pd <= 0) {
                // Newton in density with a curvature correction.
                s = (1 / d) * dp / (p1 + 0.5 * dp * ((1 / d) * p1 + p2) / p1);
                if (std::fabs(s) > 100) s = dp / (d * p1);
                if (std::fabs(s) / std::max(std::fabs(b), 1.0) > 0.2) s = dp / (d * p1);
            } else {
                // Newton in ln P: the vapour isotherm is nearly linear there.
                const double g = p1 / pd;
                const double dl = lnp - std::log(pd);
                const double s0 = (1 / d) * dl / (g + 0.5 * pd * dl * (((1 / d) * p1 + p2) / pd - g * g) / p1);
                s = s0;
                if (std::fabs(s0) > 1) s = dl * pd / (p1 * d);
                if (std::fabs(s) > 2 * std::fabs(s0)) s = 2 * s0;
                if (std::fabs(s) > 25) s = 1e-6;
            }
            b -= s;
            if (std::fabs(w.f[3]) < 1e-10 && std::fabs(w.f[4]) < 1e-10 && std::fabs(s) < tol) s = 0;
            if (std::fabs(s) / std::max(std::fabs(b), 1.0) < 1e-4 * tol && n > 1 && std::fabs(p - pd) < 0.001) {
                h = std::exp(-b);
                return Outcome::Found;
            }
        } else {
            ROOTSTEP(6, 0, 0, w.x.data(), w.f.data(), b, n, w.count, w.negknown, w.posknown);
            if (std::fabs(p1) > 1e10 && liquid) b *= 1.2;
        }
        ROOTSTEP(3, 0, 0, w.x.data(), w.f.data(), b, n, w.count, w.negknown, w.posknown);

        const bool both = w.negknown && w.posknown;
        if ((n == 8 || n == 12 || n == 18 || n == 24) && both) {
            ROOTSTEP(6, 0, 0, w.x.data(), w.f.data(), b, n, w.count, w.negknown, w.posknown);
        } else if (n > 4 || b < -5 || b > 10 || p1 <= 0) {
            if (!both && t < 1.5 * tc && p > pc() / 5 && p < 5 * pc())
                bracketSearch(t, p, x, j, w.x.data(), w.f.data(), b, tc, dc, w.count, w.negknown, w.posknown, tried);
            if (b < -5) b /= 2;
            if (b < -5) b /= 5;
        }

        if (n + 1 > 40) return std::abs(kph) == 2 ? Outcome::Vapour : Outcome::Liquid;
        TOLRELAX(tol, n + 1, 10, 15, 20, 25, 30);
        if (-b > 20) return Outcome::Liquid;
    }
}

void fail(bool liquid, double t, double p, double dc, double& d, int& errcode, std::string& errmsg) {
    if (liquid) {
        if (!(d >= dc)) d = dc;
        RECERR(kErrLiquidNoConvergence, 0, kName, " ", t, p / 1000, 0, errcode, errmsg);
    } else {
        if (!(d <= dc)) d = dc;
        RECERR(kErrVaporNoConvergence, 0, kName, " ", t, p / 1000, 0, errcode, errmsg);
    }
}

}  // namespace

void TPRHO(double t, double p, const double* x, int kph, int kstart, double& d, int& errcode, std::string& errmsg) {
    if (refuseInputs("TPRHO", {{"T", t, InputRule::Temperature}, {"P", p}}, x, errcode, errmsg)) {
        setNotSet(d);
        return;
    }
    // The code is cleared as every call's, P = 0 included, so that a caller's code of an
    // earlier call is never read as this one's.
    errcode = 0;
    blank(errmsg);
    if (!fixedGasConstant()) SETRGAS(x);

    const bool liquidAsked = kph == kphLiquid || kph == -kphLiquid;
    if (t > 0 && (p <= 1e-100 || (p < 1e-8 && kph != kphLiquid))) {
        // Near-zero pressure: a gas at the ideal-gas density. A subcritical liquid still
        // exists there and goes to the solver.
        bool solveLiquid = false;
        if (liquidAsked) {
            double tc = 0, pc = 0, dc = 0;
            int ic = 0;
            std::string scratch;
            ErrQuiet quiet;
            CRITP(x, tc, pc, dc, ic, scratch);
            solveLiquid = t < tc;
        }
        if (!solveLiquid && p < 0) {
            // Only a liquid under tension has a negative pressure: no gas density is negative.
            RECERR(kErrPressRange, 1, kName, "", p / 1000, 0, 0, errcode, errmsg);
            setNotSet(d);
            return;
        }
        if (!solveLiquid) {
            d = p / (FLUIDK.r * t);
            return;
        }
    }

    if (std::fabs(d) <= 1e-100) d = 0;
    {
        ErrQuiet quiet;
        double h = 0, tc = 0, dc = 0;
        const Outcome o = solve(t, p, x, kph, kstart, d, h, tc, dc, errcode, errmsg);
        bool liquid = false;
        bool failed = o == Outcome::Liquid || o == Outcome::Vapour;
        liquid = o == Outcome::Liquid;
        if (o == Outcome::Found) {
            if (t < tc - 1e-6 && ((kph == -kphLiquid && h < dc) || (kph == -kphVapour && h > dc))) {
                d = dc;
                RECERR(kph == -kphLiquid ? kErrLiquidNoConvergence : kErrVaporNoConvergence, 0, kName, " ", t, p / 1000,
                       0, errcode, errmsg);
            } else {
                d = h;
                if (t < 1.2 * tc && h > 0.2 * dc && h < 2 * dc) {
                    int code = 0;
                    double est = 0;
                    CHECKSTATE(0, 0, t, d, x, est, code, TPRHOWK.scratch);
                    if (noAnswer(code)) {
                        failed = true;
                        liquid = std::abs(kph) == 1;
                    } else if (code != 0 && errcode == 0) {
                        errcode = code;
                    }
                }
            }
        }
        if (failed) fail(liquid, t, p, dc, d, errcode, errmsg);
    }
    // Without a code the message is the blank set on entry: nothing to word.
    if (errcode != 0) ERRTEXT(errcode, errmsg);
}

void TPRHO(double t, double p, const double* x, int kph, double& d, int& errcode, std::string& errmsg) {
    TPRHO(t, p, x, kph, 0, d, errcode, errmsg);
}

void RHOBRACK(double t, double p, const double* x, int j, double* xrec, double* frec, double& b, double tc, double dc,
              bool& negknown, bool& posknown) {
    int count = 0;
    TriedDensities tried;
    bracketSearch(t, p, x, j, xrec, frec, b, tc, dc, count, negknown, posknown, tried);
}

void TPRHOB(double t, double p, double dlow, double dhigh, const double* x, double& d, int& errcode,
            std::string& errmsg) {
    errcode = 0;
    blank(errmsg);
    if (dlow > dhigh) SWAPD(dlow, dhigh);
    d = (dlow + dhigh) / 2;
    double tol = 1e-9;
    for (int n = 1; n <= 25; ++n) {
        double pd = 0, p1 = 0;
        PRESTD(t, d, x, pd);
        DPDRHO(t, d, x, p1);
        double dn = p1 > 1e-20 ? d - (pd - p) / p1 : (d + dlow + dhigh) / 3;
        if (dn < dlow) dn = (d + dlow) / 2;
        if (dn > dhigh)
            d = (d + dhigh) / 2;
        else
            d = dn;
        if (std::fabs(pd - p) < tol) return;
        TOLRELAX(tol, n, 10, 15, 0, 0, 0);
    }
    errcode = 151;
}

}  // namespace veltrix
