/*
 * Turns a two-letter input code and its two values into one canonical pair for the flashes, and
 * judges whether a temperature and density can be a stable single phase. The judgement goes from
 * cheap to costly: density bounds first, then saturation densities, then a table of tests on
 * derivatives of the residual Helmholtz energy. Both jobs answer through errcode and errmsg, which
 * they clear on entry. The stability part reads the shared FLUIDK and MIXSEL areas, so the fluid
 * system must be set up before it is called.
 */
#include "limits/getinputs.h"

#include <array>
#include <cmath>

#include "vxtypes.h"

#include "core/composition.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/libstate.h"

#include "eos/ardispatch.h"
#include "eos/arfeq.h"

#include "critical/critp.h"

#include "ancillary/ancillary.h"

namespace veltrix {

namespace {

// Returns 0 for an unknown letter, which GETINPUTS then refuses. Only capitals match, so the
// caller raises the case first.
int letterNumber(char c) {
    switch (c) {
    case 'T': return kInT;
    case 'P': return kInP;
    case 'D': return kInD;
    case 'E': return kInE;
    case 'H': return kInH;
    case 'S': return kInS;
    case 'Q': return kInQ;
    default: return 0;
    }
}

// Pairs spelt the other way round; the flashes handle only the canonical spelling.
constexpr std::array<std::string_view, 18> kReversed = {"PT", "DT", "PD", "EP", "HP", "SP", "ET", "HT", "ST",
                                                        "ED", "HD", "SD", "HE", "ES", "HS", "QT", "QP", "QD"};

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Fluid-type numbers of the components the stability tests treat specially.
constexpr int kTypeWater = 1, kTypeHeavyWater = 3, kTypeHelium = 10, kTypeCO2 = 31, kTypeEthanol = 501;

// Positions of the water, carbon dioxide and alcohol components in the current system.
struct SpecialComponents {
    int water = 0, co2 = 0, alcohol = 0;
};
// Positions count from 1, so 0 means the component is absent. When several components match, the
// first one is kept; any type number from 500 to 507 counts as an alcohol.
SpecialComponents findSpecialComponents() {
    SpecialComponents s;
    for (int j = 1; j <= MIXSEL.numcomp && j <= kMaxComp; ++j) {
        const int id = FLUIDK.ifluidid[j];
        if (id == kTypeWater && s.water == 0) s.water = j;
        if (id == kTypeCO2 && s.co2 == 0) s.co2 = j;
        if (id >= 500 && id <= 507 && s.alcohol == 0) s.alcohol = j;
    }
    return s;
}

void reportState(int code, std::string_view reason, int& errcode, std::string& errmsg) {
    RECERR(code, 0, fixlen(reason), "", 0, 0, 0, errcode, errmsg);
}

// Known dense single-phase states of particular fluids that the derivative tests misjudge.
bool inFluidWindow(int type, double t, double d) {
    switch (type) {
    case kTypeWater: return t < 315 && d > 55;
    case kTypeHeavyWater: return t < 330 && d > 54.5;
    case kTypeHelium: return t < 3.15 && d > 34;
    case kTypeCO2: return t > 303.8 && t < 304.2 && d > 9.5 && d < 12.4;
    default: return false;
    }
}

}  // namespace

// The values move with their letters: "pt" with a = 101.325 and b = 350 gives hab "TP", a2 = 350
// and b2 = 101.325, hence t = 350 and p = 101.325. What the pair does not give keeps its default:
// t = 300, d = 0, p = 0.
void GETINPUTS(std::string_view hin, std::string& hab, std::string& h1, std::string& h2, int& i1, int& i2, double a,
               double b, double& a2, double& b2, double& t, double& d, double& p, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    t = 300;
    d = 0;
    p = 0;
    a2 = a;
    b2 = b;

    std::string_view given = hin.substr(0, std::min<std::size_t>(hin.size(), 2));
    const std::size_t nul = given.find('\0');
    if (nul != std::string_view::npos) given = given.substr(0, nul);
    // Padding to two characters keeps code[0] and code[1] valid even for an empty or one-letter
    // input; the blank then counts as an unknown letter.
    std::string code = fixlen(given, 2);
    code[0] = upper(code[0]);
    code[1] = upper(code[1]);
    for (std::string_view r : kReversed) {
        if (code == r) {
            std::swap(code[0], code[1]);
            a2 = b;
            b2 = a;
            break;
        }
    }
    hab = code;
    h1 = code.substr(0, 1);
    h2 = code.substr(1, 1);
    i1 = letterNumber(code[0]);
    i2 = letterNumber(code[1]);

    // In canonical spelling T always comes first, so only D and P are looked for in second place.
    if (i1 == kInT) t = a2;
    if (i1 == kInD) d = a2;
    if (i1 == kInP) p = a2;
    if (i2 == kInD) d = b2;
    if (i2 == kInP) p = b2;

    // HE has been turned into EH by now, so this one comparison refuses both spellings. The
    // outputs are already filled when the error is raised.
    if (i1 == 0 || i2 == 0 || code == "EH")
        RECERR(kErrInvalidInput, 0, "GETINPUTS", fixlen(given, 2), 0, 0, 0, errcode, errmsg, 9, 2);
}

// Without held orders the derivatives are always evaluated here.
void CHECKSTATE(int kflag, int kopt, double t, double d, const double* z, double& est, int& errcode,
                std::string& errmsg) {
    CHECKSTATE(kflag, kopt, t, d, z, nullptr, est, errcode, errmsg);
}

// The array held, indexed by order id, lets a caller that already has a mixture's derivatives save
// their evaluation; it is ignored for a pure fluid. What est means depends on the exit: the
// pressure when every test passes, the size of the violation when one fails, and 0 or the
// estimated liquid density on the early returns.
void CHECKSTATE(int kflag, int /*kopt*/, double t, double d, const double* z, const double* held, double& est,
                int& errcode, std::string& errmsg) {
    est = 0;
    clearErr(errcode, errmsg);
    const int ic = PURECMP(z);
    if (d <= 0 || t <= 0) return;
    // Mixtures denser than this are accepted untested, with est left at 0.
    if (ic == 0 && d > 50) return;

    const FluidkArea& k = FLUIDK;
    if (ic != 0) {
        const double ttp = k.ttpn[ic], dtp = k.dtpn[ic], tc = k.tcrit[ic], dc = k.dcrit[ic];
        const int type = k.ifluidid[ic];
        if (d >= dtp || t >= tc) return;
        if (d >= dc && type != kTypeWater && type != kTypeHeavyWater && type != kTypeHelium) {
            // Rough saturated-liquid line between the critical and the triple point.
            const double x = (t - ttp) / (tc - ttp);
            // The factor f falls from 1.03 at the triple point to 0.376 at the critical
            // temperature, and the two pieces meet near 0.730 at x = 0.63. With dc = 10, dtp = 30
            // and x = 0.5, f is 0.792 and dest 25.84; a density at or above that is accepted as
            // liquid.
            const double f = x < 0.63 ? 1.03 - 0.476 * x : 1.333 - 0.957 * x;
            const double dest = dc + (dtp - dc) * f;
            est = dest;
            if (d >= dest) return;
        }
        const int fam = MIXSEL.kfammix;
        // Each ancillary density gets a 1 % margin: with dl = 20 and dv = 1, densities above 19.8
        // or below 1.01 are accepted and those between are reported. If one ancillary fails, only
        // the other side can be accepted, and the rest goes on to the derivative tests.
        if (kflag == 1 && fam != kFamPR && fam != kFamPR3 && tc - t > 0.5) {
            double dl = 0, dv = 0;
            int el = 0, ev = 0;
            DLSATK(ic, t, dl, el, errmsg);
            DVSATK(ic, t, dv, ev, errmsg);
            if (el <= 0 && d > 0.99 * dl) return;
            if (ev <= 0 && d < 1.01 * dv) return;
            if (el <= 0 && ev <= 0) {
                reportState(kWarnAppearsTwoPhase, "Density is between ancillary values.", errcode, errmsg);
                return;
            }
        }
        if (inFluidWindow(type, t, d)) return;
    }

    const bool pure = ic != 0;
    // Only a pure fluid's deep-inside test reads the critical point.
    double tc = 0, pc = 0, dc = 0;
    if (pure) {
        int ecrt = 0;
        CRTAVG(4, z, tc, pc, dc, ecrt);
    }
    // Orders held for a mixture need no reducing values: only the gas constant that REDPAR and
    // the set would leave (SETRGAS gives it in every case).
    const bool given = held != nullptr && !pure;
    // With held orders both stay 0, so tau and delta carry no meaning on that path and must not be
    // read there.
    double tr = 0, dr = 0;
    if (!given) REDPAR(z, tr, dr);
    const double tau = tr / t, delta = d / dr;
    // Zeroed so that the third temperature order, left out for a mixture, reads as 0.
    double a[16] = {};
    static constexpr int kIds[] = {ordId(0, 1), ordId(0, 2), ordId(1, 1), ordId(1, 2),
                                   ordId(2, 0), ordId(3, 0), ordId(1, 0), ordId(2, 1)};
    // The third temperature order feeds only a pure fluid's d(Cv)/dT remark: a mixture leaves
    // it out (each other order is the value it has alone).
    static constexpr const int(&kMixIds)[7] = kCheckMixIds;
    constexpr unsigned kMask = [] {
        unsigned m = 0;
        for (int id : kIds) m |= 1u << id;
        return m;
    }();
    // A Helmholtz-equation component's set goes to its evaluation directly, as the dispatch
    // would send it.
    if (ic > 0 && MIXSEL.kfamk[ic] == kFamFEQ)
        ARFEQSET(ic, kMask, tau, delta, a);
    else if (pure)
        ARDERVSET(OrderIds(kIds), tau, delta, z, a);
    else if (given) {
        SETRGAS(z);
        for (int id : kMixIds) a[id] = held[id];
    } else
        ARDERVSET(OrderIds(kMixIds), tau, delta, z, a);
    const double a01 = a[ordId(0, 1)], a02 = a[ordId(0, 2)], a11 = a[ordId(1, 1)];
    const double a12 = a[ordId(1, 2)], a20 = a[ordId(2, 0)], a30 = a[ordId(3, 0)];
    const double a10 = a[ordId(1, 0)], a21 = a[ordId(2, 1)];
    // Read only after the evaluation or SETRGAS, as these set the gas constant for this
    // composition.
    const double r = FLUIDK.r;
    const double g = 1 + 2 * a01 + a02;
    double m = 1 + a01 - a11;
    // m divides in xd below, so a vanishing value is replaced by 1.
    if (std::fabs(m) <= 1e-10) m = 1;
    const double p = r * t * d * (1 + a01);

    const int type = pure ? k.ifluidid[ic] : 0;
    const SpecialComponents sc = findSpecialComponents();

    struct Test {
        int code;
        double q;
        std::string_view reason;
    };
    // With tc = 300 and dc = 10 this holds for densities between 8 and 13 below 289.5, and between
    // 5 and 16 below 255.
    const double deep = pure && ((d > 0.8 * dc && d < 1.3 * dc && t < 0.965 * tc) ||
                                 (d > 0.5 * dc && d < 1.6 * dc && t < 0.85 * tc))
                            ? -1.0
                            : 0.0;
    const double xd = -(a01 + a02 - a11 - a12 + m - (g / m) * a21) / (r * (m * d) * (m * d));
    // Sets how negative a02 may get before test 710 fires: below -0.003 with 3, -0.01 with 10,
    // -0.08 with 80.
    double c10 = 3;
    if (ic == 1 && k.ifluidid[1] == kTypeWater && d < k.dcrit[1]) c10 = 10;
    if (!pure && sc.water > 0 && sc.alcohol > 0 && d < 2) c10 = 80;
    // A test fires when q is below zero. The first one that fires and is not waived is reported,
    // so the order of the rows is their priority. Added constants such as the 4 in 704 are slack
    // that lets small excursions pass.
    const Test tests[] = {
        {701, deep, "State is deep within 2-phase boundary."},
        {702, r * t * g, "dP/dD is negative."},
        {703, SDIVBIG(d * m, t * g), "dD/dT is positive."},
        {704, r * (g - 2 * a11 - a12) + 4, "d^2(P)/dTdD is negative."},
        {-705, pure ? 12 - 2 * a20 - a30 : 0.0, "d(Cv)/dT is positive."},
        {706, 6 - a20, "Cv is negative."},
        {707, 1 - 1000 * xd, "d^2(T)/dPdD is positive."},
        {708, -a10, "Residual energy is positive."},
        {709, 0.0, ""},
        {-710, c10 + 1000 * a02, "d(ln(P))/d(ln(D)) is positive."},
        {-711, p, "Pressure is negative."},
    };

    // Mole-fraction average of the triple-point temperatures, the yardstick for a cold mixture
    // rich in carbon dioxide.
    double ttpsum = 0;
    for (int j = 1; j <= MIXSEL.numcomp && j <= kMaxComp; ++j) ttpsum += z[j] * k.ttpn[j];

    for (const Test& tst : tests) {
        // Written as a negation so that a NaN also counts as not fired.
        if (!(tst.q < 0)) continue;
        const int num = std::abs(tst.code);
        // A kflag of 700 or more runs just the test of that number, whatever the sign of its code.
        if (kflag >= 700 && kflag != num) continue;
        if (pure && type == kTypeEthanol && tst.code == -705) continue;
        // In mixtures at least half water, only the tests numbered below 703 can still report.
        if (!pure && sc.water > 0 && z[sc.water] >= 0.5 && num >= 703) continue;
        if (!pure && sc.co2 > 0 && z[sc.co2] > 0.25 && t < 0.85 * ttpsum) continue;
        est = -tst.q;
        reportState(tst.code, tst.reason, errcode, errmsg);
        return;
    }
    errcode = 0;
    est = p;
}

}  // namespace veltrix
