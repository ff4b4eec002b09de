#include "saturation/satconfirm.h"

#include <cmath>

#include "eos/ardispatch.h"

namespace veltrix {

namespace {

// The pressure's (at T) or the temperature's (at P) step below the solvers' tolerance, and
// the densities' steps too, ends the iteration: what remains after that step is of the order
// of its square.
constexpr double kTol = 1e-10;

// One phase at (tau, delta): what the steps need of it. g = G_r / (R T) + ln D, the part of
// G / (R T) that differs between the phases at one temperature.
struct Phase {
    double p = 0, pd = 0;   // pressure and dP/dD at constant T
    double g = 0;
    double pt = 0, gt = 0;  // dP/dT at constant D, d g / dT at constant D (at P only)
};

template <bool WithT>
Phase phaseAt(int icomp, double r, double t, double tau, double d, double dred) {
    static constexpr int kIdsT[3] = {ordId(0, 0), ordId(0, 1), ordId(0, 2)};
    static constexpr int kIdsP[5] = {ordId(0, 0), ordId(0, 1), ordId(0, 2), ordId(1, 0),
                                     ordId(1, 1)};
    double a[16];
    if constexpr (WithT)
        ARCOMPSET(icomp, OrderIds(kIdsP), tau, d / dred, a);
    else
        ARCOMPSET(icomp, OrderIds(kIdsT), tau, d / dred, a);
    const double a00 = a[ordId(0, 0)], a01 = a[ordId(0, 1)], a02 = a[ordId(0, 2)];
    const double rt = r * t;
    Phase ph;
    ph.p = rt * d * (1 + a01);
    ph.pd = rt * (1 + 2 * a01 + a02);
    ph.g = a00 + a01 + std::log(d);
    if constexpr (WithT) {
        const double a10 = a[ordId(1, 0)], a11 = a[ordId(1, 1)];
        ph.pt = r * d * (1 + a01 - a11);
        ph.gt = -(a10 + a11) / t;
    }
    return ph;
}

bool small(double step, double v) { return std::fabs(step) < kTol * std::fabs(v); }

}  // namespace

PureSatConfirm::PureSatConfirm(int icomp, const double* z, int passes)
    : icomp_(icomp), passes_(passes) {
    SETRGAS(z);
    REDPAR(z, tred_, dred_);
    r_ = FLUIDK.r;
}

bool PureSatConfirm::atT(double t, double& p, double& dl, double& dv) const {
    const double tau = tred_ / t, rt = r_ * t;
    for (int n = 0; n < passes_; ++n) {
        if (!(dl > dv) || !(dv > 0)) return false;
        const Phase l = phaseAt<false>(icomp_, r_, t, tau, dl, dred_);
        const Phase v = phaseAt<false>(icomp_, r_, t, tau, dv, dred_);
        if (!(l.pd > 0) || !(v.pd > 0)) return false;
        // The pressure's step with each density following it along its isotherm:
        // (g_l - g_v) + (dP - (P_l - P_v)) / (R T D_l) - dP / (R T D_v) = 0 from P = P_v.
        const double dp =
            ((l.p - v.p) / (rt * dl) - (l.g - v.g)) / ((1 / dl - 1 / dv) / rt);
        const double pn = v.p + dp;
        const double sl = (pn - l.p) / l.pd, sv = dp / v.pd;
        dl += sl;
        dv += sv;
        p = pn;
        if (small(dp, pn) && small(sl, dl) && small(sv, dv)) return pn > 0;
    }
    return false;
}

bool PureSatConfirm::atP(double p, double& t, double& dl, double& dv) const {
    for (int n = 0; n < passes_; ++n) {
        if (!(dl > dv) || !(dv > 0) || !(t > 0)) return false;
        const double tau = tred_ / t, rt = r_ * t;
        const Phase l = phaseAt<true>(icomp_, r_, t, tau, dl, dred_);
        const Phase v = phaseAt<true>(icomp_, r_, t, tau, dv, dred_);
        if (!(l.pd > 0) || !(v.pd > 0)) return false;
        // Each density follows the temperature's step at the given pressure:
        // dD = (P - P_i - P_T,i dT) / P_D,i, and the Gibbs energies' difference closes:
        // (g_l - g_v) + (g_T,l - g_T,v) dT + (P - P_l - P_T,l dT) / (R T D_l)
        //   - (P - P_v - P_T,v dT) / (R T D_v) = 0.
        const double fl = p - l.p, fv = p - v.p;
        const double den = (l.gt - v.gt) - l.pt / (rt * dl) + v.pt / (rt * dv);
        if (!(std::fabs(den) > 0)) return false;
        const double dt = -((l.g - v.g) + fl / (rt * dl) - fv / (rt * dv)) / den;
        const double sl = (fl - l.pt * dt) / l.pd, sv = (fv - v.pt * dt) / v.pd;
        t += dt;
        dl += sl;
        dv += sv;
        if (small(dt, t) && small(sl, dl) && small(sv, dv)) return true;
    }
    return false;
}

}  // namespace veltrix
