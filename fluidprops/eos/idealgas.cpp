#include "eos/idealgas.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/composition.h"
#include "core/cp0coef.h"
#include "core/guarded.h"
#include "core/libflags.h"
#include "core/libgen.h"
#include "core/libstate.h"
#include "core/refstate.h"

#include "eos/ardispatch.h"

namespace veltrix {

namespace {

// What the cached ideal-gas values of a slot depend on besides the state keys of CP0CACHE.
// A cached value is served only while these still match, so a new reference temperature, a
// swapped reducing heat capacity or new reducing values can never be answered from the cache.
// Consulted only together with a non-zero state key, so clearing CP0CACHE alone invalidates.
struct Cp0keysArea {
    PerSlot<double> cp0tref{}, cp0cred{}, cp0tred{};  // heat-capacity form
    PerSlot<double> ph0tz{}, ph0rhoz{};               // Helmholtz form
};
Cp0keysArea CP0KEYS;

constexpr double kLn2 = 0.69314718055994530942;
constexpr double kUndefinedValue = -9999960.0;  // alpha0_00 of the heat-capacity form at D = 0
constexpr double kRefSlotTref = 298.15;         // lower integration bound of reference-fluid slots

bool cacheOn() { return LIBFLAGS.lcache2 != 0; }
bool isComponent(int i) { return i >= 1 && i <= kMaxComp; }
bool isSlot(int i) { return i >= 1 && i <= kMaxSlot; }

double refTemperature(int i) { return isComponent(i) ? REFSTATE.tref[i] : kRefSlotTref; }

// ln|e^w - 1| without overflow for large w.
double lnAbsExpm1(double w) { return w > 30 ? w + std::log1p(-std::exp(-w)) : std::log(std::fabs(std::expm1(w))); }
double lnCosh(double x) {
    const double a = std::fabs(x);
    return a + std::log1p(std::exp(-2 * a)) - kLn2;
}
// For x > 0; a non-positive argument goes through the guarded logarithm of the plain value.
double lnSinh(double x) { return x > 0 ? x + std::log1p(-std::exp(-2 * x)) - kLn2 : SLOG(std::sinh(x)); }

// alpha0 derivatives in ln delta: the ideal gas is linear in ln delta.
double deltaOrder(int itau, int idel) {
    if (itau != 0) return 0;
    switch (idel) {
    case 1: return 1;
    case 2: return -1;
    case 3: return 2;
    default: return 1;
    }
}

struct Cp0Sums {
    double cp = 0, hint = 0, sint = 0, tdcp = 0;
};

Cp0Sums heatCapacitySums(int i, double t) {
    const Cp0coefArea& c = CP0COEF;
    Cp0Sums s;
    const double t0 = refTemperature(i);
    const bool integrate = t0 > 0;
    const double tr = c.tredcp0[i];
    const int npoly = c.ncp0poly[i];
    const int nexp = c.ncp0exp[i];
    const int ncosh = c.ncp0cosh[i];
    const int nall = c.heatCapacityTerms(i);
    const auto& a = c.acp0[i];
    const auto& ti = c.ticp0[i];

    for (int k = 1; k <= npoly; ++k) {
        const double tk = ti[k];
        const double cp = a[k] * std::pow(t / tr, tk);
        s.cp += cp;
        s.tdcp += tk * cp;
        if (!integrate) continue;
        // Written in T/Tr so that large exponents do not overflow before the division.
        if (std::fabs(tk + 1) < 1e-10) {
            s.hint += a[k] * tr * std::log(t / t0);
        } else {
            s.hint += a[k] * tr * (std::pow(t / tr, tk + 1) - std::pow(t0 / tr, tk + 1)) / (tk + 1);
        }
        if (std::fabs(tk) < 1e-10) {
            s.sint += a[k] * std::log(t / t0);
        } else {
            s.sint += a[k] * (std::pow(t / tr, tk) - std::pow(t0 / tr, tk)) / tk;
        }
    }

    for (int k = npoly + 1; k <= npoly + nexp; ++k) {
        const double theta = ti[k];
        const double u = theta / t;
        if (u == 0 || u >= 200) continue;
        // E = e^u: u^2 E/(1-E)^2 = u^2 e^-u/(1-e^-u)^2 and (1+E)/(1-E) = -1/tanh(u/2).
        const double em = std::expm1(-u);
        const double cp = a[k] * u * u * std::exp(-u) / (em * em);
        s.cp += cp;
        s.tdcp += cp * (u / std::tanh(u / 2) - 2);
        if (!integrate) continue;
        const double v = theta / t0;
        s.hint += -(theta / 2) * a[k] * (-1 / std::tanh(u / 2) + 1 / std::tanh(v / 2));
        // w E/(1-E) = w/expm1(-w); both stay finite however large w is.
        s.sint += a[k] * (lnAbsExpm1(v) - lnAbsExpm1(u) - u / std::expm1(-u) + v / std::expm1(-v));
    }

    for (int k = npoly + nexp + 1; k <= nall; ++k) {
        const bool isCosh = k <= npoly + nexp + ncosh;
        const double ak = a[k], cc = c.ccp0[i][k];
        const double m = c.mcp0[i][k], q = c.qcp0[i][k];
        const double big = a[k] * std::pow(t / tr, ti[k]);
        const double x = std::min(700.0, cc * std::pow(t / tr, q));
        const double th = std::tanh(x);
        if (isCosh) {
            const double cp = big * std::pow(std::cosh(x), m);
            s.cp += cp;
            s.tdcp += cp * (ti[k] + q * m * x * th);
        } else {
            const double cp = big * std::pow(std::sinh(x), m);
            s.cp += cp;
            s.tdcp += cp * (ti[k] + q * m * x / th);
        }
        if (!integrate || cc == 0) continue;
        const double y = std::min(700.0, cc / t);
        const double vv = cc / t0;
        const double ty = std::tanh(y), tv = std::tanh(vv);
        if (isCosh) {
            s.hint += -(ak / cc) * (ty - tv);
            s.sint += (ak / cc) * (tv / t0 - ty / t + (lnCosh(y) - lnCosh(vv)) / cc);
        } else {
            s.hint += (ak / cc) * (1 / ty - 1 / tv);
            s.sint += (ak / cc) * (1 / (t * ty) - 1 / (t0 * tv) + (lnSinh(vv) - lnSinh(y)) / cc);
        }
    }

    const double cred = c.credCp0[i];
    s.cp *= cred;
    s.hint *= cred;
    s.sint *= cred;
    s.tdcp *= cred;
    return s;
}

// The heat-capacity form's values at t, from the cache when its keys still describe them.
Cp0Sums cachedHeatCapacity(int i, double t) {
    keepGeneration(CP0CACHE.gen, [] { clearCp0Cache(); });
    Cp0cacheArea& c = CP0CACHE;
    Cp0keysArea& k = CP0KEYS;
    const Cp0coefArea& cf = CP0COEF;
    const double t0 = refTemperature(i);
    if (cacheOn() && c.cp0tlast[i] > 0 && !(std::fabs(t - c.cp0tlast[i]) > 1e-12) && k.cp0tref[i] == t0 &&
        k.cp0cred[i] == cf.credCp0[i] && k.cp0tred[i] == cf.tredcp0[i]) {
        return {c.cp0val[i], c.cp0hint[i], c.cp0sint[i], c.cp0tdcp[i]};
    }
    const Cp0Sums s = heatCapacitySums(i, t);
    c.cp0val[i] = s.cp;
    c.cp0hint[i] = s.hint;
    c.cp0sint[i] = s.sint;
    c.cp0tdcp[i] = s.tdcp;
    // Without the cache no key may survive: it would pair an old temperature with new values.
    c.cp0tlast[i] = cacheOn() ? t : 0;
    k.cp0tref[i] = t0;
    k.cp0cred[i] = cf.credCp0[i];
    k.cp0tred[i] = cf.tredcp0[i];
    return s;
}

struct Ph0Values {
    double a00 = 0, a10 = 0, a20 = 0, a30 = 0;
    double s0 = 0;  // a00 without the density term
};

// alpha0_00 from the temperature sums s0 and the density term.
double withDensityTerm(int i, double s0, double d) {
    const double rhoz = FLUIDK.rhoz[i];
    const double dd = std::max(d, 1e-40);
    return s0 + std::log(rhoz > 0 ? dd / rhoz : dd);
}

// Without S0 the sums of alpha0_00 are left out (s0 and a00 NaN: not formed); every other sum
// is formed as with them.
template <bool S0> [[gnu::always_inline]] inline Ph0Values helmholtzSums(int i, double t, double d) {
    const Cp0coefArea& c = CP0COEF;
    const FluidkArea& fk = FLUIDK;
    const double tau = fk.tz[i] / t;
    const auto& a = c.aph0[i];
    const auto& b = c.tph0[i];
    const int nlog = c.nph0log[i];
    const int npow = nlog + c.nph0pow[i];
    const int npe = npow + c.nph0pe[i];
    const int ncosh = npe + c.nph0cosh[i];
    const int nall = c.helmholtzTerms(i);
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0;

    for (int k = 1; k <= nlog; ++k) {
        if constexpr (S0) s0 += a[k] * b[k] * std::log(tau);
        s1 += a[k] * b[k] / tau;
        s2 -= a[k] * b[k] / (tau * tau);
        s3 += 2 * a[k] * b[k] / (tau * tau * tau);
    }
    for (int k = nlog + 1; k <= npow; ++k) {
        const double tk = b[k];
        // The lower powers follow from tau^tk by division: one power per term. The constant
        // and tau-linear terms (the reference-state rows) need none; their values are exact.
        const double p0 = tk == 0 ? 1.0 : tk == 1 ? tau : std::pow(tau, tk);
        const double p1 = p0 / tau, p2 = p1 / tau, p3 = p2 / tau;
        if constexpr (S0) s0 += a[k] * p0;
        s1 += a[k] * tk * p1;
        s2 += a[k] * tk * (tk - 1) * p2;
        s3 += a[k] * tk * (tk - 1) * (tk - 2) * p3;
    }
    for (int k = npow + 1; k <= npe; ++k) {
        const double e = std::exp(b[k] * tau);
        const double om = 1 - e;
        if (om == 0) continue;  // a non-decaying term has no value here
        if constexpr (S0) s0 += a[k] * (om > 0 ? std::log1p(-e) : om);
        s1 -= a[k] * b[k] * e / om;
        s2 -= a[k] * b[k] * b[k] * e / (om * om);
        s3 -= a[k] * b[k] * b[k] * b[k] * e * (1 + e) / (om * om * om);
    }
    for (int k = npe + 1; k <= nall; ++k) {
        const double z = b[k] * tau;
        if (std::fabs(z) >= 500) continue;
        const double bb = b[k];
        if (k <= ncosh) {
            const double ch = std::cosh(z);
            if constexpr (S0) s0 += a[k] * SLOG(ch);
            s1 += a[k] * bb * std::tanh(z);
            s2 += a[k] * bb * bb / (ch * ch);
            s3 -= 2 * a[k] * bb * bb * bb * std::sinh(z) / (ch * ch * ch);
        } else {
            const double sh = std::sinh(z);
            if constexpr (S0) s0 += a[k] * SLOG(sh);
            s1 += a[k] * bb / std::tanh(z);
            s2 -= a[k] * bb * bb / (sh * sh);
            s3 += 2 * a[k] * bb * bb * bb * std::cosh(z) / (sh * sh * sh);
        }
    }

    Ph0Values v;
    if constexpr (S0) {
        v.s0 = s0;
        v.a00 = withDensityTerm(i, s0, d);
    } else {
        v.s0 = v.a00 = std::numeric_limits<double>::quiet_NaN();
    }
    v.a10 = tau * s1;
    v.a20 = tau * tau * s2;
    v.a30 = tau * tau * tau * s3;
    return v;
}

// s0: alpha0_00 is asked for. Without it the sums of alpha0_00 may stay unformed (NaN) until a
// call asks; they are then formed at the held temperature and density, as if formed with the
// others, so every answer is the one a cache always forming them gives.
Ph0Values cachedHelmholtz(int i, double t, double d, bool s0) {
    keepGeneration(CP0CACHE.gen, [] { clearCp0Cache(); });
    Cp0cacheArea& c = CP0CACHE;
    Cp0keysArea& k = CP0KEYS;
    const FluidkArea& fk = FLUIDK;
    if (cacheOn() && c.ph0tlast[i] > 0 && std::fabs(t - c.ph0tlast[i]) < 1e-16 && k.ph0tz[i] == fk.tz[i] &&
        k.ph0rhoz[i] == fk.rhoz[i]) {
        // The temperature sums hold; a liquid and a vapour at one temperature share them.
        const bool held = std::fabs(d - c.ph0dlast[i]) < 1e-16;  // density within the key
        if (!s0) {
            if (!held) {
                c.ph0a00[i] = std::numeric_limits<double>::quiet_NaN();
                c.ph0dlast[i] = d;
            }
        } else if (std::isnan(c.ph0s0[i])) {
            const double dd = held ? c.ph0dlast[i] : d;
            const Ph0Values v = helmholtzSums<true>(i, c.ph0tlast[i], dd);
            c.ph0s0[i] = v.s0;
            c.ph0a00[i] = v.a00;
            c.ph0dlast[i] = dd;
        } else if (!held || std::isnan(c.ph0a00[i])) {
            const double dd = held ? c.ph0dlast[i] : d;
            c.ph0a00[i] = withDensityTerm(i, c.ph0s0[i], dd);
            c.ph0dlast[i] = dd;
        }
        return {c.ph0a00[i], c.ph0a10[i], c.ph0a20[i], c.ph0a30[i], c.ph0s0[i]};
    }
    const Ph0Values v = s0 ? helmholtzSums<true>(i, t, d) : helmholtzSums<false>(i, t, d);
    c.ph0s0[i] = v.s0;
    c.ph0a00[i] = v.a00;
    c.ph0a10[i] = v.a10;
    c.ph0a20[i] = v.a20;
    c.ph0a30[i] = v.a30;
    c.ph0tlast[i] = cacheOn() ? t : 0;
    c.ph0dlast[i] = cacheOn() ? d : 0;
    k.ph0tz[i] = fk.tz[i];
    k.ph0rhoz[i] = fk.rhoz[i];
    return v;
}

// alpha0_ij of one slot by its model, with the gas constant in force.
double slotAlpha0(int i, int itau, int idel, double t, double d) {
    switch (CP0COEF.kcp0mod[i]) {
    case kCp0Model: return A0CPP(i, itau, idel, t, d);
    case kPh0Model: return A0PH0(i, itau, idel, t, d);
    default: return 0;
    }
}

// slotAlpha0 for each order of ids; the slot's terms are evaluated once. mask: bit id of each
// id of ids.
void slotAlpha0Set(int i, std::span<const int> ids, unsigned mask, double t, double d, double* out) {
    const int model = CP0COEF.kcp0mod[i];
    const bool taus = model == kCp0Model ? isComponent(i) && CP0COEF.heatCapacityTerms(i) != 0
                                         : model == kPh0Model && CP0COEF.helmholtzTerms(i) != 0;
    if (!taus || !(t > 0) || d < 0) {
        for (int id : ids) out[id] = slotAlpha0(i, id % 4, id / 4, t, d);
        return;
    }
    const RefstateArea& ref = REFSTATE;
    const double r = FLUIDK.r;
    if (model == kCp0Model) {
        bool sums = false;
        Cp0Sums s;
        for (int id : ids) {
            const int itau = id % 4, idel = id / 4;
            if (idel >= 1 || itau > 3) {
                out[id] = idel >= 1 ? deltaOrder(itau, idel) : 0;
                continue;
            }
            if (!sums) s = cachedHeatCapacity(i, t);
            sums = true;
            const double rt = r * t;
            switch (itau) {
            case 0: {
                if (d <= 0) {
                    out[id] = kUndefinedValue;
                    break;
                }
                const double td0 = ref.tref[i] * ref.dref[i];
                out[id] = (s.hint - ref.hoff[i]) / rt - 1 + SLOG(SDIVBIG(t * d, td0)) - (s.sint - ref.soff[i]) / r;
                break;
            }
            case 1: out[id] = (s.hint - ref.hoff[i]) / rt - 1; break;
            case 2: out[id] = 1 - s.cp / r; break;
            default: out[id] = 2 * s.cp / r - 2 + s.tdcp / r; break;
            }
        }
        return;
    }
    Ph0Values v;
    if (mask & 0xfu) v = cachedHelmholtz(i, t, d, (mask & 1u) != 0);
    double hoff = 0, soff = 0;
    if (isComponent(i)) {
        hoff = ref.hoff[i];
        soff = ref.soff[i];
    }
    const double hrt = hoff / (r * t);
    for (int id : ids) {
        switch (id) {
        case 0: out[id] = (hoff != 0 || soff != 0) ? v.a00 - hrt + soff / r : v.a00; break;
        case 1: out[id] = hoff != 0 ? v.a10 - hrt : v.a10; break;
        case 2: out[id] = v.a20; break;
        case 3: out[id] = v.a30; break;
        default: out[id] = deltaOrder(id % 4, id / 4); break;
        }
    }
}

// cp0 of one slot with the gas constant in force.
double slotCp0(int i, double t) {
    switch (CP0COEF.kcp0mod[i]) {
    case kCp0Model: {
        double cp = 0, hint = 0, sint = 0, tdcp = 0;
        CP0INT(i, t, cp, hint, sint, tdcp);
        return cp;
    }
    case kPh0Model: return FLUIDK.r * (1 - A0PH0(i, 2, 0, t, 0));
    default: return 0;
    }
}

// SLOG(xk), from the last value of component k when xk is the same.
double mixingLog(int k, double xk) {
    Cp0cacheArea& c = CP0CACHE;
    if (c.xlast[k] != xk) {
        c.xslog[k] = SLOG(xk);
        c.xlast[k] = xk;
    }
    return c.xslog[k];
}

void setGasConstant(const double* x) {
    if (!fixedGasConstant()) SETRGAS(x);
}

}  // namespace

void clearCp0Cache() {
    CP0CACHE = {};
    CP0KEYS = {};
}

void CP0INT(int icomp, double t, double& cp0, double& hint, double& sint, double& tdcp) {
    cp0 = hint = sint = tdcp = 0;
    if (!(t > 0) || t > 1e20 || !isSlot(icomp)) return;
    const Cp0Sums s = heatCapacitySums(icomp, t);
    cp0 = s.cp;
    hint = s.hint;
    sint = s.sint;
    tdcp = s.tdcp;
}

double A0CPP(int icomp, int itau, int idel, double t, double d) {
    if (!isComponent(icomp) || !(t > 0) || d < 0) return 0;
    if (CP0COEF.heatCapacityTerms(icomp) == 0) return 0;
    if (idel >= 1) return deltaOrder(itau, idel);

    const Cp0Sums s = cachedHeatCapacity(icomp, t);
    const RefstateArea& ref = REFSTATE;
    const double r = FLUIDK.r;
    const double rt = r * t;
    switch (itau) {
    case 0: {
        if (d <= 0) return kUndefinedValue;
        const double td0 = ref.tref[icomp] * ref.dref[icomp];
        return (s.hint - ref.hoff[icomp]) / rt - 1 + SLOG(SDIVBIG(t * d, td0)) - (s.sint - ref.soff[icomp]) / r;
    }
    case 1: return (s.hint - ref.hoff[icomp]) / rt - 1;
    case 2: return 1 - s.cp / r;
    case 3: return 2 * s.cp / r - 2 + s.tdcp / r;
    default: return 0;
    }
}

double A0PH0(int icomp, int itau, int idel, double t, double d) {
    if (!isSlot(icomp) || !(t > 0) || d < 0) return 0;
    if (CP0COEF.helmholtzTerms(icomp) == 0) return 0;
    if (idel >= 1) return deltaOrder(itau, idel);

    const Ph0Values v = cachedHelmholtz(icomp, t, d, itau == 0);
    // The offsets stay outside the cache: a new reference state is never served stale.
    double hoff = 0, soff = 0;
    if (isComponent(icomp)) {
        hoff = REFSTATE.hoff[icomp];
        soff = REFSTATE.soff[icomp];
    }
    const double r = FLUIDK.r;
    switch (itau) {
    case 0: return (hoff != 0 || soff != 0) ? v.a00 - hoff / (r * t) + soff / r : v.a00;
    case 1: return hoff != 0 ? v.a10 - hoff / (r * t) : v.a10;
    case 2: return v.a20;
    case 3: return v.a30;
    default: return 0;
    }
}

double A0DERV(int itau, int idel, double t, double d, const double* x) {
    if (!(t > 0) || d < 0) return 0;
    const int icomp = PURECMP(x);
    setGasConstant(x);
    if (icomp != 0) return isSlot(icomp) ? slotAlpha0(icomp, itau, idel, t, d) : 0;

    double sum = 0;
    const int n = std::min(MIXSEL.numcomp, kMaxComp);
    for (int k = 1; k <= n; ++k) {
        const double xk = x[k];
        if (!(xk > 1e-10 && xk <= 1.0000000001)) continue;
        sum += xk * slotAlpha0(k, itau, idel, t, d);
        if (itau == 0 && idel == 0) sum += xk * SLOG(xk);
    }
    return sum;
}

void A0DERVSET(std::span<const int> ids, double t, double d, const double* x, double* out) {
    unsigned mask = 0;
    for (int id : ids) {
        out[id] = 0;
        mask |= 1u << id;
    }
    if (!(t > 0) || d < 0) return;
    const int icomp = PURECMP(x);
    setGasConstant(x);
    if (icomp != 0) {
        if (isSlot(icomp)) slotAlpha0Set(icomp, ids, mask, t, d, out);
        return;
    }
    const int n = std::min(MIXSEL.numcomp, kMaxComp);
    double v[16];
    for (int k = 1; k <= n; ++k) {
        const double xk = x[k];
        if (!(xk > 1e-10 && xk <= 1.0000000001)) continue;
        slotAlpha0Set(k, ids, mask, t, d, v);
        for (int id : ids) {
            out[id] += xk * v[id];
            if (id == 0) out[id] += xk * mixingLog(k, xk);
        }
    }
}

double A0DERVK(int icomp, int itau, int idel, double t, double d) {
    if (!isComponent(icomp)) return 0;
    double x[kMaxComp + 1] = {};
    x[icomp] = 1;
    return A0DERV(itau, idel, t, d, x);
}

double CPIDK(int icomp, double t) {
    if (!isSlot(icomp) || !(t > 0)) return 0;
    if (isComponent(icomp)) {
        double x[kMaxComp + 1] = {};
        x[icomp] = 1;
        setGasConstant(x);
    } else if (!fixedGasConstant()) {
        // A reference fluid is outside every composition: its own constant applies.
        FLUIDK.r = FLUIDK.reos[icomp];
    }
    return slotCp0(icomp, t);
}

double CP0MIX(double t, const double* x) {
    if (!(t > 0)) return 0;
    setGasConstant(x);
    const int icomp = PURECMP(x);
    if (icomp != 0) return isSlot(icomp) ? slotCp0(icomp, t) : 0;
    double sum = 0;
    const int n = std::min(MIXSEL.numcomp, kMaxComp);
    for (int k = 1; k <= n; ++k)
        if (x[k] > 1e-10) sum += x[k] * slotCp0(k, t);
    return sum;
}

}  // namespace veltrix
