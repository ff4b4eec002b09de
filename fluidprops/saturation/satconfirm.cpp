#include "saturation/satconfirm.h"

#include <cmath>

#include "eos/ardispatch.h"

namespace veltrix {

namespace {

// The pressure's step below the solvers' tolerance, and the densities' steps too, ends the
// iteration: what remains after that step is of the order of its square.
constexpr double kTol = 1e-10;

// One phase at (tau, delta): its pressure, dP/dD at constant T, and g = G_r / (R T) + ln D, the
// part of G / (R T) that differs between the phases at one temperature.
struct Phase {
    double p = 0, pd = 0, g = 0;
};

Phase phaseAt(int icomp, double rt, double tau, double d, double dred) {
    static constexpr int kIds[3] = {ordId(0, 0), ordId(0, 1), ordId(0, 2)};
    double a[16];
    ARCOMPSET(icomp, OrderIds(kIds), tau, d / dred, a);
    const double a00 = a[ordId(0, 0)], a01 = a[ordId(0, 1)], a02 = a[ordId(0, 2)];
    return {rt * d * (1 + a01), rt * (1 + 2 * a01 + a02), a00 + a01 + std::log(d)};
}

bool small(double step, double v) { return std::fabs(step) < kTol * std::fabs(v); }

}  // namespace

PureSatConfirm::PureSatConfirm(int icomp, const double* z, int passes) : icomp_(icomp), passes_(passes) {
    SETRGAS(z);
    REDPAR(z, tred_, dred_);
    r_ = FLUIDK.r;
}

bool PureSatConfirm::atT(double t, double& p, double& dl, double& dv) const {
    const double tau = tred_ / t, rt = r_ * t;
    for (int n = 0; n < passes_; ++n) {
        if (!(dl > dv) || !(dv > 0)) return false;
        const Phase l = phaseAt(icomp_, rt, tau, dl, dred_);
        const Phase v = phaseAt(icomp_, rt, tau, dv, dred_);
        if (!(l.pd > 0) || !(v.pd > 0)) return false;
        // The pressure's step with each density following it along its isotherm:
        // (g_l - g_v) + (dP - (P_l - P_v)) / (R T D_l) - dP / (R T D_v) = 0 from P = P_v.
        const double dp = ((l.p - v.p) / (rt * dl) - (l.g - v.g)) / ((1 / dl - 1 / dv) / rt);
        const double pn = v.p + dp;
        const double sl = (pn - l.p) / l.pd, sv = dp / v.pd;
        dl += sl;
        dv += sv;
        p = pn;
        if (small(dp, pn) && small(sl, dl) && small(sv, dv)) return pn > 0 && dl > dv;
    }
    return false;
}

}  // namespace veltrix
