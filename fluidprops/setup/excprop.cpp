// Excess properties of the current mixture at (T, P): the mixture's value less the mole-
// fraction sum of the pure components' values at the same T and P, the ideal-mixing terms
// counted with the pure components. It runs the gas-constant switch, hence its place here.
#include <cmath>
#include <string>

#include "veltrix.h"

#include "core/composition.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/inputcheck.h"
#include "core/libstate.h"

#include "eos/ardispatch.h"
#include "eos/idealgas.h"
#include "eos/tdprops.h"

#include "limits/ranges.h"

namespace veltrix {

namespace {

struct Molar {
    double d = 0, e = 0, h = 0, s = 0;
};

Molar flashTP(double t, double p, const double* x, int& errcode, std::string& errmsg) {
    Molar m;
    double dl = 0, dv = 0, q = 0, cv = 0, cp = 0, w = 0;
    double xl[kMaxComp + 1] = {}, xv[kMaxComp + 1] = {};
    TPFLSH(t, p, x, m.d, dl, dv, xl, xv, q, m.e, m.h, m.s, cv, cp, w, errcode, errmsg);
    return m;
}

// Helmholtz and Gibbs energies at (T, D) with the given reducing values.
void helmGibbs(double t, double d, const double* x, double tr, double dr, double& a, double& g) {
    a = g = kUndefined;
    if (!(t > 0) || !(d > 1e-40)) return;
    const double rg = FLUIDK.r;
    const double tau = tr / t, delta = d / dr;
    const double a0 = A0DERV(0, 0, t, d, x);
    const double ar = ARDERV(0, 0, tau, delta, x);
    const double a01 = ARDERV(0, 1, tau, delta, x);
    a = (a0 + ar) * rg * t;
    g = a + (1 + a01) * rg * t;
}

}  // namespace

void EXCPROP(double t, double p, const double* x, int kph, double& d, double& ve, double& ee, double& he, double& se,
             double& ae, double& ge, int& errcode, std::string& errmsg) {
    // A pressure not above zero has no state (the search would answer a negative density).
    if (refuseInputs("EXCPROP", {{"T", t, InputRule::Temperature}, {"P", p, InputRule::Positive, 0, "kPa"}, {"D", d}},
                     x, errcode, errmsg) ||
        refuseOutsideModel("EXCPROP", t, 0, p, x, errcode, errmsg)) {
        setNotSet(d, ve, ee, he, se, ae, ge);
        return;
    }
    clearErr(errcode, errmsg);
    const double din = d;
    d = ve = ee = he = se = ae = ge = 0;
    if (PURECMP(x) > 0 || t <= 0 || p <= 1e-6) return;

    int kept = 0, ec = 0;
    std::string em;
    FLAGS("R", -999, kept, ec, em);
    int dummy = 0;
    FLAGS("R", 1, dummy, ec, em);
    auto restore = [&] {
        int r = 0, c = 0;
        std::string m;
        FLAGS("R", kept, r, c, m);
    };

    if (kph == 0) {
        const Molar m = flashTP(t, p, x, errcode, errmsg);
        d = m.d;
        ee = m.e;
        he = m.h;
        se = m.s;
    } else {
        // A negative input marks its magnitude as the start density of the search.
        const int kstart = din < 0 ? 1 : 0;
        d = std::fabs(din);
        TPRHO(t, p, x, kph, kstart, d, errcode, errmsg);
        if (errcode != 0) {
            d *= 2;
            TPRHO(t, p, x, kph, 1, d, errcode, errmsg);
        }
        if (errcode != 0) d = flashTP(t, p, x, errcode, errmsg).d;
        double pp = 0, cv = 0, cp = 0, w = 0, hjt = 0;
        PROPTD(t, d, x, pp, ee, he, se, cv, cp, w, hjt);
    }
    if (errcode != 0) {
        restore();
        return;
    }

    {
        double tr = 0, dr = 0;
        REDPAR(x, tr, dr);
        helmGibbs(t, d, x, tr, dr, ae, ge);
    }
    if (d > 0) ve = 1 / d;
    const double rg = FLUIDK.r;
    for (int i = 1; i <= MIXSEL.numcomp; ++i) {
        const double xi = x[i];
        double unit[kMaxComp + 1] = {};
        unit[i] = 1;
        int c = 0;
        std::string m;
        const Molar pm = flashTP(t, p, unit, c, m);
        double ai = 0, gi = 0;
        helmGibbs(t, pm.d, unit, FLUIDK.tz[i], FLUIDK.rhoz[i], ai, gi);
        const double lnx = SLOG(xi);
        if (pm.d > 0) ve -= xi / pm.d;
        ee -= xi * pm.e;
        he -= xi * pm.h;
        se -= xi * (pm.s - rg * lnx);
        ae -= xi * (ai + rg * t * lnx);
        ge -= xi * (gi + rg * t * lnx);
    }
    restore();
    clearErr(errcode, errmsg);
}

}  // namespace veltrix
