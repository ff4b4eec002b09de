/*
 * Finds the temperature of a two-phase pseudo-pure fluid at a given pressure. Each pass takes
 * bubble and dew states from SATT at the current t, refreshes q from v, then corrects t from the
 * quality-weighted pressure. Where q cannot be recomputed, the value passed in or last found is
 * used.
 */
#include "saturation/ppf2ph.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/errors.h"
#include "core/libstate.h"

#include "eos/tdprops.h"

#include "limits/getinputs.h"

#include "saturation/saturation.h"

namespace veltrix {

namespace {

// The pseudo-pure component: the first one read from a ".PPF" file (component 1 when none is).
int pseudoPureSlot() {
    const int n = std::clamp(MIXSEL.numcomp, 1, kMaxComp);
    for (int i = 1; i <= n; ++i)
        if (MIXSEL.lppf[i] != 0) return i;
    return 1;
}

double property(int kin, double t, double d, const double* x) {
    double p = 0, e = 0, h = 0, s = 0, g = 0;
    PEHSG(t, d, x, p, e, h, s, g);
    return kin == kInE ? e : kin == kInS ? s : h;
}

}  // namespace

void PPF2PH(double& t, double p, double& q, double v, int kin, double& dl, double& dv) {
    const int ic = pseudoPureSlot();
    PerComp<double> x{}, xs{}, ys{};
    x[ic] = 1;
    // An invented earlier point lets the first pass take a secant step: t = 300, p = 1000 and pm =
    // 900 move t by 100 * 0.3 / 110, about 0.27.
    double tprev = 1.001 * t, pprev = 1.01 * p;
    for (int pass = 1; pass <= 20; ++pass) {
        double pb = 0, pd = 0, scratch = 0;
        int ec = 0;
        std::string em = blankText();
        SATT(t, x.data(), kphLiquid, pb, dl, scratch, xs.data(), ys.data(), ec, em);
        SATT(t, x.data(), kphVapour, pd, scratch, dv, xs.data(), ys.data(), ec, em);
        // A failed saturation call leaves no phase to weigh: the quality stays.
        const bool phases = dl > 0 && dv > 0;
        if (kin == kInD && phases) {
            // Volumes, not densities, are linear in quality: dl = 2, dv = 0.4, v = 0.5 give (2 -
            // 0.5) / (2.5 - 0.5) = 0.75.
            q = (1 / v - 1 / dl) / (1 / dv - 1 / dl);
        } else if ((kin == kInE || kin == kInH || kin == kInS) && phases) {
            const double vl = property(kin, t, dl, x.data()), vv = property(kin, t, dv, x.data());
            if (std::fabs(vv - vl) > 1e-10) q = (v - vl) / (vv - vl);
        }
        const double pm = (1 - q) * pb + q * pd;
        const double change = std::fabs(pprev - pm);
        double tn = t;
        if (change > 1e-20) tn = t + (p - pm) * (tprev - t) / (pprev - pm);
        tprev = t;
        pprev = pm;
        // Leaving before t is updated keeps dl and dv those of the returned t.
        if (change <= 1e-5) break;
        t = tn > 0 ? tn : FLUIDK.tcrit[ic] / 2;
    }
}

}  // namespace veltrix
