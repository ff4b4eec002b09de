// Fluid-specific thermal-conductivity correlations ("TC0" blocks).
#include "transport/tcxhc.h"

#include <algorithm>
#include <cmath>

#include "core/errcodes.h"
#include "core/errors.h"
#include "core/fldinfo.h"
#include "core/guarded.h"
#include "core/libstate.h"
#include "core/textutil.h"

#include "fluidfile/trncoef.h"

#include "transport/etapure.h"

namespace veltrix {

namespace {

// Both signs of a tiny x become +1e-12, so a negative exponent in the sums doesn't divide by zero.
double offZero(double x) { return std::fabs(x) < 1e-12 ? 1e-12 : x; }
// The bases can be negative (f is, above the reducing temperature), and a fractional power of a
// negative number is NaN. Cutting the exponent to a whole number avoids that.
double intPow(double x, double e) { return std::pow(x, static_cast<double>(static_cast<long>(e))); }
bool rowOk(int j) { return j >= 1 && j <= kMaxTcxRows; }
bool etaOk(int j) { return j >= 1 && j <= kMaxEtaTerms; }

// Water: the formulation's sums; files of version 8.1 and older carry its own enhancement.
double water(int k, double t, double d) {
    if (t <= 0 || d < 0) return 0;
    const TcxModel& m = TCXCOEF.s[k];
    const double tr = t / m.tcxtb, dr = d / m.tcxdb;
    const double f = offZero(1 / tr - 1), g = offZero(dr - 1);
    double s0 = 0, s1 = 0;
    // The dilute rows form a denominator: the return line divides sqrt(tr) by s0.
    for (int i = 1; i <= m.ntcx0n; ++i)
        if (rowOk(i)) s0 += m.tcxn[i] / std::pow(tr, m.tcxt[i]);
    for (int j = m.ntcx0n + 1; j <= m.ntcx0n + m.ntcxbn; ++j)
        if (rowOk(j)) s1 += m.tcxn[j] * intPow(f, m.tcxt[j]) * intPow(g, m.tcxd[j]);
    if (!(s0 > 0)) return 0;  // no usable dilute sum in the block
    // At zero density the exponent is 0 and l1 is 1, leaving the dilute value.
    const double l1 = SEXP100(dr * s1);

    const double version = FLDINFO.hfileversion[k];
    double l2 = 0;
    // The float 8.1 is about 8.1000004 as a double, so a version held as 8.1 passes whether or not
    // it was rounded to float.
    if (version <= static_cast<double>(8.1f)) {
        // The enhancement rebuilds a reduced viscosity from the slot's viscosity block, so
        // changing those coefficients also changes the conductivity for these file versions.
        const EtaModel& v = ETACOEF.s[k];
        const double trv = t / v.etatredr, drv = d / v.etadredr;
        const double fv = offZero(1 / trv - 1), gv = offZero(drv - 1);
        double e0 = 0, e1 = 0;
        for (int i = 1; i <= v.nrpoly; ++i)
            if (etaOk(i)) e0 += v.etacoef[i] / std::pow(trv, v.etatexp[i]);
        for (int j = v.nrpoly + 1; j <= v.nrpoly + v.nrsum; ++j)
            if (etaOk(j)) e1 += v.etacoef[j] * intPow(fv, v.etatexp[j]) * intPow(gv, v.etadexp[j]);
        double ebar0 = std::sqrt(trv) / e0;
        const double ebar1 = NZONE(SEXP100(drv * e1));
        if (version > 8) ebar0 /= 0.55071;
        const double dpdd = trnSlotDpdd(k, t, d), dpdt = trnSlotDpdt(k, t, d);
        // chi divides by dpdd and is raised to a fractional power, so a zero or negative pressure
        // derivative gives no enhancement.
        if (dr > 0 && dpdd > 0) {
            const double chi = dr / dpdd / m.tcxdb * 22115;
            const double q = dpdt / 22115;
            l2 = 0.0013848 / (ebar0 * ebar1) * (t / dr) * (t / dr) * q * q * std::pow(chi, 0.4678) * std::sqrt(dr) *
                 SEXP100(-18.66 * (tr - 1) * (tr - 1) - g * g * g * g);
        }
    }
    return (std::sqrt(tr) / s0 * l1 + l2) * m.tcxlb;
}

double ethylene(int k, double t, double d) {
    if (t <= 0 || d < 0) return 0;
    static constexpr double g[9] = {-290342.3528,  468062.4952,  -189547.83215, -4826.2235392, 22434.09372,
                                    -6620.6354818, 899.37717078, -60.559143718, 1.6370306422};
    // Molar mass times mol/L, over 1000, gives g/cm³, the unit the constants below work in.
    const double rho = FLUIDK.wmas[k] * d / 1000;
    const double l = std::cbrt(t);
    double l0 = 0, p = 1 / t;
    for (double gi : g) {
        l0 += gi * p;
        p *= l;
    }
    const double f = SEXP100(-13.04503323 + 742.0521631 / t);
    const double x = std::pow(rho, 0.1) * (18.214616599 - 9903.022496 * std::pow(t, -1.5)) +
                     (rho / 0.221 - 1) * std::sqrt(rho) * (-0.30083271933 + 96.456068829 / t + 13502.56962 / (t * t));
    // Both terms of x carry a positive power of rho, so at zero density x is 0 and the bracket
    // vanishes, leaving l0.
    return (l0 + f * (SEXP100(x) - 1)) / 1000;
}

// This is twice the hyperbolic cosine. In l3 both sums are 2 at t = tcxtb and d = tcxdb, so the
// peak is 4 b[7] / 4 = b[7].
double coshSum(double x) { return SEXP100(x) + SEXP100(-x); }

double trifluoromethane(int k, double t, double d) {
    if (t > 1000 || d < 0) return 0;
    const TcxModel& m = TCXCOEF.s[k];
    const auto& b = m.tcxn;  // B0..B6 are rows 1..7
    const double b0 = b[1];
    const double l1 = (b[2] + b[3] * t) * std::pow(std::fabs(b0 - d) / b0, b[4]);
    const double l2 = b[5] * b0 * b0 * std::pow(d / b0, b[4]) / (b0 - d) *
                      SEXP100(b[6] * d / (8.3144598 * t * (b0 - d))) * std::sqrt(t);
    const double l3 = 4 * b[7] / (coshSum(d - m.tcxdb) * coshSum(t - m.tcxtb));
    return (l1 + l2 + l3) / 1000;
}

double heavyWater(int k, double t, double d) {
    if (t <= 0 || d < 0) return 0;
    const TcxModel& m = TCXCOEF.s[k];
    const int base = m.ntcx0n + m.ntcxbn;
    // The eleven special coefficients follow the dilute and residual rows, and a(10) is row base +
    // 11. Checking that last row covers them all.
    if (!rowOk(base + 11)) return 0;
    auto a = [&](int i) { return m.tcxn[base + 1 + i]; };
    const double tr = t / m.tcxtb, dr = d / m.tcxdb;
    double l0 = 0, lr = 0;
    for (int i = 1; i <= m.ntcx0n; ++i) l0 += m.tcxn[i] * std::pow(tr, m.tcxt[i]);
    // In the residual rows tcxt holds the density exponent, unlike the dilute rows above.
    for (int j = m.ntcx0n + 1; j <= base; ++j) lr += m.tcxn[j] * std::pow(dr, m.tcxt[j]);
    lr += a(1) * (1 - SEXP100(a(0) * dr));
    const double f1 = SEXP100(a(4) * tr + a(5) * tr * tr);
    const double ff = SEXP100(a(6) * (dr - 1) * (dr - 1)) + a(7) * SEXP100(a(8) * (dr - a(9)) * (dr - a(9)));
    // From tr = 1.1 upward tau is 0, and f4 = exp(20) and f5 = exp(15) all but remove the terms
    // they divide. At tr = 1, tau is about -0.167 and f5 about 0.19, so the cubic term is back.
    const double tau = tr / (1.1 + std::fabs(tr - 1.1)) - 1;
    const double f4 = SEXP100(60 * tau + 20), f5 = SEXP100(100 * tau + 15);
    const double lc = a(2) * f1 * ff * (1 + ff * ff * (3.5 * ff / (1 + f5) + a(3) * std::pow(f1, 4) / (1 + f4)));
    // The last factor acts as a switch at high density: about 0.001 at dr = 1.25, but 0.63 at dr =
    // 2.5.
    const double ll = a(10) * std::pow(f1, 1.2) * (1 - SEXP100(-std::pow(dr / 2.5, 10)));
    return (l0 + lr + lc + ll) * m.tcxlb;
}

}  // namespace

double TCX0HC(int k, double t, double d, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    // Codes are padded to three characters, so the shorter ones are compared with a trailing
    // blank. An invalid slot gets a blank code and ends in the error below.
    const std::string code = (k >= 1 && k <= kMaxSlot) ? fixlen(TCXCOEF.s[k].tcxhccode, 3) : std::string("   ");
    if (code == "H2O") return water(k, t, d);
    if (code == "ETY") return ethylene(k, t, d);
    if (code == "R23") return trifluoromethane(k, t, d);
    if (code == "D2O") return heavyWater(k, t, d);
    if (code == "HE ") return TCXHE(k, t, d);
    if (code == "H2 ") return TCXH2(k, t, d);
    if (code == "D2 ") {
        double y = 0.031 * d;
        const double tc = FLUIDK.tcrit[k];
        if (t >= tc) y *= std::pow(tc / t, 5);
        // The ratio to hydrogen starts at 1/sqrt(2) for the dilute gas and is capped at 0.92,
        // reached near 6.87 mol/L below tc. At twice tc, y is 32 times smaller.
        return TCXH2(k, t, d) * std::min(0.92, 0.7071067811865475 + y);
    }
    if (code == "T2 ") return TCXH2(k, t, d) / 1.7320508075688772;
    // The divisor is sqrt(3/4), the root of the mass ratio of the two isotopes, which raises the
    // result by about 15 percent. TCXHE still reads slot k's own rows.
    if (code == "HE3") return TCXHE(k, t, d) / 0.8660254037844386;
    RECERR(kErrUnknownModel, 0, "TCX0HC", code, 0, 0, 0, errcode, errmsg);
    return 0;
}

}  // namespace veltrix
