// Pressure of the current system and its density and temperature derivatives, from the
// residual derivatives of the dispatch.
#include "eos/pressure.h"

#include "core/inputcheck.h"
#include "core/libstate.h"

#include "eos/ardispatch.h"
#include "eos/statememo.h"

namespace veltrix {

namespace {

constexpr double kDlim = 1e-8;  // density of the zero-density limits (mol/L)

struct Reduced {
    double tau, delta;
};

Reduced reduce(double t, double d, const double* x) {
    double tred = 0, dred = 0;
    REDPAR(x, tred, dred);
    return {tred / t, d / dred};
}

// alpha_01 at the limit density, divided by it: the second virial coefficient.
double virialB(double t, const double* x) {
    const Reduced z = reduce(t, kDlim, x);
    return ARDERV(0, 1, z.tau, z.delta, x) / kDlim;
}

// The residual orders ids at (t, d) into a[id]: a kept state's, else the dispatch's set.
void residualOrders(double t, double d, const double* x, std::initializer_list<int> ids, double* a) {
    if (const StateOrders* kept = stateOrders(t, d, x, kIdealNone)) {
        for (int id : ids) a[id] = kept->ar[id];
        return;
    }
    const Reduced z = reduce(t, d, x);
    ARDERVSET(ids, z.tau, z.delta, x, a);
}

}  // namespace

void PRESTD(double t, double d, const double* x, double& p) {
    if (unusableState(t, d)) return setZero(p);
    const Reduced z = reduce(t, d, x);
    const double a01 = ARDERV(0, 1, z.tau, z.delta, x);
    p = d * FLUIDK.r * t * (1 + a01);
}

void DPDRHO(double t, double d, const double* x, double& dpdd) {
    if (unusableState(t, d)) return setZero(dpdd);
    double a[16];
    residualOrders(t, d, x, {ordId(0, 1), ordId(0, 2)}, a);
    dpdd = FLUIDK.r * t * (1 + 2 * a[ordId(0, 1)] + a[ordId(0, 2)]);
}

void D2PDRHO2(double t, double d, const double* x, double& d2pdd2) {
    if (!(t > 0) || d < 0) return;
    if (d <= kDlim) {
        const double b = virialB(t, x);
        d2pdd2 = 2 * FLUIDK.r * t * b;
        return;
    }
    const Reduced z = reduce(t, d, x);
    double a[16];
    ARDERVSET({ordId(0, 1), ordId(0, 2), ordId(0, 3)}, z.tau, z.delta, x, a);
    d2pdd2 = FLUIDK.r * t / d * (2 * a[ordId(0, 1)] + 4 * a[ordId(0, 2)] + a[ordId(0, 3)]);
}

void DPDTEMP(double t, double d, const double* x, double& dpdt) {
    dpdt = 0;
    if (unusableState(t, d)) return;
    double a[16];
    residualOrders(t, d, x, {ordId(0, 1), ordId(1, 1)}, a);
    dpdt = d * FLUIDK.r * (1 + a[ordId(0, 1)] - a[ordId(1, 1)]);
}

void B2VIR(double t, const double* x, double& b) {
    b = 0;
    if (!(t > 0)) return;
    b = virialB(t, x);
}

}  // namespace veltrix
