// The flash for any input pair: canonical code, phase restriction and root selection decoded
// from iflag, the pair handed to the routine that serves it, the full state completed.
#include <array>
#include <cctype>
#include <cmath>
#include <string>

#include "veltrix.h"
#include "vxphase.h"

#include "core/composition.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/inputcheck.h"
#include "core/libstate.h"
#include "core/msgtable.h"
#include "core/textutil.h"

#include "critical/critp.h"

#include "ancillary/meltsubl.h"

#include "limits/getinputs.h"
#include "limits/ranges.h"

#include "density/ancinverse.h"
#include "density/satguess.h"

#include "flash/abfl1.h"
#include "flash/critcheck.h"
#include "flash/densroot.h"
#include "flash/dflash.h"
#include "flash/fl2any.h"
#include "flash/fl2core.h"
#include "flash/fl2td.h"
#include "flash/flashutil.h"
#include "flash/flshtpd.h"
#include "flash/hsflash.h"
#include "flash/mix2ph.h"
#include "flash/pflash.h"
#include "flash/qflash.h"
#include "flash/sath.h"
#include "flash/tflash.h"
#include "flash/tpflsh.h"

namespace veltrix {

namespace {

constexpr double kUnset = -9999990.0;
// Below this quality (or above one less) a blend's DQ searches down from the saturation
// temperature at the density: near the critical point a root far down in the dome (90 K below
// the saturation temperature) lies within a few per cent of the boundary.
constexpr double kNearBoundaryQ = 0.05;
constexpr double kQualityTol = 1e-6, kDensityTol = 1e-6;
constexpr int kMeltQ = -99, kSublQ = -98;

using Comp = std::array<double, kMaxComp + 1>;

bool caloric(int letter) { return letter == kInE || letter == kInH || letter == kInS; }

// Roots of SATH / SATE: the first, or the second when b = 1 and there are two.
void satRoot(bool energy, double v, double b, const double* z, double& t, double& p, double& d, int& errcode,
             std::string& errmsg) {
    int nroot = 0, k1 = 0, k2 = 0;
    double t1 = 0, p1 = 0, d1 = 0, t2 = 0, p2 = 0, d2 = 0;
    if (energy)
        SATE(v, z, 0, nroot, k1, t1, p1, d1, k2, t2, p2, d2, errcode, errmsg);
    else
        SATH(v, z, 0, nroot, k1, t1, p1, d1, k2, t2, p2, d2, errcode, errmsg);
    const bool second = NEARZERO(b - 1) && nroot >= 2;
    t = second ? t2 : t1;
    p = second ? p2 : p1;
    d = second ? d2 : d1;
}

// "SQ": the first saturated state of entropy v, the second for b = 1, the third for b = 2.
void entropyRoot(double v, double b, const double* z, double& t, double& p, double& d, int& errcode,
                 std::string& errmsg) {
    int nroot = 0, k[3] = {0, 0, 0};
    double ts[3] = {0, 0, 0}, ps[3] = {0, 0, 0}, ds[3] = {0, 0, 0};
    SATS(v, z, 0, nroot, k[0], ts[0], ps[0], ds[0], k[1], ts[1], ps[1], ds[1], k[2], ts[2], ps[2], ds[2], errcode,
         errmsg);
    const int i = NEARZERO(b - 1) && nroot >= 2 ? 1 : NEARZERO(b - 2) && nroot >= 3 ? 2 : 0;
    t = ts[i];
    p = ps[i];
    d = ds[i];
}

// A DQ answer is the state asked for only if its quality and the density of its two phases
// give back the inputs; any other is refused with 227.
bool givesBackDensityQuality(double d, double qin, double dl, double dv, double q) {
    if (!(std::fabs(q - qin) <= kQualityTol)) return false;
    double db = 0;
    if (NEARZERO(q))
        db = dl;
    else if (NEARZERO(q - 1))
        db = dv;
    else if (dl > 0 && dv > 0)
        db = 1 / ((1 - q) / dl + q / dv);
    return std::fabs(db - d) <= kDensityTol * d;
}

struct PolishIn {
    double sGiven = 0;
    const double* z = nullptr;
    double p = 0;
};

// The flash state at P, in as the flash left it and out as polished (untouched when the
// steps do not get there): the caller's own variables and arrays, written in place.
struct FlashState {
    double &t, &d, &dl, &dv;
    double* x;
    double* y;
    double &q, &e, &h, &s, &cv, &cp, &w;
};

// A blend's entropy flash at a dew or bubble point can stop at the edge of its tolerance, the
// state 20 uK and 6e-6 in density off (the entropy moves fast with T there): secant steps on T
// at the given P with the flash at T and P, to a tenth of that tolerance; kept if they get there.
void polishEntropy(const PolishIn& in, const FlashState& st) {
    // Named copies, not bindings: the lambda below captures them.
    const double sGiven = in.sGiven, p = in.p;
    const double* z = in.z;
    double &t = st.t, &d = st.d, &dl = st.dl, &dv = st.dv, &q = st.q, &e = st.e, &h = st.h, &s = st.s, &cv = st.cv,
           &cp = st.cp, &w = st.w;
    double *x = st.x, *y = st.y;
    constexpr int kSteps = 8;
    const double tol = 0.1 * valueTolerance(kInS, sGiven);
    if (std::fabs(s - sGiven) <= tol) return;
    auto entropyAt = [&](double tt, double& st) {
        double d2 = 0, dl2 = 0, dv2 = 0, q2 = 0, e2 = 0, h2 = 0, cv2 = 0, cp2 = 0, w2 = 0;
        Comp x2{}, y2{};
        int ec = 0;
        std::string em;
        TPFLSH(tt, p, z, d2, dl2, dv2, x2.data(), y2.data(), q2, e2, h2, st, cv2, cp2, w2, ec, em);
        return ec <= 0 && std::isfinite(st);
    };
    double t0 = t, s0 = s, t1 = t * (1 + 1e-7), s1 = 0;
    if (!entropyAt(t1, s1)) return;
    for (int i = 0; i < kSteps && std::fabs(s1 - sGiven) > tol; ++i) {
        if (!(std::fabs(s1 - s0) > 0)) return;
        const double t2 = t1 - (s1 - sGiven) * (t1 - t0) / (s1 - s0);
        t0 = t1;
        s0 = s1;
        t1 = t2;
        if (!(t1 > 0) || !entropyAt(t1, s1)) return;
    }
    if (!(std::fabs(s1 - sGiven) <= tol)) return;
    int ec = 0;
    std::string em;
    double tt = t1;
    TPFLSH(tt, p, z, d, dl, dv, x, y, q, e, h, s, cv, cp, w, ec, em);
    t = tt;
}

// Both inputs finite, and P above zero beside H, S or E, as PHFLSH, PSFLSH and PEFLSH want it
// (the pair's own inner flash would answer a state at P = 0); the serving flash applies its
// own limits to the other values.
bool refusedPair(std::string_view hab, double a, double b, const double* z, int& errcode, std::string& errmsg) {
    auto letter = [&](std::size_t i, char none) {
        return hab.size() > i ? static_cast<char>(std::toupper(static_cast<unsigned char>(hab[i]))) : none;
    };
    const char n1[2] = {letter(0, 'a'), 0}, n2[2] = {letter(1, 'b'), 0};
    auto energy = [](char c) { return c == 'H' || c == 'S' || c == 'E'; };
    auto rule = [&](char own, char other) {
        return own == 'P' && energy(other) ? InputRule::Positive : InputRule::Finite;
    };
    return refuseInputs("ABFLSH", {{n1, a, rule(n1[0], n2[0]), 0, "kPa"}, {n2, b, rule(n2[0], n1[0]), 0, "kPa"}}, z,
                        errcode, errmsg);
}

// Next to a phase boundary the two-phase iteration at given density and quality may end beside
// the answer: the temperature is searched down from the saturation temperature at the density,
// so the root found is the one next to that boundary. False, the state untouched, when none is
// found.
bool qualityAtDensity(double d, double qin, const double* z, double& t, double& p, double& dl, double& dv, double* x,
                      double* y, double& q, int& errcode, std::string& errmsg) {
    int kr = 0, ec = 0;
    double ts = 0, ps = 0, dls = 0, dvs = 0;
    Comp xs{}, ys{};
    std::string em;
    SATD(d, z, 0, kr, ts, ps, dls, dvs, xs.data(), ys.data(), ec, em);
    double tmin = 0, tmax = 0, dmax = 0, pmax = 0;
    MODLIMS("EOS", z, tmin, tmax, dmax, pmax);
    DensityRoot root(d, qin, kInQ, z, kr == kphLiquid);
    if (ec > 0 || !(ts > tmin) || !root.solve(ts * (1 - 1e-9), tmin, ts)) return false;
    clearErr(errcode, errmsg);
    t = root.t;
    p = root.p;
    dl = root.dl;
    dv = root.dv;
    q = root.q;
    for (int i = 1; i <= ncomp(); ++i) {
        x[i] = root.x[i];
        y[i] = root.y[i];
    }
    return true;
}

}  // namespace

void ABFLSH(std::string_view hab, double a, double b, const double* z, int iflag, double& t, double& p, double& d,
            double& dl, double& dv, double* x, double* y, double& q, double& e, double& h, double& s, double& cv,
            double& cp, double& w, int& errcode, std::string& errmsg) {
    const int n = ncomp();
    t = p = d = dl = dv = q = 0;
    for (int i = 1; i <= kMaxComp; ++i) x[i] = y[i] = 0;
    if (refusedPair(hab, a, b, z, errcode, errmsg)) {
        setNotSet(t, p, d, dl, dv, q, e, h, s, cv, cp, w);
        return;
    }

    std::string k, h1, h2;
    int i1 = 0, i2 = 0;
    double a2 = 0, b2 = 0;
    GETINPUTS(hab, k, h1, h2, i1, i2, a, b, a2, b2, t, d, p, errcode, errmsg);
    if (errcode > 0) return;

    const std::string k0 = k;
    if (caloric(i2) && k != "SH" && k != "SE") k[1] = 'B';
    Comp wx{}, wy{};
    for (int i = 1; i <= n; ++i) x[i] = y[i] = wx[i] = wy[i] = z[i];
    q = kUnset;
    const int A = (iflag / 100) % 10, B = (iflag / 10) % 10, C = iflag % 10;
    const int kq = A <= 2 ? A : 0, kr = A > 2 ? A - 2 : 0;
    const bool mass = C == 1 || C == 2;
    const double wm = mass ? MIXMM(z) : 1;
    if (mass) {
        // Densities in g/L, energies per kg and a mass quality on the mass basis.
        auto toMolar = [&](int letter, double& v) {
            if (letter == kInD) v /= wm;
            if (caloric(letter)) v *= wm / 1000;
            if (letter == kInQ && v >= 0 && v <= 1) {
                double qm = 0, wl = 0, wv = 0;
                int ec = 0;
                std::string em;
                QMOLE(v, z, z, qm, wx.data(), wy.data(), wl, wv, ec, em);
                v = qm;
            }
        };
        toMolar(i1, a2);
        toMolar(i2, b2);
        if (i1 == kInD) d = a2;
        if (i2 == kInD) d = b2;
    }
    clearErr(errcode, errmsg);

    const bool tFirst = h1 == "T";
    if (B == 1 || B == 2) {
        if (k == "TD") {
            PRESTD(t, d, z, p);
        } else if (k == "TP") {
            TPRHO(t, p, z, B, 0, d, errcode, errmsg);
        } else if (k == "DP") {
            DBFL1(d, p, z, "DP", t, p, errcode, errmsg);
        } else if (k == "DB") {
            DBFL1(d, b2, z, k0, t, p, errcode, errmsg);
        } else {
            // The liquid root has no upper bound of its own: ABFL1's default (100 mol/L).
            double dmin = 0, dmax = B == 1 ? -1.0 : 0.0;
            if (tFirst) {
                double tg = t, pg = 0, dg = 0, hg = 0, sg = 0, di = 0;
                Comp wi{};
                int ec = 0;
                std::string em;
                SATGUESS(B, 1, 0, 0, z, tg, pg, dg, hg, sg, di, wi.data(), ec, em);
                if (B == 1) dmin = dg / 1.02;
                if (B == 2) dmax = 1.02 * dg;
            }
            ABFL1(k0, a2, b2, z, B, 0, dmin, dmax, t, p, d, errcode, errmsg);
        }
        double tc = 0, pc = 0, dc = 0;
        int ec = 0;
        std::string em;
        CRITP(z, tc, pc, dc, ec, em);
        PHASEFLG(t, p, d, tc, pc, dc, q);
    } else if (B == 3) {
        if (k == "TP") {
            TPFL2(t, p, z, dl, dv, x, y, q, errcode, errmsg);
            MIX2PH(2, errcode, q, t, p, d, dl, dv, z, x, y, q, e, h, s, cv, cp, w);
        } else if (k == "TD") {
            TDFL2(t, d, z, p, dl, dv, x, y, q, errcode, errmsg);
            MIX2PH(0, errcode, q, t, p, d, dl, dv, z, x, y, q, e, h, s, cv, cp, w);
        } else {
            double tb = 0, td = 0, pb = 0, pd = 0, dlb = 0, dvd = 0;
            if (h1 == "D" || h2 == "D")
                FL2DENS(k0, a2, b2, z, 1, 0, tb, td, pb, pd, dlb, dvd, wy.data(), wx.data(), t, p, dl, dv, x, y, q,
                        errcode, errmsg);
            else
                FL2CORE(k0, a2, b2, z, 1, 0, tb, td, pb, pd, dlb, dvd, wy.data(), wx.data(), t, p, dl, dv, x, y, q,
                        errcode, errmsg);
            (void)kq;
            MIX2PH(2, errcode, q, t, p, d, dl, dv, z, x, y, q, e, h, s, cv, cp, w);
        }
    } else if (k == "TD") {
        TPDFLSH(t, p, d, z, 1, dl, dv, x, y, q, e, h, s, cv, cp, w, errcode, errmsg);
    } else if (k == "TP") {
        TPFLSH(t, p, z, d, dl, dv, x, y, q, e, h, s, cv, cp, w, errcode, errmsg);
    } else if (k == "DP") {
        TPDFLSH(t, p, d, z, 3, dl, dv, x, y, q, e, h, s, cv, cp, w, errcode, errmsg);
    } else if (k == "TB") {
        TXFLSH(t, b2, z, k0, kr, p, d, dl, dv, x, y, q, e, h, s, cv, cp, w, errcode, errmsg);
    } else if (k == "PB") {
        PXFLSH(p, b2, z, k0, t, d, dl, dv, x, y, q, e, h, s, cv, cp, w, errcode, errmsg);
    } else if (k == "DB") {
        DXFLSH(d, b2, z, k0, t, p, dl, dv, x, y, q, e, h, s, cv, cp, w, errcode, errmsg);
    } else if (k == "SH" || k == "SE") {
        if (k == "SE") setEnergyInput(true);
        HSFLSHX(b2, a2, z, t, p, d, dl, dv, x, y, q, e, cv, cp, w, errcode, errmsg);
        setEnergyInput(false);
    } else if (k == "TQ" || k == "PQ") {
        q = b2;
        const bool tgiven = k == "TQ";
        if (NEARZERO(b2 - kMeltQ) || NEARZERO(b2 - kSublQ)) {
            const bool melt = NEARZERO(b2 - kMeltQ);
            int e2 = 0;
            std::string m2 = blankText();
            if (tgiven) {
                if (melt)
                    MELTT(t, z, p, errcode, errmsg);
                else
                    SUBLMIX(t, z, p, errcode, errmsg);
            } else {
                if (melt)
                    MELTP(p, z, t, errcode, errmsg);
                else
                    SUBLP(p, z, t, errcode, errmsg);
            }
            TPRHO(t, p, z, melt ? kphLiquid : kphVapour, 0, d, e2, m2);
            KEEPERR(errcode, e2, errmsg, m2);
        } else {
            double qout = 0;
            AQFLSH(t, p, b2, z, tgiven ? 1 : 2, 1, d, dl, dv, x, y, e, h, s, cv, cp, w, qout, errcode, errmsg);
            q = qout;
        }
    } else if (k == "DQ") {
        if (NEARZERO(b2) || NEARZERO(b2 - 1)) {
            int kr2 = 0;
            SATD(d, z, 0, kr2, t, p, dl, dv, x, y, errcode, errmsg);
            q = b2;
        } else {
            const auto split = [&] {
                double tb = 0, td = 0, pb = 0, pd = 0, dlb = 0, dvd = 0;
                FL2DENS(k, a2, b2, z, 1, 0, tb, td, pb, pd, dlb, dvd, wy.data(), wx.data(), t, p, dl, dv, x, y, q,
                        errcode, errmsg);
            };
            // Next to a boundary the quality is reached a second time far down in the dome,
            // where the iteration may go; the state continuing the saturated one is wanted,
            // whatever the iteration finds: it runs only for the state an error reports.
            const bool blend = n > 1 && PURECMP(z) == 0;
            const bool nearBoundary = b2 < kNearBoundaryQ || b2 > 1 - kNearBoundaryQ;
            bool found = blend && nearBoundary && qualityAtDensity(a2, b2, z, t, p, dl, dv, x, y, q, errcode, errmsg);
            if (!found) {
                split();
                found = !(blend && (nearBoundary || errcode != 0 || !(std::fabs(q - b2) <= 1e-6)));
                if (!found && !nearBoundary)
                    found = qualityAtDensity(a2, b2, z, t, p, dl, dv, x, y, q, errcode, errmsg);
                if (!found) RECERR(kErrNoStateAtDensity, 0, "DQFLSH", "q", b2, q, 0, errcode, errmsg);
            }
        }
        if (errcode <= 0 && !givesBackDensityQuality(a2, b2, dl, dv, q))
            RECERR(kErrNoStateAtDensity, 0, "DQFLSH", "q", b2, q, 0, errcode, errmsg);
    } else if (k == "HQ" || k == "EQ") {
        satRoot(k == "EQ", a2, b2, z, t, p, d, errcode, errmsg);
    } else if (k == "SQ") {
        // b numbers the saturated state of entropy a; a quality there would be another state.
        if (NEARZERO(b2) || NEARZERO(b2 - 1) || NEARZERO(b2 - 2))
            entropyRoot(a2, b2, z, t, p, d, errcode, errmsg);
        else
            RECERR(kErrInvalidInput, 0, "ABFLSH",
                   "SQ with b = " + fmtnum(b2) + " (b numbers the saturated state: 0, 1 or 2)", 0, 0, 0, errcode,
                   errmsg);
    } else {
        RECERR(kErrInvalidInput, 0, "ABFLSH", std::string(hab.substr(0, 2)), 0, 0, 0, errcode, errmsg);
    }

    if (errcode == 0) errmsg.assign(kTextLen, ' ');
    MIX2PH(0, errcode, q, t, p, d, dl, dv, z, x, y, q, e, h, s, cv, cp, w);
    if (errcode <= 0 && B == 0 && k0 == "PS" && n > 1 && PURECMP(z) == 0) {
        polishEntropy({.sGiven = b2, .z = z, .p = p}, {t, d, dl, dv, x, y, q, e, h, s, cv, cp, w});
    }
    // Next to a blend's estimated critical point an answer of another pair must be the state
    // the flash at its own T and P finds; the flash at T and P is itself the referee. Away from
    // that window the check costs one comparison; the single flashes called directly go unchecked.
    if (errcode <= 0 && B == 0 && k != "TP" && n > 1) {
        const std::string why = criticalMismatch(t, p, d, dl, dv, x, y, q, z);
        if (!why.empty()) RECERR(kErrNotEquilibrium, 0, "ABFLSH", why, 0, 0, 0, errcode, errmsg);
    }
    // A state that does not give back an energy, enthalpy or entropy asked for is no answer.
    if (errcode <= 0) {
        for (auto [letter, given] : {std::pair{i1, a2}, std::pair{i2, b2}}) {
            if (!caloric(letter)) continue;
            const double got = letter == kInE ? e : letter == kInH ? h : s;
            if (std::fabs(got - given) <= 10 * valueTolerance(letter, given)) continue;
            const char name[2] = {letter == kInE ? 'E' : letter == kInH ? 'H' : 'S', 0};
            RECERR(kErrNotGivenBack, 0, "ABFLSH", name, given, got, 0, errcode, errmsg);
            break;
        }
    }

    if (mass) {
        double wout = wm;
        if (q > 0 && q < 1) {
            double qk = 0, wl = 0, wv = 0;
            int ec = 0;
            std::string em;
            Comp xk{}, yk{};
            QMASS(q, x, y, qk, xk.data(), yk.data(), wl, wv, ec, em);
            wout = (1 - q) * wl + q * wv;
            q = qk;
            for (int i = 1; i <= n; ++i) {
                x[i] = xk[i];
                y[i] = yk[i];
            }
        }
        d *= wout;
        dl *= wout;
        dv *= wout;
        const double f = 1000 / wout;
        e *= f;
        h *= f;
        s *= f;
        if (cv > kTwoPhaseCap + 1) cv *= f;
        if (cp > kTwoPhaseCap + 1) cp *= f;
    }
}

}  // namespace veltrix
