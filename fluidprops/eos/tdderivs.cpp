// Partial derivatives among pressure, density and temperature, and of enthalpy and entropy,
// of the current system at (T, D, x).
#include "eos/tdderivs.h"

#include <cmath>

#include "core/composition.h"
#include "core/guarded.h"
#include "core/libstate.h"

#include "eos/ardispatch.h"
#include "eos/idealgas.h"
#include "eos/tdprops.h"

namespace veltrix {

namespace {

// Density at which the zero-density limits (second virial coefficient) are evaluated.
constexpr double kLimitDensity = 1e-8;

struct Reduced {
    double tau, delta;
};

// Sets the gas constant before the reducing parameters are asked for. Both results are
// dimensionless: tau = Tred / T and delta = d / Dred.
Reduced reduce(double t, double d, const double* x) {
    SETRGAS(x);
    double tred = 0, dred = 0;
    REDPAR(x, tred, dred);
    return {tred / t, d / dred};
}

// Second virial coefficient B (L/mol) and the residual alpha_11 behind dB/dT, from the
// zero-density limit at tau = Tred / T.
struct Virial {
    double b, a11;  // a11 / kLimitDensity = -T dB/dT
};
// Does not call SETRGAS itself, so both callers run reduce() first. Near zero density alpha_01 = B
// rho: a value of -1e-9 at 1e-8 mol/L gives B = -0.1 L/mol. With withA11 false a11 is a plain 0,
// not a derivative.
Virial lowDensity(double t, const double* x, bool withA11) {
    double tred = 0, dred = 0;
    REDPAR(x, tred, dred);
    const double tau = tred / t, delta0 = kLimitDensity / dred;
    if (!withA11) return {ARDERV(0, 1, tau, delta0, x) / kLimitDensity, 0.0};
    double a[16];
    ARDERVSET({ordId(0, 1), ordId(1, 1)}, tau, delta0, x, a);
    return {a[ordId(0, 1)] / kLimitDensity, a[ordId(1, 1)]};
}

}  // namespace

// Every result is a closed form in a few reduced groups, so nothing is differentiated numerically.
// The density and temperature derivatives are inversions of those of P(T, D) by the chain and
// triple product rules.
void DIFPDT(double t, double d, const double* x, double& dpdd, double& dpdt, double& d2pdd2, double& d2pdt2,
            double& d2pdtd, double& dddp, double& dddt, double& d2ddp2, double& d2ddt2, double& d2ddpt, double& dtdp,
            double& dtdd, double& d2tdp2, double& d2tdd2, double& d2tdpd) {
    // Written as !(t > 0) so that a NaN temperature also returns here. All outputs then keep the
    // values the caller put in them.
    if (!(t > 0) || d < 0) return;
    const Reduced rd = reduce(t, d, x);
    double ar[16];
    ARDERVSET({ordId(0, 1), ordId(1, 1), ordId(1, 2), ordId(2, 1), ordId(0, 2), ordId(0, 3)}, rd.tau, rd.delta, x, ar);
    const double ar01 = ar[ordId(0, 1)];
    // No model behind the composition, or an overflow: nothing usable to report.
    if (std::fabs(ar01) > 1e50) return;
    const double ar11 = ar[ordId(1, 1)], ar12 = ar[ordId(1, 2)], ar21 = ar[ordId(2, 1)];
    const double ar02 = ar[ordId(0, 2)], ar03 = ar[ordId(0, 3)];
    // Read only after ARDERVSET, because the dispatch may set its own gas constant for a mixture.
    const double r = FLUIDK.r;
    const double rt = r * t;

    // The groups are scaled pressure derivatives: xx = (dP/dD) / RT, v = (dP/dT) / (R d), w3 = d
    // (d2P/dD2) / RT and xx + y = (d2P/dTdD) / R. For an ideal gas xx = v = 1, w3 = y = 0 and q =
    // 2, so d2ddt2 becomes 2 d / T^2, as differentiating d = P / (RT) twice gives.
    const double xx = 1 + 2 * ar01 + ar02;
    const double v = 1 + ar01 - ar11;
    const double w3 = 2 * ar01 + 4 * ar02 + ar03;
    const double y = -(ar12 + 2 * ar11);
    const double q = 2 * (xx + y) - (xx / v) * ar21 - (v / xx) * w3;

    dpdd = rt * xx;
    dpdt = r * d * v;
    d2pdt2 = d * r * ar21 / t;
    d2pdtd = r * (xx + y);
    dddp = 1 / (rt * xx);
    dddt = -d * v / (t * xx);
    d2ddt2 = d * v * q / (xx * xx * t * t);
    d2ddpt = -(xx + y - (v / xx) * w3) / (r * t * t * xx * xx);

    // dpdt is proportional to d, so its inverses grow without bound as d goes to 0, and w3 / d
    // tends to 0 / 0.
    if (d > 1e-10) {
        dtdp = 1 / dpdt;
        dtdd = 1 / dddt;
        d2pdd2 = rt * w3 / d;
        d2ddp2 = -w3 / (xx * xx * xx * d * r * r * t * t);
        d2tdp2 = -ar21 / (r * r * d * d * t * v * v * v);
        d2tdd2 = t * xx * q / (d * d * v * v);
        d2tdpd = -(xx + y - (xx / v) * ar21) / (r * d * d * v * v);
    } else {
        // From P = RT (d + B d^2): w3 tends to 2 B d, so w3 / d is replaced by its limit 2 B.
        const double b = lowDensity(t, x, false).b;
        d2pdd2 = 2 * b * rt;
        d2ddp2 = -2 * b / (rt * rt);
        dtdp = kUndefined;
        dtdd = kUndefined;
        d2tdp2 = kUndefined;
        d2tdd2 = kUndefined;
        d2tdpd = kUndefined;
    }
}

// Same first derivatives as DIFPDT, plus the pressure, from three residual orders instead of six.
// The temperature derivatives stay defined down to 1e-20 here, against 1e-10 there.
void DIFPDT1(double t, double d, const double* x, double& p, double& dpdd, double& dpdt, double& dddp, double& dddt,
             double& dtdp, double& dtdd) {
    if (!(t > 0) || d < 0) return;
    const Reduced rd = reduce(t, d, x);
    double ar[16];
    ARDERVSET({ordId(0, 1), ordId(0, 2), ordId(1, 1)}, rd.tau, rd.delta, x, ar);
    const double ar01 = ar[ordId(0, 1)], ar02 = ar[ordId(0, 2)], ar11 = ar[ordId(1, 1)];
    const double r = FLUIDK.r;
    const double rt = r * t;
    const double xx = 1 + 2 * ar01 + ar02;
    const double v = 1 + ar01 - ar11;
    p = (1 + ar01) * rt * d;
    dpdd = rt * xx;
    dpdt = r * d * v;
    dddp = 1 / dpdd;
    dddt = -d * v / (t * xx);
    if (d > 1e-20) {
        dtdp = 1 / dpdt;
        dtdd = 1 / dddt;
    } else {
        dtdp = kUndefined;
        dtdd = kUndefined;
    }
}

void PROPTDX(double t, double d, const double* x, PropTdx& out) {
    if (!(t > 0) || d < 0) return;
    out.spare1 = kNotComputed;
    out.spare2 = kNotComputed;
    out.a = kUndefined;
    out.g = kUndefined;
    // The ideal part contains the logarithm of density, so a and g keep kUndefined at and below
    // this floor.
    if (d > 1e-40) {
        const Reduced rd = reduce(t, d, x);
        const double a000 = A0DERV(0, 0, t, d, x);
        double ar[16];
        ARDERVSET({ordId(0, 0), ordId(0, 1)}, rd.tau, rd.delta, x, ar);
        const double ar00 = ar[ordId(0, 0)], ar01 = ar[ordId(0, 1)];
        const double rt = FLUIDK.r * t;
        out.a = rt * (a000 + ar00);
        out.g = out.a + rt * (1 + ar01);
    }
    PROPTD(t, d, x, out.p, out.e, out.h, out.s, out.cv, out.cp, out.w, out.hjt);

    double d2ddp2 = 0, d2ddt2 = 0, d2ddpt = 0, dtdp = 0, dtdd = 0, d2tdp2 = 0, d2tdd2 = 0, d2tdpd = 0;
    // Must come before the compressibility and expansivity below, which read dddp and dddt. The
    // locals only receive derivatives that PropTdx has no field for.
    DIFPDT(t, d, x, out.dpdd, out.dpdt, out.d2pdd2, out.d2pdt2, out.d2pdtd, out.dddp, out.dddt, d2ddp2, d2ddt2, d2ddpt,
           dtdp, dtdd, d2tdp2, d2tdd2, d2tdpd);

    if (d > 0) out.z = out.p / (d * FLUIDK.r * t);
    if (d > 1e-20) {
        out.xkappa = out.dddp / d;
        out.beta = -out.dddt / d;
    } else {
        out.xkappa = kNotComputed;
        out.beta = 1 / t;  // the ideal-gas value
    }
}

void KAPBET(double t, double d, const double* x, double& xkappa, double& beta, double& xisenk, double& xktt,
            double& betas, double& bs, double& xkkt, double& thrott, double& pint, double& spht) {
    if (!(t > 0) || d < 0) return;
    // Zeroed because PROPTDX can return without writing every field.
    PropTdx q{};
    PROPTDX(t, d, x, q);
    const double wm = MIXMM(x);
    const double r = FLUIDK.r;
    xkappa = q.xkappa;
    beta = q.beta;
    const double w2 = q.w * q.w;
    // Zero-pressure limit: P tends to d R T, so d / P is replaced by 1 / (RT) and d (dP/dD) / P by
    // 1.
    if (!(q.p > 1e-40)) {
        xktt = 1;
        xisenk = w2 * wm / (1000 * r * t);
    } else {
        xktt = d * q.dpdd / q.p;
        // The 1000 brings d w^2 wm to the unit of p. For d = 0.04, w = 350, wm = 29 and p = 100
        // this is 142100 / 100000 = 1.421.
        xisenk = d * w2 * wm / (1000 * q.p);
    }
    betas = (d > 1e-40 && q.w > 0) ? 1000 / (d * w2 * wm) : kUndefined;
    bs = xisenk * q.p;
    xkkt = xktt * q.p;
    // Equals (dh/dP) at constant T.
    thrott = -q.hjt * q.cp;
    // dpdt shrinks with density, so the quotient in spht is replaced by its ideal-gas limit: dpdd
    // = RT and dpdt = R d give cp T, while t dpdt - p vanishes.
    if (std::fabs(q.dpdt) > 1e-6) {
        pint = t * q.dpdt - q.p;
        spht = d * q.cp * q.dpdd / q.dpdt;
    } else {
        pint = 0;
        spht = q.cp * t;
    }
}

void DHDERV(double t, double d, const double* x, double& dhdt_d, double& dhdt_p, double& dhdd_t, double& dhdd_p,
            double& dhdp_t, double& dhdp_d) {
    if (!(t > 0) || d < 0) return;
    // Only the PROPTDX call uses the floored density; the derivative orders are taken at d itself.
    const double df = d < 1e-40 ? 1e-40 : d;
    const Reduced rd = reduce(t, d, x);
    double a0[16], ar[16];
    A0DERVSET({ordId(2, 0), ordId(1, 1)}, t, d, x, a0);
    ARDERVSET({ordId(0, 1), ordId(1, 1), ordId(2, 0), ordId(0, 2)}, rd.tau, rd.delta, x, ar);
    const double a020 = a0[ordId(2, 0)], a011 = a0[ordId(1, 1)];
    const double ar01 = ar[ordId(0, 1)], ar11 = ar[ordId(1, 1)], ar20 = ar[ordId(2, 0)];
    const double ar02 = ar[ordId(0, 2)];
    const double r = FLUIDK.r;

    PropTdx q{};
    PROPTDX(t, df, x, q);

    // This is cv + (dP/dT) / d, which becomes cv + R for an ideal gas.
    dhdt_d = r * (1 + ar01 - a020 - ar11 - ar20);
    dhdt_p = q.cp;
    if (d > 1e-15) {
        dhdd_t = (a011 + ar01 + ar11 + ar02) * r * t / d;
        // (dh/dP) at constant T. For a nearly ideal gas the two terms, each about 1 / d in size,
        // almost cancel and leave mostly rounding error, so below 1e-10 it is not reported as
        // dhdp_t.
        const double h = 1 / d + t * q.dddt / (d * d);
        dhdp_t = d >= 1e-10 ? h : kUndefined;
        // Chain rule dh = cp dT + h dP, with dT/dP = 1 / dpdt at constant density.
        dhdp_d = q.cp / q.dpdt + h;
        dhdd_p = dhdd_t + dhdt_d / q.dddt;
    } else {
        const Virial vir = lowDensity(t, x, true);
        const double dbdt = -vir.a11 / (kLimitDensity * t);
        // Limit of the quotient above, from the residual enthalpy RT d (B - T dB/dT). With B =
        // -0.1, T = 300 and dB/dT = 0.0005 the bracket is -0.25.
        dhdd_t = r * t * (vir.b - t * dbdt);
        dhdd_p = kUndefined;
        dhdp_t = kUndefined;
        dhdp_d = kUndefined;
    }
}

void DSDERV(double t, double d, const double* x, double& dsdt_d, double& dsdt_p, double& dsdd_t, double& dsdd_p,
            double& dsdp_t, double& dsdp_d) {
    if (!(t > 0) || d < 0) return;
    const Reduced rd = reduce(t, d, x);
    const double a020 = A0DERV(2, 0, t, d, x);
    double ar[16];
    ARDERVSET({ordId(0, 1), ordId(1, 1), ordId(2, 0), ordId(0, 2)}, rd.tau, rd.delta, x, ar);
    const double ar01 = ar[ordId(0, 1)], ar11 = ar[ordId(1, 1)], ar20 = ar[ordId(2, 0)];
    const double ar02 = ar[ordId(0, 2)];
    const double r = FLUIDK.r;
    const double xx = 1 + 2 * ar01 + ar02;
    const double v = 1 + ar01 - ar11;

    // The two temperature derivatives stay finite as density vanishes, so they are set before the
    // density test.
    dsdt_d = -(a020 + ar20) * r / t;                // Cv / T
    dsdt_p = (r / t) * (v * v / xx - a020 - ar20);  // Cp / T
    if (d > 1e-15) {
        const double dpdd = r * t * xx;
        const double dpdt = r * d * v;
        const double dddt = -(d / t) * v / xx;
        // Maxwell relation: (ds/dD) at constant T is -(dP/dT) / d^2. The next three lines turn
        // known derivatives into the remaining ones by dividing by dpdd, dpdt and dddt.
        dsdd_t = -r * v / d;
        dsdp_t = SDIVBIG(dsdd_t, dpdd);
        dsdp_d = SDIVBIG(dsdt_d, dpdt);
        dsdd_p = SDIVBIG(dsdt_p, dddt);
    } else {
        // Entropy contains the logarithm of density, so these derivatives have no finite limit at
        // zero density.
        dsdd_t = kUndefined;
        dsdd_p = kUndefined;
        dsdp_t = kUndefined;
        dsdp_d = kUndefined;
    }
}

}  // namespace veltrix
