// Hydrogen and helium thermal conductivity, the two larger fluid-specific correlations.
#include <algorithm>
#include <cmath>

#include "veltrix.h"

#include "core/guarded.h"
#include "core/libstate.h"

#include "fluidfile/trncoef.h"

#include "density/tprho.h"

#include "transport/etapure.h"
#include "transport/tcxhc.h"

namespace veltrix {

namespace {

// Pressure-limited density: above plim the correlation is evaluated at the liquid density
// of plim and corrected by exp(0.041758537 (D - D')).
double limitedDensity(int k, double t, double d, double plim) {
    // A slot beyond kMaxComp has no place in the composition array x, so its density goes through
    // unlimited.
    if (k < 1 || k > kMaxComp) return d;
    // Below plim the density is unchanged, so d - dp is zero in the callers and their exponential
    // correction becomes 1.
    if (trnSlotP(k, t, d) < plim) return d;
    double x[kMaxComp + 1] = {};
    x[k] = 1;
    double dl = d;
    int ec = 0;
    std::string em;
    TPRHO(t, plim, x, kphLiquid, dl, ec, em);
    return dl;
}

double lowForm(int k, double t, double d) {
    const auto& c = TCXCOEF.s[k].tcxn;
    const double dp = limitedDensity(k, t, d, 12000);
    const double l = std::cbrt(t);
    double l0 = 0, p = 1 / t;
    // p starts at 1/t and gains a factor of the cube root each turn, so the nine powers run from
    // -1 to 5/3 in steps of 1/3. At t = 8 they begin 0.125, 0.25, 0.5.
    for (int i = 1; i <= 9; ++i, p *= l) l0 += c[i] * p;
    double dl = 0;
    if (d > 0) {
        if (t > 80 || d < 0.001) {
            dl = (1.0664e-8 * t + 3.8611e-5) * (SEXP100(2.1 * std::pow(dp, 0.36)) - 1) + 0.0015843 * dp;
        } else {
            // th is zero at dp = c[18], where q is 1, and tends to -1 as dp goes to zero, where q
            // would grow like 1/dp. The d < 0.001 test above sends such thin gas to the other
            // form.
            const double th = (dp - c[18]) / c[18];
            const double q = th < 1000 ? std::pow(dp, th) : 0;
            const double x = (c[14] / (t * t) + c[12] + c[17] / t) * q + c[11] + c[16] / t +
                             (c[15] * std::pow(t, -1.5) + c[13]) * std::pow(dp, 0.1);
            dl = (SEXP100(x) - SEXP100(c[11] + c[16] / t)) / 10;
        }
    }
    // The enhancement ridge lies below the critical density on both sides of the blend.
    const double shift = (dp - 15.556 + 0.008228999562561512 * std::pow(std::fabs(t - 32.938), 1.5)) * 0.138;
    // The ridge peaks where shift is zero. At 90 K that is dp = 15.556 - 3.547, about 12.01 mol/L,
    // and the height factor there has fallen to about 1.08.
    const double g = (6.35363 - 0.05863 * t) * SEXP100(-shift * shift);
    // The sum is in thousandths of W/(m K), hence the factors 100 and 1000; TCXH2 divides the
    // result by 1000 before blending it.
    const double s = 100 * l0 + std::max(0.0, g) + 1000 * dl;
    // Adding the logarithm of s to the exponent multiplies s by the pressure correction.
    return SEXP100(0.041758537 * (d - dp) + SLOG(s));
}

// Tabulated dilute values of para (P) and normal (N) hydrogen, 70 K to 410 K in steps of 10 K.
constexpr float kParaH2[35] = {0.0505, 0.0568, 0.0632, 0.0695, 0.0763, 0.0829, 0.0896, 0.0962, 0.1026,
                               0.1092, 0.1157, 0.1220, 0.1282, 0.1342, 0.1401, 0.1458, 0.1514, 0.1569,
                               0.1622, 0.1674, 0.1725, 0.1774, 0.1823, 0.1870, 0.1917, 0.1962, 0.2012,
                               0.2061, 0.2110, 0.2158, 0.2203, 0.2250, 0.2295, 0.2340, 0.2380};
constexpr float kNormalH2[35] = {0.0529, 0.0617, 0.0714, 0.0816, 0.0924, 0.1028, 0.1125, 0.1213, 0.1294,
                                 0.1365, 0.1427, 0.1482, 0.1530, 0.1574, 0.1614, 0.1651, 0.1687, 0.1723,
                                 0.1758, 0.1793, 0.1828, 0.1863, 0.1899, 0.1935, 0.1972, 0.2010, 0.2048,
                                 0.2088, 0.2129, 0.2169, 0.2208, 0.2249, 0.2290, 0.2330, 0.2370};

double highForm(int k, double t, double d) {
    const double dp = limitedDensity(k, t, d, 60000);
    double pv = 0, nv = 0;
    // The straight lines start from the last table entries, 0.238 and 0.237, so the values don't
    // jump at 410 K.
    if (t >= 410) {
        pv = 0.238 + 0.0045 * (t - 410) / 10;
        nv = 0.237 + 0.004 * (t - 410) / 10;
    } else {
        // The cap at 33 keeps i + 1 inside the 35 entries. For t = 195, i is 12 and w is 0.5, so
        // pv lies midway between 0.1282 and 0.1342, at 0.1312.
        const int i = std::clamp(static_cast<int>((t - 70) / 10), 0, 33);
        const double w = (t - 70 - 10 * i) / 10;
        pv = kParaH2[i] + (static_cast<double>(kParaH2[i + 1]) - kParaH2[i]) * w;
        nv = kNormalH2[i] + (static_cast<double>(kNormalH2[i + 1]) - kNormalH2[i]) * w;
    }
    double u = 0;
    // The upper bound stops the ridge just before its height factor changes sign near 108.37 K.
    // The lower bound keeps t - 32.938 positive, so the 1.5 power needs no fabs here.
    if (t > 77 && t < 108.35658) {
        const double shift = (dp - 15.556 + 0.008229 * std::pow(t - 32.938, 1.5)) * 0.138;
        u = (0.00635363 - 5.863e-5 * t) * SEXP100(-shift * shift);
    }
    // Row 10 sets the para/normal mix: 0.25 leaves just the para value, and 1 adds the whole
    // difference nv - pv. The temperature factor on the next line scales pv alone.
    const double c10 = TCXCOEF.s[k].tcxn[10];
    const double ld = (c10 - 0.25) * (nv - pv) / 0.75 + u + pv * (7.0588e-5 * t + 0.971516);
    return SEXP100(0.041758537 * (d - dp) +
                   SLOG(0.001584312604 * dp +
                        (1.066433014e-7 * t + 3.861103193e-5) * (SEXP100(2.1 * std::pow(dp, 0.36)) - 1) + ld));
}

}  // namespace

double TCXH2(int k, double t, double d) {
    if (t <= 0 || d < 0 || k < 1 || k > kMaxSlot) return 0;
    double low = 0;
    if (t <= 90) {
        low = lowForm(k, t, d) / 1000;
        if (t < 70) return low;
    }
    const double high = highForm(k, t, d);
    if (t < 90) {
        // The weight is 0 at 70 K and reaches 1 at 90 K, so the result meets each form at its end.
        // At 75 K it is 0.25 high and 0.75 low.
        const double w = (t - 70) / 20;
        return high * w + low * (1 - w);
    }
    return high;
}

double TCXHE(int k, double t, double d) {
    if (t <= 0 || d < 0 || k < 1 || k > kMaxSlot) return 0;
    const TcxModel& m = TCXCOEF.s[k];
    const double tr = t / m.tcxtb;
    const int n0 = std::clamp(m.ntcx0n, 0, kMaxTcxRows);
    // n1 is limited to the rows left after n0, so both loops stay inside the coefficient table
    // whatever counts the block holds.
    const int n1 = std::clamp(m.ntcxbn, 0, kMaxTcxRows - n0);
    double s = 0;
    for (int i = 2; i <= n0; ++i) s += m.tcxn[i] * std::pow(tr, m.tcxt[i]);
    // Row 1 is the prefactor, and rows 2 to n0 are summed into the exponent. A block without
    // dilute rows gives 0.
    const double l0 = n0 >= 1 ? m.tcxn[1] * std::pow(tr, m.tcxt[1]) * SEXP100(s) : 0;

    // The residual rows use the cube root of tr, so their temperature exponents count in thirds:
    // an exponent of 3 means tr to the first power.
    const double tau = std::cbrt(tr), dr = d / m.tcxdb;
    double lr = 0;
    for (int j = n0 + 1; j <= n0 + n1; ++j) {
        const double l = m.tcxl[j];
        // The factor is l times ln(dr). It is replaced by 1 when l is zero, for a plain power
        // term, and when dr is zero, where the logarithm has no value.
        const double sj = (std::fabs(l) >= 1e-12 && std::fabs(dr) >= 1e-12) ? SLOG(std::pow(dr, l)) : 1;
        lr += m.tcxn[j] * std::pow(tau, m.tcxt[j]) * std::pow(dr, m.tcxd[j]) * sj;
    }

    double lc = 0;
    if (t >= 3.5 && t <= 12) {
        const double mw = FLUIDK.wmas[k];
        const double rc = 69.158 / mw;
        int ec = 0;
        std::string em;
        double eta = 0;
        ETAKSUM(k, t, d, eta, ec, em);
        const double dpdd = trnSlotDpdd(k, t, d), dpdt = trnSlotDpdt(k, t, d);
        double kap = d > 0 ? 1 / dpdd / d / 1000 : 0;
        const double dt = std::fabs(t / 5.18992 - 1), dR = std::fabs(d / rc - 1);
        // r2 = 1 is an ellipse around the critical point, with half-axes 0.2 in reduced
        // temperature and 0.25 in reduced density. With dt = 0.1 and dR = 0.125, r2 is 0.5, and
        // kap becomes half the equation's value and half the crossover's. At the edge the
        // equation's value remains, so the two join.
        const double r2 = (dt / 0.2) * (dt / 0.2) + (4 * dR) * (4 * dR);
        // On the critical isochore (dR = 0) the crossover expression has no value: the
        // compressibility of the equation is kept there.
        if (r2 < 1 && d > 0 && dR > 0) {
            const double a = dt / std::pow(dR, 2.8137310073157007);
            const double b = (0.392 + a) / 0.392;
            const double c = std::pow(b, 0.7108);
            const double dd = 0.27156 * c + 1;
            const double e = std::pow(dd, 0.24521665728756334);
            kap = kap * r2 +
                  (1 - r2) * (rc / d) * (rc / d) /
                      (std::pow(dR, 3.3040000000000003) *
                       (12.2496144 * e * b -
                        2.8137310073157007 * a * (2.8461 * e / 0.392 + 1.9716502959183673 * 0.1743 * c * e / dd))) /
                      227460;
        }
        // The term takes the square root of kap and divides by d and eta. A negative
        // compressibility, zero density or zero viscosity therefore leaves lc at 0.
        if (kap >= 0 && d > 0 && eta != 0)
            lc = 0.00012924514424609266 * dpdt * dpdt * SEXP100(-18.66 * dt * dt - 4.25 * dR * dR * dR * dR) * t * t *
                 std::sqrt(kap) / d / mw / eta;
    }
    return (l0 + lr + lc) * m.tcxlb;
}

}  // namespace veltrix
