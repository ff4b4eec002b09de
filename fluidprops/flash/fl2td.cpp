/*
 * Finds the two-phase state at a given temperature and bulk density by searching for the pressure
 * whose split has that density. TDFL2 sets up a run object whose run() alternates two steps:
 * ends() locates the bubble and dew points, and search() iterates on pressure between them. When
 * search() gets no usable split it marks both ends for a full saturation calculation and hands
 * back to ends(), for at most three passes. One-component fluids finish inside ends(). A
 * successful result is kept in TDFL2WK, from which a later call with negative t can start.
 */
#include "flash/fl2td.h"

#include <algorithm>
#include <cmath>

#include "vxphase.h"
#include "vxtypes.h"

#include "core/composition.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/keptstate.h"
#include "core/numutil.h"

#include "critical/bounding.h"

#include "density/sat0est.h"
#include "density/satguess.h"

#include "saturation/saturation.h"

#include "flash/flashutil.h"
#include "flash/tpflsh.h"
#include "flash/trialxy.h"

namespace veltrix {

namespace {

// The result of the last call that succeeded (errcode not noAnswer), the start of a restart
// request, and the records of the pressure search.
struct Tdfl2Area {
    double p = 0, dl = 0, dv = 0, q = 0;
    PerComp<double> x{}, y{};
    RootStepWork work;
};
Tdfl2Area TDFL2WK;

}  // namespace

void resetTdfl2() { TDFL2WK = {}; }
const KeptState keptTdfl2("TDFL2WK", resetTdfl2);

namespace {

constexpr const char* kName = "TDFL2";

struct Tdfl2Run {
    // The first eleven members are filled by position in TDFL2, so their order must match that
    // list. The outputs are references to the caller's variables, which therefore change during
    // the search, even when it fails. t is a copy, so run() can strip the restart sign.
    double t, d;
    const double* z;
    double& p;
    double& dl;
    double& dv;
    double* x;
    double* y;
    double& q;
    int& errcode;
    std::string& errmsg;

    Tdfl2Area& w = TDFL2WK;
    int n = ncomp();
    int icomp = 0;
    bool ppf = false, restart = false;
    double tcb = 0, pcb = 0, dcb = 0;
    double tol = 1e-8;
    // k counts pressure steps and m retries; both run on across passes, so a new pass gets no
    // fresh allowance. sb and sd describe the bubble and dew ends: 0 estimate accepted, 1
    // saturation calculation requested, 2 calculation made.
    int k = 0, m = 1, sb = 0, sd = 0;
    double pbub = 0, pdew = 0;
    PerComp<double> xinc{}, yinc{};  // incipient liquid at the dew point, vapour at the bubble point

    // Quality from molar volumes: with dl = 10, dv = 1 and d = 2 it is (0.5 - 0.1) / (1 - 0.1) =
    // 0.444. A density that is not positive is replaced by the bounding one, and the pair is
    // exchanged if needed so that dl is the larger. Equal densities give no quality, only a phase
    // flag.
    void leverQuality() {
        if (!(dl > 0)) dl = dcb;
        if (!(dv > 0)) dv = dcb;
        if (dv > dl) std::swap(dl, dv);
        q = kQualNone;
        if (NONZERO(dv - dl) && NONZERO(d)) q = (1 / d - 1 / dl) / (1 / dv - 1 / dl);
        if (std::fabs(q) >= 100) PHASEFLG(t, p, d, tcb, pcb, dcb, q);
    }
    void trialCompositions() {
        int ec = 0;
        std::string em = blankText();
        SAT0EST(t, p, z, x, y, ec, em);
        if (noAnswer(ec)) TRIALXY(1, 0, q, z, xinc.data(), yinc.data(), x, y);
    }
    // Steps 5 and 6; false when the call ends there.
    bool ends();
    // Step 7; true when it ends the call, false to go back to the estimates.
    bool search();
    void run();
};

bool Tdfl2Run::ends() {
    if (!restart) {
        for (int i = 1; i <= n; ++i) x[i] = z[i];
        dl = d;
        double h = 0, s = 0;
        int ec = 0;
        std::string em = blankText();
        SATGUESS(kphLiquid, 1, 0, 0, z, t, p, dl, h, s, dv, yinc.data(), ec, em);
        leverQuality();
        // A quality this close to zero puts d almost on the bubble line, where the outcome depends
        // on the accuracy of the estimate, so the saturation calculation decides instead.
        const bool accepted = std::fabs(q) >= 0.001 && !noAnswer(ec) && sb != 1;
        if (!accepted || icomp > 0) {
            int cs = 0;
            std::string ms = blankText();
            PerComp<double> yy{};
            SATT(t, z, kphLiquid, p, dl, dv, x, yy.data(), cs, ms);
            if (noAnswer(cs)) {
                errcode = cs;
                errmsg = ms;
                return false;
            }
            for (int i = 1; i <= n; ++i) yinc[i] = yy[i];
            double qs = q, dd = d;
            QUALSAT(2, t, p, dd, tcb, pcb, dcb, dd, dl, dv, qs);
            // A flag of magnitude 100 or more is dropped here, so q keeps its earlier value.
            if (std::fabs(qs) < 100) q = qs;
            // A pure fluid has the same composition in both phases, so the saturation point
            // already is the answer.
            if (icomp > 0 && !ppf) {
                for (int i = 1; i <= n; ++i) y[i] = x[i];
                return false;
            }
            sb = 2;
        }
    } else if (icomp > 0) {
        int cs = 0;
        std::string ms = blankText();
        SATT(t, z, kphLiquid, p, dl, dv, x, y, cs, ms);
        double qs = q, dd = d;
        QUALSAT(2, t, p, dd, tcb, pcb, dcb, dd, dl, dv, qs);
        if (std::fabs(qs) < 100) q = qs;
        if (noAnswer(cs)) {
            errcode = cs;
            errmsg = ms;
        }
        if (!ppf) return false;
    }
    // The density sits on the bubble line: p and dl already describe the state.
    if (std::fabs(q) < tol) return false;
    if (d > dl || dv <= 0) {
        RECERR(kErrTwoPhaseNoConvergence, 0, kName, " ", 0, 0, 0, errcode, errmsg);
        return false;
    }
    // The stored p, compositions and quality serve as the start. Setting both limits equal makes
    // the second trial pressure in search() the same as p.
    if (restart && !ppf) {
        pbub = pdew = p;
        return true;
    }
    pbub = p;
    {
        double h = 0, s = 0, di = 0, dvd = dv;
        int ec = 0;
        std::string em = blankText();
        SATGUESS(kphVapour, 1, 0, 0, z, t, pdew, dvd, h, s, di, xinc.data(), ec, em);
        // The estimate is replaced when it failed, when search() asked for it, for ppf fluids, or
        // when d lies within 10 % of the dew density, where a small error could put d on the wrong
        // side.
        if (noAnswer(ec) || ppf || sd == 1 || std::fabs(d - dvd) < d / 10) {
            double dls = 0;
            PerComp<double> yy{};
            SATT(t, z, kphVapour, pdew, dls, dvd, xinc.data(), yy.data(), ec, em);
            sd = 2;
            if (noAnswer(ec)) {
                errcode = ec;
                errmsg = em;
                return false;
            }
        }
        dv = dvd;
    }
    // dl now belongs to the bubble point and dv to the dew point, so this quality places d between
    // the two ends.
    leverQuality();
    if (NEARZERO(pbub)) pbub = 1000;
    if (NEARZERO(pdew)) pdew = pbub;
    // Linear between the ends: pbub = 2000, pdew = 1000 and q = 0.25 give p = 1750.
    p = q * pdew + (1 - q) * pbub;
    if (std::fabs(q - 1) < tol) {
        for (int i = 1; i <= n; ++i) y[i] = z[i];
        return false;
    }
    // For a ppf fluid the interpolated pressure is the result; no split is searched.
    if (ppf) return false;
    if (d < dv || dv <= 0) {
        RECERR(kErrTwoPhaseNoConvergence, 0, kName, " ", 0, 0, 0, errcode, errmsg);
        return false;
    }
    trialCompositions();
    return true;
}

bool Tdfl2Run::search() {
    RootStepWork& rw = w.work;
    double xs = 0;
    ROOTSTEP(0, 0, 0, rw, xs, 0);
    const double lnd = SLOG(d);
    // Second trial pressure, used after the first step whatever ROOTSTEP proposes: p = 1750 with
    // pdew = 1000 gives 1742.5.
    double ps = 0.99 * p + 0.01 * pdew;
    // With both ends calculated, their pressures and log-density residuals are recorded first. The
    // residual is positive at the bubble point and negative at the dew point for a density between
    // them, so the root is enclosed. Ends that coincide within 1e-7 enclose nothing, and the
    // second trial is moved by 10 % instead.
    if (sb == 2 && sd == 2) {
        if (std::fabs(pbub - pdew) / pdew > 1e-7) {
            rw.x[5] = pdew;
            rw.x[6] = pbub;
            rw.x[1] = pbub;
            rw.f[1] = SLOG(dl) - lnd;
            xs = pbub;
            ROOTSTEP(1, 0, 0, rw, xs, 0);
        } else {
            ps *= 1.1;
        }
        rw.x[1] = pdew;
        rw.f[1] = SLOG(dv) - lnd;
        xs = pdew;
        ROOTSTEP(1, 0, 0, rw, xs, 0);
    }
    double dp = 1e-5 * std::fabs(pbub - pdew);
    if (dp < 1e-6) dp = 1e-5;
    const double pstar = p, qstar = q;
    if (k > 39) {
        RECERR(kErrTwoPhaseNoConvergence, 0, kName, " ", 0, 0, 0, errcode, errmsg);
        return true;
    }
    bool first = true;
    double fprev = 1e300;
    while (++k <= 40) {
        TOLRELAX(tol, k, 10, 15, 20, 0, 0);
        int ec = 0;
        std::string em = blankText();
        TPFL2(t, p, z, dl, dv, x, y, q, ec, em);
        // A quality of just 1 means the split degenerated to saturated vapour. One retry halfway
        // to the last recorded pressure is allowed before it counts as a failure.
        if (ec == 0 && q >= 1 && q < 1 + 1e-10) {
            p = (p + rw.x[1]) / 2;
            TPFL2(t, p, z, dl, dv, x, y, q, ec, em);
            if (ec == 0 && q >= 1 && q < 1 + 1e-10) ec = kErrPoorEstimate;
        }
        if (noAnswer(ec)) {
            if (p < pdew) {
                p = (1 + k / 5.0) * pdew;
                TPFL2(t, p, z, dl, dv, x, y, q, ec, em);
            }
        }
        if (noAnswer(ec)) {
            // So far outside 0 to 1 no nudge of the start will help, so the split's own error is
            // returned. The index-1 and index-2 edits turn TPFL2 into TDFL2, in the stored name
            // and behind the opening bracket of the message.
            if (q <= -1 || q >= 2) {
                errcode = ec;
                errmsg = em;
                if (ERRSTATE.ierrnum == ec && ERRSTATE.herrname.size() > 1 &&
                    ERRSTATE.herrname.compare(0, 5, "TPFL2") == 0)
                    ERRSTATE.herrname[1] = 'D';
                if (errmsg.size() > 2 && errmsg[0] == '[') errmsg[2] = 'D';
                return true;
            }
            ++m;
            // Retries alternate below and above the starting point and widen with m. For qstar =
            // 0.5, m = 2 gives 0.984 * 0.5 = 0.492 and m = 3 gives 1.054 * 0.5 = 0.527. If q
            // leaves 0 to 1, the shift is reversed and uses the square of m: qstar = 0.96 at m = 3
            // would give 1.012 and becomes 0.943.
            if (m <= 3 || (sb == 2 && sd == 2)) {
                if (m > 40) break;
                const double s = m % 2 == 1 ? 1 : -1;
                const double dd = q < 0.1 ? 0.02 : 0.002;
                const double m2 = static_cast<double>(m) * m, m3 = m2 * m;
                q = (1 + s * m3 * dd) * qstar;
                if (!(q > 0 && q < 1)) q = std::fabs((1 - s * m2 * dd) * qstar);
                p = (1 + s * m * dp) * pstar;
                trialCompositions();
                continue;
            }
            if (sb == 0) sb = 1;
            if (sd == 0) sd = 1;
            return false;
        }
        // Phase volumes add, not densities: q = 0.5, dv = 1, dl = 10 give 1 / 0.55 = 1.82. The
        // logarithm makes the residual a relative density error; a dc that is not positive has no
        // logarithm and gets a linear substitute.
        const double dc = 1 / (q / dv + (1 - q) / dl);
        rw.x[1] = p;
        rw.f[1] = dc > 0 ? std::log(dc) - lnd : dc - lnd - 10;
        if (std::fabs(rw.f[1]) < tol && k > 1) {
            errcode = ec < 0 ? ec : 0;
            return true;
        }
        double pn = p;
        ROOTSTEP(first ? 1 : 1234, 0, 0, rw, pn, k);
        // The step or the residual has stopped changing, so the proposal is made again from p in
        // another ROOTSTEP mode.
        if (k > 2 && (std::fabs(pn - rw.x[1]) < 1e-15 || std::fabs(rw.f[1] - fprev) < 1e-15)) {
            pn = p;
            ROOTSTEP(6, 0, 0, rw, pn, k);
        }
        fprev = rw.f[1];
        if (std::fabs(q) < 1e-9 && k > 8) q = qstar;
        p = first ? ps : pn;
        first = false;
    }
    RECERR(kErrTwoPhaseNoConvergence, 0, kName, " ", 0, 0, 0, errcode, errmsg);
    return true;
}

void Tdfl2Run::run() {
    icomp = PURECMP(z);
    ppf = icomp > 0 && MIXSEL.lppf[icomp] != 0;
    {
        int ec = 0;
        std::string em = blankText();
        CRITLKUP(icomp, z, tcb, pcb, dcb, ec, em);
    }
    // The sign is removed before the input check below, so t = -300 restarts at 300 and only zero
    // is refused.
    if (t < 0) {
        t = std::fabs(t);
        restart = true;
        p = w.p;
        dl = w.dl;
        dv = w.dv;
        q = w.q;
        for (int i = 1; i <= n; ++i) {
            x[i] = w.x[i];
            y[i] = w.y[i];
        }
    } else {
        q = 0;
    }
    if (t <= 0 || d <= 0) {
        RECERR(kErrInputNotPositive, 0, kName, " ", d, 0, 0, errcode, errmsg);
        return;
    }
    for (int pass = 0; pass < 3; ++pass) {
        if (!ends()) return;
        if (search()) return;
        // The stored start is used once; later passes work out both ends afresh.
        restart = false;
    }
    RECERR(kErrTwoPhaseNoConvergence, 0, kName, " ", 0, 0, 0, errcode, errmsg);
}

}  // namespace

void TDFL2(double t, double d, const double* z, double& p, double& dl, double& dv, double* x, double* y, double& q,
           int& errcode, std::string& errmsg) {
    ++ERRSTATE.ierrdepth;
    clearErr(errcode, errmsg);
    Tdfl2Run run{t, d, z, p, dl, dv, x, y, q, errcode, errmsg};
    run.run();
    if (std::fabs(q) < 1e-12) q = 0;
    if (std::fabs(q - 1) < 1e-12) q = 1;
    --ERRSTATE.ierrdepth;
    ERRTEXT(errcode, errmsg);
    // A failed call leaves the previous stored result in place for a restart.
    if (!noAnswer(errcode)) {
        Tdfl2Area& w = TDFL2WK;
        const int n = ncomp();
        w.p = p;
        w.dl = dl;
        w.dv = dv;
        w.q = q;
        for (int i = 1; i <= n; ++i) {
            w.x[i] = x[i];
            w.y[i] = y[i];
        }
    }
}

}  // namespace veltrix
