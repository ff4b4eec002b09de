// Fugacities from ln f_i = ln(x_i D R T) + d(n alphar)/dn_i, analytic through PHIDERV or by
// differences of n alphar at fixed total volume; fugacity coefficients, chemical potentials
// and the cross second virial coefficient.
#include "eos/fugacity.h"

#include <algorithm>
#include <cmath>

#include "core/composition.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/libstate.h"

#include "eos/ardispatch.h"
#include "eos/idealgas.h"
#include "eos/phiderv.h"
#include "eos/tdprops.h"

namespace veltrix {

namespace {

constexpr int kFugFailed = 151;

// The fugacities of FUGTD into f (already cleared); T > 0 and D >= 1e-40 checked by the caller.
void fugacities(double t, double d, const double* x, double* f, int& errcode, std::string& errmsg) {
    const int nc = ncomp();
    const int k = PURECMP(x);
    PerComp<double> dadn{}, dnadn{};
    if (k == 0) PHIDERV(1, t, d, x, dadn.data(), dnadn.data(), errcode, errmsg);
    // A pure fluid takes the closed form inside FCNUM. A mixture gets there only when PHIDERV gave
    // no answer, and its error code stays set beside the usable numbers.
    if (k != 0 || noAnswer(errcode)) {
        FCNUM(t, d, x, f);
    } else {
        const double rtd = FLUIDK.r * t * d;
        for (int i = 1; i <= nc; ++i) f[i] = x[i] > 0 ? rtd * SEXP100(dnadn[i]) * x[i] : 0;
    }
    // Only the first component is tested. The values stay in f, and the code replaces whatever
    // PHIDERV left.
    if (std::fabs(f[1]) > 1e10) errcode = kFugFailed;
}

// alphar of the composition z at (T, D) with its own reducing values.
double residualAt(int itau, int idel, double t, double d, const double* z) {
    // The reducing values must come from z itself: they shift with composition, and a difference
    // taken with fixed ones would lose that part of the derivative.
    double tr = 0, rhor = 0;
    REDPAR(z, tr, rhor);
    return ARDERV(itau, idel, tr / t, d / rhor, z);
}

}  // namespace

void FUGTD(double t, double d, const double* x, double* f, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    const int nc = ncomp();
    for (int i = 1; i <= nc; ++i) f[i] = 0;
    if (!(t > 0) || d < 1e-40) {
        errcode = kFugFailed;
        return;
    }
    fugacities(t, d, x, f, errcode, errmsg);
}

void FCNUM(double t, double d, const double* x, double* f) {
    const int nc = ncomp();
    for (int i = 1; i <= nc; ++i) f[i] = 0;
    if (!(t > 0) || d < 1e-40) return;
    const FluidkArea& fk = FLUIDK;
    const int k = PURECMP(x);
    if (k != 0) {
        const double tau = fk.tz[k] / t, delta = d / fk.rhoz[k];
        // For one component d(n alphar)/dn at fixed volume is alphar plus its delta-weighted first
        // density derivative, because adding moles raises the density in proportion. No difference
        // is needed.
        const double a = ARCOMP(k, 0, 0, tau, delta) + ARCOMP(k, 0, 1, tau, delta);
        // The component's own gas constant under the system's rule (nothing else set it here).
        SETRGAS(x);
        f[k] = FLUIDK.r * t * d * SEXP12(a);
        return;
    }
    PerComp<double> xp{}, xm{};
    for (int m = 1; m <= nc; ++m) {
        if (!(x[m] > 0)) continue;
        // The step shrinks near both ends so that no fraction leaves 0..1: x = 4e-5 uses h = 2e-5,
        // and the lowered amount stays positive.
        double h = 1e-4;
        if (x[m] < 1e-4)
            h = 0.5 * x[m];
        else if (x[m] > 0.9999)
            h = 0.5 * (1 - x[m]);
        const double dnp = h, dnm = -h;
        // One mole plus dn moles of component m in the same total volume.
        for (int i = 1; i <= nc; ++i) {
            xp[i] = x[i] / (1 + dnp);
            xm[i] = x[i] / (1 + dnm);
        }
        // The total becomes 1 + dn, so fractions are rescaled to sum to 1 and the density grows by
        // the same factor. With x = 0.3 and h = 1e-4 the raised fraction is 0.3001 / 1.0001 =
        // 0.30007.
        xp[m] = (x[m] + dnp) / (1 + dnp);
        xm[m] = (x[m] + dnm) / (1 + dnm);
        const double ap = residualAt(0, 0, t, d * (1 + dnp), xp.data());
        const double am = residualAt(0, 0, t, d * (1 + dnm), xm.data());
        const double g = ((1 + dnp) * ap - (1 + dnm) * am) / (dnp - dnm);
        f[m] = SEXP12(g) * t * d * x[m] * fk.r;
    }
}

void FCOEFS(double t, double d, const double* x, double* phi, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    const int nc = ncomp();
    for (int i = 1; i <= nc; ++i) phi[i] = 1;
    if (!(t > 0) || d < 1e-40) return;
    PerComp<double> fw{};
    fugacities(t, d, x, fw.data(), errcode, errmsg);
    const double ar01 = residualAt(0, 1, t, d, x);
    const double p = FLUIDK.r * t * d * (1 + ar01);
    // The equation of state can give a pressure of zero or below at some densities; phi then keeps
    // its initial 1.
    if (!(p > 0)) return;
    const int k = PURECMP(x);
    if (k != 0) {
        phi[k] = fw[k] / p;
        return;
    }
    for (int i = 1; i <= nc; ++i)
        if (x[i] > 0) phi[i] = fw[i] / (p * x[i]);
}

void MUCOMP(double t, double d, const double* x, double* mu, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    const int nc = ncomp();
    for (int i = 1; i <= nc; ++i) mu[i] = kUndefined;
    if (!(t > 0) || d < 1e-40) return;
    const int k = PURECMP(x);
    if (k == 0) {
        PerComp<double> dadn{}, dnadn{};
        PHIDERV(1, t, d, x, dadn.data(), dnadn.data(), errcode, errmsg);
        // Only a positive code stops here, leaving every entry undefined; a negative one lets the
        // calculation go on.
        if (errcode > 0) return;
        const double r = FLUIDK.r;
        for (int i = 1; i <= nc; ++i) {
            if (!(x[i] > 0)) continue;
            const double a0 = A0DERVK(i, 0, 0, t, d);
            // The ideal part is taken for pure i at the full density d, so ln x_i brings it down
            // to the partial density; the 1 comes from differentiating n ln D at fixed volume.
            mu[i] = r * t * (a0 + 1 + SLOG(x[i]) + dnadn[i]);
        }
        return;
    }
    if (!(d > 1e-40)) return;
    double tr = 0, rhor = 0;
    REDPAR(x, tr, rhor);
    const double tau = tr / t, delta = d / rhor;
    double a[16];
    ARDERVSET({ordId(0, 0), ordId(0, 1)}, tau, delta, x, a);
    const double ar00 = a[ordId(0, 0)], ar01 = a[ordId(0, 1)];
    const double a0 = A0DERV(0, 0, t, d, x);
    mu[k] = FLUIDK.r * t * (a0 + ar00 + 1 + ar01);
}

void BCROSS(double t, const double* x, double& b12) {
    b12 = 0;
    if (MIXSEL.numcomp != 2 || !(x[1] > 0) || !(x[2] > 0)) return;
    constexpr double kDlow = 1e-8;
    auto virial = [&](const double* z) {
        if (!(t > 0)) return 0.0;
        return residualAt(0, 1, t, kDlow, z) / kDlow;
    };
    PerComp<double> z1{}, z2{};
    z1[1] = 1;
    z2[2] = 1;
    const double bmix = virial(x);
    const double b11 = virial(z1.data());
    const double b22 = virial(z2.data());
    // Solves Bmix = x1^2 B11 + 2 x1 x2 B12 + x2^2 B22 for B12. At x1 = x2 = 0.5 with Bmix = -0.1,
    // B11 = -0.05 and B22 = -0.2 the result is -0.075.
    b12 = 0.5 * (bmix - x[2] * x[2] * b22 - x[1] * x[1] * b11) / (x[1] * x[2]);
}

}  // namespace veltrix
