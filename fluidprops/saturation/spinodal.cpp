/*
 * Finds the density at which dP/dD vanishes on the liquid or the vapour side at a given
 * temperature. Both entry points run one routine, which starts from the estimated saturated
 * density and takes Newton steps held between two bounds, dlow and dhigh, that tighten as points
 * are evaluated. For a pure component the temperature is screened first and the result is then
 * compared with the critical density. A positive error code at the end replaces the density by the
 * critical one.
 */
#include "saturation/spinodal.h"

#include <algorithm>
#include <cmath>

#include "vxphase.h"

#include "core/composition.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/libstate.h"
#include "core/numutil.h"

#include "eos/pressure.h"

#include "critical/critp.h"

#include "density/satguess.h"

namespace veltrix {

namespace {

// Bounded Newton iteration on dP/dD = 0 from the saturated density of the side; the liquid
// spinodal is approached from above, the vapour spinodal from below.
void spinodal(bool liq, double t, const double* z, double& d, int& errcode, std::string& errmsg) {
    const char* name = liq ? "LIQSPNDL" : "VAPSPNDL";
    {
        ErrQuiet quiet;
        const int icomp = PURECMP(z);
        double tc = 0, pc = 0, dc = 0;
        CRITP(z, tc, pc, dc, errcode, errmsg);
        d = dc;
        errcode = 0;
        bool check = icomp > 0;
        bool iterate = true;
        if (icomp > 0) {
            if (t > tc + 1e-8) {
                RECERR(kErrTAboveCritical, 0, name, " ", t, tc, 0, errcode, errmsg);
                iterate = check = false;
            } else if (t > tc - 1e-5) {
                // d already holds dc, which is the answer here.
                iterate = check = false;  // the two spinodals meet at the critical point
            }
        }
        if (iterate) {
            PerComp<double> wi{};
            double tg = t, pg = 0, df = d, hg = 0, sg = 0, di = 0;
            SATGUESS(liq ? kphLiquid : kphVapour, 1, 0, 0, z, tg, pg, df, hg, sg, di, wi.data(), errcode, errmsg);
            d = df;

            // The first s matters only if the start itself fails the curvature test: its sign
            // leads away from the critical density, and half of it is used, so a liquid start at
            // 20 moves to 25.
            double dprev = d, s = liq ? 10.0 : -1.0, dlow = 0, dhigh = 1000, tol = 1e-8;
            for (int k = 1;;) {
                if (d <= 0) {
                    RECERR(kErrSpinodalNoConvergence, 0, name, " ", t, 0, 0, errcode, errmsg);
                    check = false;
                    break;
                }
                double f = 0, g = 0;
                DPDRHO(t, d, z, f);
                D2PDRHO2(t, d, z, g);
                // A Newton step is taken only where the curvature has the sign of the side's
                // stable branch: dP/dD grows with density on the liquid side and falls on the
                // vapour side. With f > 0 as well, the spinodal is still ahead, so d becomes a
                // bound.
                const bool newton = liq ? g > 0 : g < 0;
                if (newton && f > 0) {
                    if (liq)
                        dhigh = std::min(dhigh, d);
                    else
                        dlow = std::max(dlow, d);
                }
                if (newton) {
                    s = -f / g;
                    dprev = d;
                    if (liq) {
                        if (std::fabs(s) > d / 10) s = std::copysign(d / 10, s);
                        if (d + s > dhigh) s = (dhigh - d) / 2;
                        if (d + s < dlow) s = (dlow - d) / 2;
                        if (k % 10 == 0) s /= 2;
                    } else {
                        if (d > dc / 10 || d > 1) {
                            if (std::fabs(s) > d / 10) s = std::copysign(d / 10, s);
                        } else if (s > 0) {
                            // In dilute vapour a rise is limited to the square root of d instead
                            // of a tenth of it: from 0.01 the density may reach 0.11 in one step.
                            s = std::min(s, std::pow(10.0, 0.5 * std::log10(d)));
                        }
                        if (d + s < dlow) s = (dlow - d) / 2;
                        if (d + s > dhigh) s = (dhigh - d) / 2;
                    }
                    d = std::fabs(d + s);
                } else {
                    // Beyond the point of zero curvature: retreat towards the last good point.
                    if (liq)
                        dlow = std::max(dlow, d);
                    else if (k != 1)
                        dhigh = std::min(dhigh, d);
                    // The halved step is measured from dprev, not from the failed point: after 20
                    // to 18, the retreats try 19, then 19.5.
                    s /= 2;
                    d = std::fabs(dprev + s);
                }
                // f and g belong to the density before the move, so the answer already includes
                // the last step.
                if (std::fabs(f) < tol) break;
                if (std::fabs(g) < tol) {
                    RECERR(kWarnSpinodalNotFound, 0, name, " ", 0, 0, 0, errcode, errmsg);
                    break;
                }
                if (++k > 100) {
                    RECERR(kErrSpinodalNoConvergence, 0, name, " ", t, 0, 0, errcode, errmsg);
                    check = false;
                    break;
                }
                TOLRELAX(tol, k, 10, 15, 20, 25, 30);
            }
        }
        if (check) {
            // With tc = 300, dc = 10 and t = 270, a liquid result must lie within 14 to 22 and a
            // vapour result within 2 to 7.
            const bool bad = liq ? (d < dc || (d > 2.2 * dc && t > 0.8 * tc) || (d < 1.4 * dc && t < 0.94 * tc))
                                 : (d > dc || (d < 0.2 * dc && t > 0.87 * tc) || (d > 0.7 * dc && t < 0.96 * tc));
            if (bad) RECERR(kErrSpinodalNoConvergence, 0, name, " ", t, 0, 0, errcode, errmsg);
        }
        if (errcode > 0) d = dc;
    }
    ERRTEXT(errcode, errmsg);
}

}  // namespace

void LIQSPNDL(double t, const double* z, double& d, int& errcode, std::string& errmsg) {
    spinodal(true, t, z, d, errcode, errmsg);
}

void VAPSPNDL(double t, const double* z, double& d, int& errcode, std::string& errmsg) {
    spinodal(false, t, z, d, errcode, errmsg);
}

}  // namespace veltrix
