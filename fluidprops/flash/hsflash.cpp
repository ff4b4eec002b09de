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
// two-phase split at given T and P, which is smooth there, bring (h, s) home. True when
// converged; t, p then hold the state.
bool polishTwoPhase(double h, double s, const double* z, bool energy, double& t, double& p) {
    auto eval = [&](double tt, double pp, double& fh, double& fs) {
        double d = 0, dl = 0, dv = 0, q = 0, e = 0, hh = 0, ss = 0, cv = 0, cp = 0, w = 0;
        PerComp<double> x{}, y{};
        int ec = 0;
        std::string em = blankText();
        TPFLSH(tt, pp, z, d, dl, dv, x.data(), y.data(), q, e, hh, ss, cv, cp, w, ec, em);
        fh = (energy ? e : hh) - h;
        fs = ss - s;
        return !noAnswer(ec) && q > 0 && q < 1;
    };
    for (int pass = 1; pass <= 12; ++pass) {
        double fh = 0, fs = 0, ah = 0, as = 0, bh = 0, bs = 0;
        if (!eval(t, p, fh, fs)) return false;
        if (std::fabs(fh) < 1e-7 && std::fabs(fs) < 1e-10) return true;
        const double dt = 1e-6, dp = 1e-7 * p;
        if (!eval(t + dt, p, ah, as) || !eval(t, p + dp, bh, bs)) return false;
        const double j11 = (ah - fh) / dt, j12 = (bh - fh) / dp;
        const double j21 = (as - fs) / dt, j22 = (bs - fs) / dp;
        const double det = j11 * j22 - j12 * j21;
        if (det == 0 || !std::isfinite(det)) return false;
        const double st = (fh * j22 - fs * j12) / det, sp = (j11 * fs - j21 * fh) / det;
        t -= std::clamp(st, -0.5, 0.5);
        p -= std::clamp(sp, -0.05 * p, 0.05 * p);
        if (std::fabs(st) < 1e-10 && std::fabs(sp) < 1e-10 * p) return eval(t, p, fh, fs);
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

}  // namespace

void HSFLSHX(double h, double s, const double* z, double& t, double& p, double& d, double& dl, double& dv, double* x,
             double* y, double& q, double& e, double& cv, double& cp, double& w, int& errcode, std::string& errmsg) {
    const bool energy = energyInput();
    ++ERRSTATE.ierrdepth;
    clearErr(errcode, errmsg);
    int nroot = 0, k1 = 0, k2 = 0;
    double t1 = 0, p1 = 0, d1 = 0, t2 = 0, p2 = 0, d2 = 0;
    SATHE(h, z, 0, nroot, k1, t1, p1, d1, k2, t2, p2, d2, errcode, errmsg);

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
