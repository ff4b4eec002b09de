// Thermodynamic properties of the current system at given temperature and density, from the
// ideal-gas and residual parts of the reduced Helmholtz energy.
#include "eos/tdprops.h"

#include <cmath>

#include "eos/ardispatch.h"
#include "core/composition.h"
#include "core/guarded.h"
#include "eos/idealgas.h"
#include "core/libstate.h"

namespace veltrix {

namespace {

// Below this density the logarithm of the ideal-gas part is taken at the floor and the
// quantities that contain it (entropy and the free energies) are undefined.
constexpr double kDensityFloor = 1e-40;
// Density at which zero-density limits are evaluated.
constexpr double kLimitDensity = 1e-8;

struct Reduced {
    double tau, delta;
};

// The gas-constant rule first: for a mixture under the cubic model the reducing rule leaves
// r as it finds it.
Reduced reduce(double t, double d, const double* x) {
    SETRGAS(x);
    double tred = 0, dred = 0;
    REDPAR(x, tred, dred);
    return {tred / t, d / dred};
}

}  // namespace

void PROPTD(double t, double d, const double* x, double& p, double& e, double& h, double& s,
            double& cv, double& cp, double& w, double& hjt) {
    if (!(t > 0) || t > 1e15 || d < 0) return;
    const double dlog = d < kDensityFloor ? kDensityFloor : d;
    const Reduced rd = reduce(t, d, x);

    const double id00 = A0DERV(0, 0, t, dlog, x);
    const double id10 = A0DERV(1, 0, t, d, x);
    const double id20 = A0DERV(2, 0, t, d, x);
    const double re00 = ARDERV(0, 0, rd.tau, rd.delta, x);
    const double re01 = ARDERV(0, 1, rd.tau, rd.delta, x);
    const double re10 = ARDERV(1, 0, rd.tau, rd.delta, x);
    const double re11 = ARDERV(1, 1, rd.tau, rd.delta, x);
    const double re02 = ARDERV(0, 2, rd.tau, rd.delta, x);
    const double re20 = ARDERV(2, 0, rd.tau, rd.delta, x);

    // r as the dispatch left it (a multi-fluid mixture sets its own).
    const double r = FLUIDK.r;
    const double rt = r * t;
    const double z1 = 1 + re01;
    const double k = 1 + 2 * re01 + re02;
    p = d * rt * z1;
    e = rt * (id10 + re10);
    h = rt * z1 + e;
    s = r * (id10 + re10 - id00 - re00);
    cv = -r * (id20 + re20);
    const double vterm = z1 - re11;
    cp = cv + r * vterm * vterm / k;

    w = 0;
    const double wm = MIXMM(x);
    const double w2 = cv > 0 ? cp * rt * k / (cv * wm) : 0.0;
    if (w2 > 0) w = std::sqrt(1000 * w2);

    if (d > kLimitDensity && cp > 1e-8) {
        hjt = -((re01 + re11 + re02) / k) / (d * cp);
        return;
    }
    // Dilute gas: the coefficient follows from the second virial coefficient.
    hjt = 0;
    double tred = 0, dred = 0;
    REDPAR(x, tred, dred);
    const double tau = tred / t, delta0 = kLimitDensity / dred;
    const double b = ARDERV(0, 1, tau, delta0, x) / kLimitDensity;
    const double dbdt = -ARDERV(1, 1, tau, delta0, x) / kLimitDensity / t;
    if (cp > 1e-8) hjt = (t * dbdt - b) / cp;
    if (d < kDensityFloor) s = kUndefined;
}

void PEHSG(double t, double d, const double* x, double& p, double& e, double& h, double& s,
           double& g) {
    if (!(t > 0) || d < 0) return;
    const double df = d < kDensityFloor ? kDensityFloor : d;
    const Reduced rd = reduce(t, d, x);
    const double a000 = A0DERV(0, 0, t, df, x);
    const double a010 = A0DERV(1, 0, t, d, x);
    const double ar00 = ARDERV(0, 0, rd.tau, rd.delta, x);
    const double ar01 = ARDERV(0, 1, rd.tau, rd.delta, x);
    const double ar10 = ARDERV(1, 0, rd.tau, rd.delta, x);
    const double r = FLUIDK.r;
    p = d * r * t * (1 + ar01);
    e = r * t * (a010 + ar10);
    h = e + r * t * (1 + ar01);
    if (d < kDensityFloor) {
        s = kUndefined;
        g = kUndefined;
    } else {
        s = r * (a010 + ar10 - a000 - ar00);
        g = h - t * s;
    }
}

void HOFTD(double t, double d, const double* x, double& h) {
    double p = 0, e = 0, s = 0, g = 0;
    PEHSG(t, d, x, p, e, h, s, g);
}

void SOFTD(double t, double d, const double* x, double& s) {
    double p = 0, e = 0, h = 0, g = 0;
    PEHSG(t, d, x, p, e, h, s, g);
}

void EOFTD(double t, double d, const double* x, double& e) {
    double p = 0, h = 0, s = 0, g = 0;
    PEHSG(t, d, x, p, e, h, s, g);
}

void HCAPTD(double t, double d, const double* x, double& cv, double& cp) {
    double p = 0, e = 0, h = 0, s = 0, w = 0, hjt = 0;
    PROPTD(t, d, x, p, e, h, s, cv, cp, w, hjt);
}

void HELMGIB(double t, double d, const double* x, double& a, double& g) {
    a = kUndefined;
    g = kUndefined;
    if (!(t > 0) || !(d > kDensityFloor)) return;
    const Reduced rd = reduce(t, d, x);
    const double a000 = A0DERV(0, 0, t, d, x);
    const double ar00 = ARDERV(0, 0, rd.tau, rd.delta, x);
    const double ar01 = ARDERV(0, 1, rd.tau, rd.delta, x);
    const double rt = FLUIDK.r * t;
    a = rt * (a000 + ar00);
    g = a + rt * (1 + ar01);
}

void IGPROPS(double t, double d, const double* x, double& p0, double& e0, double& h0,
             double& s0, double& cv0, double& cp0, double& w0, double& a0, double& g0) {
    if (!(t > 0) || d < 0) return;
    const double df = d < kDensityFloor ? kDensityFloor : d;
    const double a000 = A0DERV(0, 0, t, df, x);
    const double a010 = A0DERV(1, 0, t, d, x);
    const double a020 = A0DERV(2, 0, t, d, x);
    const double r = FLUIDK.r;
    const double rt = r * t;
    p0 = d * rt;
    e0 = rt * a010;
    h0 = e0 + rt;
    a0 = rt * a000;
    g0 = a0 + rt;
    s0 = r * (a010 - a000);
    cv0 = -r * a020;
    cp0 = cv0 + r;
    const double w2 = cv0 > 0 ? rt * cp0 / cv0 : 0.0;
    if (w2 > 0) w0 = std::sqrt(1000 * w2 / MIXMM(x));
    if (d < kDensityFloor) {
        s0 = kUndefined;
        a0 = kUndefined;
        g0 = kUndefined;
    }
}

void RESPROP(double t, double d, const double* x, double& pr, double& er, double& hr,
             double& sr, double& cvr, double& cpr, double& ar, double& gr) {
    if (!(t > 0) || d < 0) return;
    const Reduced rd = reduce(t, d, x);
    const double ar00 = ARDERV(0, 0, rd.tau, rd.delta, x);
    const double ar01 = ARDERV(0, 1, rd.tau, rd.delta, x);
    const double ar10 = ARDERV(1, 0, rd.tau, rd.delta, x);
    const double ar11 = ARDERV(1, 1, rd.tau, rd.delta, x);
    const double ar02 = ARDERV(0, 2, rd.tau, rd.delta, x);
    const double ar20 = ARDERV(2, 0, rd.tau, rd.delta, x);
    const double r = FLUIDK.r;
    const double rt = r * t;
    pr = d * rt * ar01;
    er = rt * ar10;
    hr = rt * (ar10 + ar01);
    sr = r * (ar10 - ar00);
    cvr = -r * ar20;
    const double v = 1 + ar01 - ar11;
    cpr = cvr + r * v * v / (1 + 2 * ar01 + ar02) - r;
    ar = rt * ar00;
    gr = rt * (ar00 + ar01);
}

void RESAMU(double t, double d, const double* x, double& ar, double& mur) {
    if (!(t > 0) || d < 0) return;
    const double df = d < kDensityFloor ? kDensityFloor : d;
    const Reduced rd = reduce(t, d, x);
    const double ar00 = ARDERV(0, 0, rd.tau, rd.delta, x);
    const double ar01 = ARDERV(0, 1, rd.tau, rd.delta, x);
    const double rt = FLUIDK.r * t;
    ar = rt * ar00;
    mur = rt * (1 + ar01 + (SLOG(df) - 1)) + ar;
}

}  // namespace veltrix
