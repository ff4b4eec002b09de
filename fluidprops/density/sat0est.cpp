/*
 * Splits a feed z at given T and P into rough liquid and vapour compositions. SAT0EST first sets
 * the state against bubble and dew estimates from KSATEST and KSATESTD; a state outside them
 * returns the feed as both phases. Inside, it solves KVALEST's mode 4 balance for the vapour
 * fraction, by four bisections and then Newton steps. Mode 6 turns that fraction into the liquid,
 * the vapour follows from the material balance, and cleanUp repairs fractions that are out of
 * range.
 */
#include "density/sat0est.h"

#include <algorithm>
#include <cmath>

#include "vxtypes.h"

#include "core/errcodes.h"
#include "core/errors.h"
#include "core/libstate.h"

#include "density/satguess.h"

namespace veltrix {

namespace {

// A composition with a fraction above 1, or one below 1e-50 that is not exactly 0, for a
// component present in z, is replaced by its normalised absolute values; a negative fraction
// marks the estimate as poor.
void cleanUp(const double* z, double* c, int n, int& errcode) {
    int bad = 0;
    for (int i = 1; i <= n && bad == 0; ++i) {
        if (!(z[i] > 0)) continue;
        if (c[i] > 1 || (c[i] < 1e-50 && c[i] != 0)) bad = i;
    }
    if (bad == 0) return;
    // The first offender alone decides the code: (1.1, -0.1) stops at 1.1, leaves errcode as it
    // was and still becomes (0.917, 0.083).
    if (c[bad] < 0) errcode = kErrPoorEstimate;
    double sum = 0;
    for (int i = 1; i <= n; ++i) sum += std::fabs(c[i]);
    if (sum > 0)
        for (int i = 1; i <= n; ++i) c[i] = std::fabs(c[i]) / sum;
}

}  // namespace

void SAT0EST(double t, double p, const double* z, double* x, double* y, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    const int n = ncomp();
    PerComp<double> xs{}, ys{}, w{};
    int ec = 0;
    std::string em = blankText();

    double tt = t, pbub = 0, pdew = 0;
    KSATEST(1, tt, pbub, z, xs.data(), ys.data(), ec, em);
    tt = t;
    KSATEST(2, tt, pdew, z, xs.data(), ys.data(), ec, em);
    double tbub = 300, tdew = 300, pp = p;
    KSATEST(3, tbub, pp, z, xs.data(), ys.data(), ec, em);
    pp = p;
    KSATESTD(4, tdew, pp, z, xs.data(), ys.data(), ec, em);

    for (int i = 1; i <= n; ++i) x[i] = y[i] = z[i];
    // A positive product puts the value on the same side of both limits: T 300 against 250 and 280
    // gives 50 * 20, outside. Equality with a limit counts as inside.
    if ((t - tbub) * (t - tdew) > 0 || (p - pdew) * (p - pbub) > 0) {
        RECERR(kErrNoSolution, 0, "SAT0EST", " ", 0, 0, 0, errcode, errmsg);
        cleanUp(z, y, n, errcode);
        cleanUp(z, x, n, errcode);
        return;
    }

    auto fOf = [&](double beta) {
        double f = 0;
        KVALEST(4, t, p, beta, z, f, w.data(), ec, em);
        return f;
    };
    // Bisection brackets the vapour fraction before Newton steps refine it.
    const double fHalf = fOf(0.5);
    double b = 0.999999999, fb = fOf(b), a = 0.5;
    // With z summing to 1, beta = 0 solves the balance at any state, so a = 0 serves as a bound
    // without being evaluated.
    if (fHalf * fb > 0) {
        b = 0.5;
        fb = fHalf;
        a = 0;
    }
    for (int i = 0; i < 4; ++i) {
        const double m = (a + b) / 2, fm = fOf(m);
        if (fm * fb > 0) {
            b = m;
            fb = fm;
        } else {
            a = m;
        }
    }
    double beta = (a + b) / 2;
    double f = fOf(beta);

    bool converged = false;
    for (int pass = 1; pass <= 100; ++pass) {
        const double prev = beta;
        double dummy = 0;
        KVALEST(-1, t, p, beta, z, dummy, w.data(), ec, em);
        double fd = 0;
        for (int i = 1; i <= n; ++i) {
            const double ki = w[i] / p;
            const double den = 1 + beta * (ki - 1);
            fd += z[i] * (ki - 1) / (den * den);
        }
        if (std::fabs(fd) > 1e-10) beta -= f / fd;
        if (beta > 1) beta = (prev + 1) / 2;
        f = fOf(beta);
        if (std::fabs(f) < 1e-8 && 100 * std::fabs(prev - beta) / prev < 1 && pass < 100) {
            converged = true;
            break;
        }
    }

    KVALEST(6, t, p, beta, z, f, w.data(), ec, em);
    for (int i = 1; i <= n; ++i) x[i] = w[i];
    errcode = converged ? 0 : kErrPoorEstimate;
    errmsg = blankText();
    // Mode 6 has already scaled and normalised x, so this balance can give fractions outside 0 to
    // 1.
    for (int i = 1; i <= n; ++i) y[i] = (z[i] - (1 - beta) * x[i]) / beta;
    cleanUp(z, y, n, errcode);
    cleanUp(z, x, n, errcode);
}

}  // namespace veltrix
