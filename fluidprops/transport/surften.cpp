/*
 * Gives the surface tension of a pure fluid from its own fitted equation and of a mixture from a
 * parachor model. SURFT and STNTD check the inputs, find a mixture's saturated densities where
 * they need them, and pass on to STNCALC, which applies the water and alcohol refusal and the
 * critical limit before it chooses the route. The mixture route evaluates the pure equation for
 * its components in turn. The result is set to not computed before the work starts, so an early
 * return leaves that value beside the error.
 */
#include "transport/surften.h"

#include <cmath>

#include "vxphase.h"

#include "core/composition.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/inputcheck.h"
#include "core/libflags.h"

#include "eos/tdprops.h"

#include "fluidfile/ancblock.h"

#include "critical/critp.h"

#include "density/satguess.h"

#include "saturation/saturation.h"

#include "transport/trnprp.h"

namespace veltrix {

namespace {

// Work arrays of the mixture calculation (1-based compositions).
struct StnWorkArea {
    std::array<double, kMaxComp + 1> xone{}, xsat{}, ysat{}, parachor{};
};
StnWorkArea STNWK;

}  // namespace

void resetStnwk() { STNWK = {}; }

namespace {

constexpr double kNone = kNotComputed;
constexpr double kParachorExp = 0.25839793281653745;  // 1/3.87

// Water and alcohols mix only where the binary file fits them (a binary with a k_ij) or the
// bounds are ignored.
bool refused(int& errcode, std::string& errmsg) {
    const TrnpairsArea& p = TRNPAIRS;
    if (p.iwater <= 0 && p.ialcohol <= 0) return false;
    if (LIBFLAGS.lignorebnd != 0) return false;
    const auto& k = STNPAIRS.stnkij;
    // The k_ij may stand in either order. With three or more components this exemption is closed,
    // so water or an alcohol is refused there even when its pairs are fitted.
    if (MIXSEL.numcomp <= 2 && (k[1][2] != 0 || k[2][1] != 0)) return false;
    RECERR(kErrSurfTenWater, 0, "STN", "", 0, 0, 0, errcode, errmsg);
    return true;
}

// The "ST1" sum of component icomp; false (with 501 or 502) when it has no such equation.
bool st1(int icomp, double tau, double& sigma, int& errcode, std::string& errmsg) {
    const std::string& code = icomp >= 1 && icomp <= kMaxComp ? MODCODES.stn[icomp] : std::string();
    if (fixlen(code, 3) != "ST1") {
        RECERR(fixlen(code, 3) == "ZRF" ? kErrNoEquation : kErrUnknownModel, 0, "STNK", "", 0, 0, 0, errcode, errmsg);
        return false;
    }
    const SurfaceTensionFit& f = ANCCOEF.stn[icomp];
    double s = 0;
    for (int k = 1; k <= f.n && k <= kMaxStnTerms; ++k) s += f.a[k] * SPOW(tau, f.e[k]);
    sigma = s;
    return true;
}

// Parachor mixing of the component values at their saturated densities.
void parachorMixture(double t, double dl, double dv, const double* x, const double* y, double& sigma, int& errcode,
                     std::string& errmsg) {
    const int nc = MIXSEL.numcomp;
    StnWorkArea& w = STNWK;
    double mean = 0;
    bool failed = false;
    for (int j = 1; j <= nc && !failed; ++j) {
        w.xone.fill(0);
        w.xone[j] = 1;
        const double tcj = FLUIDK.tcrit[j];
        // A component near or above its own critical point is taken at 0.9 Tc, where it still has
        // two phases. With Tc = 300 and T = 280 the state is 270 K and tau is 0.1; at T = 200
        // nothing changes.
        const double tj = t >= 0.9 * tcj ? 0.9 * tcj : t;
        clearErr(errcode, errmsg);
        double sj = kNone;
        if (!st1(j, 1 - tj / tcj, sj, errcode, errmsg) || errcode > 0 || !(sj > 0)) {
            failed = true;
            break;
        }
        double p = 0, dlj = 0, dvj = 0;
        int e = 0;
        std::string m;
        SATT(tj, w.xone.data(), -kphLiquid, p, dlj, dvj, w.xsat.data(), w.ysat.data(), e, m);
        // A failed saturation call is replaced by the estimate. Both report into local variables,
        // so neither disturbs the caller's error pair.
        if (e > 0) {
            double tt = tj, h = 0, s = 0;
            SATGUESS(-1, 1, 0, 0, w.xone.data(), tt, p, dlj, h, s, dvj, w.ysat.data(), e, m);
        }
        if (std::fabs(dlj - dvj) < 1e-6) {
            failed = true;
            break;
        }
        // This inverts the law used for the mixture below, so a component at its own saturated
        // densities gives back sj. The density check above keeps the divisor from zero.
        w.parachor[j] = std::pow(sj, kParachorExp) / (dlj - dvj);
        mean += x[j] * sj;
    }
    if (!failed) {
        const auto& kij = STNPAIRS.stnkij;
        double a = 0, b = 0;
        for (int i = 1; i <= nc; ++i)
            for (int j = 1; j <= nc; ++j) {
                // Unlike pairs take the mean parachor reduced by k_ij: 100 and 200 with k_ij = 0.1
                // give 0.5 * 300 * 0.9 = 135.
                const double pij = i == j ? w.parachor[i] : 0.5 * (w.parachor[i] + w.parachor[j]) * (1 - kij[i][j]);
                a += x[i] * x[j] * pij;
                b += y[i] * y[j] * pij;
            }
        const double s = dl * a - dv * b;
        if (s >= 0) sigma = std::pow(s, 3.87);
    }
    // A result under one percent of the mole-fraction mean of the component values counts as a
    // failure; with a mean of 0.02 the floor is 0.0002. The negated test also catches a NaN.
    if (failed || !(sigma / mean >= 0.01)) {
        sigma = kNone;
        RECERR(kErrNoConvergence, 0, "STN", "", 0, 0, 0, errcode, errmsg);
    }
}

}  // namespace

void STNK(int icomp, double tau, double& sigma, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    sigma = kNone;
    st1(icomp, tau, sigma, errcode, errmsg);
}

void STNCALC(double t, double dl, double dv, const double* x, const double* y, double& sigma, int& errcode,
             std::string& errmsg) {
    clearErr(errcode, errmsg);
    sigma = kNone;
    const int k = PURECMP(x);
    double tc = 0, pc = 0, dc = 0;
    CRTAVG(1, x, tc, pc, dc, errcode, errmsg);
    // The mixture limit is an average, so it gets 1 K of margin; a pure fluid gets none, which
    // keeps its tau from going negative.
    if (k == 0) tc += 1;
    if (refused(errcode, errmsg)) return;
    if (t > tc) {
        RECERR(kErrTAboveCritical, 0, "STN", "", t, tc, 0, errcode, errmsg);
        return;
    }
    clearErr(errcode, errmsg);
    if (k > 0) {
        st1(k, 1 - t / tc, sigma, errcode, errmsg);
        return;
    }
    if (fixlen(MIXSEL.hmxstn, 3) != "PAR") {
        RECERR(kErrUnknownModel, 0, "STN", "", 0, 0, 0, errcode, errmsg);
        return;
    }
    parachorMixture(t, dl, dv, x, y, sigma, errcode, errmsg);
}

void SURFT(double t, double& dl, double& dv, const double* x, double* y, double& sigma, int& errcode,
           std::string& errmsg) {
    if (refuseInputs("SURFT", {{"T", t, InputRule::Temperature}, {"Dl", dl}, {"Dv", dv}}, x, errcode, errmsg)) {
        setNotSet(sigma);
        return;
    }
    clearErr(errcode, errmsg);
    sigma = kNone;
    if (refused(errcode, errmsg)) return;
    // A pure fluid needs only T, so its densities are left as given. For a mixture one missing
    // density is enough to replace both, and y with them; otherwise the caller's y is used and
    // must already hold the vapor composition.
    if (PURECMP(x) == 0 && (dl <= 1e-20 || dv <= 1e-20)) {
        double p = 0;
        SATT(t, x, -kphLiquid, p, dl, dv, STNWK.xsat.data(), y, errcode, errmsg);
        if (errcode > 0) return;
    }
    STNCALC(t, dl, dv, x, y, sigma, errcode, errmsg);
}

void STNTD(double t, double& d, const double* x, double& sigma, int& errcode, std::string& errmsg) {
    if (refuseInputs("STNTD", {{"T", t, InputRule::Temperature}, {"D", d}}, x, errcode, errmsg)) {
        setNotSet(sigma);
        return;
    }
    clearErr(errcode, errmsg);
    sigma = kNone;
    StnWorkArea& w = STNWK;
    double dv = 0;
    if (PURECMP(x) == 0) {
        double p = 0;
        SATT(t, x, -kphLiquid, p, d, dv, w.xsat.data(), w.ysat.data(), errcode, errmsg);
        if (errcode > 0) {
            double tt = t, h = 0, s = 0, dl = 0;
            int e = 0;
            std::string m;
            SATGUESS(kphLiquid, 1, 0, 0, x, tt, p, dl, h, s, dv, w.ysat.data(), e, m);
            // If the estimate fails too, the error of the saturation call stands. If it succeeds,
            // STNCALC clears that error.
            if (e > 0) return;
            if (dv > dl) std::swap(dl, dv);
            d = dl;
        }
    }
    STNCALC(t, d, dv, x, w.ysat.data(), sigma, errcode, errmsg);
}

}  // namespace veltrix
