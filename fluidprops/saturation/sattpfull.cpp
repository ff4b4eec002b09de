// SATTP's full iteration: both densities solved at every pass.
#include <array>

#include "core/errors.h"
#include "core/libstate.h"
#include "core/numutil.h"

#include "saturation/sattpwork.h"

namespace veltrix::satsys {

// Each pass solves the vapour's density and derivatives, then the liquid's, and takes one Newton
// step on the residuals of both. A density start flag is cleared where the caller's density is
// below 1e-100, since there is nothing to start from. Every exit goes through finalChecks.
Iter fullIteration(SatEquations& eq, int kstart, int kst) {
    Core& c = eq.c;
    const Order& o = eq.o;
    SatPhases& ph = eq.ph;
    const int k = c.k;
    ph.fl = kstart < 0 ? kstart : kst;
    ph.fv = ph.fl;
    if (c.dl < 1e-100) ph.fl = 0;
    if (c.dv < 1e-100) ph.fv = 0;
    if (kst == 0) {
        if (k == 0)
            splitStart(c, ph.scratch);
        else
            bubbleDewStart(c, o, false, ph.scratch);
    }
    double tol1 = 1e-12, tol2 = 1e-10;
    c.errcode = 0;
    c.errmsg = blankText();
    ph.dlw = c.dl;
    ph.dvw = c.dv;
    bool restarted = false;
    int rising = 0;
    double sprev = 0;
    std::array<double, kLd + 1> d{};
    std::array<double, kLd> rhs{};
    for (int p = 1;; ++p) {
        // Only a restart on pass 30 arrives here with p at 31, because it skips the same limit at
        // the loop's end.
        if (p > 30) return ph.finalChecks(151);
        if (!ph.vapourDensity()) return ph.finalChecks(151);
        if (const int e = ph.derivatives(true); e != 0) return ph.finalChecks(e);
        ph.fv = 1;
        if (!ph.liquidDensity()) return ph.finalChecks(151);
        if (const int e = ph.derivatives(false); e != 0) return ph.finalChecks(e);
        ph.fl = 1;

        const double fmax = eq.residual(rhs);
        TOLRELAX(tol1, p, 8, 12, 16, 20, 0);
        TOLRELAX(tol2, p, 8, 12, 16, 20, 0);
        // The densities were solved in this pass at the current state, so they need no settling
        // here.
        if (fmax < tol1 && p > 1) return ph.finalChecks(0);
        if (ph.numV && !ph.numericDerivs(c.y, ph.dvw, 2, ph.vap)) return ph.finalChecks(151);
        if (ph.numL && !ph.numericDerivs(c.x, ph.dlw, 1, ph.liq)) return ph.finalChecks(151);

        double s = 0;
        if (!eq.newtonStep(rhs, d, s)) return ph.finalChecks(151);

        // Divergence watch: one restart from perturbed estimates.
        if (p > 1) {
            if (s > sprev) {
                ++rising;
                // Five rises with no fall between them bring the restart while the step is large,
                // above 1e-7 at tol2 = 1e-10; a smaller step waits for the eleventh. Kind 0 is
                // left out because bubbleDewStart serves kinds 1 to 4. p runs on, so both attempts
                // share the 30 passes.
                if (rising > 4 && !restarted && k != 0 && (s / tol2 > 1000 || rising > 10)) {
                    restarted = true;
                    rising = 0;
                    sprev = 0;
                    bubbleDewStart(c, o, true, ph.scratch);
                    ph.dlw = c.dl;
                    ph.dvw = c.dv;
                    ph.fl = ph.fv = 0;  // the estimates carry no densities
                    continue;
                }
            } else if (s < sprev) {
                rising = 0;
            }
        }
        sprev = s;

        if (!eq.applyStep(d)) return ph.finalChecks(151);
        if (s < tol2 || c.p <= 0) {
            // The step has just moved the state away from the one the densities were solved at.
            ph.settleDensities();
            return ph.finalChecks(0);
        }
        if (c.t > 1e10 || p + 1 > 30) return ph.finalChecks(151);
    }
}

}  // namespace veltrix::satsys
