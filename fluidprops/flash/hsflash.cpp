#include "flash/hsflash.h"

#include <algorithm>
#include <cmath>

#include "flash/abfl1.h"
#include "saturation/bounding.h"
#include "core/composition.h"
#include "core/errors.h"
#include "core/libstate.h"
#include "flash/mix2ph.h"
#include "flash/pflash.h"
#include "saturation/ranges.h"
#include "flash/sath.h"
#include "eos/tdprops.h"
#include "vxtypes.h"

namespace veltrix {

void HSFLSHX(double h, double s, const double* z, double& t, double& p, double& d, double& dl,
             double& dv, double* x, double* y, double& q, double& e, double& cv, double& cp,
             double& w, int& errcode, std::string& errmsg) {
    const bool energy = ENERGYSW.ieflag == 1;
    ++ERRSTATE.ierrdepth;
    clearErr(errcode, errmsg);
    int nroot = 0, k1 = 0, k2 = 0;
    double t1 = 0, p1 = 0, d1 = 0, t2 = 0, p2 = 0, d2 = 0;
    SATHE(h, z, 0, nroot, k1, t1, p1, d1, k2, t2, p2, d2, errcode, errmsg);

    const int n = std::clamp(MIXSEL.numcomp, 0, kMaxComp);
    const int icomp = PURECMP(z);
    for (int i = 1; i <= n; ++i) x[i] = y[i] = icomp > 0 ? (i == icomp ? 1.0 : 0.0) : z[i];
    double tb = 0, pb = 0, db = 0;
    {
        int ec = 0;
        std::string em;
        CRITLKUP(icomp, z, tb, pb, db, ec, em);
    }
    t = 300;
    d = 1e-6;
    p = 0;
    q = 999;

    double s1 = -1e20, s2 = 1e20;
    if (nroot > 0) SOFTD(t1, d1, z, s1);
    if (nroot >= 2) SOFTD(t2, d2, z, s2);
    const bool single = nroot == 0 || s < s1 || (nroot == 2 && s > s2);
    if (single) {
        clearErr(errcode, errmsg);
        ABFL1(energy ? "SE" : "SH", s, h, z, 0, 0, 0, 0, t, p, d, errcode, errmsg);
    } else {
        // Secant steps on the pressure of the entropy flash until its enthalpy (energy) is h.
        double pn = p1, pprev = 0, hprev = 0;
        bool done = false;
        for (int pass = 1; pass <= 25 && !done; ++pass) {
            double ee = 0, hh = 0, ss = 0, cvv = 0, cpp = 0, ww = 0;
            PXFLSH(pn, s, z, "PS", t, d, dl, dv, x, y, q, ee, hh, ss, cvv, cpp, ww, errcode,
                   errmsg);
            p = pn;
            if (errcode >= 100) break;
            const double hc = energy ? ee : hh;
            const double dh = hc - h;
            if (std::fabs(dh) < 1e-8) {
                done = true;
                break;
            }
            double next = 0.95 * pn;
            if (pass > 1) {
                const double step =
                    std::fabs(hprev - hc) > 1e-6 ? dh * (pprev - pn) / (hprev - hc) : 10;
                next = std::max(pn - step, pn / 2);
            }
            pprev = pn;
            hprev = hc;
            pn = next;
        }
        if (!done) RECERR(260, 0, "HSFLSH", " ", 0, 0, 0, errcode, errmsg);
    }

    --ERRSTATE.ierrdepth;
    if (ERRSTATE.ierrdepth == 0) FLSHCHK("HS", t, d, p, z, errcode, errmsg);
    if (std::fabs(q) >= 100) {
        if (p >= pb) q = t >= tb ? 999 : -998;
        else if (t >= tb) q = 998;
        else if (d >= db) q = -998;
        else if (d < db) q = 998;
        else q = 999;
    }
    double qout = 0, hh = 0, ss = 0;
    MIX2PH(1, errcode, q, t, p, d, dl, dv, z, x, y, qout, e, hh, ss, cv, cp, w);
    if (energy) e = hh;
}

void HSFLSH(double h, double s, const double* z, double& t, double& p, double& d, double& dl,
            double& dv, double* x, double* y, double& q, double& e, double& cv, double& cp,
            double& w, int& errcode, std::string& errmsg) {
    ENERGYSW.ieflag = 1;
    HSFLSHX(h, s, z, t, p, d, dl, dv, x, y, q, e, cv, cp, w, errcode, errmsg);
    ENERGYSW.ieflag = 0;
}

}  // namespace veltrix
