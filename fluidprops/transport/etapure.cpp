// Viscosity of one slot by its own coded model.
#include "transport/etapure.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/errcodes.h"
#include "core/errors.h"
#include "core/fldinfo.h"
#include "core/guarded.h"
#include "core/libgen.h"
#include "core/libstate.h"

#include "eos/ardispatch.h"
#include "eos/idealgas.h"
#include "eos/pressure.h"
#include "eos/tdprops.h"

#include "fluidfile/trncoef.h"

#include "ancillary/ancillary.h"

#include "saturation/saturation.h"

#include "transport/collint.h"
#include "transport/etahc.h"
#include "transport/modelcode.h"
#include "transport/rpneqn.h"
#include "transport/slotmemo.h"
#include "transport/tcxpure.h"
#include "transport/termplan.h"
#include "transport/termpow.h"
#include "transport/trnecs.h"
#include "transport/trnprp.h"

namespace veltrix {

namespace {

// The plans of each slot's viscosity tables: the residual terms of ETARES and the
// initial-density terms.
struct EtaPlans {
    // A plan holds exponents and their forms, not coefficients. It is compared with the table at
    // each use and formed again when they differ, so loading another fluid needs no explicit
    // reset.
    PerSlot<EtaresPlan> etares{};
    PerSlot<TermsumPlan> initial{};
};
EtaPlans ETAPLANS;

// ETAMIX0's terms of its last temperatures: a liquid and a vapour at one temperature ask for
// the same ones. A pair's two terms (i, j) stand for their temperature and pair parameters
// (reduced mass, energy, size) alone; a component's zero-density viscosity for its
// temperature and Lennard-Jones parameters within the generation gen.
struct Etamix0memoArea {
    struct Pair {
        double t = 0;  // 0: none
        double m = 0, e = 0, s = 0, eta = 0, a = 0;
    };
    struct Dilute {
        double t = 0;  // 0: none
        double epsk = 0, sigma = 0, eta = 0;
        bool failed = false;  // a status from the model: the kinetic value stands
    };
    std::uint64_t gen = 0;
    std::array<PerComp<Pair>, kMaxComp + 1> pair{};
    PerComp<Dilute> dilute{};
};
Etamix0memoArea ETAMIX0MEMO;

}  // namespace

void resetEtamix0Memo() { ETAMIX0MEMO = {}; }

namespace {

// A viscosity kept for its slot and state: a conductivity's enhancement asks for the one its
// call has just formed, and a caller asks for the same states over again.
struct EtaKept {
    // The three parts are kept beside the total because a call answered from here must still
    // publish them, just as a fresh evaluation does.
    double eta = 0, eta0 = 0, etab = 0, etar = 0;
    double rOut = 0;  // the gas constant the evaluation left
};
SlotStates<EtaKept> etaKept;

bool isComponentSlot(int k) { return k >= 1 && k <= kMaxComp; }
// Slots past kMaxComp are reference fluids. They have no place in a composition array, so their
// properties are taken from the Helmholtz derivatives directly instead of through the mixture
// routines.
bool isSlot(int k) { return k >= 1 && k <= kMaxSlot; }

std::string code3(const std::string& s) { return fixlen(s, 3); }

// The slot's gas constant for a reference slot, as CPIDK takes it.
double slotR(int k) { return fixedGasConstant() ? kRDefault : FLUIDK.reos[k]; }

// A composition with component k at fraction 1, counted from 1. For a reference slot every
// fraction stays 0.
struct PureComp {
    double x[kMaxComp + 1] = {};
    explicit PureComp(int k) {
        if (isComponentSlot(k)) x[k] = 1;
    }
};

// Residual derivatives of a reference slot at (T, D).
struct SlotAr {
    double a01 = 0, a02 = 0, a11 = 0, a20 = 0;
    SlotAr(int k, double t, double d) {
        // The derivatives are reduced ones, already multiplied by their powers of tau and delta.
        // The formulas below rely on this when they write P = D R T (1 + a01).
        const double tau = FLUIDK.tz[k] / t, delta = d / NZONE(FLUIDK.rhoz[k]);
        a01 = ARCOMP(k, 0, 1, tau, delta);
        a02 = ARCOMP(k, 0, 2, tau, delta);
        a11 = ARCOMP(k, 1, 1, tau, delta);
        a20 = ARCOMP(k, 2, 0, tau, delta);
    }
};

// The gas constant is shared state, so it is set for the pure fluid before a mixture routine is
// called with this composition.
void setPureGas(const PureComp& pc) {
    if (!fixedGasConstant()) SETRGAS(pc.x);
}

// Term j of the slot's viscosity table: a_j T^t_j.
double termT(const EtaModel& m, int j, double tr) { return m.etacoef[j] * termPow(tr, m.etatexp[j]); }

bool validTerm(int j) { return j >= 1 && j <= kMaxEtaTerms; }

// Sum of a_j Tr^t_j over terms first..last (a range starting at 0 starts at 1).
double termSum(const EtaModel& m, int first, int last, double tr) {
    double s = 0;
    for (int j = std::max(first, 1); j <= last; ++j)
        if (validTerm(j)) s += termT(m, j, tr);
    return s;
}

// The exponents' bits the same: the same forms and values.
template <class T> bool sameBits(const T* a, const T* b, int n) {
    // Bits are stricter than == for signed zeros, and they let a NaN match itself. The count n
    // must not be negative.
    return std::memcmp(a, b, static_cast<std::size_t>(n) * sizeof(T)) == 0;
}

bool sumPlanFits(const TermsumPlan& p, const EtaModel& m, int first, int last) {
    // The range is compared first, so the exponents are read over a range that formSumPlan has
    // already accepted.
    return p.formed && p.first == first && p.last == last &&
           sameBits(p.exp.data(), &m.etatexp[static_cast<std::size_t>(first)], last - first + 1);
}

bool formSumPlan(TermsumPlan& p, const EtaModel& m, int first, int last) {
    p = TermsumPlan{};
    // A refused range leaves the plan unformed, and the caller then sums the terms directly. Term
    // j is stored at j - first, so a range of terms 2 to 10 fills places 0 to 8.
    if (first < 1 || last > kMaxEtaTerms || last - first + 1 > kPlanTerms) return false;
    p.first = first;
    p.last = last;
    for (int j = first; j <= last; ++j) {
        const auto u = static_cast<std::size_t>(j - first);
        p.exp[u] = m.etatexp[j];
        p.form[u] = powForm(p.exp[u]);
    }
    p.formed = true;
    return true;
}

// termSum of slot k's initial-density terms: each exponent's form read from the plan, the
// roots of a quarter power taken once; the same powers as termPow's and the same sum.
double initialSum(int k, const EtaModel& m, int first, int last, double tr) {
    const int lo = std::max(first, 1);
    TermsumPlan& p = ETAPLANS.initial[static_cast<std::size_t>(k)];
    // An empty range, or one that cannot be planned, goes to the plain sum with the bounds as
    // given.
    if (lo > last || !(sumPlanFits(p, m, lo, last) || formSumPlan(p, m, lo, last))) return termSum(m, first, last, tr);
    double s = 0, sq = 0, qq = 0;
    bool roots = false;
    for (int j = lo; j <= last; ++j) {
        const auto u = static_cast<std::size_t>(j - lo);
        const PowForm f = p.form[u];
        double v = 0;
        // Square roots need tr >= 0; a negative value goes through formPow. The two roots are
        // taken at the first quarter power met and reused by later ones.
        if (f.kind == kPowQuarter && tr >= 0) {
            if (!roots) {
                sq = std::sqrt(tr);
                qq = std::sqrt(sq);
                roots = true;
            }
            v = quarterPowFrom(tr, sq, qq, f.arg);
        } else {
            v = formPow(tr, p.exp[u], f);
        }
        s += m.etacoef[j] * v;
    }
    return s;
}

// "VS7" residual: sections 4 and 5; the first error is the one reported.
double equationResidual(int k, double t, double d, int& errcode, std::string& errmsg) {
    const double r = RPNPURE(k, 4, t, d, 0, errcode, errmsg);
    // Section 5 reports into its own status, because sharing one would let a success there wipe
    // out an error from section 4.
    int e = 0;
    std::string m;
    const double c = RPNPURE(k, 5, t, d, 0, e, m);
    if (errcode == 0 && e != 0) errcode = e, errmsg = m;
    return r + c;
}

// A model whose zero-density viscosity (ETAKDG) is a function of T, the slot's tables and its
// Lennard-Jones parameters alone: it evaluates no state and runs no program.
bool pureDilute(const std::string& code) {
    const Code3 c(code);
    return c.startsEc() || c == "VS1" || c == "VS2" || c == "VS3" || c == "VS5" || c == "VS6";
}

// Friction theory ("VS4").
double frictionTheory(int k, double t, double d) {
    if (t <= 0 || d < 0) return 0;
    const EtaModel& m = ETACOEF.s[k];
    auto f = [&](int v, int i) { return m.etafric[v][i]; };
    const FluidkArea& fk = FLUIDK;
    const PureComp pc(k);
    const double tc = fk.tcrit[k];
    const double pbar = trnSlotP(k, t, d) / 100;
    const int id = fk.ifluidid[k];

    // These two fluids have their own form, with a hard-sphere repulsive pressure in place of T
    // dP/dT. Its result is returned as it stands; the factor 1000 at the end belongs to the
    // general form.
    if (id == 11 || id == 12) {
        const double tt = t / tc;
        // These functions are zero at the critical temperature, where each exponent is 0. The
        // general form below omits the -1 in the exponent, so its psi1 is e - 1 = 1.718 there, and
        // coefficients cannot be moved from one form to the other.
        const double psi1 = SEXP100(1 / tt - 1) - 1;
        const double psi2 = SEXP100(1 / (tt * tt) - 1) - 1;
        const double psi3 = SEXP100(1 / (tt * tt * tt) - 1) - 1;
        const double w = 1 / tt - 1;
        double kk[8] = {};
        for (int v : {1, 2, 4, 5, 7}) {
            kk[v] = f(v, 0) + f(v, 1) * psi1 + f(v, 2) * psi2 + f(v, 3) * psi3 + f(v, 4) * w;
            kk[v] /= (v == 7) ? tt * tt * tt : tt;
        }
        const double c2 = (id == 12 ? 9.750655931493327e-11 : 3.847822062975274e-9) * psi2 / (tt * tt * tt);
        const double j = t / 30.41;
        // The hard-sphere diameter, in metres, shrinks as temperature rises. Its cube times the
        // density gives the packing fraction xi, which must stay below 1 for the divisions by omx.
        const double dhs = 2.74725e-10 * (1 + 0.4378142 * j + 0.009951898 * j * j) /
                           (1 + 0.4745558 * j + 0.01338717 * j * j);
        const double xi = 6.022140857e23 * dhs * dhs * dhs * 3141.592653589793 * d / 6;
        const double omx = 1 - xi;
        const double prep = ((1 + xi + xi * xi - xi * xi * xi) / (omx * omx * omx) +
                             2.8112034347406113e-33 * xi * (1 + xi - 0.5 * xi * xi) /
                                 std::sqrt(2.9035398573925705e-49 * t) / (omx * omx * omx * omx) / (100 * dhs)) *
                            0.083144598 * t * d;
        // What remains of the total pressure after the repulsive part is the attractive part. At D
        // = 0 both are zero, so this model adds nothing to the dilute gas.
        const double dp = pbar - prep;
        return ((kk[4] + c2 * dp) * dp + kk[1]) * dp + (kk[5] + kk[7] * prep) * prep * prep +
               kk[2] * (prep - 0.083144598 * t * d);
    }

    const double gam = tc / t;
    const double psi1 = SEXP100(gam) - 1, psi2 = SEXP100(gam * gam) - 1;
    const double g = std::pow(gam, -0.25);
    // Files with a version above 8 carry a fourth coefficient in each row and the cubic terms
    // further down. Reading an older block this way would bring in columns it was not written for.
    const bool newer = FLDINFO.hfileversion[k] > 8;
    double kk[7] = {};
    for (int v = 1; v <= 6; ++v) {
        const double pw = v <= 3 ? gam : gam * gam * gam;
        kk[v] = pw * (f(v, 0) + f(v, 1) * psi1 + f(v, 2) * psi2);
        if (newer) kk[v] += f(v, 3) * g * pw;
    }
    auto eval = [&](double p, double rho) {
        // The pressure is split into a repulsive part T dP/dT, an attractive rest and the
        // ideal-gas pressure, all in bar: at 10 mol/L and 300 K the ideal part is 249.4. For an
        // ideal gas pa and dr are both zero, and the pid terms are what is left of the six.
        const double pr = t * trnSlotDpdt(k, t, rho) / 100;
        const double pid = 0.083144598 * rho * t;
        const double pa = p - pr, dr = pr - pid;
        double e = (kk[1] + kk[4] * pa) * pa + (kk[2] + kk[5] * dr) * dr + (kk[3] + kk[6] * pid) * pid +
                   f(7, 0) * gam * gam * pr * pr * pr;
        if (newer && id != 101)
            e += pr * pr * pr * std::pow(gam, f(7, 4)) * (f(7, 0) + f(7, 1) * psi1 + f(7, 2) * psi2 + f(7, 3) * g) +
                 pa * pa * pa * std::pow(gam, f(8, 4)) * (f(8, 0) + f(8, 1) * psi1 + f(8, 2) * psi2);
        return e;
    };

    double eta = 0;
    bool twoPhase = false;
    // The phase test needs the saturation line of a component; a reference slot has none.
    if (tc > t && isComponentSlot(k)) {
        double ps = 0, dl = 0, dv = 0;
        int e1 = 0, e2 = 0, e3 = 0;
        std::string m1, m2, m3;
        PSATK(k, t, ps, e1, m1);
        DLSATK(k, t, dl, e2, m2);
        DVSATK(k, t, dv, e3, m3);
        // The ancillary equations are tried first because they are cheap. If one of them reports
        // an error, the full saturation solution replaces all three values. These statuses stay
        // local and do not reach the caller.
        if (e1 > 0 || e2 > 0 || e3 > 0) {
            double xl[kMaxComp + 1] = {}, yv[kMaxComp + 1] = {};
            int ec = 0;
            std::string em;
            SATT(t, pc.x, kphLiquid, ps, dl, dv, xl, yv, ec, em);
        }
        // Strictly inside the dome the equation of state gives a loop pressure with no physical
        // meaning, so both phases are evaluated at the saturation pressure instead.
        if (dv < d && d < dl) {
            twoPhase = true;
            const double el = eval(ps / 100, dl), ev = eval(ps / 100, dv);
            // Linear in density between the saturated values: d = dl gives el and d = dv gives ev.
            // With dl = 20, dv = 2 and d = 11 the result is their mean.
            eta = el - (el - ev) * (dl - d) / (dl - dv);
        }
    }
    if (!twoPhase) eta = eval(pbar, d);
    return eta * 1000;
}

// Chung dense-fluid residual (VS5) at D > 0.
double chungResidual(int k, double t, double d) {
    static constexpr double kc[10][4] = {
        {6.32402, 50.4119, -51.6801, 1189.02},  {0.0012102, -0.0011536, -0.0062571, 0.037283},
        {5.28346, 254.209, -168.481, 3898.27},  {6.62263, 38.0957, -8.46414, 31.4178},
        {19.7454, 7.63034, -14.3544, 31.5267},  {-1.89992, -12.5367, 4.98529, -18.1507},
        {24.2745, 3.44945, -11.2913, 69.3466},  {0.79716, 1.11764, 0.012348, -4.11661},
        {-0.23816, 0.067695, -0.8163, 4.02528}, {0.068629, 0.34793, 0.59256, -0.72663}};
    const ChungParams& c = ETACOEF.s[k].chungrows[1];
    const double mw = FLUIDK.wmas[k];
    const double vc = std::pow(10 * c.sigma / 0.809, 3);
    // y is a reduced density that must stay below 1, where g1 has its pole. It also divides in g2,
    // which is why the callers come here with D > 0.
    const double y = d * vc / 6000;
    const double g1 = (1 - 0.5 * y) / std::pow(1 - y, 3);
    const double ts = SDIVBIG(t, c.eps);
    const double omega = CINEUF(2, 2, ts);
    const double mr4 = std::pow(c.mur, 4);
    double e[11] = {};
    for (int i = 1; i <= 10; ++i)
        e[i] = kc[i - 1][0] + kc[i - 1][1] * c.omega + kc[i - 1][2] * mr4 + kc[i - 1][3] * c.kappa;
    // As y goes to 0 the numerator tends to e1 e4 + e2 + e3, so g2 tends to 1.
    const double g2 = (e[1] * (1 - SEXP100(-e[4] * y)) / y + (e[2] * SEXP100(e[5] * y) + e[3]) * g1) /
                      (e[1] * e[4] + e[2] + e[3]);
    const double fc = 1 - 0.2756 * c.omega + c.kappa + 0.059035 * mr4;
    const double vc23 = std::pow(vc, 2.0 / 3.0);
    const double etak = 4.0785e-5 * std::sqrt(t * mw) * fc / (vc23 * omega);
    const double etap = e[7] * y * y * g2 * SEXP100(e[8] + e[9] / ts + e[10] / (ts * ts)) * 3.6344e-5 *
                        std::sqrt(1.2593 * mw * c.eps) / vc23;
    // The dilute part etak is taken off because the caller adds its own dilute term. With g2 near
    // 1 and y near 0 the bracket vanishes, so the residual starts from zero.
    return (etak * (1 / g2 + e[6] * y) - etak + etap) * 100000;
}

// The residual terms of ETARES past the dilute and initial-density groups: first + 1 on, in
// the groups' order (close-packed, exponential numerator and denominator, sum, numerator,
// denominator).
int residualCount(const EtaModel& m) { return std::abs(m.nrpoly) + m.nrxnum + m.nrxden + m.nrsum + m.nrnum + m.nrden; }

// Whether the plan stands for the table's residual as it is now.
bool planFits(const EtaresPlan& p, const EtaModel& m, int first) {
    if (!(p.formed && p.first == first && p.nrpoly == m.nrpoly && p.nrxnum == m.nrxnum && p.nrxden == m.nrxden &&
          p.nrsum == m.nrsum && p.nrnum == m.nrnum && p.nrden == m.nrden))
        return false;
    // The counts have matched a formed plan by now, so n lies within the bounds that formPlan
    // checked and the comparisons stay inside both arrays. Coefficients are left out on purpose:
    // plannedResidual reads them from the table at each call.
    const int n = residualCount(m);
    const auto i = static_cast<std::size_t>(first + 1);
    return sameBits(p.texp.data(), &m.etatexp[i], n) && sameBits(p.dexp.data(), &m.etadexp[i], n) &&
           sameBits(p.pexp.data(), &m.etapexp[i], n) && sameBits(p.lexp.data(), &m.etalexp[i], n);
}

// Forms the plan of the table's residual; false for a table it does not cover (then the terms
// are taken one by one).
bool formPlan(EtaresPlan& p, const EtaModel& m, int first) {
    p = EtaresPlan{};
    const int n = residualCount(m);
    // nrpoly may be negative here, because its sign is a form and not a count. For the other
    // groups a negative count is refused, as is a range that leaves the plan or the table.
    if (first < 0 || m.nrxnum < 0 || m.nrxden < 0 || m.nrsum < 0 || m.nrnum < 0 || m.nrden < 0 || n > kPlanTerms ||
        first + n > kMaxEtaTerms)
        return false;
    p.first = first;
    p.nrpoly = m.nrpoly, p.nrxnum = m.nrxnum, p.nrxden = m.nrxden;
    p.nrsum = m.nrsum, p.nrnum = m.nrnum, p.nrden = m.nrden;
    const int npoly = std::abs(m.nrpoly), nx = npoly + m.nrxnum + m.nrxden;
    for (int u = 0; u < n; ++u) {
        const int i = first + 1 + u;
        p.texp[u] = m.etatexp[i];
        p.dexp[u] = m.etadexp[i];
        p.pexp[u] = m.etapexp[i];
        p.lexp[u] = m.etalexp[i];
        // The quotient form's first term is its coefficient alone.
        const bool withT = !(m.nrpoly < 0 && u == 0);
        // Terms that share an exponent share an index, so that power is computed once per call.
        // Polynomial terms need temperature alone, the exponential groups add density, and the
        // last three groups add the close-packed quantity and the exponential factor. An index of
        // 0 also fills the places a group does not use.
        const int a = withT ? powerIndex(p.etr, p.ntr, p.texp[u]) : 0;
        const int b = u >= npoly ? powerIndex(p.edl, p.ndl, p.dexp[u]) : 0;
        const int c = u >= nx ? powerIndex(p.epx, p.npx, p.pexp[u]) : 0;
        const int e = u >= nx && p.lexp[u] > 0 ? powerIndex(p.elc, p.nlc, p.lexp[u]) : 0;
        // A negative index gives up the plan while formed is still false, and ETARES then goes
        // term by term.
        if (a < 0 || b < 0 || c < 0 || e < 0) return false;
        p.itr[u] = static_cast<std::uint8_t>(a);
        p.idl[u] = static_cast<std::uint8_t>(b);
        p.ipx[u] = static_cast<std::uint8_t>(c);
        p.ilc[u] = static_cast<std::uint8_t>(e);
    }
    for (int v = 0; v < kPlanPowers; ++v) {
        p.ftr[v] = powForm(p.etr[v]);
        p.fdl[v] = powForm(p.edl[v]);
        p.fpx[v] = powForm(p.epx[v]);
        p.flc[v] = powForm(p.elc[v]);
    }
    // Set last, so a plan abandoned halfway can never be taken as valid.
    p.formed = true;
    return true;
}

// ETARES's residual sum by its plan: the same powers (termPow's of T and of the close-packed
// quantity, termSpow's of D, by their forms) and the same sums in the same order as term by
// term.
double plannedResidual(const EtaModel& m, const EtaresPlan& p, double tr, double delta, double deltac) {
    double ptr[kPlanPowers], pdl[kPlanPowers], ppx[kPlanPowers], ef[kPlanPowers];
    for (int u = 0; u < p.ntr; ++u) ptr[u] = formPow(tr, p.etr[u], p.ftr[u]);
    for (int u = 0; u < p.ndl; ++u) pdl[u] = formSpow(delta, p.edl[u], p.fdl[u]);
    // The exponential factors use deltac, which can differ from the delta of the density powers.
    for (int u = 0; u < p.nlc; ++u) ef[u] = SEXP100(-formPow(deltac, p.elc[u], p.flc[u]));
    // c counts from 0, in step with the plan: c[0] is the first term after the dilute and
    // initial-density groups.
    const double* c = m.etacoef.data() + p.first + 1;
    const int npoly = std::abs(p.nrpoly);
    int u = 0;
    double xcp = 1;
    if (p.nrpoly < 0) {
        double den = 1;
        for (u = 1; u < npoly; ++u) den += c[u] * ptr[p.itr[u]];
        // The quotient form is c0 / (1 + sum). With c0 = 2 and a single further term worth 0.25,
        // xcp is 2 / 1.25 = 1.6.
        xcp = c[0] / den;
    } else if (p.nrpoly > 0) {
        xcp = 0;
        for (u = 0; u < npoly; ++u) xcp += c[u] * ptr[p.itr[u]];
    }
    u = npoly;
    auto tdTerm = [&](int v) { return c[v] * ptr[p.itr[v]] * pdl[p.idl[v]]; };
    // An absent numerator or denominator counts as 1, so either group can appear without the
    // other.
    double n6 = 1, d7 = 1;
    if (p.nrxnum > 0) {
        n6 = 0;
        for (const int end = u + p.nrxnum; u < end; ++u) n6 += tdTerm(u);
    }
    if (p.nrxden > 0) {
        d7 = 0;
        for (const int end = u + p.nrxden; u < end; ++u) d7 += tdTerm(u);
    }
    // These powers have to wait until xcp is known; the groups before this point do not use them.
    for (int v = 0; v < p.npx; ++v) ppx[v] = formPow(xcp, p.epx[v], p.fpx[v]);
    auto uTerm = [&](int v) { return tdTerm(v) * ppx[p.ipx[v]]; };
    auto eFactor = [&](int v) { return p.lexp[v] > 0 ? ef[p.ilc[v]] : 1.0; };
    double sum = 0;
    for (const int end = u + p.nrsum; u < end; ++u) sum += uTerm(u) * eFactor(u);
    double num = 1, den = 1;
    if (p.nrnum > 0) {
        num = 0;
        // The factor multiplies the running sum, not just the new term, so the order of terms
        // matters. Terms 2 and 3 with factors of 0.5 give (0 + 2) * 0.5 = 1, then (1 + 3) * 0.5 =
        // 2, where a plain sum of products would give 2.5.
        for (const int end = u + p.nrnum; u < end; ++u) num = (num + uTerm(u)) * eFactor(u);
    }
    if (p.nrden > 0) {
        den = 0;
        for (const int end = u + p.nrden; u < end; ++u) den = (den + uTerm(u)) * eFactor(u);
        // A vanishing denominator is replaced by 1, which leaves the numerator undivided.
        if (std::fabs(den) < 1e-20) den = 1;
    }
    if (p.nrnum + p.nrden > 0) sum += num / den;
    if (p.nrxnum + p.nrxden > 0) sum += SEXP100(n6 / d7);
    return sum;
}

}  // namespace

double trnSlotP(int k, double t, double d) {
    if (!(t > 0) || d < 0 || !isSlot(k)) return 0;
    if (isComponentSlot(k)) {
        const PureComp pc(k);
        setPureGas(pc);
        double p = 0;
        PRESTD(t, d, pc.x, p);
        return p;
    }
    const SlotAr a(k, t, d);
    // mol/L times J/(mol K) times K gives kPa: an ideal gas at 10 mol/L and 300 K has about 24
    // 943.
    return d * slotR(k) * t * (1 + a.a01);
}

double trnSlotDpdd(int k, double t, double d) {
    if (!(t > 0) || d < 0 || !isSlot(k)) return 0;
    if (isComponentSlot(k)) {
        const PureComp pc(k);
        setPureGas(pc);
        double v = 0;
        DPDRHO(t, d, pc.x, v);
        return v;
    }
    const SlotAr a(k, t, d);
    // The density derivative of P = D R T (1 + a01), with the density taken into the reduced
    // derivatives.
    return slotR(k) * t * (1 + 2 * a.a01 + a.a02);
}

double trnSlotDpdt(int k, double t, double d) {
    if (!(t > 0) || d < 0 || !isSlot(k)) return 0;
    if (isComponentSlot(k)) {
        const PureComp pc(k);
        setPureGas(pc);
        double v = 0;
        DPDTEMP(t, d, pc.x, v);
        return v;
    }
    const SlotAr a(k, t, d);
    // The temperature derivative of the same pressure. a11 enters with a minus sign because tau
    // falls as T rises.
    return d * slotR(k) * (1 + a.a01 - a.a11);
}

void trnSlotCvCp(int k, double t, double d, double& cv, double& cp) {
    cv = cp = 0;
    if (!(t > 0) || d < 0 || !isSlot(k)) return;
    if (isComponentSlot(k)) {
        const PureComp pc(k);
        double p = 0, e = 0, h = 0, s = 0, w = 0, hjt = 0;
        PROPTD(t, d, pc.x, p, e, h, s, cv, cp, w, hjt);
        return;
    }
    const double r = slotR(k);
    const double cp0 = CPIDK(k, t);
    const SlotAr a(k, t, d);
    // cp0 - R is the ideal-gas cv, and a20 carries the residual part.
    cv = cp0 - r - r * a.a20;
    const double num = 1 + a.a01 - a.a11, den = 1 + 2 * a.a01 + a.a02;
    // den is dP/dD over R T and goes to zero at the critical point, hence the guarded division.
    // For an ideal gas num and den are 1 and cp - cv is R.
    cp = cv + r * SDIVBIG(num * num, den);
}

// ---------------------------------------------------------------------------------------

void ETAKSUM(int k, double t, double d, double& eta, int& errcode, std::string& errmsg) {
    // Publishes the contributions of a component for readers of the shared parts. Both the kept
    // and the fresh path must call it, or the parts would describe an earlier state. Reference
    // slots have no entry there.
    const auto parts = [&](double eta0, double etab, double etar) {
        if (k >= 1 && k <= kMaxComp) {
            TrnpartsArea& tp = trnParts();
            tp.eta0[k] = eta0;
            tp.etab[k] = etab;
            tp.etar[k] = etar;
            tp.etac[k] = 0;
        }
    };
    if (const EtaKept* v = etaKept.find(k, t, d)) {
        clearErr(errcode, errmsg);
        eta = v->eta;
        // A fresh evaluation can change the shared gas constant, so a kept answer puts back the
        // value that evaluation left. Later code then sees the same state either way.
        FLUIDK.r = v->rOut;
        parts(v->eta0, v->etab, v->etar);
        return;
    }
    // The gas constant is read before the parts run, since they may change it, and the result is
    // filed under this entry value.
    const double rIn = FLUIDK.r;
    EvalWatch watch(ecsViscosity(), tcx5LastDilute());
    double eta0 = 0, b = 0, etar = 0;
    ETAK0(k, t, eta0, errcode, errmsg);
    ETAK1(k, t, b, errcode, errmsg);
    ETAKR(k, t, d, etar, errcode, errmsg);
    // With eta0 = 10, b = 0.02, D = 5 and etar = 3 this gives 1.1 * 10 + 3 = 14, of which 1 is the
    // initial-density part.
    eta = (1 + b * d) * eta0 + etar;
    parts(eta0, eta0 * b * d, etar);
    // A result goes into the store when the watch finds the evaluation clean; otherwise the next
    // call computes it again.
    if (watch.clean(errcode)) etaKept.place(k, t, d, rIn) = {eta, eta0, eta0 * b * d, etar, FLUIDK.r};
}

void ETAK0(int k, double t, double& eta0, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    eta0 = 0;
    // A slot out of range gives 0 with a cleared status. ETAK1 and ETAKR treat it the same way.
    if (k <= 0 || k > kMaxSlot) return;
    const Code3 c(MODCODES.eta[k]);
    if (c.startsEc())
        eta0 = ETADGAS(k, 0, 0, t);
    else if (c == "VS1")
        eta0 = ETADGAS(k, 1, 1, t);
    else if (c == "VS2")
        eta0 = ETADGAS(k, 2, 0, t);
    else if (c == "VS3")
        eta0 = ETADGAS(k, 3, 0, t);
    else if (c == "VS4")
        eta0 = ETADGAS(k, 4, 2, t);
    else if (c == "VS5")
        eta0 = ETADGAS(k, 5, 0, t);
    else if (c == "VS6")
        eta0 = ETADGAS(k, 6, 1, t);
    else if (c == "VS7")
        eta0 = RPNPURE(k, 2, t, 0, 0, errcode, errmsg);
    else if (c == "VS0")
        eta0 = ETA0HC(k, t, 0, errcode, errmsg);
    else
        RECERR(kErrUnknownModel, 0, "ETAK0", c.view(), 0, 0, 0, errcode, errmsg);
}

void ETAK1(int k, double t, double& b, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    b = 0;
    if (k <= 0 || k > kMaxSlot) return;
    const std::string c = code3(MODCODES.eta[k]);
    const EtaModel& m = ETACOEF.s[k];
    // These models have no separate initial-density group, so b = 0 is their regular answer and
    // not an error.
    if (c == "VS0" || c == "VS2" || c == "VS5") return;
    if (c == "VS1" || c == "VS3" || c == "VS4" || c == "VS6") {
        if (t <= 0 || m.nbterms <= 0) return;
        // The initial-density terms follow the dilute ones in the table. With ndgci = 1, no ndgmul
        // or ndgdiv and nbterms = 9 they are terms 2 to 10.
        const int s = m.ndgci + m.ndgmul + m.ndgdiv;
        b = m.etabred * initialSum(k, m, s + 1, s + m.nbterms, SDIVBIG(t, m.etatredb));
    } else if (c == "VS7") {
        b = RPNPURE(k, 3, t, 0, 0, errcode, errmsg);
    } else if (c == "ECS") {
        // The code is set without a message and b stays 0; ETAKR does the same for this model.
        errcode = 999;
    } else {
        RECERR(kErrUnknownModel, 0, "ETAK1", c, 0, 0, 0, errcode, errmsg);
    }
}

void ETAKR(int k, double t, double d, double& etar, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    etar = 0;
    if (k <= 0 || k > kMaxSlot) return;
    const std::string c = code3(MODCODES.eta[k]);
    if (c == "VS1" || c == "VS2" || c == "VS3" || c == "VS5" || c == "VS6")
        etar = ETARES(k, t, d);
    else if (c == "VS4")
        etar = frictionTheory(k, t, d);
    else if (c == "VS7")
        etar = equationResidual(k, t, d, errcode, errmsg);
    else if (c == "VS0") {
        const double all = ETA0HC(k, t, d, errcode, errmsg);
        // The fluid-specific forms return a total, so the same form at D = 0 is taken off. Adding
        // the dilute part back in ETAKSUM restores that total. After an error etar stays 0.
        if (errcode == 0) etar = all - ETA0HC(k, t, 0, errcode, errmsg);
    } else if (c == "ECS")
        errcode = 999;
    else
        RECERR(kErrUnknownModel, 0, "ETAKR", c, 0, 0, 0, errcode, errmsg);
}

double ETARES(int k, double t, double d) {
    if (t <= 0 || d < 0 || !isSlot(k)) return 0;
    const EtaModel& m = ETACOEF.s[k];
    const auto& a = m.etacoef;
    // This form has a fixed layout of coefficients 2 to 13 and uses T and D unreduced, so it
    // returns before the reduced groups are read.
    if (m.vs2flag == 1) {
        const double x = SLOG(t / a[5]);
        const double g = a[2] + a[3] * (a[4] - x) * (a[4] - x);
        const double theta = (d - a[13]) / a[13];
        const double e = a[6] + a[7] / t + std::pow(d, 0.1) * (a[8] + a[9] / std::pow(t, 1.5)) +
                         theta * std::sqrt(d) * (a[10] + a[11] / t + a[12] / (t * t));
        // The last exponential is the value of the one before it at D = 0, so the residual
        // vanishes in the dilute gas.
        return g * d + SEXP100(e) - SEXP100(a[6] + a[7] / t);
    }

    const int npoly = std::abs(m.nrpoly);
    double tr = 1, delta = 1, deltac = 1;
    if (npoly != 0 || m.nrsum != 0 || m.nrnum != 0 || m.nrden != 0 || m.nrxnum != 0 || m.nrxden != 0) {
        tr = SDIVBIG(t, m.etatredr);
        delta = SDIVBIG(d, m.etadredr);
        // A reducing density of 1 means that the table works in plain mol/L. The exponential
        // factors then take D over the critical density: with dcrit = 10 and D = 5, delta is 5 but
        // deltac is 0.5.
        deltac = std::fabs(m.etadredr - 1) < 0.001 ? SDIVBIG(d, FLUIDK.dcrit[k]) : delta;
    }
    // Residual terms begin after all the dilute and initial-density groups; from here j is the
    // last term already used.
    int j = m.ndgci + m.nbterms + m.ndgchung + m.ndgmul + m.ndgdiv;

    EtaresPlan& plan = ETAPLANS.etares[static_cast<std::size_t>(k)];
    if (planFits(plan, m, j) || formPlan(plan, m, j)) {
        double sum = plannedResidual(m, plan, tr, delta, deltac);
        // At D > 0 the dense-fluid form replaces the table's sum rather than adding to it. The
        // scale etavredr applies to either.
        if (m.chungflag == 1 && d > 0) sum = chungResidual(k, t, d);
        return sum * m.etavredr;
    }

    // The terms share a few exponents of each variable: each power is taken once.
    TermPowers powTr(tr), powDelta(delta, true), powDeltac(deltac);
    auto trTerm = [&](int i) { return m.etacoef[i] * powTr(m.etatexp[i]); };

    // Close-packed quantity from the polynomial terms.
    double xcp = 1;
    if (m.nrpoly < 0) {
        const int first = j + 1;
        double den = 1;
        for (int i = first + 1; i <= j + npoly; ++i)
            if (validTerm(i)) den += trTerm(i);
        // An invalid first term gives 0 here, as there is no leading coefficient to divide.
        xcp = validTerm(first) ? m.etacoef[first] / den : 0;
    } else if (m.nrpoly > 0) {
        xcp = 0;
        for (int i = std::max(j + 1, 1); i <= j + npoly; ++i)
            if (validTerm(i)) xcp += trTerm(i);
    }
    j += npoly;

    auto tdTerm = [&](int i) { return m.etacoef[i] * powTr(m.etatexp[i]) * powDelta(m.etadexp[i]); };
    double n6 = 1, d7 = 1;
    if (m.nrxnum > 0) {
        n6 = 0;
        for (int i = j + 1; i <= j + m.nrxnum; ++i)
            if (validTerm(i)) n6 += tdTerm(i);
    }
    j += m.nrxnum;
    if (m.nrxden > 0) {
        d7 = 0;
        for (int i = j + 1; i <= j + m.nrxden; ++i)
            if (validTerm(i)) d7 += tdTerm(i);
    }
    j += m.nrxden;

    // Formed after the close-packed groups because it needs the finished value of xcp.
    TermPowers powXcp(xcp);
    auto uTerm = [&](int i) { return tdTerm(i) * powXcp(m.etapexp[i]); };
    auto eFactor = [&](int i) { return m.etalexp[i] > 0 ? SEXP100(-powDeltac(m.etalexp[i])) : 1.0; };
    double sum = 0;
    for (int i = j + 1; i <= j + m.nrsum; ++i)
        if (validTerm(i)) sum += uTerm(i) * eFactor(i);
    j += m.nrsum;
    double num = 1, den = 1;
    if (m.nrnum > 0) {
        num = 0;
        // The same nested product as in the planned sum: an earlier term also carries the factors
        // of all later ones.
        for (int i = j + 1; i <= j + m.nrnum; ++i)
            if (validTerm(i)) num = (num + uTerm(i)) * eFactor(i);
    }
    j += m.nrnum;
    if (m.nrden > 0) {
        den = 0;
        for (int i = j + 1; i <= j + m.nrden; ++i)
            if (validTerm(i)) den = (den + uTerm(i)) * eFactor(i);
        if (std::fabs(den) < 1e-20) den = 1;
    }
    if (m.nrnum + m.nrden > 0) sum += num / den;
    if (m.nrxnum + m.nrxden > 0) sum += SEXP100(n6 / d7);

    if (m.chungflag == 1 && d > 0) sum = chungResidual(k, t, d);
    return sum * m.etavredr;
}

double ETADGAS(int k, int i1, int i2, double t) {
    if (t <= 0 || t > 1e8 || !isSlot(k)) return 0;
    const double mw = FLUIDK.wmas[k];
    if (i1 == 0) {
        const EcsTransport& e = ECSTRN.s[k];
        // Missing parameters give 0 before they can divide. ETAKDG and ETAKEX read a dilute value
        // of 0 as none available.
        if (std::fabs(e.epsk) < 1e-20 || std::fabs(e.sigma) < 1e-20) return 0;
        // The kinetic-theory viscosity of a Lennard-Jones gas: the root of mass times temperature
        // over size squared and the collision integral, scaled by dilfac.
        return 0.026692 * std::sqrt(mw * t) * e.dilfac / (e.sigma * e.sigma * CINEUF(2, 2, t / e.epsk));
    }
    const EtaModel& m = ETACOEF.s[k];
    const std::string& ci = MODCODES.etaci[k];
    if (i1 == 2) {
        const double om = COLLINT(k, t, m.etaeps, ci);
        return m.etacoef[1] * std::pow(t, m.etatexp[1]) / (om * m.etasigma * m.etasigma) * m.etavred;
    }

    // c counts the table terms already used by earlier groups; each later group starts at c + 1
    // or, for the first sum, at c + i2.
    int c = 0;
    double chung = 0;
    if (m.ndgchung >= 1) {
        const ChungParams& cp = m.etachung;
        const double ts = SDIVBIG(t, cp.eps);
        const double om = CINEUF(2, 2, ts);
        const double vc = std::pow(cp.sigma / 8.09, 3);
        double p = 4.0785e-4 * std::sqrt(mw * t) / (std::pow(vc, 2.0 / 3.0) * om);
        // With a count of 1 the dense-fluid parameters suffice and no table term is read. From 2
        // upward the terms are added to p before the factor fc is applied.
        if (m.ndgchung >= 2) {
            for (int j = 1; j <= m.ndgchung; ++j)
                if (validTerm(j)) p += m.etacoef[j] * std::pow(ts, m.etatexp[j]);
            c = m.ndgchung;
        }
        const double fc = 1 - 0.2756 * cp.omega + cp.kappa + 0.059035 * std::pow(cp.mur, 4);
        chung = fc * m.etavred * p;
    }
    const double tr = SDIVBIG(t, m.etatred);
    double s = 0;
    if (m.ndgci >= 1) {
        const double om = COLLINT(k, t, m.etaeps, ci);
        s = SDIVBIG(m.etacoef[1] * std::sqrt(tr), m.etasigma * m.etasigma * om);
        if (m.ndgci >= 2) {
            // i2 chooses where the added sum starts. With c = 0 and i2 = 2 the first term, already
            // spent on the kinetic part above, is left out.
            s += termSum(m, c + i2, c + m.ndgci, tr);
            c += m.ndgci;
        } else {
            c += 1;
        }
    }
    if (m.ndgmul >= 1) {
        // Without a kinetic part the product would stay 0, so it starts from 1 and the sum stands
        // alone.
        if (s == 0) s = 1;
        s *= termSum(m, c + 1, c + m.ndgmul, tr);
        c += m.ndgmul;
    }
    if (m.ndgdiv >= 1) {
        // The order matters: the divisor group follows the multiplier group in the table, so c
        // must have passed the multipliers first.
        s = SDIVBIG(s, termSum(m, c + 1, c + m.ndgdiv, tr));
        c += m.ndgdiv;
    }
    return chung + s * m.etavred;
}

void ETAKDG(int k, double t, double& eta, int& errcode, std::string& errmsg) {
    ETAK0(k, t, eta, errcode, errmsg);
    // Some models keep the whole viscosity in the residual. When the dilute part is not positive,
    // the residual at D = 0 takes its place, and its status replaces the first one.
    if (eta <= 0) ETAKR(k, t, 0, eta, errcode, errmsg);
}

namespace {

// The parts of a closed-form model ("VS1", "VS2", "VS3", "VS5", "VS6"), none of which has a
// status: ETAK0, ETAK1 and ETAKR without reading the code three times.
bool closedFormParts(int k, double t, double d, double& eta0, double& b, double& etar, double& etar0) {
    if (k <= 0 || k > kMaxSlot) return false;
    const Code3 c(MODCODES.eta[k]);
    int i1 = 0, i2 = 0;
    bool withB = true;
    // The pairs i1, i2 repeat those in ETAK0, and withB repeats the models that ETAK1 skips. A
    // change in either must be made here too.
    if (c == "VS1")
        i1 = 1, i2 = 1;
    else if (c == "VS2")
        i1 = 2, withB = false;
    else if (c == "VS3")
        i1 = 3;
    else if (c == "VS5")
        i1 = 5, withB = false;
    else if (c == "VS6")
        i1 = 6, i2 = 1;
    else
        return false;
    eta0 = ETADGAS(k, i1, i2, t);
    b = 0;
    const EtaModel& m = ETACOEF.s[k];
    if (withB && t > 0 && m.nbterms > 0) {
        const int s = m.ndgci + m.ndgmul + m.ndgdiv;
        b = m.etabred * initialSum(k, m, s + 1, s + m.nbterms, SDIVBIG(t, m.etatredb));
    }
    etar = ETARES(k, t, d);
    // The zero-density residual is needed when there is no dilute part to separate, so it is not
    // computed otherwise.
    etar0 = eta0 > 0 ? 0 : ETARES(k, t, 0);
    return true;
}

}  // namespace

void ETAKEX(int k, double t, double d, double& eta, int& errcode, std::string& errmsg) {
    {
        double eta0 = 0, b = 0, etar = 0, etar0 = 0;
        if (closedFormParts(k, t, d, eta0, b, etar, etar0)) {
            clearErr(errcode, errmsg);
            // The excess is the total less its zero-density value. With a dilute part that leaves
            // eta0 b D + etar; without one the zero-density value sits inside the residual and is
            // subtracted.
            eta = eta0 > 0 ? eta0 * b * d + etar : etar - etar0;
            return;
        }
    }
    // The remaining models can set a status or evaluate a state, so they go through the three
    // dispatchers one after another.
    double eta0 = 0, b = 0, etar = 0;
    ETAK0(k, t, eta0, errcode, errmsg);
    ETAK1(k, t, b, errcode, errmsg);
    ETAKR(k, t, d, etar, errcode, errmsg);
    if (eta0 > 0) {
        eta = eta0 * b * d + etar;
    } else {
        double etar0 = 0;
        ETAKR(k, t, 0, etar0, errcode, errmsg);
        eta = etar - etar0;
    }
}

double ETAMIX0(double t, const double* x) {
    const int n = ncomp();
    const FluidkArea& fk = FLUIDK;
    const TrnpairsArea& tp = TRNPAIRS;
    // The present components in order, held compactly: the sums and the elimination run over
    // these alone, in the same order as over the full table.
    int c[kMaxComp] = {};
    int m = 0;
    for (int i = 1; i <= n; ++i)
        if (x[i] > 0) c[m++] = i;
    double mij[kMaxComp][kMaxComp], eij[kMaxComp][kMaxComp], sij[kMaxComp][kMaxComp];
    for (int a = 0; a < m; ++a) {
        const int i = c[a];
        for (int e = 0; e < m; ++e) {
            const int j = c[e];
            const double mi = fk.wmas[i], mj = fk.wmas[j];
            // Twice the reduced mass, so that a component paired with itself keeps its own mass;
            // 28 and 44 g/mol give 34.2. The energy is a geometric mean and the size an arithmetic
            // one, each corrected by its own interaction parameter.
            mij[a][e] = 2 * mi * mj / (mi + mj);
            eij[a][e] = std::sqrt(ECSTRN.s[i].epsk * ECSTRN.s[j].epsk) * (1 - tp.kij[2][i][j]);
            sij[a][e] = (ECSTRN.s[i].sigma + ECSTRN.s[j].sigma) / 2 * (1 - tp.kij[1][i][j]);
        }
    }
    // The pair quantities depend on i and l alone: formed once, not for every j. A pair's
    // terms are functions of T and its three parameters: the other order of a pair with the
    // same parameters, or the same pair at the last temperature, has them already.
    Etamix0memoArea& memo = ETAMIX0MEMO;
    double etaPair[kMaxComp][kMaxComp], aPair[kMaxComp][kMaxComp];
    double etaKin[kMaxComp] = {};
    for (int a = 0; a < m; ++a) {
        for (int e = 0; e < m; ++e) {
            // A zero energy would divide in the reduced temperature, so the whole mixture value is
            // 0.
            if (std::fabs(eij[a][e]) < 1e-20) return 0;
            // The interaction tables need not be symmetric, so the mirrored pair is reused after
            // its three parameters have compared equal. e < a ensures that it has already been
            // formed.
            if (e < a && mij[e][a] == mij[a][e] && eij[e][a] == eij[a][e] && sij[e][a] == sij[a][e]) {
                etaPair[a][e] = etaPair[e][a];
                aPair[a][e] = aPair[e][a];
                continue;
            }
            Etamix0memoArea::Pair& kept = memo.pair[c[a]][c[e]];
            // The parameters are compared along with T, so an entry cannot outlive a change of
            // fluid or of interaction parameters.
            if (!(kept.t == t && kept.m == mij[a][e] && kept.e == eij[a][e] && kept.s == sij[a][e])) {
                const double root = std::sqrt(mij[a][e] * t);
                const double sg2 = sij[a][e] * sij[a][e];
                kept = {t,
                        mij[a][e],
                        eij[a][e],
                        sij[a][e],
                        0.026692 * root / (sg2 * CINEUF(2, 2, t / eij[a][e])),
                        0.3203 * root / (sg2 * CINEUF(1, 1, t / eij[a][e]))};
            }
            etaPair[a][e] = kept.eta;
            aPair[a][e] = kept.a;
        }
        // A component paired with itself gives its kinetic viscosity, against which its own model
        // is scaled at the end.
        etaKin[a] = etaPair[a][a];
    }
    // Column m holds the right-hand side. With moderate masses and fractions and finite,
    // nonzero pair terms the Kronecker factors leave terms of a known form: for i != j only
    // l = j contributes (the others are exactly 0), and a mass ratio of a component to itself
    // is exactly 1; the sums take the same values in the same order.
    auto moderate = [](double v) { return std::fabs(v) <= 1e100; };
    auto usable = [](double v) { return std::isfinite(v) && v != 0; };
    bool plain = true;
    for (int a = 0; a < m; ++a) {
        const double w = fk.wmas[c[a]];
        // The short forms below drop terms that are zero times something. That holds while the
        // something is finite, so extreme masses, fractions or pair terms send the sums to the
        // full expression.
        plain = plain && moderate(x[c[a]]) && w > 1e-100 && w < 1e100;
        for (int e = 0; e < m; ++e)
            plain = plain && usable(etaPair[a][e]) && usable(aPair[a][e]) && moderate(mij[a][e]);
    }
    double h[kMaxComp][kMaxComp + 1];
    for (int a = 0; a < m; ++a) {
        const int i = c[a];
        for (int b = 0; b < m; ++b) {
            const int j = c[b];
            double s = 0;
            if (plain && a != b) {
                const double etail = etaPair[a][b], ail = aPair[a][b];
                // For l = j the first factor is 1 / (2 etail), and the mass ratio is 1 with a
                // minus sign.
                s = x[j] * mij[a][b] * mij[a][b] * (1.0 / (2 * etail) + -1.0 / ail);
            } else if (plain) {
                for (int e = 0; e < m; ++e) {
                    const int l = c[e];
                    const double etail = etaPair[a][e], ail = aPair[a][e];
                    // At e == a the indices i, j and l coincide: the sum of the two Kronecker
                    // factors is 2 and their difference is 0.
                    s += x[l] * mij[a][e] * mij[a][e] *
                         (e == a ? 2.0 / (2 * etail) : 1.0 / (2 * etail) + (fk.wmas[j] / fk.wmas[l]) / ail);
                }
            } else {
                for (int e = 0; e < m; ++e) {
                    const int l = c[e];
                    const double etail = etaPair[a][e], ail = aPair[a][e];
                    const double dij = i == j ? 1 : 0, djl = j == l ? 1 : 0;
                    s += x[l] * mij[a][e] * mij[a][e] *
                         ((dij + djl) / (2 * etail) + (fk.wmas[j] / fk.wmas[l]) * (dij - djl) / ail);
                }
            }
            h[a][b] = s / (fk.wmas[i] * fk.wmas[j]);
        }
        h[a][m] = 1;
    }
    // Gauss-Jordan elimination.
    for (int p = 0; p < m; ++p) {
        // Pivots are taken down the diagonal with no exchange of rows. The pivot and the factor f
        // are copied first, because the loops overwrite the entries they come from. Column m is
        // carried along and ends up as the solution.
        const double piv = h[p][p];
        for (int b = 0; b <= m; ++b) h[p][b] /= piv;
        for (int a = 0; a < m; ++a) {
            if (a == p) continue;
            const double f = h[a][p];
            for (int b = 0; b <= m; ++b) h[a][b] -= f * h[p][b];
        }
    }
    double bj[kMaxComp];
    for (int b = 0; b < m; ++b) bj[b] = h[b][m];
    // Mixture versions below 3 also correct each component's share for every other one present. At
    // fractions of 0.5 and 0.5 the factor is 1 + 0.25 * (k8 - 0.5 * k9).
    if (tp.mixversion < 3) {
        for (int b = 0; b < m; ++b) {
            const int j = c[b];
            for (int a = 0; a < m; ++a) {
                const int i = c[a];
                if (i == j) continue;
                const double xs = x[i] + x[j];
                bj[b] *= 1 + (x[i] * x[j] / xs) * (tp.kij[8][j][i] - tp.kij[9][j][i] * x[j] / xs);
            }
        }
    }
    double eta = 0;
    std::string em;
    // The kept dilute values depend on fluid tables that are not compared below, so a change of
    // generation clears them. The pair terms compare everything they depend on and stay.
    keepGeneration(memo.gen, [&] { memo.dilute = {}; });
    for (int b = 0; b < m; ++b) {
        const int j = c[b];
        const EcsTransport& lj = ECSTRN.s[j];
        Etamix0memoArea::Dilute& kept = memo.dilute[j];
        if (!(t > 0 && kept.t == t && kept.epsk == lj.epsk && kept.sigma == lj.sigma)) {
            int ec = 0;
            double e0 = 0;
            ETAKDG(j, t, e0, ec, em);
            // Stored with t = 0, which marks the entry as not reusable until the next line allows
            // it. The value still serves the rest of this pass.
            kept = {0, lj.epsk, lj.sigma, e0, ec > 0};
            // Only a model that reads no state and no program gives the same value again.
            if (pureDilute(MODCODES.eta[j])) kept.t = t;
        }
        // Replaces the kinetic viscosity by the component's own model. For a pure fluid h is x /
        // etaKin, so bj is etaKin / x and the result is exactly that model's dilute value. After
        // an error the factor 1 keeps the kinetic one.
        const double g = (kept.failed || etaKin[b] == 0) ? 1.0 : kept.eta / etaKin[b];
        eta += x[j] * bj[b] * g;
    }
    return eta;
}

}  // namespace veltrix
