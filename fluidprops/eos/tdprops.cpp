// Thermodynamic properties of the current system at given temperature and density, from the
// ideal-gas and residual parts of the reduced Helmholtz energy.
#include "eos/tdprops.h"

#include <cmath>

#include "core/composition.h"
#include "core/guarded.h"
#include "core/inputcheck.h"
#include "core/libstate.h"

#include "eos/ardispatch.h"
#include "eos/idealgas.h"
#include "eos/statememo.h"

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

// The ideal part's temperature orders 0 .. n-1 (n 2 or 3) at one state, in one pass; below the
// density floor only the logarithm's order is taken at the floor. Without order 0 (heat
// capacities) the orders 1 .. n-1 alone.
void idealOrders(int n, double t, double d, const double* x, double* a0, bool order0 = true) {
    static constexpr int kIds[] = {ordId(0, 0), ordId(1, 0), ordId(2, 0)};
    const int k0 = order0 ? 0 : 1;
    const double df = d < kDensityFloor ? kDensityFloor : d;
    if (df == d) {
        A0DERVSET(OrderIds(kIds + k0, n - k0), t, d, x, a0);
        return;
    }
    if (order0) a0[0] = A0DERV(0, 0, t, df, x);
    for (int k = 1; k < n; ++k) a0[k] = A0DERV(k, 0, t, d, x);
}

// The parts at (t, d) after the gas-constant rule, with the ideal orders in ideal: a kept
// state's, or where none is kept the buffers a0b and arb, which form() fills by the routine's
// own calls.
struct Orders {
    const double* a0;
    const double* ar;
};
template <class Form>
Orders formOrders(double t, double d, const double* x, unsigned ideal, double* a0b, double* arb, Form form) {
    SETRGAS(x);
    if (const StateOrders* kept = stateOrders(t, d, x, ideal)) return {kept->a0, kept->ar};
    form();
    return {a0b, arb};
}

// PROPTD; with all false (HCAPTD) only Cv and Cp are formed, from the same calls into the
// library but the ideal part's order 0, which neither needs.
template <bool all>
void propertySet(double t, double d, const double* x, double& p, double& e, double& h, double& s, double& cv,
                 double& cp, double& w, double& hjt) {
    if (!(t > 0) || t > 1e15 || d < 0) return;
    double a0b[16], arb[16];
    const auto [a0, ar] = formOrders(t, d, x, all ? kIdealAll : kIdealHeat, a0b, arb, [&] {
        const Reduced rd = reduce(t, d, x);
        idealOrders(3, t, d, x, a0b, all);
        ARDERVSET({ordId(0, 0), ordId(0, 1), ordId(1, 0), ordId(1, 1), ordId(0, 2), ordId(2, 0)}, rd.tau, rd.delta, x,
                  arb);
    });
    const double id20 = a0[ordId(2, 0)];
    const double re01 = ar[ordId(0, 1)], re11 = ar[ordId(1, 1)], re02 = ar[ordId(0, 2)];
    const double re20 = ar[ordId(2, 0)];

    // r as the dispatch left it (a multi-fluid mixture sets its own).
    const double r = FLUIDK.r;
    const double rt = r * t;
    const double z1 = 1 + re01;
    const double k = 1 + 2 * re01 + re02;
    if constexpr (all) {
        const double id00 = a0[ordId(0, 0)], id10 = a0[ordId(1, 0)];
        const double re00 = ar[ordId(0, 0)], re10 = ar[ordId(1, 0)];
        p = d * rt * z1;
        e = rt * (id10 + re10);
        h = rt * z1 + e;
        s = r * (id10 + re10 - id00 - re00);
    }
    cv = -r * (id20 + re20);
    const double vterm = z1 - re11;
    cp = cv + r * vterm * vterm / k;

    if constexpr (all) {
        w = 0;
        const double wm = MIXMM(x);
        const double w2 = cv > 0 ? cp * rt * k / (cv * wm) : 0.0;
        if (w2 > 0) w = std::sqrt(1000 * w2);
    }

    if (d > kLimitDensity && cp > 1e-8) {
        if constexpr (all) hjt = -((re01 + re11 + re02) / k) / (d * cp);
        return;
    }
    // Dilute gas: the coefficient follows from the second virial coefficient. The heat
    // capacities ask as well: the held states of the library stay those PROPTD leaves.
    if constexpr (all) hjt = 0;
    double tred = 0, dred = 0;
    REDPAR(x, tred, dred);
    const double tau = tred / t, delta0 = kLimitDensity / dred;
    double a[16];
    ARDERVSET({ordId(0, 1), ordId(1, 1)}, tau, delta0, x, a);
    if constexpr (all) {
        const double b = a[ordId(0, 1)] / kLimitDensity;
        const double dbdt = -a[ordId(1, 1)] / kLimitDensity / t;
        if (cp > 1e-8) hjt = (t * dbdt - b) / cp;
        if (d < kDensityFloor) s = kUndefined;
    }
}

}  // namespace

void PROPTD(double t, double d, const double* x, double& p, double& e, double& h, double& s, double& cv, double& cp,
            double& w, double& hjt) {
    if (unusableState(t, d)) return setZero(p, e, h, s, cv, cp, w, hjt);
    propertySet<true>(t, d, x, p, e, h, s, cv, cp, w, hjt);
}

void HCPTD(double t, double d, const double* x, double& h, double& cp) {
    if (!(t > 0) || t > 1e15 || d < 0) return;
    double a0b[16], arb[16];
    const auto [a0, ar] = formOrders(t, d, x, kIdealHeat, a0b, arb, [&] {
        const Reduced rd = reduce(t, d, x);
        idealOrders(3, t, d, x, a0b, false);
        ARDERVSET({ordId(0, 1), ordId(1, 0), ordId(1, 1), ordId(0, 2), ordId(2, 0)}, rd.tau, rd.delta, x, arb);
    });
    const double re01 = ar[ordId(0, 1)], re10 = ar[ordId(1, 0)], re11 = ar[ordId(1, 1)];
    const double re02 = ar[ordId(0, 2)], re20 = ar[ordId(2, 0)];
    // PROPTD's expressions term for term, so that both give the same bits.
    const double r = FLUIDK.r;
    const double rt = r * t;
    const double z1 = 1 + re01;
    const double k = 1 + 2 * re01 + re02;
    const double e = rt * (a0[ordId(1, 0)] + re10);
    h = rt * z1 + e;
    const double cv = -r * (a0[ordId(2, 0)] + re20);
    const double vterm = z1 - re11;
    cp = cv + r * vterm * vterm / k;
}

void PEHSG(double t, double d, const double* x, double& p, double& e, double& h, double& s, double& g) {
    if (!(t > 0) || d < 0) return;
    double a0b[16], arb[16];
    const auto [a0, ar] = formOrders(t, d, x, kIdealEnergy, a0b, arb, [&] {
        const Reduced rd = reduce(t, d, x);
        idealOrders(2, t, d, x, a0b);
        ARDERVSET({ordId(0, 0), ordId(0, 1), ordId(1, 0)}, rd.tau, rd.delta, x, arb);
    });
    const double a000 = a0[ordId(0, 0)], a010 = a0[ordId(1, 0)];
    const double ar00 = ar[ordId(0, 0)], ar01 = ar[ordId(0, 1)], ar10 = ar[ordId(1, 0)];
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
    if (unusableState(t, d)) return setZero(h);
    double p = 0, e = 0, s = 0, g = 0;
    PEHSG(t, d, x, p, e, h, s, g);
}

void SOFTD(double t, double d, const double* x, double& s) {
    if (unusableState(t, d)) return setZero(s);
    double p = 0, e = 0, h = 0, g = 0;
    PEHSG(t, d, x, p, e, h, s, g);
}

void EOFTD(double t, double d, const double* x, double& e) {
    if (unusableState(t, d)) return setZero(e);
    double p = 0, h = 0, s = 0, g = 0;
    PEHSG(t, d, x, p, e, h, s, g);
}

void HCAPTD(double t, double d, const double* x, double& cv, double& cp) {
    if (unusableState(t, d)) return setZero(cv, cp);
    double p = 0, e = 0, h = 0, s = 0, w = 0, hjt = 0;
    propertySet<false>(t, d, x, p, e, h, s, cv, cp, w, hjt);
}

void HELMGIB(double t, double d, const double* x, double& a, double& g) {
    a = kUndefined;
    g = kUndefined;
    if (!(t > 0) || !(d > kDensityFloor)) return;
    const Reduced rd = reduce(t, d, x);
    const double a000 = A0DERV(0, 0, t, d, x);
    double ar[16];
    ARDERVSET({ordId(0, 0), ordId(0, 1)}, rd.tau, rd.delta, x, ar);
    const double ar00 = ar[ordId(0, 0)], ar01 = ar[ordId(0, 1)];
    const double rt = FLUIDK.r * t;
    a = rt * (a000 + ar00);
    g = a + rt * (1 + ar01);
}

void IGPROPS(double t, double d, const double* x, double& p0, double& e0, double& h0, double& s0, double& cv0,
             double& cp0, double& w0, double& a0, double& g0) {
    if (!(t > 0) || d < 0) return;
    double ig[16];
    idealOrders(3, t, d, x, ig);
    const double a000 = ig[ordId(0, 0)], a010 = ig[ordId(1, 0)], a020 = ig[ordId(2, 0)];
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

void RESPROP(double t, double d, const double* x, double& pr, double& er, double& hr, double& sr, double& cvr,
             double& cpr, double& ar, double& gr) {
    if (!(t > 0) || d < 0) return;
    const Reduced rd = reduce(t, d, x);
    double a[16];
    ARDERVSET({ordId(0, 0), ordId(0, 1), ordId(1, 0), ordId(1, 1), ordId(0, 2), ordId(2, 0)}, rd.tau, rd.delta, x, a);
    const double ar00 = a[ordId(0, 0)], ar01 = a[ordId(0, 1)], ar10 = a[ordId(1, 0)];
    const double ar11 = a[ordId(1, 1)], ar02 = a[ordId(0, 2)], ar20 = a[ordId(2, 0)];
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
    double a[16];
    ARDERVSET({ordId(0, 0), ordId(0, 1)}, rd.tau, rd.delta, x, a);
    const double ar00 = a[ordId(0, 0)], ar01 = a[ordId(0, 1)];
    const double rt = FLUIDK.r * t;
    ar = rt * ar00;
    mur = rt * (1 + ar01 + (SLOG(df) - 1)) + ar;
}

}  // namespace veltrix
