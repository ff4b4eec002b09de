// Critical enhancement of the thermal conductivity.
#include "transport/tcxcrit.h"

#include <algorithm>
#include <cmath>

#include "core/composition.h"
#include "core/eqnprog.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/libstate.h"

#include "eos/pressure.h"
#include "eos/tdprops.h"

#include "fluidfile/trncoef.h"

#include "critical/critp.h"

#include "transport/collint.h"
#include "transport/etapure.h"
#include "transport/modelcode.h"
#include "transport/rpneqn.h"
#include "transport/trnecs.h"

namespace veltrix {

namespace {

constexpr double kSixPi = 18.84955592153876;
constexpr double kTwoByPi = 0.6366197723675814;
constexpr double kPi = 3.141592653589793;

std::string code3(const std::string& s) { return fixlen(s, 3); }

// A 1-based composition with all cells zero at first; cell 0 is unused.
struct Comp {
    double x[kMaxComp + 1] = {};
};

// A k outside the component range gives the all-zero composition, not an error.
Comp pureOf(int k) {
    Comp c;
    if (k >= 1 && k <= kMaxComp) c.x[k] = 1;
    return c;
}

void cvcp(double t, double d, const double* x, double& cv, double& cp) {
    cv = cp = 0;
    HCAPTD(t, d, x, cv, cp);
}

double dpdd(double t, double d, const double* x) {
    double v = 0;
    DPDRHO(t, d, x, v);
    return v;
}

double dpdt(double t, double d, const double* x) {
    double v = 0;
    DPDTEMP(t, d, x, v);
    return v;
}

// Viscosity of component k for an enhancement form: its own model, or corresponding states
// when that fails.
double enhancementViscosity(int k, double t, double d) {
    // Errors stay in local variables, so the enhancement never reports a viscosity failure from
    // here. Any nonzero code, a warning included, switches to corresponding states, whose own
    // outcome is not checked.
    int ec = 0;
    std::string em;
    double eta = 0;
    ETAKSUM(k, t, d, eta, ec, em);
    if (ec != 0) {
        const Comp z = pureOf(k);
        double tcx = 0;
        TRNECS(t, d, z.x, eta, tcx, ec, em);
    }
    return eta;
}

// The crossover parameter set, in the row positions of a TK3 block.
struct Crossover {
    // These defaults serve a component that brings no parameters of its own; tref has no usable
    // default and must be filled in by whoever builds the set.
    double nu = 0.63, gamma = 1.239, r0 = 1.03, xi0 = 1.94e-10, bigGamma = 0.0496;
    double invqd = 5e-10, tref = 0;
};

// The index is the row number in the block, so v needs at least ten cells. Rows 4 and 5 are not
// read.
Crossover fromRows(const double* v) {
    Crossover c;
    c.nu = v[1];
    c.gamma = v[2];
    c.r0 = v[3];
    c.xi0 = v[6];
    c.bigGamma = v[7];
    c.invqd = v[8];
    c.tref = v[9];
    return c;
}

// A TK3 code, either the component's own or the one for corresponding states, takes precedence
// over TK6 values. Without either, the defaults apply with a reference temperature of 1.5 Tc, so
// Tc = 300 gives 450.
Crossover componentCrossover(int i) {
    const Code3 tk(MODCODES.tcxtk[i]);
    const Code3 ecs(ECSTRN.s[i].tkecs);
    if (tk == "TK3" || ecs == "TK3") return fromRows(TKCOEF.s[i].tkc1.data());
    if (ecs == "TK6") return fromRows(TKCOEF.s[i].tk6val.data());
    Crossover c;
    c.tref = 1.5 * FLUIDK.tcrit[i];
    return c;
}

// Water correlation length at (T, D) for component e.
double waterXi(int e, double t, double d) {
    if (t <= 0 || d < 0) return 0;
    const FluidkArea& fk = FLUIDK;
    const Comp z = pureOf(e);
    const double rhobar = d / fk.dcrit[e];
    // From 1.5 Tc upward tr equals t, the two terms of dchi cancel and the correlation length
    // becomes zero, which makes waterForm return 0.
    const double tr = std::max(t, 1.5 * fk.tcrit[e]);
    const double pd = dpdd(t, d, z.x), pdr = dpdd(tr, d, z.x);
    const double dchi = fk.pcrit[e] * rhobar * rhobar * (1000 / (d * pd) - 1000 / (d * pdr) * tr / t) / 1000;
    return dchi >= 0 ? 1.3e-10 * std::pow(dchi / 0.06, 0.5084745762711864) : 0;
}

double waterForm(double t, double d, double qd) {
    const FluidkArea& fk = FLUIDK;
    const int n = ncomp();
    int e = 0;
    // In a mixture the component with fluid id 1 is looked up, the last one if several match.
    // Component 1 stands in when none is found or there is just one fluid.
    if (n > 1)
        for (int i = 1; i <= n; ++i)
            if (fk.ifluidid[i] == 1) e = i;
    if (e == 0) e = 1;
    const double xi = waterXi(e, t, d);
    if (xi <= 0) return 0;
    const Comp z = pureOf(e);
    double cv = 0, cp = 0;
    cvcp(t, d, z.x, cv, cp);
    int ec = 0;
    std::string em;
    double eta = 0;
    ETAKSUM(e, t, d, eta, ec, em);
    const double cpbar = cp / fk.wmas[e] / 0.46151805;
    const double kappa = cp / cv;
    const double tbar = t / fk.tcrit[e], rhobar = d / fk.dcrit[e];
    const double y = qd * xi;
    double zz = 0;
    // For a very short correlation length the bracket is a difference of nearly equal terms and
    // would lose its digits. The other branch is its series in y, whose leading term y / pi goes
    // smoothly to zero.
    if (xi > 1.5e-12) {
        zz = 2 / (kPi * y) *
             ((1 - 1 / kappa) * std::atan(y) + y / kappa - (1 - SEXP100(-1 / (1 / y + y * y / (3 * rhobar * rhobar)))));
    } else {
        const double r2 = rhobar * rhobar, y4 = std::pow(y, 4);
        const double b = 0.3333333333333333 / kappa - 0.5 + (0.041666666666666664 + 0.3333333333333333 / r2) * y;
        const double c = b * y + 0.5 + (0.16666666666666666 / r2 + 0.003703703703703704) * y4;
        zz = 2 / kPi * (c * y - (0.3333333333333333 / r2 - 0.025 + 0.2 / kappa) * y4);
    }
    return 177.8514 * tbar * rhobar * cpbar / eta * 0.001 * zz;
}

double crossoverForm(int k, double t, double d) {
    if (t <= 0 || d < 1e-6) return 0;
    const TkModel& m = TKCOEF.s[k];
    const Crossover c = fromRows(m.tkc1.data());
    const double qd = SDIVBIG(1, c.invqd);
    // The form ends at the reference temperature, and this test comes before the water branch, so
    // it limits water as well.
    if (t > c.tref) return 0;
    if (FLUIDK.ifluidid[k] == 1) return waterForm(t, d, qd);
    const Comp z = pureOf(k);
    double tc = 0, pc = 0, dc = 0;
    int ec = 0;
    // The point alone: its text is never read.
    CRITP(z.x, tc, pc, dc, ec);
    // The heat capacities right after the derivative at the same state, which the
    // equation still holds.
    const double pd = dpdd(t, d, z.x);
    double cv = 0, cp = 0;
    cvcp(t, d, z.x, cv, cp);
    const double pdr = dpdd(c.tref, d, z.x);
    // The compressibility term at T less the one at the reference temperature scaled by tref / T,
    // so only the growth toward the critical point counts.
    double dchi = pc * d / (dc * dc) * (1 / pd - c.tref / (t * pdr));
    // In dense liquid a small or negative difference is bent into a small positive one instead of
    // cutting the enhancement off. The curve joins at 0.01, where the factor is 2^0 = 1; dchi =
    // -0.99 gives 0.01 / 2 = 0.005.
    if (dchi <= 0.01 && d > 1.5 * dc) dchi = 0.01 * std::pow(2.0, dchi - 0.01);
    if (dchi <= 0) return 0;
    const double xi = c.xi0 * std::pow(dchi / c.bigGamma, c.nu / c.gamma);
    const double qx = qd * xi;
    const double e0 = SEXP100(-1 / (1 / qx + (qx * dc / d) * (qx * dc / d) / 3));
    const double eta = enhancementViscosity(k, t, d);
    const double f = SDIVBIG(1e9, kSixPi * eta * xi);
    const double omega = kTwoByPi * ((cp - cv) / cp * std::atan(qx) + cv / cp * qx);
    const double omega0 = kTwoByPi * (1 - e0);
    // The difference omega - omega0 removes the part that belongs to the background conductivity.
    // The factor 1e9 sits in f here, while the mixed form has it inside its leading constant.
    return 1.380648509796223e-23 * cp * m.tklr * t * d * c.r0 * (omega - omega0) * f;
}

// Whether the mixed crossover form evaluates anything at (T, D).
bool crossoverApplies(double t, double d) { return !(t <= 0 || d < 1e-6) && TKCOEF.s[1].tkc1[8] != 0; }

// The composition the mixed form takes for z: a pure fluid's own, else z; p its component.
Comp crossoverComposition(const double* z, int& p) {
    p = PURECMP(z);
    if (p > 0) return pureOf(p);
    Comp zp;
    // All kMaxComp cells are copied, so z must be readable up to there even when fewer components
    // are active.
    for (int i = 1; i <= kMaxComp; ++i) zp.x[i] = z[i];
    return zp;
}

// Mixed crossover form of composition z; the error pair is the caller's. at: its values at
// (T, D) when they were formed before.
double mixedCrossover(double t, double d, const double* z, int& errcode, std::string& errmsg,
                      const TcxThermo* at = nullptr) {
    if (!crossoverApplies(t, d)) return 0;
    const FluidkArea& fk = FLUIDK;
    int p = 0;
    const Comp zp = crossoverComposition(z, p);
    // The tolerance amounts to exact equality with the critical point. This only records a
    // warning; the calculation goes on.
    if (p > 0 && std::fabs(t - fk.tcrit[p]) < 1e-20 && std::fabs(d - fk.dcrit[p]) < 1e-20)
        RECERR(kWarnTcxAtCritical, 0, "TCXM1C", "", 0, 0, 0, errcode, errmsg);
    Crossover c{};
    // The defaults must be cleared because the loop adds mole-fraction-weighted shares to them.
    c.nu = c.gamma = c.r0 = c.xi0 = c.bigGamma = c.tref = 0;
    double qd = 0;
    const int n = std::clamp(MIXSEL.numcomp, 1, kMaxComp);
    for (int i = 1; i <= n; ++i) {
        const double zi = zp.x[i];
        if (!(zi > 0)) continue;
        const Crossover ci = componentCrossover(i);
        c.nu += zi * ci.nu;
        c.gamma += zi * ci.gamma;
        c.r0 += zi * ci.r0;
        c.xi0 += zi * ci.xi0;
        c.bigGamma += zi * ci.bigGamma;
        c.tref += zi * ci.tref;
        // The cutoff wave number is averaged, not its inverse: equal parts with 5e-10 and 2.5e-10
        // add 1e9 and 2e9 to give 3e9.
        qd += SDIVBIG(zi, ci.invqd);
    }
    double tc = 0, pc = 0, dc = 0;
    int ec = 0;
    CRITP(zp.x, tc, pc, dc, ec);
    double pd = 0, cv = 0, cp = 0;
    // Values formed earlier hold only for the same t, d and composition. The derivative at the
    // reference temperature is still formed below, since tref comes out of the mixing.
    if (at && at->formed) {
        pd = at->pd;
        cv = at->cv;
        cp = at->cp;
    } else {
        pd = dpdd(t, d, zp.x);
        cvcp(t, d, zp.x, cv, cp);
    }
    const double pdr = dpdd(c.tref, d, zp.x);
    const double dchi = SDIVBIG(pc * d, pd * dc * dc) - SDIVBIG(pc * d, pdr * dc * dc) * c.tref / t;
    if (dchi <= 0) return 0;
    const double xi = c.xi0 * SPOW(dchi / c.bigGamma, c.nu / c.gamma);
    const double y = qd * xi;
    const double omega = kTwoByPi * ((cp - cv) * std::atan(y) + cv * y) * SDIVBIG(1, cp);
    const double omega0 = kTwoByPi * (1 - SEXP100(-1 / (SDIVBIG(1, y) + (qd * xi * dc / d) * (qd * xi * dc / d) / 3)));
    // The viscosity is read from shared state, so for a mixture it must have been set before this
    // call. Only a pure fluid can replace a zero, first by its own model and then by corresponding
    // states, and these calls write to the caller's error pair.
    double eta = ecsViscosity();
    if (p > 0 && eta == 0) {
        ETAKSUM(p, t, d, eta, errcode, errmsg);
        if (errcode != 0) {
            double tcx = 0;
            TRNECS(t, d, zp.x, eta, tcx, errcode, errmsg);
        }
    }
    // Without a viscosity (corresponding states refused or failed) there is no enhancement.
    if (!(eta > 0)) return 0;
    return 1.3806485097962232e-14 * cp * t * d * (omega - omega0) * SDIVONE(c.r0, kSixPi * xi * eta);
}

double generalForm(int k, double t, double d) {
    if (t <= 0 || d <= 1e-6) return 0;
    const TkModel& m = TKCOEF.s[k];
    double s1 = 0;
    if (m.ntka >= 1) {
        // The sign of tktr selects the reduced variable: at T = 600, 300 gives T / Tr = 2 and -300
        // gives Tr / T = 0.5.
        const double tau = m.tktr > 0 ? t / m.tktr : -m.tktr / t;
        const double delta = SDIVBIG(d, m.tkdr);
        for (int i = 1; i <= m.ntka && i <= kMaxTkRows; ++i)
            s1 += m.tkc1[i] * SPOW(tau + m.tkc2[i], m.tkc3[i]) * SPOW(delta + m.tkc4[i], m.tkc5[i]);
    }
    if (m.ntkc >= 1) {
        const double tau2 = m.tktr2 > 0 ? t / m.tktr2 : -m.tktr2 / t;
        const double delta2 = SDIVBIG(d, m.tkdr2);
        double s2 = 0;
        // The exponential rows follow directly after the ntka polynomial rows, so with ntka = 2
        // they start at row 3. They only scale s1, so without polynomial rows the result is 0.
        for (int j = m.ntka + 1; j <= m.ntka + m.ntkc && j <= kMaxTkRows; ++j)
            s2 += m.tkc1[j] * std::pow(tau2 + m.tkc2[j], m.tki2[j]) * std::pow(m.tkc3[j] + delta2, m.tki3[j]);
        s1 *= SEXP100(s2);
    }
    return s1 * m.tklr;
}

// Damped classical form: m = 4 for "TK2", 2 for "TK4".
double dampedForm(int k, double t, double d, int mexp) {
    if (t <= 0 || d <= 1e-6) return 0;
    double p[41] = {};
    for (int i = 1; i <= 40 && i <= kMaxTcxRows; ++i) p[i] = TCXCOEF.s[k].tcxn[i];
    const TkModel& tk = TKCOEF.s[k];
    // TK4 keeps its parameters in other rows, so they are moved to the TK2 positions and both
    // codes share the formula below. Its row 2 also needs the 1e18 scale, which TK2 coefficients
    // do not get here.
    if (mexp == 2) {
        p[14] = tk.tkc1[4];
        p[15] = tk.tkc1[5];
        p[16] = tk.tkc1[3];
        p[17] = tk.tkc1[1];
        p[18] = tk.tkc1[6];
        p[19] = 1e18 * tk.tkc1[2];
    }
    const Comp z = pureOf(k);
    const double pd = dpdd(t, d, z.x), pt = dpdt(t, d, z.x);
    const FluidkArea& fk = FLUIDK;
    const double tc = fk.tcrit[k], pc = fk.pcrit[k], dc = fk.dcrit[k];
    // A pressure derivative that is zero or negative cannot be raised to the fractional power; c =
    // 0 then makes the whole enhancement vanish.
    const double c = pd > 0 ? std::pow(d * pc / (dc * dc * pd), p[16]) : 0;
    const double tp = t * dc / d * pt;
    const double a = 1000 * tp * tp * c * p[17] * p[19] / pc;
    // The damping factor is 1 at the critical point and fades away from it. The density power is 4
    // for both codes; the temperature power is mexp, so 10 percent off Tc enters as 0.01 for TK4
    // and 0.0001 for TK2.
    const double f = SEXP100(-(p[14] * std::pow(std::fabs(t / tc - 1), mexp) + p[15] * std::pow(d / dc - 1, 4)));
    double eta = 0;
    if (mexp == 2) {
        int ec = 0;
        std::string em;
        ETAKSUM(k, t, d, eta, ec, em);
    } else {
        const double eta0 = p[3] * std::sqrt(t) / (COLLINT(k, t, p[2], MODCODES.tcxci[k]) * p[1] * p[1]);
        const double lg = SLOG(t / p[23]);
        const double o = p[24] + p[25] / t;
        const double b = d * (p[20] + p[21] * (p[22] - lg) * (p[22] - lg));
        const double x = o + (d / dc - 1) * (p[28] + p[29] / t + p[30] / (t * t)) * std::sqrt(d) +
                         std::pow(d, 0.1) * (p[26] + p[27] * std::pow(t, -1.5));
        // TK2 carries its own viscosity correlation in its rows. As d goes to zero, x tends to o
        // and b to zero, so the exponentials cancel and the dilute value eta0 remains.
        eta = 1e-6 * (eta0 + SEXP100(x) + b - SEXP100(o));
    }
    return f * a / (kSixPi * p[18] * eta) * tk.tklr;
}

double ammoniaForm(int k, double t, double d) {
    if (t <= 0 || d <= 0) return 0;
    const double rho = FLUIDK.wmas[k] * d;
    const double dt = std::fabs(t - 405.4) / 405.4;
    // Close to 405.4 K the distance is held at 0.002, which keeps the negative powers of eps
    // finite. Densities from 9.6 to 18 keep the true distance, so eps can still be zero there; the
    // preset a and u then stand in for the division and the logarithm.
    const double eps = (404.4 < t && t < 406.5 && (d < 9.6 || d > 18)) ? 0.002 : dt;
    const double p = (2.18 - 0.12 / SEXP100(17.8 * dt)) * 1e5;
    double a = 1e20, u = -1e20;
    if (std::fabs(eps) >= 1e-20) {
        const double sq = std::sqrt(dt);
        a = (1 + 1.429 * sq) * (7.008171835725627e-32 * p * p * t * t / std::pow(eps, 1.24)) /
            ((1 + sq) * ((2.6 + 1.6 * dt) * 2.525840493486194e-14 / std::pow(eps, 0.63))) * SEXP100(-36 * dt * dt);
        u = 16.5 * SLOG(eps) + 143.35;
    }
    // At low density the profile is taken at a mass density of 141 and scaled by (rho / 141)^2, so
    // it falls to zero with density: 7157.16 is (141 - 225.6)^2 and 19881 is 141^2.
    if (d / FLUIDK.dcrit[k] < 0.6) return rho * rho * a * u * u / (u * u + 7157.159999999999) / 19881;
    return a * u * u / (u * u + (rho - 225.6) * (rho - 225.6));
}

double methaneForm(int k, double t, double d) {
    if (t <= 0 || d <= 0) return 0;
    int ec = 0;
    std::string em;
    double eta = 0;
    ETAKSUM(k, t, d, eta, ec, em);
    const Comp z = pureOf(k);
    const double pd = dpdd(t, d, z.x);
    // The ratio dp/dT / (R d) tends to 1 for an ideal gas, and that limit is used where the
    // density is too small to divide by.
    const double ptr = std::fabs(d) <= 1e-12 ? 1.0 : dpdt(t, d, z.x) / 8.3144598 / d;
    const FluidkArea& fk = FLUIDK;
    const double tc = fk.tcrit[k], dc = fk.dcrit[k];
    const double zc = 0.28631 * d / dc * tc / pd * 8.3144598;
    // A negative pressure derivative makes zc negative, which the fractional power below cannot
    // take, so a large fixed value replaces it.
    const double kk = zc < 0 ? 1e5 : zc;
    const double l = -((2.678 * (1 - d / dc) - 0.637) * (1 - d / dc) + 2.646 * std::sqrt(std::fabs(1 - t / tc)));
    return 91.855 / eta / ((tc / t) * (tc / t)) * 0.001 * SEXP100(l) * ptr * ptr * std::pow(kk, 0.4681);
}

}  // namespace

// The model code of the slot picks the form. A slot out of range and the code NUL both give 0
// without an error, while an unknown code is recorded. Most forms keep the errors of their inner
// calls to themselves; TK6 and TK7 pass them on.
void TCXKC(int k, double t, double d, double& tcxc, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    tcxc = 0;
    if (k < 1 || k > kMaxSlot) return;
    const std::string c = code3(MODCODES.tcxtk[k]);
    if (c == "TK3") {
        tcxc = crossoverForm(k, t, d);
    } else if (c == "TK6") {
        // Clearing the shared viscosity makes the mixed form compute this component's own instead
        // of using one left by an earlier corresponding-states call. It stays cleared for later
        // readers.
        ecsViscosity() = 0;
        clearErr(errcode, errmsg);
        const Comp z = pureOf(k);
        tcxc = mixedCrossover(t, d, z.x, errcode, errmsg);
    } else if (c == "TK7") {
        double eta = 0;
        // The viscosity is formed only when the program flag asks for it; otherwise the program
        // receives 0.
        if (EQNPROG.letaeqn != 0) ETAKSUM(k, t, d, eta, errcode, errmsg);
        int e = 0;
        std::string m;
        tcxc = RPNPURE(k, 10, t, d, eta, e, m);
        // A viscosity error takes precedence; the program's own error is passed on only when there
        // was none.
        if (errcode == 0 && e != 0) errcode = e, errmsg = m;
    } else if (c == "TK1") {
        tcxc = generalForm(k, t, d);
    } else if (c == "TK2") {
        tcxc = dampedForm(k, t, d, 4);
    } else if (c == "TK4") {
        tcxc = dampedForm(k, t, d, 2);
    } else if (c == "NH3") {
        tcxc = ammoniaForm(k, t, d);
    } else if (c == "CH4") {
        tcxc = methaneForm(k, t, d);
    } else if (c != "NUL") {
        RECERR(kErrUnknownModel, 0, "TCXKC", c, 0, 0, 0, errcode, errmsg);
    }
}

double TCXM1C(double t, double d, const double* z, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    return mixedCrossover(t, d, z, errcode, errmsg);
}

TcxThermo TCXM1CSTATE(double t, double d, const double* z) {
    TcxThermo at;
    // When the form does not apply, formed stays false and no equation-of-state call is made.
    if (!crossoverApplies(t, d)) return at;
    int p = 0;
    const Comp zp = crossoverComposition(z, p);
    at.pd = dpdd(t, d, zp.x);
    cvcp(t, d, zp.x, at.cv, at.cp);
    at.formed = true;
    return at;
}

// The state must come from TCXM1CSTATE at the same t, d and z, which nothing here checks. One that
// was never formed is harmless, since the values are then computed anew.
double TCXM1C(double t, double d, const double* z, const TcxThermo& at, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    return mixedCrossover(t, d, z, errcode, errmsg, &at);
}

}  // namespace veltrix
