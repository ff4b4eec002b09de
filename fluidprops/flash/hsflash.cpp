#include "flash/hsflash.h"

#include <algorithm>
#include <cmath>

#include "vxphase.h"
#include "vxtypes.h"

#include "core/composition.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/inputcheck.h"
#include "core/libstate.h"

#include "eos/tdprops.h"

#include "critical/bounding.h"

#include "limits/ranges.h"

#include "flash/abfl1.h"
#include "flash/mix2ph.h"
#include "flash/pflash.h"
#include "flash/sath.h"
#include "flash/tpflsh.h"

namespace veltrix {

namespace {

// The pressure-input flash of a near-azeotropic blend settles its quality only to its own
// tolerance, which leaves energies a few hundredths of a J/mol off; along an isentrope inside
// the dome that moves the pressure by tenths of a kPa. Newton steps on (T, P) with the
// two-phase split at given T and P, which is smooth there, bring (h, s) home. An equilibrium
// state obeys dh = T ds + v dP and (ds/dP)_T = -(dv/dT)_P in two phases as in one, so the
// enthalpy's Jacobian needs only the split at T + dt of the same pressure, whose saturation
// points the flash keeps (next to the critical point each new pressure costs tens of
// milliseconds). True when converged; t, p then hold the state.
bool polishTwoPhase(double h, double s, const double* z, bool energy, double& t, double& p) {
    struct Split {
        double value, s, v;  // h (e under the switch), s, 1/D
    };
    auto eval = [&](double tt, double pp, Split& out) {
        double d = 0, dl = 0, dv = 0, q = 0, e = 0, hh = 0, ss = 0, cv = 0, cp = 0, w = 0;
        PerComp<double> x{}, y{};
        int ec = 0;
        std::string em = blankText();
        TPFLSH(tt, pp, z, d, dl, dv, x.data(), y.data(), q, e, hh, ss, cv, cp, w, ec, em);
        out = {energy ? e : hh, ss, 1 / d};
        return !noAnswer(ec) && q > 0 && q < 1 && d > 0;
    };
    constexpr double dt = 1e-6;
    // A blend's split carries noise of some 1e-6 J/mol: a pass that halves the residual no
    // more below these ends the polish at its best point.
    constexpr double kNoiseH = 1e-5, kNoiseS = 1e-8;
    double best = HUGE_VAL, tbest = t, pbest = p;
    for (int pass = 1; pass <= 12; ++pass) {
        Split a{}, b{};
        if (!eval(t, p, a)) return false;
        const double fh = a.value - h, fs = a.s - s;
        if (std::fabs(fh) < 1e-7 && std::fabs(fs) < 1e-10) return true;
        const double size = std::fabs(fh) + t * std::fabs(fs);
        if (size > 0.5 * best && std::fabs(fh) < kNoiseH && std::fabs(fs) < kNoiseS) {
            if (size > best) {
                t = tbest;
                p = pbest;
            }
            return true;
        }
        if (size < best) {
            best = size;
            tbest = t;
            pbest = p;
        }
        if (!eval(t + dt, p, b)) return false;
        double j11 = (b.value - a.value) / dt, j12 = a.v - t * (b.v - a.v) / dt;
        const double j21 = (b.s - a.s) / dt;
        double j22 = -(b.v - a.v) / dt;
        if (energy) {
            // de = T ds - P dv gives no column free of (dv/dP)_T, which a near-azeotrope's
            // split makes as large as (dv/dT)_P: the column is differenced as it stands.
            Split c{};
            const double dp = 1e-7 * p;
            if (!eval(t, p + dp, c)) return false;
            j12 = (c.value - a.value) / dp;
            j22 = (c.s - a.s) / dp;
        }
        const double det = j11 * j22 - j12 * j21;
        if (det == 0 || !std::isfinite(det)) return false;
        const double stepT = (fh * j22 - fs * j12) / det, stepP = (j11 * fs - j21 * fh) / det;
        t -= std::clamp(stepT, -0.5, 0.5);
        p -= std::clamp(stepP, -0.05 * p, 0.05 * p);
        if (std::fabs(stepT) < 1e-10 && std::fabs(stepP) < 1e-10 * p) return eval(t, p, a);
    }
    return false;
}

// The single-phase flash for a state the saturation search could not place: its answer
// stands only when the entropy flash at its pressure finds a single phase of the same
// enthalpy (a metastable state inside the dome would not). True with t, p, d set.
bool checkedSinglePhase(double h, double s, const double* z, bool energy, double& t, double& p, double& d, int& errcode,
                        std::string& errmsg) {
    double tt = 300, pp = 0, dd = 1e-6;
    int ec = 0;
    std::string em = blankText();
    ABFL1(energy ? "SE" : "SH", s, h, z, 0, 0, 0, 0, tt, pp, dd, ec, em);
    if (noAnswer(ec) || !(pp > 0)) return false;
    double tk = 0, dk = 0, dl = 0, dv = 0, q = 0, ee = 0, hh = 0, ss = 0, cv = 0, cp = 0, w = 0;
    PerComp<double> x{}, y{};
    int ek = 0;
    std::string mk = blankText();
    PXFLSH(pp, s, z, "PS", tk, dk, dl, dv, x.data(), y.data(), q, ee, hh, ss, cv, cp, w, ek, mk);
    const double hc = energy ? ee : hh;
    if (noAnswer(ek) || (q > 0 && q < 1) || !(std::fabs(hc - h) <= 1e-6 * std::max(std::fabs(h), 1000.0))) return false;
    t = tt;
    p = pp;
    d = dd;
    errcode = ec;
    errmsg = em;
    return true;
}

// Where the isentrope search starts, as a fraction of the bounding pressure.
constexpr double kSearchStart = 0.25;
// A blend's entropy flash settles its quality to its own tolerance, which leaves its energies
// some hundredths of a J/mol off: closer than kSearchTolerance the polish takes over (a
// bracket closed on that noise within kSearchNoise). Where the polish cannot, the entropy
// flash's own state stands once its value meets h within kFlashTolerance (kFlashNoise), which
// holds the quality to some 1e-8.
constexpr double kSearchTolerance = 0.05, kSearchNoise = 1.0;
constexpr double kFlashTolerance = 1e-6, kFlashNoise = 1e-3;

// The stable state on the isentrope s whose enthalpy (energy under the switch) is h. Along an
// isentrope the enthalpy rises with pressure at the rate of the volume, (dh/dP)_s = 1/D, in
// one phase and in two alike (the energy at -P (dv/dP)_s, rising too): a single pressure
// meets h, whichever phase the entropy flash finds there, and no saturated state needs to be
// known first. The enthalpy is concave in P and convex in ln P, so Newton steps in P from
// below and in ln P from above approach that pressure each from its own side, never past
// it: the search meets the slow flashes next to the bounding pressure only when the state
// lies there. The energy takes its slope through the last two points.
class IsentropeSearch {
public:
    // tolerance: the J/mol the flash's value may miss h by; noise: the most a bracket closed
    // on the flash's own noise may leave.
    IsentropeSearch(double h, double s, const double* z, bool energy, double tolerance, double noise)
        : h_(h), s_(s), z_(z), energy_(energy), tolerance_(tolerance), noise_(noise) {}

    // From p0, no higher than pmax; true when the flash's value met h. t, p and q then hold
    // the state the flash found there.
    bool solve(double p0, double pmax);
    bool twoPhase() const { return q > 0 && q < 1; }

    double t = 0, p = 0, q = kQualNone;

private:
    static constexpr int kPasses = 40;
    static constexpr double kMaxRatio = 4;  // at most a factor 4 in P a pass

    // f: the flash's value at pp minus h; d its bulk density.
    bool eval(double pp, double& f, double& d);

    double h_, s_;
    const double* z_;
    bool energy_;
    double tolerance_, noise_;
};

bool IsentropeSearch::eval(double pp, double& f, double& d) {
    double tt = 0, dl = 0, dv = 0, qq = 0, e = 0, hh = 0, ss = 0, cv = 0, cp = 0, w = 0;
    PerComp<double> x{}, y{};
    int ec = 0;
    std::string em = blankText();
    PXFLSH(pp, s_, z_, "PS", tt, d, dl, dv, x.data(), y.data(), qq, e, hh, ss, cv, cp, w, ec, em);
    if (noAnswer(ec) || !(d > 0) || !std::isfinite(tt)) return false;
    f = (energy_ ? e : hh) - h_;
    t = tt;
    p = pp;
    q = qq;
    return std::isfinite(f);
}

bool IsentropeSearch::solve(double p0, double pmax) {
    double pp = std::min(p0, pmax);
    double lo = 0, hi = HUGE_VAL;  // the last pressures below and above the root
    double plast = 0, flast = 0;
    bool good = false;
    int fails = 0;
    for (int pass = 1; pass <= kPasses; ++pass) {
        double f = 0, d = 0;
        if (!eval(pp, f, d)) {
            // No state there (beyond the model's range): back halfway to the last one found.
            if (!good || ++fails > 8) return false;
            pp = 0.5 * (pp + plast);
            continue;
        }
        if (std::fabs(f) <= tolerance_) return true;
        (f < 0 ? lo : hi) = pp;
        double slope = 1 / d;  // df/dP
        if (energy_ && good && pp != plast) {
            const double secant = (f - flast) / (pp - plast);
            if (secant > 0) slope = secant;
        }
        double next = f < 0 ? std::min(pp - f / slope, kMaxRatio * pp)
                            : pp * std::exp(std::max(-f / (slope * pp), -std::log(kMaxRatio)));
        if (!(next > lo && next < hi)) next = lo > 0 && std::isfinite(hi) ? std::sqrt(lo * hi) : next;
        next = std::min(next, pmax);
        good = true;
        plast = pp;
        flast = f;
        // The bracket closed on the flash's own noise: near enough for the polish.
        if (std::fabs(next - pp) <= 1e-13 * pp) return std::fabs(f) < noise_;
        pp = next;
    }
    return false;
}

// The phase from the saturated states at h: single-phase below the entropy of the first and
// above that of the second, else two-phase by secant steps on the pressure of the entropy
// flash. t, p, d, q hold their start values; x, y the bulk.
void saturationPath(double h, double s, const double* z, bool energy, int icomp, double& t, double& p, double& d,
                    double& dl, double& dv, double* x, double* y, double& q, int& errcode, std::string& errmsg) {
    int nroot = 0, k1 = 0, k2 = 0;
    double t1 = 0, p1 = 0, d1 = 0, t2 = 0, p2 = 0, d2 = 0;
    SATHE(h, z, 0, nroot, k1, t1, p1, d1, k2, t2, p2, d2, errcode, errmsg);
    const int n = ncomp();
    auto bulkPhases = [&] {
        for (int i = 1; i <= n; ++i) x[i] = y[i] = icomp > 0 ? (i == icomp ? 1.0 : 0.0) : z[i];
    };
    double s1 = -1e20, s2 = 1e20;
    if (nroot > 0) SOFTD(t1, d1, z, s1);
    if (nroot >= 2) SOFTD(t2, d2, z, s2);
    // A saturation search that did not converge leaves a root out, and the entropies of the
    // roots found then tell nothing of the phase: the pressure iteration, which serves either
    // phase, decides.
    const bool rootsMissing = noAnswer(errcode) && nroot > 0;
    const bool single = !rootsMissing && (nroot == 0 || s < s1 || (nroot == 2 && s > s2));
    if (single) {
        clearErr(errcode, errmsg);
        ABFL1(energy ? "SE" : "SH", s, h, z, 0, 0, 0, 0, t, p, d, errcode, errmsg);
    } else {
        // Secant steps on the pressure of the entropy flash until its enthalpy (energy) is h.
        double pn = p1, pprev = 0, hprev = 0;
        // The closest pressure the steps reached: near its root the entropy flash's enthalpy
        // carries noise of its own, which can send a secant step far off on the last pass.
        double pbest = 0, tbest = 0, qbest = 0, dhbest = HUGE_VAL;
        bool done = false;
        int good = 0;  // passes whose flash succeeded
        for (int pass = 1; pass <= 25 && !done; ++pass) {
            double ee = 0, hh = 0, ss = 0, cvv = 0, cpp = 0, ww = 0;
            PXFLSH(pn, s, z, "PS", t, d, dl, dv, x, y, q, ee, hh, ss, cvv, cpp, ww, errcode, errmsg);
            p = pn;
            if (noAnswer(errcode)) {
                // The first saturated state may lie so close to the critical pressure that the
                // entropy flash does not converge there: lower the pressure as the first step
                // would, until a flash succeeds.
                if (good == 0) {
                    pn *= 0.95;
                    continue;
                }
                break;
            }
            ++good;
            const double hc = energy ? ee : hh;
            const double dh = hc - h;
            if (std::fabs(dh) < dhbest) {
                dhbest = std::fabs(dh);
                pbest = pn;
                tbest = t;
                qbest = q;
            }
            if (std::fabs(dh) < 1e-8) {
                done = true;
                break;
            }
            double next = 0.95 * pn;
            if (good > 1) {
                const double step = std::fabs(hprev - hc) > 1e-6 ? dh * (pprev - pn) / (hprev - hc) : 10;
                next = std::max(pn - step, pn / 2);
            }
            pprev = pn;
            hprev = hc;
            pn = next;
        }
        if (icomp == 0 && !noAnswer(errcode) && q > 0 && q < 1) {
            double tp = t, pp = p;
            bool polished = polishTwoPhase(h, s, z, energy, tp, pp);
            if (!polished && pbest > 0 && pbest != p && qbest > 0 && qbest < 1) {
                // Again from the closest pressure, with that pass's temperature.
                tp = tbest;
                pp = pbest;
                polished = polishTwoPhase(h, s, z, energy, tp, pp);
            }
            if (polished) {
                double ee = 0, hh = 0, ss = 0, cvv = 0, cpp = 0, ww = 0;
                TPFLSH(tp, pp, z, d, dl, dv, x, y, q, ee, hh, ss, cvv, cpp, ww, errcode, errmsg);
                t = tp;
                p = pp;
                done = !noAnswer(errcode);
            }
        }
        if (!done && rootsMissing && checkedSinglePhase(h, s, z, energy, t, p, d, errcode, errmsg)) {
            bulkPhases();
            q = kQualNone;
            done = true;
        }
        if (!done) RECERR(kErrHsTwoPhase, 0, "HSFLSH", " ", 0, 0, 0, errcode, errmsg);
    }
}

// A blend's state from the isentrope search: two-phase polished by the split at T and P,
// single-phase from the single-phase flash (the energy-entropy pair refused there as
// always). False, with nothing decided, where the search or the polish fails.
bool blendState(double h, double s, const double* z, bool energy, double pb, double& t, double& p, double& d,
                double& dl, double& dv, double* x, double* y, double& q, int& errcode, std::string& errmsg) {
    double tmin = 0, tmax = 0, dmax = 0, pmax = 0;
    MODLIMS("EOS", z, tmin, tmax, dmax, pmax);
    IsentropeSearch search(h, s, z, energy, kSearchTolerance, kSearchNoise);
    if (!search.solve(kSearchStart * pb, pmax)) return false;
    if (!search.twoPhase()) {
        double tt = 300, pp = 0, dd = 1e-6;
        int ec = 0;
        std::string em = blankText();
        ABFL1(energy ? "SE" : "SH", s, h, z, 0, 0, 0, 0, tt, pp, dd, ec, em);
        if (noAnswer(ec) && !energy) return false;
        t = tt;
        p = pp;
        d = dd;
        errcode = ec;
        errmsg = em;
        return true;
    }
    double tp = search.t, pp = search.p;
    if (!polishTwoPhase(h, s, z, energy, tp, pp)) {
        // The split at T and P can take a state next to the bubble line for the liquid where
        // the entropy flash holds it two-phase (R454B at q 0.02): that flash's state stands.
        IsentropeSearch close(h, s, z, energy, kFlashTolerance, kFlashNoise);
        if (!close.solve(search.p, pmax) || !close.twoPhase()) return false;
        double ee = 0, hh = 0, ss = 0, cv = 0, cp = 0, w = 0;
        int ec = 0;
        std::string em = blankText();
        PXFLSH(close.p, s, z, "PS", t, d, dl, dv, x, y, q, ee, hh, ss, cv, cp, w, ec, em);
        if (noAnswer(ec) || !(q > 0 && q < 1)) return false;
        p = close.p;
        errcode = ec;
        errmsg = em;
        return true;
    }
    double ee = 0, hh = 0, ss = 0, cv = 0, cp = 0, w = 0;
    int ec = 0;
    std::string em = blankText();
    TPFLSH(tp, pp, z, d, dl, dv, x, y, q, ee, hh, ss, cv, cp, w, ec, em);
    if (noAnswer(ec) || !(q > 0 && q < 1)) return false;
    t = tp;
    p = pp;
    errcode = ec;
    errmsg = em;
    return true;
}

}  // namespace

void HSFLSHX(double h, double s, const double* z, double& t, double& p, double& d, double& dl, double& dv, double* x,
             double* y, double& q, double& e, double& cv, double& cp, double& w, int& errcode, std::string& errmsg) {
    const bool energy = energyInput();
    ++ERRSTATE.ierrdepth;
    clearErr(errcode, errmsg);
    const int n = ncomp();
    const int icomp = PURECMP(z);
    // Both phases of the bulk: the single-phase answer's compositions.
    auto bulkPhases = [&] {
        for (int i = 1; i <= n; ++i) x[i] = y[i] = icomp > 0 ? (i == icomp ? 1.0 : 0.0) : z[i];
    };
    bulkPhases();
    double tb = 0, pb = 0, db = 0;
    {
        int ec = 0;
        std::string em;
        CRITLKUP(icomp, z, tb, pb, db, ec, em);
    }
    t = 300;
    d = 1e-6;
    p = 0;
    q = kQualNone;

    // A blend's saturated states at given h come from a search in density whose every pass is
    // a search along the saturation line, next to the critical point too, and cost seconds:
    // the isentrope settles the state and its phase without them. Where it cannot, the
    // saturated states decide as for a pure fluid.
    if (icomp == 0 && blendState(h, s, z, energy, pb, t, p, d, dl, dv, x, y, q, errcode, errmsg)) {
        if (!(q > 0 && q < 1)) bulkPhases();
    } else {
        clearErr(errcode, errmsg);
        t = 300;
        d = 1e-6;
        p = 0;
        q = kQualNone;
        bulkPhases();
        saturationPath(h, s, z, energy, icomp, t, p, d, dl, dv, x, y, q, errcode, errmsg);
    }

    --ERRSTATE.ierrdepth;
    if (ERRSTATE.ierrdepth == 0) FLSHCHK("HS", t, d, p, z, errcode, errmsg);
    if (std::fabs(q) >= 100) {
        if (p >= pb)
            q = t >= tb ? kQualNone : kQualLiquid;
        else if (t >= tb)
            q = kQualVapour;
        else if (d >= db)
            q = kQualLiquid;
        else if (d < db)
            q = kQualVapour;
        else
            q = kQualNone;
    }
    double qout = 0, hh = 0, ss = 0;
    MIX2PH(1, errcode, q, t, p, d, dl, dv, z, x, y, qout, e, hh, ss, cv, cp, w);
    if (energy) e = hh;
}

void HSFLSH(double h, double s, const double* z, double& t, double& p, double& d, double& dl, double& dv, double* x,
            double* y, double& q, double& e, double& cv, double& cp, double& w, int& errcode, std::string& errmsg) {
    if (refuseInputs("HSFLSH", {{"H", h}, {"S", s}}, z, errcode, errmsg)) {
        setNotSet(t, p, d, dl, dv, q, e, cv, cp, w);
        clearCompositions(x, y);
        return;
    }
    // The caller's first input is an enthalpy: the switch is off while it works, and left as
    // it was (the string call's energy-entropy flash sets it for itself).
    const bool kept = energyInput();
    setEnergyInput(false);
    HSFLSHX(h, s, z, t, p, d, dl, dv, x, y, q, e, cv, cp, w, errcode, errmsg);
    setEnergyInput(kept);
}

}  // namespace veltrix
