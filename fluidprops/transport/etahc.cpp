// Fluid-specific viscosity correlations ("VS0" blocks). Coefficients written here are those
// of each fluid's own correlation; water, trifluoromethane and the first hydrogen form read
// theirs from the fluid file.
#include "transport/etahc.h"

#include <algorithm>
#include <cmath>

#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/libstate.h"
#include "core/textutil.h"

#include "fluidfile/trncoef.h"

#include "transport/etapure.h"

namespace veltrix {

namespace {

constexpr double kNa = 6.022140857e23;
constexpr double kRgas = 8.3144598;

// mol/L times g/mol gives g/L, hence the 1000: 10 mol/L at 28 g/mol is 0.28 g/cm3.
double massDensity(int k, double d) { return FLUIDK.wmas[k] * d / 1000; }  // g/cm3

// sum c_i T^((i - 4)/3), i = 1..9.
double thirdPowers(const double* c, double t) {
    // One cube root replaces nine powers. The product starts at T^-1 for i = 1 and gains T^(1/3)
    // at every step, ending at T^(5/3) for i = 9, so c must point at nine consecutive
    // coefficients.
    const double l = std::cbrt(t);
    double s = 0, p = 1 / (l * l * l);
    for (int i = 0; i < 9; ++i, p *= l) s += c[i] * p;
    return s;
}

double ethylene(int k, double t, double d) {
    static constexpr double g[9] = {-3509822.5018, 2500840.6184, -583655.40744, 4554.9146583, 22881.683403,
                                    -4731.8682077, 450.22249258, -21.490688088, 0.41649263233};
    const double rho = massDensity(k, d);
    const double eta0 = thirdPowers(g, t);
    const double f = SEXP100(-4.8544486732 - 1824.1971308 / t);
    // Both parts of x vanish at zero density, through rho^0.1 and the root of rho. The bracket
    // exp(x) - 1 below is then 0 and the dilute value is returned alone.
    const double x = std::pow(rho, 0.1) * (13.033585236 + 27808.928908 * std::pow(t, -1.5)) +
                     (rho / 0.221 - 1) * SSQRT(rho) * (1.5913024509 - 205.13573927 / t - 39478.454708 / (t * t));
    return (eta0 + f * (SEXP100(x) - 1)) / 10;
}

double neon(int k, double t, double d) {
    const double m = FLUIDK.wmas[k];
    const double ts = t / 0.29944;
    const double om = 17.67484 - 2.78751 * std::log10(ts) + 311498.7 / std::pow(ts, 2) - 48826500 / std::pow(ts, 3) +
                      3938774000 / std::pow(ts, 4) - 165462900000 / std::pow(ts, 5) + 2865610000000 / std::pow(ts, 6);
    const double eta0 = 266.93 * std::sqrt(m * t) / (0.68321 * om);
    const double r = d * m / 1673, l = std::log10(t / 122.1);
    const double r2 = r * r, r3 = r2 * r, r4 = r3 * r, r5 = r4 * r;
    // The size s depends on density and temperature. At 122.1 K the logarithm l is zero and the
    // second bracket drops out, leaving the density polynomial alone.
    const double s = 3.05e-10 *
                     (1.0301 - 0.99175 * r + 2.47127 * r2 - 3.11864 * r3 + 1.57066 * r4 -
                      l * (0.48148 - 1.18732 * r + 2.80277 * r2 - 5.41058 * r3 + 7.04779 * r4 - 3.76608 * r5));
    // v grows with density and the cube of the size s. At D = 0 it is zero, the polynomial below
    // is 1, and the result is the dilute term.
    const double v = 1.2612742316822762e27 * d * s * s * s;
    const double v2 = v * v;
    return eta0 * (1 + 0.27676 * v + 0.014355 * v2 + 2.648 * v2 * v - 1.9643 * v2 * v2 + 0.89161 * v2 * v2 * v) / 100;
}

// Exponential sum e^(x) + e^(-x) with the guarded exponential.
double coshSum(double x) { return SEXP100(x) + SEXP100(-x); }

double trifluoromethane(int k, double t, double d) {
    const EtaModel& m = ETACOEF.s[k];
    const auto& c = m.etacoef;
    const double eta0 = ETADGAS(k, 1, 0, t);
    // c[2] acts as a limiting density: the dilute part fades as D nears it, while the term divided
    // by c[2] - d grows without bound. The form is meant for densities below c[2].
    const double a = SPOW((c[2] - d) / c[2], c[3]);
    const double e = SEXP100(c[5] * d / (kRgas * t * (c[2] - d)));
    // Here etadredr and etatredr are the centre of a peak, not divisors. At that centre both sums
    // are 2, so the term is 4 c[6] / (2 * 2) = c[6], and it dies away on either side.
    return eta0 * a + c[4] * c[2] * c[2] * std::pow(d / c[2], c[3]) / (c[2] - d) * e * std::sqrt(t) +
           4 * c[6] / (coshSum(d - m.etadredr) * coshSum(t - m.etatredr));
}

double helium(int k, double t, double d) {
    // The constant is ln 300, so above 300 K the four temperature functions keep their 300 K
    // values.
    const double x = t <= 300 ? std::log(t) : 5.7037825;
    auto f = [x](double a, double b, double c, double dd, double e) {
        return a / x + b + c * x + dd * x * x + e * x * x * x;
    };
    const double bx = f(-47.5295259, 87.6799309, -42.0741589, 8.33128289, -0.589252385);
    const double cx = f(547.309267, -904.870586, 431.404928, -81.4504854, 5.37008433);
    const double ex = f(-1684.39324, 3331.0863, -1632.19172, 308.804413, -20.2936367);
    const double gx = f(-0.135311743, 1.00347841, 1.20654649, -0.149564551, 0.0125208416);
    const double rho = massDensity(k, d);
    const double el = SEXP100(gx);
    // The exponent is capped at 100 before the exponential is taken, which bounds the result at
    // high density.
    const double y = SEXP100(std::min(100.0, bx * rho + cx * rho * rho + ex * rho * rho * rho));
    if (t <= 100) return el * y / 10;
    const double eh = 196.0 * std::pow(t, 0.71938) * SEXP100(12.451 / t - 295.67 / (t * t) - 4.1249);
    // The dilute value passes linearly from el to eh between 100 and 110 K: at 105 K it is their
    // mean. At 100 K the sum below reduces to el * y, the value of the low-temperature branch, so
    // there is no step.
    const double dilute = t < 110 ? el + (eh - el) * (t - 100) / 10 : eh;
    return (el * (y - 1) + dilute) / 10;
}

double hydrogenFirst(int k, double t, double d) {
    double excess = 0;
    // The excess takes the logarithm of the density, so zero density skips it and keeps an excess
    // of 0.
    if (d > 0) {
        const double rho = 2.0159 * d / 1000, r = rho / 0.07;
        const double p = SEXP100(5.7694 + SLOG(rho) + 65 * std::pow(rho, 1.5) - 6e-6 * SEXP100(127.2 * rho));
        // The divisor stops at 100 K, so above that temperature the excess depends on density
        // alone.
        const double q = SEXP100(
            (10 - 17.63 * SEXP100(-58.75 * r * r * r) + 7.2 * (std::pow(r, 6) - std::pow(r, 1.5))) /
            std::min(t, 100.0));
        excess = p * q / 10;
    }
    // The table counts from 1, so the address of entry 1 hands terms 1 to 9 to the series.
    return excess + 100 * thirdPowers(&ETACOEF.s[k].etacoef[1], t);
}

// The second hydrogen form; dilute scales the dilute gas, residual is the residual factor.
double hydrogenSecond(double t, double d, double dilute, double residual) {
    static constexpr double a[5] = {0.20963, -0.455274, 0.143602, -0.0335325, 0.00276981};
    const double ts = t / 30.41, lt = SLOG(ts);
    double s = 0, p = 1;
    for (double ai : a) {
        s += ai * p;
        p *= lt;
    }
    // The loop above has built a polynomial in ln(T/30.41) for the logarithm of the collision
    // integral, which is why it enters here through an exponential.
    const double eta0 = dilute * 0.021357 * std::sqrt(2.01588 * t) / (0.297 * 0.297 * SEXP100(s));
    double bs = -0.187, q = 1;
    for (double bi : {2.4871, 3.7151, -11.0972, 9.0965, -3.8292, 0.5166}) {
        q /= ts;
        bs += bi * q;
    }
    // The initial-density term multiplies eta0, so the dilute scale reaches it too, whereas the
    // residual h has a scale of its own.
    const double eta1 = eta0 * (1 + 0.6022137 * 0.297 * 0.297 * 0.297 * bs * d);
    double h = 0;
    if (d > 0) {
        const double tr = t / 33.145, rr = 0.02217468 * d, r2 = rr * rr;
        h = residual * 0.00643449673 * r2 *
            SEXP100(0.0456334068 * tr + 0.232797868 / tr + 0.95832612 * r2 / (0.127941189 + tr) +
                    0.363576595 * r2 * r2 * r2);
    }
    return eta1 + h;
}

double methanol(int k, double t, double d) {
    static constexpr double b[7] = {-1.181909, 0.503103, -0.6268461, 0.5169312, -0.2351349, 0.053980235, -0.0049069617};
    static constexpr double c[9] = {4.018368,    -4.23918,      2.24511,       -0.5750698,    0.023021026,
                                    0.025696775, -0.0068372749, 0.00072707189, -2.9255711e-05};
    // The floor keeps delta / n, the mass of one molecule, from becoming 0/0 at D = 0. Both
    // quantities are proportional to dp, so their ratio does not depend on the floor.
    const double dp = std::max(d, 1e-20);
    const double n = 1.891911347523414e27 * dp;
    const double tau = t / 577.87, tr = t / 512.6;
    const double delta = FLUIDK.wmas[k] * dp / 273;
    double a = 0, p = 1;
    for (double bi : b) {
        a += bi / p;
        p *= tr;
    }
    // The same sum goes on in density: p restarts at delta, so these terms are delta^1 to delta^9
    // and vanish in the dilute gas.
    p = delta;
    for (double ci : c) {
        a += ci * p;
        p *= delta;
    }
    const double omlj = 1.16145 / std::pow(tau, 0.14874) + 0.52487 / SEXP100(0.7732 * tau) +
                        2.16178 / SEXP100(2.43787 * tau);
    const double w = 0.10225 / std::pow(tau, 0.97346) + 0.10657 / SEXP100(0.34528 * tau) -
                     0.44557 / SEXP100(2.58055 * tau);
    const double q = 0.4575 * 0.4575;
    const double om = omlj * (1 + w * q / (1 + 0.00095976 * q * q * q));
    const double bs = -19.572881 + 219.73999 * std::pow(tau, -0.25) - 1015.3226 * std::pow(tau, -0.5) +
                      2471.01251 * std::pow(tau, -0.75) - 3375.1717 / tau + 2491.6597 * std::pow(tau, -1.25) -
                      787.26086 * std::pow(tau, -1.5) + 14.085455 * std::pow(tau, -2.5) -
                      0.34664158 * std::pow(tau, -5.5);
    constexpr double sigma = 3.408e-10;
    const double l = n * sigma * sigma * sigma / M_PI;
    const double r = 0.00186222085 * tau * tau * tau * SEXP100(9.990338 / std::sqrt(tau)) * l * l;
    // delta * 273 / n is the mass of a molecule and kRgas / kNa the Boltzmann constant, all in SI
    // units. The result is in Pa·s until the final factor of 1e6.
    const double eta0 = std::sqrt(kRgas * t * (delta / n) / kNa * 273) * 0.3125 / (sigma * sigma) / om;
    const double shs = a * std::cbrt(6 * delta / n);
    // Substituting shs gives bb = 4 a^3 delta. It goes to zero with density, and the contact value
    // g below has its pole at bb = 4.
    const double bb = 2.0 / 3.0 * n * shs * shs * shs;
    const double g = (1 - 0.125 * bb) / std::pow(1 - 0.25 * bb, 3);
    // f moves the result from the gas form to the dense form around delta = 1, where both weigh
    // one half. Near zero density f is about 0.993, but both forms then tend to 1, so the dilute
    // gas is still eta0.
    const double f = 1 / (1 + SEXP100(5 * (delta - 1)));
    return 1e6 * eta0 * ((1 + bs * l + r) * f + (1 / g + 0.8 * bb + 0.761 * g * bb * bb) * (1 - f));
}

double sulfurHexafluoride(int k, double t, double d) {
    static constexpr double a[5] = {0.911990483, -3.62880599, 4.68880707, -2.04822413, 0.299289894};
    static constexpr double b[5] = {-0.798662631, 5.48041104, -6.15316823, 2.58614144, -0.369541671};
    const double tau = t / 318.7, dr = FLUIDK.wmas[k] * d / 738;
    double e = 0, p = 1;
    for (int i = 0; i < 5; ++i) {
        // p is raised before it is used, so the powers run from 1 to 5. At D = 0 the exponent e is
        // 0 and the dilute polynomial stands alone.
        p *= dr;
        e += p * (a[i] + b[i] / tau);
    }
    return (0.486 + 17.075 * tau - 1.3976 * tau * tau) * SEXP100(e);
}

double carbonDioxide(int k, double t, double d) {
    const double c = std::cbrt(t);
    const double den = 1749.35489318835 - 369.069300007128 * std::pow(t, 1.0 / 6.0) +
                       5423856.34887691 * SEXP100(-2.21283852168356 * c) +
                       (-269503.247933569 + 73145.021531826 * c) / SEXP100(c) + 5.34368649509278 * std::sqrt(t);
    const double eta0 = 1.0055 * std::sqrt(t) / den;
    static constexpr double te[9] = {0, 0.25, 0.5, 0.75, 1, 1.25, 1.5, 2.5, 5.5};
    static constexpr double be[9] = {-19.572881, 219.73999,  -1015.3226, 2471.0125,  -3375.1717,
                                     2491.6597,  -787.26086, 14.085455,  -0.34664158};
    const double ts = t / 200.75967461;
    double bs = 0;
    for (int i = 0; i < 9; ++i) bs += be[i] / std::pow(ts, te[i]);
    const double rm = 44.0095 * d;
    constexpr double sigma = 3.7842107472e-10;
    // rm / 44.0095 is D again, so this term is eta0 times a reduced second viscosity coefficient
    // times D. The 1000 turns mol/L into mol/m3 to match sigma in metres.
    const double initial = kNa * eta0 * rm * bs * sigma * sigma * sigma / 44.0095 * 1000;
    const double tr = t / FLUIDK.ttpn[k], rr = rm / 1178.53;
    const double residual = 0.0943605819425392 *
                            (0.360603235428487 * tr * rr * rr * rr +
                             (rr * rr + std::pow(rr, 8.06282737481277)) / (tr - 0.121550806591497));
    // The three parts are in mPa·s; the factor brings them to µPa·s. At D = 0 the last two are
    // zero.
    return 1000 * (eta0 + initial + residual);
}

}  // namespace

double ETA0HC(int k, double t, double d, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    // A slot out of range is given a blank code, so it ends in the unknown-model error below
    // without touching the table.
    const std::string code = (k >= 1 && k <= kMaxSlot) ? fixlen(ETACOEF.s[k].etahccode, 3) : std::string("   ");
    if (code == "H2O") return ETAH2O(k, t, d);
    static constexpr const char* known[] = {"ETY", "NEO", "R23", "HE ", "H2 ", "H2A",
                                            "D2 ", "T2 ", "HE3", "MEO", "SF6", "CO2"};
    // The code is checked before the state, so an unknown model is reported even when T or D would
    // have given a silent 0.
    if (std::find(std::begin(known), std::end(known), code) == std::end(known)) {
        RECERR(kErrUnknownModel, 0, "ETA0HC", code, 0, 0, 0, errcode, errmsg);
        return 0;
    }
    if (t <= 0 || d < 0) return 0;
    if (code == "ETY") return ethylene(k, t, d);
    if (code == "NEO") return neon(k, t, d);
    if (code == "R23") return trifluoromethane(k, t, d);
    if (code == "HE ") return helium(k, t, d);
    if (code == "H2 ") return hydrogenFirst(k, t, d);
    // The four isotope branches reuse a parent form with square roots as factors. Deuterium passes
    // sqrt(2) as its dilute scale and has its own residual scale, tritium multiplies the whole
    // result by sqrt(3), and helium-3 multiplies it by sqrt(3/4) = 0.866.
    if (code == "H2A") return hydrogenSecond(t, d, 1, 1000);
    if (code == "D2 ") return hydrogenSecond(t, d, 1.4142135623730951, 1180);
    if (code == "T2 ") return hydrogenSecond(t, d, 1, 1000) * 1.7320508075688772;
    if (code == "HE3") return helium(k, t, d) * 0.8660254037844386;
    if (code == "MEO") return methanol(k, t, d);
    if (code == "SF6") return sulfurHexafluoride(k, t, d);
    // The list above has screened the codes, so what is left is "CO2". A code added to the list
    // without a branch of its own would end up here.
    return carbonDioxide(k, t, d);
}

}  // namespace veltrix
