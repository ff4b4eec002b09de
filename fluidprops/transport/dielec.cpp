// Static dielectric constant of a component from its dielectric block, and of a mixture by
// volume fractions of the components at the mixture's reduced density.
#include <algorithm>
#include <cmath>

#include "veltrix.h"

#include "core/composition.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/inputcheck.h"
#include "core/libstate.h"
#include "core/textutil.h"

#include "eos/tdprops.h"

#include "fluidfile/ancblock.h"

#include "transport/etapure.h"

namespace veltrix {

namespace {

// A power whose exponent is (within 1e-20 of) 0 or 1 is not formed: 0^0 and negative bases
// stay defined.
double groupPow(double base, double e) {
    if (std::fabs(e) <= 1e-20) return 1;
    if (std::fabs(e - 1) <= 1e-20) return base;
    return std::pow(base, e);
}

// Positive root of (eps - 1)(2 eps + 1)/(9 eps) = y.
double rootOf(double y) { return (1 + 9 * y + 3 * std::sqrt(9 * y * y + 2 * y + 1)) / 4; }

// Splits the one coefficient table, numbered from 1, into four consecutive groups by their counts.
// Counts 2, 0, 3, 1 give starts 1, 3, 3, 6 and ends 3, 3, 6, 7, so an empty group has start equal
// to end and its loops do nothing.
struct Groups {
    int g[5] = {};  // first term of groups 1..4; g[4] + n4 ends the table
    int end[5] = {};
    explicit Groups(const DielectricFit& f) {
        int next = 1;
        for (int i = 0; i < 4; ++i) {
            // A count is cut to the room left, so no end passes kMaxDeTerms + 1; next never
            // exceeds that either, which keeps the clamp's upper bound at 0 or more.
            const int n = std::clamp(f.n[i], 0, kMaxDeTerms + 1 - next);
            g[i + 1] = next;
            next += n;
            end[i + 1] = next;  // one past the last term
        }
    }
};

double de1(int icomp, const DielectricFit& f, double t, double d) {
    const double pi = trnSlotP(icomp, t, d) / 1000 / f.red[2];
    // A negative reduced pressure would make std::pow NaN for a fractional exponent.
    if (pi < 0) return kNotComputed;
    const double tau = t / f.red[0], delta = d / f.red[1];
    const Groups gr(f);
    auto sum = [&](int grp) {
        double s = 0;
        for (int k = gr.g[grp]; k < gr.end[grp]; ++k)
            s += f.coef[k] * std::pow(tau, f.et[k]) * std::pow(delta, f.ed[k]) * std::pow(pi, f.ep[k]);
        return s;
    };
    const double u = sum(1) + SLOG(1 + 1 / tau) * sum(2);
    // Solves (eps - 1)/(eps + 2) = u for eps: u = 0.25 gives 1.5/0.75 = 2.
    return (1 + 2 * u) / (1 - u);
}

double de2(const DielectricFit& f, double t, double d) {
    const double delta = d / f.red[1];
    const Groups gr(f);
    double g = 1;
    for (int k = gr.g[1]; k < gr.end[1]; ++k)
        g += f.coef[k] * std::pow(f.red[0] / t, f.et[k]) * std::pow(delta, f.ed[k]);
    for (int k = gr.g[2]; k < gr.end[2]; ++k) {
        // In this group et is a temperature, not an exponent: the term exists only above it, and
        // one such term at or below it leaves the whole result not computed.
        const double r = t / f.et[k] - 1;
        if (!(r > 0)) return kNotComputed;
        g += f.coef[k] * std::pow(delta, f.ed[k]) / std::pow(r, f.ep[k]);
    }
    const double rr = 2.268842651465148e-32 * d * g / (1.2224521214996924e-34 * t);
    const double s = 9.852215641199998e-14 * d / 2.6562563451e-11;
    // Positive root of 2(1 - s) eps^2 - (1 + rr + 5 s) eps - (1 + 2 s) = 0. With rr = s = 0 it is
    // (1 + 3)/4 = 1, and with s = 0 alone it equals rootOf(rr/9).
    return (1 + rr + 5 * s + std::sqrt((10 * rr + 18 + 9 * s) * s + 9 + 2 * rr + rr * rr)) / (4 - 4 * s);
}

double de34(const DielectricFit& f, double t, double d, bool quadratic) {
    const double tau = t / f.red[0], delta = d / f.red[1];
    const Groups gr(f);
    double x = 0;
    for (int k = gr.g[1]; k < gr.end[1]; ++k) x += f.coef[k] * std::pow(tau, f.et[k]) * std::pow(delta, f.ed[k]);
    // Below red[0] the base tau - 1 is negative, as 1/tau - 1 is above it in the next group, hence
    // groupPow.
    for (int k = gr.g[2]; k < gr.end[2]; ++k) x += f.coef[k] * groupPow(tau - 1, f.et[k]) * std::pow(delta, f.ed[k]);
    for (int k = gr.g[3]; k < gr.end[3]; ++k)
        x += f.coef[k] * groupPow(1 / tau - 1, f.et[k]) * std::pow(delta, f.ed[k]);
    return quadratic ? rootOf(x) : (1 + 2 * x) / (1 - x);
}

double de5(const DielectricFit& f, double t, double d) {
    const double delta = d / f.red[1];
    const Groups gr(f);
    // These four are read by fixed position, not through gr, while the sums begin at group 2;
    // group 1 must therefore count four terms for group 2 to start at 5.
    const double alpha = f.coef[1], mu0 = f.coef[2], m1 = f.coef[3], g1 = f.coef[4];
    auto sum = [&](int grp) {
        double s = 0;
        for (int k = gr.g[grp]; k < gr.end[grp]; ++k)
            s += f.coef[k] * std::pow(delta, f.et[k]) * SEXP100(-f.ed[k] * std::pow(delta, f.ep[k]));
        return s;
    };
    const double b = sum(2), c = sum(3), e = sum(4);
    const double mu = 3.335641e-30 * mu0 * (m1 * (1 - b) + 1);
    const double gk = g1 * c * (1 - e) + 1;
    // Only the mu^2 term varies with temperature, as 1/t; b, c and e depend on density alone.
    const double y = (d / 1000) * f.red[2] *
                     (2.522548463364552e24 * alpha +
                      6.022140857e23 * mu * mu / 9 / 8.854187817e-12 / 1.380648509796223e-23 * 1e6 * gk / t);
    return rootOf(y);
}

}  // namespace

void DEK(int icomp, double t, double d, double& eps, int& errcode, std::string& errmsg) {
    eps = kNotComputed;
    clearErr(errcode, errmsg);
    if (refuseComponent("DEK", icomp, errcode, errmsg) ||
        refuseInputs("DEK", {{"T", t}, {"D", d}}, nullptr, errcode, errmsg))
        return;
    // This comes before the code lookup, so a component without an equation also gets 1 here, with
    // no error.
    if (!(t > 0) || d < 1e-12) {
        eps = 1;
        return;
    }
    const std::string code = (icomp >= 1 && icomp <= kMaxComp) ? fixlen(MODCODES.de[icomp], 3) : std::string("   ");
    if (code != "DE1" && code != "DE2" && code != "DE3" && code != "DE4" && code != "DE5") {
        RECERR(kErrNoEquation, 0, "DEK", "", 0, 0, 0, errcode, errmsg);
        return;
    }
    const DielectricFit& f = ANCCOEF.de[icomp];
    // de1 and de2 can return kNotComputed while errcode stays 0, so a caller has to test eps as
    // well.
    if (code == "DE1")
        eps = de1(icomp, f, t, d);
    else if (code == "DE2")
        eps = de2(f, t, d);
    else if (code == "DE3")
        eps = de34(f, t, d, false);
    else if (code == "DE4")
        eps = de34(f, t, d, true);
    else
        eps = de5(f, t, d);
}

// There is no status argument: ec and em are dropped, and eps left at kNotComputed is the only
// sign of failure.
void DEKMIX(double t, double d, const double* x, double& eps) {
    eps = kNotComputed;
    int ec = 0;
    std::string em;
    const int pure = PURECMP(x);
    if (pure > 0) {
        DEK(pure, t, d, eps, ec, em);
        return;
    }
    const std::string code = fixlen(MIXSEL.hmxde, 3);
    if (code != "DEX" && code != "DEM") return;
    const int n = ncomp();
    const FluidkArea& fk = FLUIDK;
    double v = 0;
    for (int i = 1; i <= n; ++i) v += x[i] / fk.rhoz[i];
    if (!(v > 0)) return;
    double s = 0;
    for (int i = 1; i <= n; ++i) {
        double ei = 0;
        // Each component is taken at the same reduced density v d. With rhoz 10 and 20, equal
        // fractions and d = 8, v is 0.075, the reduced density 0.6 and the component densities 6
        // and 12.
        DEK(i, t, fk.rhoz[i] * v * d, ei, ec, em);
        if (ec != 0 || !(ei > 0)) return;
        const double phi = x[i] / fk.rhoz[i] / v;
        // The volume fractions phi sum to 1 (2/3 and 1/3 in that case). What is averaged is the
        // function rootOf inverts, not eps: two components of eps 2 each give 5/18, which rootOf
        // turns back into 2.
        s += phi * (ei - 1) * (2 * ei + 1) / (9 * ei);
    }
    eps = rootOf(s);
}

}  // namespace veltrix
