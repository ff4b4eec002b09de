/*
 * Finds the two phases of a mixture at given temperature and pressure, starting from the caller's
 * trial x, y and q. TPFL2 checks the inputs and runs a Split, which first asks SATTP for the
 * answer and, if that fails, iterates itself: phase densities give fugacities, these give
 * equilibrium ratios, and the ratios give the liquid fraction and new compositions. Results go
 * straight into the caller's variables through references. The work arrays sit in one shared area,
 * TPFL2WK, so two splits must not be under way at once.
 */
#include <algorithm>
#include <cmath>

#include "core/composition.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/inputcheck.h"
#include "core/keptstate.h"
#include "core/libstate.h"
#include "core/numutil.h"
#include "core/satstate.h"

#include "eos/ardispatch.h"
#include "eos/fugacity.h"
#include "eos/pressure.h"

#include "limits/ranges.h"

#include "density/tprho.h"

#include "saturation/saturation.h"

#include "flash/tpflsh.h"

namespace veltrix {

namespace {

// TPFL2's work data: the incoming compositions, the equilibrium ratios, the phase fugacities
// and the history records of its liquid-fraction search.
struct Tpfl2Area {
    // x0 and y0 keep the caller's trial compositions, used to restart after SATTP fails and to
    // pull a stray vapour composition back.
    PerComp<double> x0{}, y0{}, k{}, fl{}, fv{};
    RootStepWork work;
};
Tpfl2Area TPFL2WK;

}  // namespace

void resetTpfl2() { TPFL2WK = {}; }
const KeptState keptTpfl2("TPFL2WK", resetTpfl2);

namespace {

constexpr const char* kName = "TPFL2";
// Recognised by exact comparison, so it has to be stored unchanged and tested before the
// fugacities enter a ratio.
constexpr double kFugNotAvailable = -9999970.0;

// Phase fugacities (kPa) at (T, D, x); kFugNotAvailable where none can be formed.
void phaseFugacities(double t, double d, const double* x, double* f) {
    const int icomp = PURECMP(x);
    const int n = ncomp();
    if (icomp == 0) {
        int code = 0;
        std::string msg = blankText();
        FUGTD(t, d, x, f, code, msg);
        // Above 151 the numerical fugacities stood in for the analytic ones and are usable.
        if (code == 151)
            for (int i = 1; i <= n; ++i) f[i] = kFugNotAvailable;
        return;
    }
    // Absent components keep a fugacity of zero, which the iteration guards against before it
    // divides.
    for (int i = 1; i <= n; ++i) f[i] = 0;
    if (!(d > 0) || !(t > 0)) {
        f[icomp] = kFugNotAvailable;
        return;
    }
    double tr = 0, dr = 0;
    REDPAR(x, tr, dr);
    const double tau = tr / t, delta = d / dr;
    const double a0 = ARDERV(0, 0, tau, delta, x), a1 = ARDERV(0, 1, tau, delta, x);
    // For an ideal gas the residual terms vanish and this reduces to d R T, the ideal pressure.
    f[icomp] = (a0 <= kNoModel || a1 <= kNoModel) ? kFugNotAvailable : d * FLUIDK.r * t * std::exp(a0 + a1);
}

// A converged split whose two phases are the same phase: equal densities (0.1 %) with equal
// compositions (1e-6), or equal densities without vapour.
bool trivialSplit(double dl, double dv, const double* x, const double* y, double q, int n) {
    // With dl = 20 the densities count as equal when they differ by less than 0.02.
    if (std::fabs(dl - dv) >= 0.001 * std::fabs(dl)) return false;
    double dx = 0;
    for (int i = 1; i <= n; ++i) dx = std::max(dx, std::fabs(x[i] - y[i]));
    return dx < 1e-6 || std::fabs(q) < 1e-9;
}

enum class Result { Done, Failed };

// Filled by position in TPFL2, so the order of the fields up to errmsg must match that list.
struct Split {
    double t, p;
    const double* z;
    double& dl;
    double& dv;
    double* x;
    double* y;
    double& q;
    int& errcode;
    std::string& errmsg;
    Tpfl2Area& w = TPFL2WK;
    int n = ncomp();

    void fail(int code) { RECERR(code, 0, kName, " ", 0, 0, 0, errcode, errmsg); }

    // Liquid fraction v from the ratios K: sum of z_i / (K_i (1 - v) + v) = 1. Updates x and q.
    bool liquidFraction(double tol) {
        // Example: z = (0.5, 0.5), K = (2, 0.5) and v = 0.5 give divisors 1.5 and 0.75, hence x =
        // (1/3, 2/3), which sums to 1, so v is the root.
        RootStepWork& rw = w.work;
        double v = 1 - q;
        ROOTSTEP(0, 0, 0, rw, v, 0);
        rw.x[5] = -100 * tol;
        rw.x[6] = 1 + 100 * tol;
        double rprev = 0;
        for (int k = 1; k <= 80; ++k) {
            for (int i = 1; i <= n; ++i) {
                // A divisor near zero leaves x[i] at its previous value instead of blowing it up.
                const double den = std::fabs(w.k[i] * (1 - v) + v);
                if (den > 1e-7) x[i] = z[i] / den;
            }
            double s = 0;
            for (int i = 1; i <= n; ++i) s += x[i];
            if (s < 1e-7) {
                fail(kErrTwoPhaseNoConvergence);
                return false;
            }
            for (int i = 1; i <= n; ++i) x[i] /= s;
            const double r = 1 - s;
            // With tol = 1e-9 the search ends at a residual below 1e-13, or below 1e-11 once it
            // has stopped changing. Using up the 80 rounds is no failure: the outer pass goes on
            // with the last x and q.
            if (std::fabs(r) < 1e-4 * tol || (k > 1 && std::fabs(r - rprev) < 1e-12 && std::fabs(r) < 0.01 * tol))
                break;
            rprev = r;
            rw.x[1] = v;
            rw.f[1] = r;
            double vn = v;
            ROOTSTEP(k == 1 ? 1 : 1234, 0, 11, rw, vn, k);
            if (k >= 3 && std::fabs(vn - v) < 1e-15) ROOTSTEP(6, 0, 11, rw, vn, k);
            // One point gives no slope, so the second is set 0.05 towards the middle: 0.7 goes to
            // 0.65, 0.3 to 0.35.
            if (k == 1) vn = v > 0.5 ? v - 0.05 : v + 0.05;
            v = vn;
            q = 1 - v;
        }
        return true;
    }

    // Successive substitution: each pass corrects x, y and q by the fugacity ratios until the
    // corrected vapour fractions sum to 1. A repaired composition also uses up a pass, so the
    // repairs cannot go on forever.
    Result iterate() {
        double tol = 1e-9, dpert = 0.01, sgn = 1;
        std::string m = blankText();
        for (int pass = 1; pass <= 80; ++pass) {
            TOLRELAX(tol, pass, 12, 24, 50, 0, 0);
            int code = 0;
            TPRHO(t, p, x, -kphLiquid, 0, dl, code, m);
            if (code <= 0) {
                double dpdd = 0;
                DPDRHO(t, dl, x, dpdd);
                if (std::fabs(dpdd) > 1e7) {
                    // Too stiff for a forced liquid root: the bubble-point liquid stands in.
                    PerComp<double> xs{}, ys{};
                    double tb = 0, dls = 0, dvs = 0;
                    ++SATSTATE.FLSHNEST;
                    // The result code replaces that of the density solve, so a failed bubble point
                    // leads into the composition shift below. xs and ys keep the trial
                    // compositions untouched.
                    SATP(p, x, kphLiquid, tb, dls, dvs, xs.data(), ys.data(), code, m);
                    --SATSTATE.FLSHNEST;
                    if (code <= 0) dl = dls;
                }
            }
            if (code > 0) {
                // Shift the liquid composition, alternating and growing, to get off the
                // composition where no liquid root exists.
                x[1] += sgn * dpert;
                // The other components share the opposite change, which keeps the sum. Successive
                // shifts of +0.01, -0.02 and +0.03 put x[1] at +0.01, -0.01 and +0.02 from its
                // start.
                for (int i = 2; i <= n; ++i) x[i] -= sgn * dpert / (n - 1);
                sgn = -sgn;
                dpert += 0.01;
                for (int i = 1; i <= n; ++i) {
                    if (x[i] <= 0 || x[i] >= 1) {
                        fail(kErrDensityNoConvergence);
                        return Result::Failed;
                    }
                }
                continue;
            }
            TPRHO(t, p, y, kphVapour, 0, dv, code, m);
            if (noAnswer(code)) {
                // Moves a fifth of the way back to the starting vapour: 0.9 with a start of 0.4
                // becomes 0.80, then 0.72.
                for (int i = 1; i <= n; ++i) y[i] = 0.8 * y[i] + 0.2 * w.y0[i];
                sgn = 1;
                dpert = 0.01;
                continue;
            }
            // The denser phase is the liquid by definition here. This must come before the
            // fugacities so that they and the ratios belong to the right phase.
            if (dv > dl) {
                std::swap(dl, dv);
                for (int i = 1; i <= n; ++i) std::swap(x[i], y[i]);
            }
            phaseFugacities(t, dl, x, w.fl.data());
            phaseFugacities(t, dv, y, w.fv.data());
            for (int i = 1; i <= n; ++i) {
                if (w.fl[i] == kFugNotAvailable || w.fv[i] == kFugNotAvailable) {
                    fail(kErrTwoPhaseNoConvergence);
                    return Result::Failed;
                }
            }
            for (int i = 1; i <= n; ++i) {
                // Avoids 0/0 for a component absent from both phases; its ratio then becomes 0.
                if (w.fv[i] == 0) w.fv[i] = 1;
                // The present ratio y/x scaled by the fugacity imbalance: y/x = 2 with fl = 110
                // and fv = 100 gives 2.2. At equilibrium the factor is 1.
                if (x[i] > 0) w.k[i] = w.fl[i] * y[i] / (w.fv[i] * x[i]);
            }
            if (!liquidFraction(tol)) return Result::Failed;

            errcode = 0;
            double sy = 0;
            for (int i = 1; i <= n; ++i) {
                // y is corrected from its own old value, so the sum before normalising measures
                // how far the phases are from equilibrium. The first pass is not accepted, however
                // close its sum.
                y[i] = std::fabs(y[i] * w.fl[i] / w.fv[i]);
                sy += y[i];
            }
            if (sy <= 0) {
                fail(kErrTwoPhaseNoConvergence);
                return Result::Failed;
            }
            for (int i = 1; i <= n; ++i) y[i] /= sy;
            if (std::fabs(1 - sy) >= tol || pass == 1) {
                sgn = 1;
                dpert = 0.01;
                continue;
            }
            if (trivialSplit(dl, dv, x, y, q, n)) {
                fail(kErrTwoPhaseNoConvergence);
                return Result::Failed;
            }
            return Result::Done;
        }
        fail(kErrTwoPhaseNoConvergence);
        return Result::Failed;
    }

    void run() {
        for (int i = 1; i <= n; ++i) {
            w.x0[i] = x[i];
            w.y0[i] = y[i];
        }
        const double dl0 = dl, dv0 = dv, q0 = q;
        // SATTP overwrites densities, compositions and q, so these are saved first and restored
        // before the split's own iteration. The second try differs in one flag and resets only q,
        // t and p. While FLSHNEST is raised, a call to TPFLSH returns at once.
        if (SATSTATE.satcore == 0) {
            double tt = t, pp = p, d = 0;
            ++SATSTATE.FLSHNEST;
            SATTP(tt, pp, z, 0, 1, d, dl, dv, x, y, q, errcode, errmsg);
            if (errcode > 0) {
                q = q0;
                tt = t;
                pp = p;
                SATTP(tt, pp, z, 0, 0, d, dl, dv, x, y, q, errcode, errmsg);
            }
            --SATSTATE.FLSHNEST;
            if (errcode <= 0) return;
            dl = dl0;
            dv = dv0;
            q = q0;
            for (int i = 1; i <= n; ++i) {
                x[i] = w.x0[i];
                y[i] = w.y0[i];
            }
        }
        iterate();
    }
};

}  // namespace

// x, y and q are inputs as well as outputs: they must hold a trial split on entry. The closing
// check runs only for an outermost call, so a calling flash does its own.
void TPFL2(double t, double p, const double* z, double& dl, double& dv, double* x, double* y, double& q, int& errcode,
           std::string& errmsg) {
    if (refuseInputs("TPFL2", {{"T", t}, {"P", p}}, z, errcode, errmsg)) {
        setNotSet(dl, dv, q);
        clearCompositions(x, y);
        return;
    }
    ++ERRSTATE.ierrdepth;
    clearErr(errcode, errmsg);
    Split sp{t, p, z, dl, dv, x, y, q, errcode, errmsg};
    sp.run();
    --ERRSTATE.ierrdepth;
    if (ERRSTATE.ierrdepth <= 0) FLSHCHK("TP", t, dl, p, z, errcode, errmsg);
}

}  // namespace veltrix
