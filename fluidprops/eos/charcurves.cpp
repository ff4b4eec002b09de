// Temperatures at which the equation of state meets the characteristic curves (ideal, Boyle,
// Joule-Thomson inversion, Joule inversion) at given density: Newton steps in T.
#include <cmath>
#include <string_view>

#include "veltrix.h"

#include "core/errcodes.h"
#include "core/errors.h"
#include "core/inputcheck.h"
#include "core/libstate.h"

#include "eos/ardispatch.h"

namespace veltrix {

namespace {

enum class Curve { Ideal, Boyle, JouleThomson, Joule };

// F and dF/dT of the curve's condition at (T, D).
void condition(Curve c, double t, double d, const double* x, double tau, double delta, double& f, double& fp) {
    auto a = [&](int i, int j) { return ARDERV(i, j, tau, delta, x); };
    switch (c) {
    case Curve::Ideal: {
        double p = 0;
        PRESTD(t, d, x, p);
        f = p / (d * FLUIDK.r * t) - 1;
        fp = -a(1, 1) / t;
        break;
    }
    case Curve::Boyle:
        f = a(0, 1) + a(0, 2);
        fp = -(a(1, 1) + a(1, 2)) / t;
        break;
    case Curve::JouleThomson: {
        const double a11 = a(1, 1);
        f = a(0, 1) + a(0, 2) + a11;
        fp = -(2 * a11 + a(1, 2) + a(2, 1)) / t;
        break;
    }
    case Curve::Joule: {
        // d(alpha_11)/dT = -(alpha_11 + alpha_21) / T: alpha_11 carries a factor tau itself.
        const double a11 = a(1, 1);
        f = a11;
        fp = -(a11 + a(2, 1)) / t;
        break;
    }
    }
}

void solveCurve(Curve c, std::string_view name, double d, const double* x, double& t, int& errcode,
                std::string& errmsg) {
    clearErr(errcode, errmsg);
    // The start temperature may be 0 or less (then the curve's own start is taken).
    // No range check follows: a blend's fractions are looked at here.
    if (refuseInputs(name, {{"D", d, InputRule::Density}, {"T", t}}, x, errcode, errmsg) ||
        refuseBlendComposition(name, x, errcode, errmsg)) {
        t = units::kNotSet;
        return;
    }
    double tr = 0, dr = 0;
    REDPAR(x, tr, dr);
    switch (c) {
    case Curve::Ideal:
    case Curve::JouleThomson:
        if (t == 0) t = 1.5 * tr;
        break;
    case Curve::Boyle:
        if (t <= 0) t = 1.5 * tr;
        break;
    case Curve::Joule:
        if (t <= 0) t = 10 * tr;
        break;
    }
    for (int i = 1; i <= 100; ++i) {
        double f = 0, fp = 0;
        condition(c, t, d, x, tr / t, d / dr, f, fp);
        if (!(std::fabs(fp) >= 1e-40)) break;
        const double tn = t - f / fp;
        if (!(tn > 0)) break;
        if (std::fabs(f) < 1e-8) {
            t = tn;
            return;
        }
        t = tn;
    }
    t = 300;
    RECERR(kErrNoConvergence, 0, name, " ", 0, 0, 0, errcode, errmsg);
}

}  // namespace

void IDCRV(double d, const double* x, double& t, int& errcode, std::string& errmsg) {
    solveCurve(Curve::Ideal, "IDCRV", d, x, t, errcode, errmsg);
}
void BLCRV(double d, const double* x, double& t, int& errcode, std::string& errmsg) {
    solveCurve(Curve::Boyle, "BLCRV", d, x, t, errcode, errmsg);
}
void JTCRV(double d, const double* x, double& t, int& errcode, std::string& errmsg) {
    solveCurve(Curve::JouleThomson, "JTCRV", d, x, t, errcode, errmsg);
}
void JICRV(double d, const double* x, double& t, int& errcode, std::string& errmsg) {
    solveCurve(Curve::Joule, "JICRV", d, x, t, errcode, errmsg);
}

}  // namespace veltrix
