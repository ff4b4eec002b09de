/*
 * Evaluates the residual Helmholtz energy of a mixture with the AGA8 model and switches the
 * library between that model and the one its fluid files set up. SETAGA copies the file values,
 * overwrites the gas constant, ideal-gas terms and reference states, and tabulates component and
 * pair parameters. ARAGA8 then sends its composition through SETAGA in refresh mode to renew the
 * mixture sums, and adds up the terms. AGA8SW puts the copies back when the model goes off. The
 * working tables have to be filled by a full SETAGA before ARAGA8 can use them, and AGA8STATE
 * carries the flags that steer all three.
 */
#include "eos/aga8.h"

#include <algorithm>
#include <cmath>

#include "core/cp0coef.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/fldinfo.h"
#include "core/guarded.h"
#include "core/libgen.h"
#include "core/libstate.h"
#include "core/refstate.h"

#include "eos/aga8tables.h"
#include "eos/ardispatch.h"
#include "eos/idealgas.h"

namespace veltrix {

namespace {

constexpr int kAgaCp0Terms = 5;  // ideal-gas terms the model writes per component

// The working data of the loaded mixture; positions are component positions 1..numcomp.
struct Aga8workArea {
    PerComp<int> index{};                         // AGA8 component index of each position
    PerComp<double> k25{}, e25{}, g{}, q{}, f{};  // K^2.5, E^2.5, G, Q, F
    // No member initializers on the pair tables: the area lives in static storage (zero
    // already), and its constructor then touches none of their pages.
    std::array<PairTab<double>, 19> bstar;  // B*_nij, n = 1..18, both orders
    PairTab<double> k5, u5, g5;             // pair parts of K^5, U^5 and G, both orders
    PerComp<double> xlast{};                // composition of the previous refresh
    std::array<double, 19> b{};             // B_n of the composition, n = 1..18
    double k3 = 0;                          // cube of the mixture size parameter
    std::array<double, 59> cstar{};         // C*_n, n = 13..58
    double tlast = 0;                       // T of the previous ARAGA8 call
    std::array<double, 59> tpow{};          // T^-u_n at tlast
    double ar[4][4] = {};                   // alpha_ij of the last call
    std::string work;                       // message text of the refresh calls
};
Aga8workArea AGA8WORK;

// A component's values as they were before the model replaced them, kept with the name of
// the fluid file they belong to.
struct Aga8savedComp {
    std::string fluid;  // file name of the component (blank: no copy)
    double reos = 0, wmas = 0, tredcp0 = 0, credCp0 = 0;
    int kcp0mod = 0, ncp0poly = 0, ncp0exp = 0, ncp0cosh = 0, ncp0sinh = 0;
    double tref = 0, pref = 0, dref = 0, hoff = 0, soff = 0;
    std::array<double, kAgaCp0Terms + 1> a{}, t{}, theta{}, inner{}, outer{};
};

struct Aga8savedArea {
    std::string heos;  // mixing model before the switch-on
    double r = 0;
    PerComp<Aga8savedComp> comp{};
};
Aga8savedArea AGA8SAVED;

constexpr double kRAga = 8.31451;
constexpr double kTRef = 298.15;
constexpr double kDRef = 12.186600505302822 / kTRef;  // 101.325 kPa / (8.3144598 J/(mol K) x T)

// AGA8 index of each fluid identification number; 0 none.
int agaIndex(int id) {
    // Several fluid numbers may share one index, so two positions of a mixture can point at the
    // same parameters. SETAGA treats 0 as a component the model cannot handle.
    static constexpr std::pair<int, int> kMap[] = {
        {101, 1},  {16, 2},   {31, 3},   {102, 4},  {103, 5}, {140, 6}, {104, 7},  {150, 8},  {105, 9}, {106, 10},
        {107, 11}, {108, 12}, {109, 13}, {110, 14}, {12, 15}, {11, 15}, {20, 16},  {17, 17},  {1, 18},  {32, 19},
        {10, 20},  {19, 21},  {26, 4},   {230, 5},  {240, 7}, {151, 8}, {260, 10}, {270, 11},
    };
    for (const auto& [fid, idx] : kMap)
        if (fid == id) return idx;
    return 0;
}

// The table is searched for the exact order (p, q), so callers pass the smaller index first. An
// unlisted pair gets 1, which leaves the combining rule unmodified and makes the excess terms in
// writePair vanish.
template <std::size_t N> double pairValue(const std::array<aga8::PairValue, N>& table, int p, int q) {
    for (const aga8::PairValue& v : table)
        if (v.i == p && v.j == q) return v.value;
    return 1;
}

double pow25(double x) { return x * std::sqrt(x) * x; }

// Has to cover what writeComponent and saveStep overwrite for a component. Only the first
// kAgaCp0Terms coefficients are copied because the model writes no others; if it wrote more, the
// extra ones could not be restored.
void saveComponent(int i, Aga8savedComp& s) {
    const Cp0coefArea& c = CP0COEF;
    const RefstateArea& ref = REFSTATE;
    s.fluid = fixlen(FLDFILES.hfldname[i]);
    s.reos = FLUIDK.reos[i];
    s.wmas = FLUIDK.wmas[i];
    s.tredcp0 = c.tredcp0[i];
    s.credCp0 = c.credCp0[i];
    s.kcp0mod = c.kcp0mod[i];
    s.ncp0poly = c.ncp0poly[i];
    s.ncp0exp = c.ncp0exp[i];
    s.ncp0cosh = c.ncp0cosh[i];
    s.ncp0sinh = c.ncp0sinh[i];
    s.tref = ref.tref[i];
    s.pref = ref.pref[i];
    s.dref = ref.dref[i];
    s.hoff = ref.hoff[i];
    s.soff = ref.soff[i];
    for (int k = 1; k <= kAgaCp0Terms; ++k) {
        s.a[k] = c.acp0[i][k];
        s.t[k] = c.ticp0[i][k];
        s.theta[k] = c.ccp0[i][k];
        s.inner[k] = c.qcp0[i][k];
        s.outer[k] = c.mcp0[i][k];
    }
}

// Mirrors saveComponent field by field; a field added to one has to be added to the other.
void restoreComponent(int i, const Aga8savedComp& s) {
    Cp0coefArea& c = CP0COEF;
    RefstateArea& ref = REFSTATE;
    FLUIDK.reos[i] = s.reos;
    FLUIDK.wmas[i] = s.wmas;
    c.tredcp0[i] = s.tredcp0;
    c.credCp0[i] = s.credCp0;
    c.kcp0mod[i] = s.kcp0mod;
    c.ncp0poly[i] = s.ncp0poly;
    c.ncp0exp[i] = s.ncp0exp;
    c.ncp0cosh[i] = s.ncp0cosh;
    c.ncp0sinh[i] = s.ncp0sinh;
    ref.tref[i] = s.tref;
    ref.pref[i] = s.pref;
    ref.dref[i] = s.dref;
    ref.hoff[i] = s.hoff;
    ref.soff[i] = s.soff;
    for (int k = 1; k <= kAgaCp0Terms; ++k) {
        c.acp0[i][k] = s.a[k];
        c.ticp0[i][k] = s.t[k];
        c.ccp0[i][k] = s.theta[k];
        c.qcp0[i][k] = s.inner[k];
        c.mcp0[i][k] = s.outer[k];
    }
}

// The copy taken for the fluid now at position i; nullptr when there is none.
const Aga8savedComp* savedFor(int i) {
    const std::string key = fixlen(FLDFILES.hfldname[i]);
    for (const Aga8savedComp& s : AGA8SAVED.comp)
        if (!isblank(s.fluid) && s.fluid == key) return &s;
    return nullptr;
}

void dropSaved() {
    // The flag and the copies are cleared together, so that lsaved = 0 makes the next saveStep
    // start afresh.
    AGA8STATE.lsaved = 0;
    AGA8SAVED = Aga8savedArea{};
}

// Copies are taken once per fluid: a fluid loaded while the model is active gets its copy
// from the values its file has just given it.
void saveStep() {
    Aga8savedArea& sv = AGA8SAVED;
    const int n = ncomp();
    if (AGA8STATE.lsaved == 0) {
        dropSaved();
        AGA8STATE.lsaved = -1;
        // The name is kept only when it is not already AGA, since restoring AGA would not switch
        // the mixing model back.
        if (fixlen(MIXSEL.heos, 3) != "AGA") sv.heos = fixlen(MIXSEL.heos, 3);
        sv.r = FLUIDK.r;
        for (int i = 1; i <= n; ++i) saveComponent(i, sv.comp[i]);
        // Runs after the copies are taken, so they hold the gas constants of the files.
        for (int i = 1; i <= kMaxSlot; ++i) FLUIDK.reos[i] = kRAga;
        return;
    }
    for (int i = 1; i <= n; ++i) {
        // A fluid that already has a copy is skipped: its current values may be those the model
        // wrote, and copying them would lose the file's.
        if (savedFor(i) != nullptr) continue;
        for (int k = 1; k <= kMaxComp; ++k) {
            if (!isblank(sv.comp[k].fluid)) continue;
            saveComponent(i, sv.comp[k]);
            break;
        }
    }
}

void writeComponent(int i, int p) {
    Cp0coefArea& c = CP0COEF;
    const aga8::IdealGas& ig = aga8::kIdeal[static_cast<std::size_t>(p)];
    c.kcp0mod[i] = kCp0Model;
    c.tredcp0[i] = 1;
    c.credCp0[i] = FLUIDK.reos[i];
    // The counts 1 + 0 + 2 + 2 add up to kAgaCp0Terms, the number of coefficients filled below.
    c.ncp0poly[i] = 1;
    c.ncp0exp[i] = 0;
    c.ncp0cosh[i] = 2;
    c.ncp0sinh[i] = 2;
    c.acp0[i][1] = ig.c0;
    c.ticp0[i][1] = 0;
    c.ccp0[i][1] = c.qcp0[i][1] = c.mcp0[i][1] = 0;
    for (int k = 2; k <= kAgaCp0Terms; ++k) {
        const double theta = ig.terms[static_cast<std::size_t>(k - 2)][0];
        const double n = ig.terms[static_cast<std::size_t>(k - 2)][1];
        // With inner exponent -1 and outer exponent -2 a term becomes n * (theta/T)^2 divided by
        // the squared hyperbolic function of theta/T, so theta^2 is folded into the coefficient.
        // For n 4 and theta 500 it is 1000000, and at T = 250 multiplying by T^-2 gives 16 = 4 *
        // 2^2.
        c.acp0[i][k] = n * theta * theta;
        c.ticp0[i][k] = -2;
        c.ccp0[i][k] = theta;
        c.qcp0[i][k] = -1;
        c.mcp0[i][k] = -2;
    }
    RefstateArea& ref = REFSTATE;
    ref.tref[i] = kTRef;
    ref.dref[i] = kDRef;
    ref.hoff[i] = 0;
    ref.soff[i] = 0;
    const aga8::Component& a = aga8::kComp[static_cast<std::size_t>(p)];
    FLUIDK.wmas[i] = a.M;
    Aga8workArea& w = AGA8WORK;
    w.k25[i] = pow25(a.K);
    w.e25[i] = pow25(a.E);
    w.g[i] = a.G;
    w.q[i] = a.Q;
    w.f[i] = a.F;
}

void writePair(int i, int j) {
    Aga8workArea& w = AGA8WORK;
    // Sorted to match the order pairValue looks up; the results are stored for both (i, j) and (j,
    // i).
    const int p = std::min(w.index[i], w.index[j]), q = std::max(w.index[i], w.index[j]);
    const aga8::Component& cp = aga8::kComp[static_cast<std::size_t>(p)];
    const aga8::Component& cq = aga8::kComp[static_cast<std::size_t>(q)];
    const double eij = pairValue(aga8::kEstar, p, q), uij = pairValue(aga8::kU, p, q);
    const double kij = pairValue(aga8::kK, p, q), gij = pairValue(aga8::kGstar, p, q);
    const double e = eij * std::sqrt(cp.E * cq.E);
    const double kk = std::pow(cp.K * cq.K, 1.5);
    for (int n = 1; n <= aga8::kVirialTerms; ++n) {
        const aga8::Term& t = aga8::kTerm[static_cast<std::size_t>(n)];
        double x = 1;
        // A term flag of 0 leaves its factor at 1. The G factor is assigned, not multiplied, so it
        // has to stay first.
        if (t.g == 1) x = gij * (cp.G + cq.G) / 2;
        if (t.q == 1) x *= cp.Q * cq.Q;
        if (t.f == 1) x *= cp.F * cq.F;
        if (t.s == 1) x *= cp.S * cq.S;
        if (t.w == 1) x *= cp.W * cq.W;
        w.bstar[static_cast<std::size_t>(n)][i][j] = w.bstar[static_cast<std::size_t>(n)][j][i] = t.a *
                                                                                                  std::pow(e, t.u) *
                                                                                                  kk * x;
    }
    // These hold only the excess over the plain combining rule, which refreshComposition adds to
    // the squared sums. With kij = 1 the entry is 0. They read k25 and e25 of both positions, so
    // writeComponent must have run for i and j.
    w.k5[i][j] = w.k5[j][i] = (std::pow(kij, 5) - 1) * w.k25[i] * w.k25[j];
    w.u5[i][j] = w.u5[j][i] = (std::pow(uij, 5) - 1) * w.e25[i] * w.e25[j];
    w.g5[i][j] = w.g5[j][i] = (gij - 1) * (cp.G + cq.G) / 2;
}

// Composition parameters of x; nothing to do when x is the composition of the last refresh.
void refreshComposition(const double* x) {
    Aga8workArea& w = AGA8WORK;
    AGA8STATE.lrefresh = 0;
    const int n = ncomp();
    bool changed = false;
    for (int i = 1; i <= n; ++i) {
        // Fractions are compared with those of the previous call, and xlast is renewed in the same
        // pass so that the next call compares with this one.
        if (std::fabs(x[i] - w.xlast[i]) > 1e-10) changed = true;
        w.xlast[i] = x[i];
    }
    if (!changed) return;
    double ksum = 0, usum = 0, g = 0, q = 0, f = 0;
    w.b.fill(0);
    for (int i = 1; i <= n; ++i) {
        // Components with no share add nothing to the sums and are skipped, here and in the pair
        // loop.
        if (!(x[i] > 0)) continue;
        ksum += x[i] * w.k25[i];
        usum += x[i] * w.e25[i];
        g += x[i] * w.g[i];
        q += x[i] * w.q[i];
        f += x[i] * x[i] * w.f[i];
        for (int m = 1; m <= aga8::kVirialTerms; ++m)
            w.b[static_cast<std::size_t>(m)] += x[i] * x[i] * w.bstar[static_cast<std::size_t>(m)][i][i];
    }
    double k5 = ksum * ksum, u5 = usum * usum;
    for (int i = 1; i < n; ++i) {
        if (!(x[i] > 0)) continue;
        for (int j = i + 1; j <= n; ++j) {
            if (!(x[j] > 0)) continue;
            // The loop visits each unordered pair once, hence the factor 2.
            const double xx = 2 * x[i] * x[j];
            k5 += xx * w.k5[i][j];
            u5 += xx * w.u5[i][j];
            g += xx * w.g5[i][j];
            for (int m = 1; m <= aga8::kVirialTerms; ++m)
                w.b[static_cast<std::size_t>(m)] += xx * w.bstar[static_cast<std::size_t>(m)][i][j];
        }
    }
    // k5 is the fifth power of the size parameter, so the exponent 3/5 gives its cube. For a
    // mixture of equal components with K = 4 and kij = 1, ksum is 32, k5 is 1024 and k3 is 64 =
    // 4^3.
    w.k3 = std::pow(k5, 0.6);
    // The clamp keeps a negative sum from turning the fractional power into NaN.
    const double u = std::pow(std::max(0.0, u5), 0.2);
    const double q2 = q * q;
    for (int m = aga8::kFirstDensityTerm; m <= aga8::kTerms; ++m) {
        const aga8::Term& t = aga8::kTerm[static_cast<std::size_t>(m)];
        double c = t.a * SPOW(u, t.u);
        if (t.g == 1) c *= g;
        if (t.q == 1) c *= q2;
        if (t.f == 1) c *= f;
        w.cstar[static_cast<std::size_t>(m)] = c;
    }
}

// Hands the composition from ARAGA8 to SETAGA, which has no argument for it. Only positions
// 1..ncomp() are filled and read.
PerComp<double> xtest{};

}  // namespace

// Empties the copies and the working tables; the flags in AGA8STATE are not touched here.
void resetAga8() {
    AGA8SAVED = {};
    AGA8WORK = {};
}
double aga8KeptT() { return AGA8WORK.tlast; }
// The power belongs to the temperature aga8KeptT returns. n is not range-checked and has to lie in
// 1..58.
double aga8KeptTPower(int n) { return AGA8WORK.tpow[static_cast<std::size_t>(n)]; }

void SETAGA(int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    newGeneration();
    Aga8stateArea& st = AGA8STATE;
    Aga8workArea& w = AGA8WORK;
    const int n = ncomp();
    // A refresh for a single component passes this test and returns silently just below, so the
    // warning is raised for a real switch-on only.
    if (n == 1 && st.lrefresh == 0) {
        // The request stays pending for the next mixture; the caller learns it was not applied.
        RECERR(kWarnAga8Single, 0, rtrim(FLDINFO.hname[1]), "", 0, 0, 0, errcode, errmsg);
        return;
    }
    if (n <= 1) return;
    // The two models exclude each other; the AGA8 request is withdrawn before anything has been
    // overwritten.
    if (SETUPAREA.igerg08 != 0) {
        RECERR(kErrAgaGergBoth, 0, "SETAGA", "", 0, 0, 0, errcode, errmsg);
        st.iaga8req = 0;
        return;
    }
    if (st.lrefresh != 0) {
        refreshComposition(xtest.data());
        return;
    }
    // Zeroing xlast makes the first refresh see a changed composition, as some mole fraction must
    // exceed 1e-10. Without it the sums of the previously loaded mixture would be kept.
    w.tlast = 0;
    w.xlast.fill(0);
    // All components are checked before the first global value is replaced, so a mixture that does
    // not fit is not left half converted.
    for (int i = 1; i <= n; ++i) {
        w.index[i] = agaIndex(FLUIDK.ifluidid[i]);
        if (w.index[i] != 0) continue;
        RECERR(kErrAga8Unavailable, 0, rtrim(FLDINFO.hname[i]), "", 0, 0, 0, errcode, errmsg);
        if (st.laga8 != 0) {
            // A setup brought a fluid the model has no parameters for: the model goes off and
            // the system stays as its files gave it; the request waits for a fitting mixture.
            st.laga8 = 0;
            st.iaga8req = 1;
            dropSaved();
        }
        return;
    }
    if (st.laga8 == 0) {
        st.iaga8req = 1;
        CLRSTATE(1);
    }
    // Has to precede MODFAM and writeComponent, because it copies the mixing model and the file
    // values they replace.
    saveStep();
    MODFAM("AGA");
    st.laga8 = -1;
    st.iaga8req = 2;
    FLUIDK.r = kRAga;
    // All components come before the pairs, since writePair(i, j) reads the powers stored for the
    // later position j as well.
    for (int i = 1; i <= n; ++i) writeComponent(i, w.index[i]);
    for (int i = 1; i <= n; ++i)
        for (int j = i; j <= n; ++j) writePair(i, j);
    clearCp0Cache();
}

void AGA8SW() {
    Aga8stateArea& st = AGA8STATE;
    CLRSTATE(1);
    // Request 2 is what SETAGA sets once the model is on, so calling the switch in that state
    // turns it off; -1 asks for the same.
    if (st.iaga8req == 2 || st.iaga8req == -1) {
        st.laga8 = 0;
        st.iaga8req = 0;
        CLRSTATE(0);
        if (st.lsaved != 0) {
            // A local copy is needed because dropSaved blanks AGA8SAVED before the values are
            // written back.
            const Aga8savedArea sv = AGA8SAVED;
            dropSaved();
            MODFAM(sv.heos);
            FLUIDK.r = sv.r;
            for (int i = 1; i <= ncomp(); ++i) {
                // Copies are matched by file name, not position, so a component gets its own
                // values back even if it was loaded in a different order.
                const std::string key = fixlen(FLDFILES.hfldname[i]);
                for (const Aga8savedComp& s : sv.comp) {
                    if (isblank(s.fluid) || s.fluid != key) continue;
                    restoreComponent(i, s);
                    break;
                }
            }
            clearCp0Cache();
        }
        return;
    }
    // Only the copies are taken here and the gas constants of the components set; SETAGA does the
    // rest, and finding lsaved set it does not copy the same fluids again.
    if (st.iaga8req == 1) saveStep();
}

// Returns tau^itau * delta^idel times the matching partial derivative of the reduced residual
// Helmholtz energy. One call fills the table w.ar, and the requested element is picked at the end.
double ARAGA8(int itau, int idel, double tau, double delta, const double* x) {
    Aga8workArea& w = AGA8WORK;
    const int n = ncomp();
    AGA8STATE.lrefresh = -1;
    for (int i = 1; i <= n; ++i) xtest[i] = x[i];
    {
        int e = 0;
        SETAGA(e, w.work);
    }
    // Cleared again here because SETAGA can return before refreshComposition does it, and a flag
    // left set would turn the next real setup into a refresh.
    AGA8STATE.lrefresh = 0;
    double tr = 0, dr = 0;
    REDPAR(x, tr, dr);
    const double t = tr / tau;
    const double rho = dr * delta;
    // The powers depend on T alone, so calls that change only density or composition reuse them.
    if (std::fabs(t - w.tlast) > 1e-10) {
        for (int m = 1; m <= aga8::kTerms; ++m)
            w.tpow[static_cast<std::size_t>(m)] = std::pow(t, -aga8::kTerm[static_cast<std::size_t>(m)].u);
    }
    w.tlast = t;
    const double rr = w.k3 * rho;
    // Powers 0..9 of the reduced density and exponentials for k = 0..4; these sizes bound the b
    // and k the term table may hold. e[0] = 1 serves the terms without an exponential.
    double p[10];
    p[0] = 1;
    for (int m = 1; m <= 9; ++m) p[m] = p[m - 1] * rr;
    double e[5];
    e[0] = 1;
    for (int k = 1; k <= 4; ++k) e[k] = std::exp(-p[k]);
    for (auto& row : w.ar)
        for (double& v : row) v = 0;
    for (int m = 1; m <= aga8::kTerms; ++m) {
        const aga8::Term& term = aga8::kTerm[static_cast<std::size_t>(m)];
        const int b = term.b, k = term.k;
        const double u = term.u, tn = w.tpow[static_cast<std::size_t>(m)];
        const double cs = m >= aga8::kFirstDensityTerm ? w.cstar[static_cast<std::size_t>(m)] : 0;
        double sb = 0;
        // The part linear in density: the virial term, less a matching C* piece for terms present
        // in both ranges. Being linear, it enters the value and the first density derivative alike
        // and drops out of the higher ones.
        if (m <= aga8::kVirialTerms) sb = w.b[static_cast<std::size_t>(m)] * rho * tn;
        if (m >= aga8::kFirstDensityTerm && m <= aga8::kVirialTerms) sb -= cs * rr * tn;
        double s0 = 0, d1 = 0, d2 = 0, d3 = 0;
        if (m >= aga8::kFirstDensityTerm) {
            s0 = cs * p[b] * tn * e[k];
            // d1, d2 and d3 are the factors that rr^j times the j-th derivative puts on rr^b *
            // exp(-rr^k). For b = k = 2 and rr = 1, beta is 0, gamma is 4, d2 is -4 and d3 is
            // (-2)(-4) + 4 * (1 - 2) = 4.
            const double beta = b - k * p[k];
            const double gamma = k * k * p[k];
            d1 = beta;
            d2 = beta * (beta - 1) - gamma;
            d3 = (beta - 2) * d2 + gamma * (1 - k - 2 * beta);
        }
        const double s[4] = {s0 + sb, s0 * d1 + sb, s0 * d2, s0 * d3};
        for (int j = 0; j <= 3; ++j) {
            w.ar[0][j] += s[j];
            // T^-u is proportional to tau^u, so the scaled first and second tau derivatives
            // multiply the term by u and u(u - 1).
            w.ar[1][j] += u * s[j];
            w.ar[2][j] += u * (u - 1) * s[j];
        }
    }
    // Orders outside 0..3 return 0, though the kept temperature, composition and table have been
    // renewed by then.
    if (itau < 0 || itau > 3 || idel < 0 || idel > 3) return 0;
    return w.ar[itau][idel];
}

}  // namespace veltrix
