// Thermal conductivity of one slot by its own coded model.
#include "transport/tcxpure.h"

#include <cmath>
#include <cstring>

#include "core/eqnprog.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/fldinfo.h"
#include "core/guarded.h"
#include "core/keptstate.h"
#include "core/libstate.h"

#include "eos/idealgas.h"
#include "eos/tdprops.h"

#include "fluidfile/trncoef.h"

#include "transport/collint.h"
#include "transport/etapure.h"
#include "transport/rpneqn.h"
#include "transport/slotmemo.h"
#include "transport/tcxcrit.h"
#include "transport/tcxhc.h"
#include "transport/termplan.h"
#include "transport/termpow.h"
#include "transport/trnecs.h"
#include "transport/trnprp.h"

namespace veltrix {

namespace {

// The dilute value of the most recent evaluation of the TC5 dilute form (any slot); kept
// for inspection. The TC5 background form evaluates its own dilute value instead of
// reading this one, so its result never depends on what was called before it.
struct Tcx5Area {
    double tcx0last = 0;
};
Tcx5Area TCX5LAST;

}  // namespace

void resetTcx5Last() { TCX5LAST = {}; }
const KeptState keptTcx5("TCX5LAST", resetTcx5Last);
const double& tcx5LastDilute() { return TCX5LAST.tcx0last; }

namespace {

// The plan of each slot's background conductivity terms.
PerSlot<TcxbPlan> TCXBPLANS{};

constexpr double kR = 8.3144598;

// A conductivity kept for its slot and state: a caller asks for the same states over again.
struct TcxKept {
    double tcx = 0, tcx0 = 0, tcxr = 0, tcxc = 0;
    double rOut = 0;  // the gas constant the evaluation left
};
SlotStates<TcxKept> tcxKept;

bool isSlot(int k) { return k >= 1 && k <= kMaxSlot; }
std::string code3(const std::string& s) { return fixlen(s, 3); }

bool isNear(double v, double target) { return std::fabs(v - target) <= 1e-6; }

// The zero-density viscosity that the dilute forms use; its errors are the form's own.
double dilViscosity(int k, double t) {
    int ec = 0;
    std::string em;
    double eta0 = 0;
    ETAKDG(k, t, eta0, ec, em);
    return eta0;
}

double rowN(int k, int i) { return TCXCOEF.s[k].tcxn[i]; }

double dilute1(int k, double t) {
    const TcxModel& m = TCXCOEF.s[k];
    const double tau = (m.ntcx0n + m.ntcx0d > 0) ? SDIVBIG(t, m.tcxt0) : 1.0;
    double s = 0;
    for (int i = 1; i <= m.ntcx0n && i <= kMaxTcxRows; ++i) {
        const double c = m.tcxn[i], e = m.tcxt[i];
        if (e >= -90) {
            s += c * termPow(tau, e);
        } else if (isNear(e, -99)) {
            s *= 1 + c * (CPIDK(k, t) - 20.7861495);
        } else if (isNear(e, -98)) {
            s += c * dilViscosity(k, t) * (CPIDK(k, t) - kR);
        } else if (isNear(e, -97)) {
            s += c * dilViscosity(k, t);
        } else if (isNear(e, -96)) {
            s = (s * (CPIDK(k, t) / kR - 2.5) + 3.75) * dilViscosity(k, t) * kR / FLUIDK.wmas[k];
        }
    }
    double q = 1;
    if (m.ntcx0d >= 1) {
        q = 0;
        for (int j = m.ntcx0n + 1; j <= m.ntcx0n + m.ntcx0d && j <= kMaxTcxRows; ++j)
            q += m.tcxn[j] * termPow(tau, m.tcxt[j]);
    }
    return s / q * m.tcxl0;
}

double dilute2(int k, double t) {
    const double c1 = rowN(k, 1), c2 = rowN(k, 2), c3 = rowN(k, 3), c4 = rowN(k, 4), c5 = rowN(k, 5);
    const double om = COLLINT(k, t, c2, MODCODES.tcxci[k]);
    const double eta0 = c3 * std::sqrt(t) / (om * c1 * c1);
    const double cp0 = CPIDK(k, t);
    return 0.001 * eta0 / FLUIDK.wmas[k] * kR * ((cp0 / kR - 2.5) * (c4 + c5 * c2 / t) + 3.75);
}

double dilute3(int k, double t) {
    const double x = std::cbrt(rowN(k, 2) / t);
    double s = 0;
    for (int i = 4; i <= 12; ++i) s += rowN(k, i) * std::pow(x, 7 - i);
    const double c1 = rowN(k, 1);
    return rowN(k, 3) * std::pow(t, TCXCOEF.s[k].tcxt[3]) * s / (c1 * c1);
}

double dilute5(int k, double t) {
    const TcxModel& m = TCXCOEF.s[k];
    double cv = 0, cp = 0;
    trnSlotCvCp(k, t, 0, cv, cp);
    const double eta0 = dilViscosity(k, t);
    const double alpha = cv / kR - 1.5;
    const double om = m.tc5omega;
    const double beta = 0.7862 - 0.7109 * om + 1.3168 * om * om;
    const double tr = t / (1.2593 * m.tc5eps);
    const double z = 2 + 10.5 * tr * tr;
    const double psi = 1 + alpha * (0.215 + 0.2828800082206726 * alpha - 1.061 * beta + 0.26665 * z) /
                               (0.6366 + beta * z + 1.061 * alpha * beta);
    const double v = 31.17922425 * eta0 * psi / FLUIDK.wmas[k] / 1000;
    TCX5LAST.tcx0last = v;
    return v;
}

// Dilute part by model number; 0 for T <= 0 and for numbers without a dilute form.
double diluteForm(int model, int k, double t) {
    if (t <= 0) return 0;
    switch (model) {
    case 1: return dilute1(k, t);
    case 2: return dilute2(k, t);
    case 3: return dilute3(k, t);
    case 5: return dilute5(k, t);
    case 7: {
        int e = 0;
        std::string m;
        return RPNPURE(k, 7, t, 0, 0, e, m);
    }
    default: return 0;
    }
}

// Whether the plan stands for the table's background rows as they are now.
bool planFits(const TcxbPlan& p, const TcxModel& m, int first) {
    if (!(p.formed && p.first == first && p.nnum == m.ntcxbn && p.nden == m.ntcxbd)) return false;
    // The exponents' bits the same: the same forms and values.
    const auto i = static_cast<std::size_t>(first + 1);
    const std::size_t bytes = static_cast<std::size_t>(p.nnum + p.nden) * sizeof(double);
    return std::memcmp(p.texp.data(), &m.tcxt[i], bytes) == 0 && std::memcmp(p.dexp.data(), &m.tcxd[i], bytes) == 0 &&
           std::memcmp(p.lexp.data(), &m.tcxl[i], bytes) == 0;
}

// Forms the plan of the table's background rows; false for a table it does not cover (rows of
// the special forms, or too many), whose rows are then taken one by one.
bool formPlan(TcxbPlan& p, const TcxModel& m, int first) {
    p = TcxbPlan{};
    const int n = m.ntcxbn + m.ntcxbd;
    if (first < 0 || m.ntcxbn < 0 || m.ntcxbd < 0 || n > kPlanTerms || first + n > kMaxTcxRows) return false;
    p.first = first;
    p.nnum = m.ntcxbn;
    p.nden = m.ntcxbd;
    for (int u = 0; u < n; ++u) {
        const int i = first + 1 + u;
        p.texp[u] = m.tcxt[i];
        p.dexp[u] = m.tcxd[i];
        p.lexp[u] = m.tcxl[i];
        const bool num = u < p.nnum;
        if (num && !(p.lexp[u] >= -90)) return false;
        const int a = powerIndex(p.etau, p.ntau, p.texp[u]);
        const int b = powerIndex(p.edel, p.ndel, p.dexp[u]);
        const int l = num && std::fabs(p.lexp[u]) > 1e-20 ? powerIndex(p.edel, p.ndel, p.lexp[u]) : 255;
        if (a < 0 || b < 0 || l < 0) return false;
        p.itau[u] = static_cast<std::uint8_t>(a);
        p.idel[u] = static_cast<std::uint8_t>(b);
        p.il[u] = static_cast<std::uint8_t>(l);
    }
    for (int v = 0; v < kPlanPowers; ++v) {
        p.ftau[v] = powForm(p.etau[v]);
        p.fdel[v] = powForm(p.edel[v]);
    }
    p.formed = true;
    return true;
}

double background1(int k, double t, double d) {
    if (t <= 0 || d < 0) return 0;
    const TcxModel& m = TCXCOEF.s[k];
    double tau = 1, delta = 1;
    if (m.ntcxbn + m.ntcxbd > 0) {
        tau = SDIVBIG(t, m.tcxtb);
        delta = SDIVBIG(d, m.tcxdb);
    }
    const int b = m.ntcx0n + m.ntcx0d;
    // By the plan: the same powers (termPow's) and the same sums in the same order as row by row.
    if (TcxbPlan& p = TCXBPLANS[static_cast<std::size_t>(k)]; planFits(p, m, b) || formPlan(p, m, b)) {
        double ptau[kPlanPowers], pdel[kPlanPowers];
        for (int u = 0; u < p.ntau; ++u) ptau[u] = formPow(tau, p.etau[u], p.ftau[u]);
        for (int u = 0; u < p.ndel; ++u) pdel[u] = formPow(delta, p.edel[u], p.fdel[u]);
        const double* c = m.tcxn.data() + b + 1;
        double s = 0;
        for (int u = 0; u < p.nnum; ++u) {
            const double e = p.il[u] != 255 ? SEXP100(-pdel[p.il[u]]) : 1.0;
            s += c[u] * ptau[p.itau[u]] * pdel[p.idel[u]] * e;
        }
        if (p.nden >= 1 && delta > 0) {
            double q = 0;
            for (int u = p.nnum; u < p.nnum + p.nden; ++u) q += c[u] * ptau[p.itau[u]] * pdel[p.idel[u]];
            if (std::fabs(q) > 1e-20) s /= q;
        }
        return s * m.tcxlb;
    }
    // The terms share a few exponents of each variable: each power is taken once.
    TermPowers powTau(tau), powDelta(delta);
    double s = 0;
    for (int i = b + 1; i <= b + m.ntcxbn && i <= kMaxTcxRows; ++i) {
        const double l = m.tcxl[i];
        if (l >= -90) {
            const double e = std::fabs(l) > 1e-20 ? SEXP100(-powDelta(l)) : 1.0;
            s += m.tcxn[i] * powTau(m.tcxt[i]) * powDelta(m.tcxd[i]) * e;
        } else if (isNear(l, -99) && m.tcxtb > t && m.tcxdb > d) {
            const double th = std::cbrt(1 - t / m.tcxtb);
            const double ll = -1.880284 * std::pow(th, 1.062) - 2.8526531 * std::pow(th, 2.5) -
                              3.000648 * std::pow(th, 4.5) - 5.251169 * std::pow(th, 7.5) -
                              13.191869 * std::pow(th, 12.5) - 37.553961 * std::pow(th, 23.5);
            s /= SEXP100(ll);
        }
    }
    if (m.ntcxbd >= 1 && delta > 0) {
        double q = 0;
        for (int j = b + m.ntcxbn + 1; j <= b + m.ntcxbn + m.ntcxbd && j <= kMaxTcxRows; ++j)
            q += m.tcxn[j] * powTau(m.tcxt[j]) * powDelta(m.tcxd[j]);
        if (std::fabs(q) > 1e-20) s /= q;
    }
    return s * m.tcxlb;
}

double background2(int k, double t, double d) {
    if (t <= 0 || d < 0) return 0;
    auto c = [&](int i) { return rowN(k, i); };
    return d * ((c(6) + c(7) / t + c(8) / (t * t)) + d * (c(9) + c(10) / t + c(11) / (t * t))) /
           (1 + d * (c(12) + c(13) / t));
}

double background3(int k, double t, double d) {
    if (t <= 0 || d <= 0) return 0;
    auto c = [&](int i) { return rowN(k, i); };
    const FluidkArea& fk = FLUIDK;
    const double mw = fk.wmas[k];
    const double lg = SLOG(t / c(16));
    const double b1 = d * (c(13) + c(14) * (c(15) - lg) * (c(15) - lg));
    const double o = c(17) + c(18) / t;
    const double x = o + std::sqrt(d) * (d - c(24)) / c(24) * (c(21) + c(22) / t + c(23) / (t * t)) +
                     std::pow(d, 0.1) * (c(19) + c(20) * std::pow(t, -1.5));
    const double b2 = SEXP100(x) - SEXP100(o);
    const double pd = trnSlotDpdd(k, t, d), pt = trnSlotDpdt(k, t, d);
    const double rho = d * mw / 1000;
    const double pdp = pd / mw * 1e7, ptp = pt * 1e4;
    int ec = 0;
    std::string em;
    double eta = 0;
    ETAKSUM(k, t, d, eta, ec, em);
    double g = 0;
    if (pdp >= 0) {
        g = 1.38054e-16 / std::sqrt(rho * pdp) * (t * ptp) * (t * ptp) /
            (18.84955592153876 * eta / 1e5 * c(25) *
             std::sqrt(6.022140857e23 * rho * std::pow(c(26), 5) * c(2) / (mw * t)) *
             std::sqrt(83138063.38722779 * rho * t / mw));
    }
    const double dd = (d - fk.dcrit[k]) / fk.dcrit[k], dt = (t - fk.tcrit[k]) / fk.tcrit[k];
    const double w = SEXP100(-4.25 * std::pow(dd, 4) - 18.66 * dt * dt);
    return b2 + b1 + w * g / 1e5;
}

double background5(int k, double t, double d) {
    if (t <= 0 || d <= 0) return 0;
    static constexpr double ka[7][4] = {{2.41657, 0.74824, -0.91858, 121.721}, {-0.50924, -1.50936, -49.9912, 69.9834},
                                        {6.61069, 5.62073, 64.7599, 27.0389},  {14.5425, -8.91387, -5.63794, 74.3435},
                                        {0.79274, 0.82019, -0.69369, 6.31734}, {-5.8634, 12.8005, 9.58926, -65.5292},
                                        {81.171, 114.158, -60.841, 466.775}};
    const Tc5Set& p = TCXCOEF.s[k].tc5set[1];
    const double mw = FLUIDK.wmas[k];
    const double eta0 = dilViscosity(k, t);
    const double vc = std::pow(10 * p.sigma / 0.809, 3);
    const double y = d * vc / 6000;
    const double m4 = std::pow(p.mur, 4);
    double b[8] = {};
    for (int i = 1; i <= 7; ++i)
        b[i] = ka[i - 1][0] + ka[i - 1][1] * p.omega + ka[i - 1][2] * m4 + ka[i - 1][3] * p.kappa;
    const double g1 = (1 - 0.5 * y) / std::pow(1 - y, 3);
    // expm1: at small y the quotient would otherwise carry the rounding of 1 - exp(-b4 y).
    const double g2 = ((b[2] * SEXP100(b[5] * y) + b[3]) * g1 + -std::expm1(-b[4] * y) * b[1] / y) /
                      (b[1] * b[4] + b[2] + b[3]);
    // The same ideal-gas heat capacity as the dilute form, so the two meet at D = 0.
    double cv0 = 0, cp0d = 0;
    trnSlotCvCp(k, t, 0, cv0, cp0d);
    const double alpha = cv0 / kR - 1.5;
    const double beta = 0.7862 - 0.7109 * p.omega + 1.3168 * p.omega * p.omega;
    const double tcp = 1.2593 * p.eps;
    const double tr = t / tcp;
    const double z = 2 + 10.5 * tr * tr;
    const double psi = 1 + alpha * (0.215 + 0.2828800082206726 * alpha - 1.061 * beta + 0.26665 * z) /
                               (0.6366 + beta * z + 1.061 * alpha * beta);
    const double q = 0.003586 * std::sqrt(tcp / (mw / 1000)) / std::pow(vc, 2.0 / 3.0);
    // The dilute value subtracted is this slot's at this temperature, whatever ran before.
    const double own0 = dilute5(k, t);
    // The dense form's leading constant is the dilute form's 3.75 R (published rounded to
    // 31.2), so that the background vanishes as D -> 0.
    return 0.03117922425 * eta0 * psi / mw * (1 / g2 + b[6] * y) + q * b[7] * y * y * std::sqrt(tr) * g2 - own0;
}

// "TC7" background: sections 8 and 9, given the viscosity when a program asks for it; the
// first error is the one reported.
double background7(int k, double t, double d, int& errcode, std::string& errmsg) {
    double eta = 0;
    if (EQNPROG.letaeqn != 0) ETAKSUM(k, t, d, eta, errcode, errmsg);
    int e = 0;
    std::string m;
    double v = RPNPURE(k, 8, t, d, eta, e, m);
    if (errcode == 0 && e != 0) errcode = e, errmsg = m;
    v += RPNPURE(k, 9, t, d, eta, e, m);
    if (errcode == 0 && e != 0) errcode = e, errmsg = m;
    return v;
}

// The model number of a coded form (1, 2, 3, 5, 7; 0 for TC0, -1 for anything else).
int modelNumber(const std::string& c) {
    if (c == "TC1") return 1;
    if (c == "TC2") return 2;
    if (c == "TC3") return 3;
    if (c == "TC5") return 5;
    if (c == "TC7") return 7;
    if (c == "TC0") return 0;
    return -1;
}

bool noOwnModel(const std::string& c) { return isblank(c) || c == "NUL" || c == "ZRF" || c == "ECS"; }

}  // namespace

void TCXK0(int k, double t, double& tcx0, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    tcx0 = 0;
    if (k < 1 || k > kMaxSlot) return;
    const std::string c = code3(MODCODES.tcx[k]);
    if (c == "ECS" || c == "ZRF" || c == "NUL") {
        errcode = 999;
        return;
    }
    const int n = modelNumber(c);
    if (n > 0)
        tcx0 = diluteForm(n, k, t);
    else if (c == "TC0")
        tcx0 = TCX0HC(k, t, 0, errcode, errmsg);
    else if (n == 0)
        RECERR(kErrNoEquation, 0, "TCXK0", "", 0, 0, 0, errcode, errmsg);
    else
        RECERR(kErrUnknownModel, 0, "TCXK0", c, 0, 0, 0, errcode, errmsg);
}

void TCXKB(int k, double t, double d, double& tcxr, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    tcxr = 0;
    if (k < 1 || k > kMaxSlot) return;
    const std::string c = code3(MODCODES.tcx[k]);
    const int n = modelNumber(c);
    switch (n) {
    case 1: tcxr = background1(k, t, d); break;
    case 2: tcxr = background2(k, t, d); break;
    case 3: tcxr = background3(k, t, d); break;
    case 5: tcxr = background5(k, t, d); break;
    case 7: tcxr = background7(k, t, d, errcode, errmsg); break;
    case 0: {
        const double all = TCX0HC(k, t, d, errcode, errmsg);
        if (errcode == 0) tcxr = all - TCX0HC(k, t, 0, errcode, errmsg);
        break;
    }
    default: RECERR(kErrUnknownModel, 0, "TCXKB", c, 0, 0, 0, errcode, errmsg); break;
    }
}

void TCXKSUM(int k, double t, double d, double& tcx, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    tcx = kNotComputed;
    if (!isSlot(k)) {
        RECERR(kErrNoEquation, 0, "TCXKSUM", "", 0, 0, 0, errcode, errmsg);
        return;
    }
    const std::string c = code3(MODCODES.tcx[k]);
    const int n = modelNumber(c);
    // A slot without a usable model must not pass its enhancement alone off as its
    // conductivity.
    if (noOwnModel(c) || (n == 0 && c != "TC0")) {
        // Named: a caller with several fluids (or a reference fluid) learns which one it is.
        RECERR(kErrNoEquation, kNoConductivityModel, "TCXKSUM", rtrim(FLDINFO.hname[k]), 0, 0, 0, errcode, errmsg);
        return;
    }
    if (n < 0) {
        RECERR(kErrUnknownModel, 0, "TCXKSUM", c, 0, 0, 0, errcode, errmsg);
        return;
    }
    const auto parts = [&](double tcx0, double tcxr, double tcxc) {
        if (k >= 1 && k <= kMaxComp) {
            TrnpartsArea& tp = trnParts();
            tp.tcx0[k] = tcx0;
            tp.tcxr[k] = tcxr;
            tp.tcxc[k] = tcxc;
        }
    };
    if (const TcxKept* v = tcxKept.find(k, t, d)) {
        tcx = v->tcx;
        FLUIDK.r = v->rOut;
        parts(v->tcx0, v->tcxr, v->tcxc);
        return;
    }
    const double rIn = FLUIDK.r;
    EvalWatch watch(ecsViscosity(), TCX5LAST.tcx0last);
    double tcx0 = 0;
    if (c == "TC0") {
        tcx0 = TCX0HC(k, t, 0, errcode, errmsg);
        if (errcode != 0) {
            watch.clean(errcode);
            return;  // an unknown fluid code: nothing to add up
        }
    } else {
        tcx0 = diluteForm(n, k, t);
    }
    double tcxr = 0, tcxc = 0;
    TCXKB(k, t, d, tcxr, errcode, errmsg);
    TCXKC(k, t, d, tcxc, errcode, errmsg);
    tcx = tcx0 + tcxr + tcxc;
    parts(tcx0, tcxr, tcxc);
    if (watch.clean(errcode)) tcxKept.place(k, t, d, rIn) = {tcx, tcx0, tcxr, tcxc, FLUIDK.r};
}

}  // namespace veltrix
