/*
 * Turns a flash's split into the properties handed back to the caller. A quality strictly between
 * 0 and 1 weights the two phases' PEHSG values; otherwise PROPTD evaluates the bulk density, so d
 * must be set by then. A failed flash takes that second path too.
 */
#include "flash/mix2ph.h"

#include <algorithm>
#include <cmath>

#include "vxphase.h"

#include "core/composition.h"
#include "core/errcodes.h"
#include "core/guarded.h"
#include "core/libstate.h"

#include "eos/tdprops.h"

namespace veltrix {

void MIX2PH(int mode, int errcode, double& q, double t, double& p, double& d, double& dl, double& dv, const double* z,
            double* x, double* y, double& qout, double& e, double& h, double& s, double& cv, double& cp, double& w) {
    if (std::fabs(q) < 1e-10 && d <= 0) d = dl;
    if (std::fabs(q - 1) < 1e-10 && d <= 0) d = dv;
    qout = q;
    // qout was copied first, so after a failure it still holds the incoming quality while q
    // becomes the flag.
    if (noAnswer(errcode)) q = kQualNone;

    if (!noAnswer(errcode) && q > 0 && q < 1) {
        double pl = 0, el = 0, hl = 0, sl = 0, gl = 0;
        double pv = 0, ev = 0, hv = 0, sv = 0, gv = 0;
        PEHSG(t, dl, x, pl, el, hl, sl, gl);
        PEHSG(t, dv, y, pv, ev, hv, sv, gv);
        // Volumes add, not densities: dl 10, dv 1 and q 0.5 give 1 / (0.05 + 0.5), about 1.82.
        const double db = (dl > 0 && dv > 0) ? 1 / ((1 - q) / dl + q / dv) : (dl + dv) / 2;
        e = (1 - q) * el + q * ev;
        h = (1 - q) * hl + q * hv;
        s = (1 - q) * sl + q * sv;
        cv = cp = kTwoPhaseCap;
        w = kNotComputed;
        if (mode == 2) {
            d = db;
            return;
        }
        const double pb = (1 - q) * pl + q * pv;
        if (mode == 3) {
            const double ml = MIXMM(x), mv = MIXMM(y);
            const double m = q * mv + (1 - q) * ml;
            if (NONZERO(m)) {
                // Molar to mass quality: q 0.5 with mv 20 and ml 60 gives m 40 and qout 0.25.
                qout = q * mv / m;
                d = SDIVBIG(1, SDIVBIG(qout, dv * mv) + SDIVBIG(1 - qout, dl * ml));
                e = qout * ev / mv + (1 - qout) * el / ml;
                h = qout * hv / mv + (1 - qout) * hl / ml;
                s = qout * sv / mv + (1 - qout) * sl / ml;
            }
            p = pb;
        } else if (mode == 1) {
            p = pb;
        }
        return;
    }

    if (q < -1e-100 || q > 1) {
        const int n = ncomp();
        const int icomp = PURECMP(z);
        for (int i = 1; i <= n; ++i) {
            if (icomp != 0)
                x[i] = y[i] = i == icomp ? 1.0 : 0.0;
            else
                x[i] = y[i] = z[i];
        }
        dl = dv = d;
    }
    // PROPTD gets a copy of the pressure, so here p changes only in mode 1.
    double pp = p, hjt = 0;
    PROPTD(t, d, z, pp, e, h, s, cv, cp, w, hjt);
    if (mode == 1) p = pp;
}

}  // namespace veltrix
