/*
 * Finds the state by walking away from the saturated one: TPRHO gives the density, PROPTD the
 * property and its slope, and the temperature is corrected from these. Working copies keep t and d
 * untouched until convergence.
 */
#include "flash/isobar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "veltrix.h"

#include "limits/getinputs.h"

namespace veltrix {

bool ISOBARNEWTON(int letter, double p, double b, const double* z, int kph, double tsat, double dsat, double& t,
                  double& d) {
    if ((letter != kInH && letter != kInS) || !(tsat > 0) || !(dsat > 0)) return false;
    // The floor keeps the tolerance reachable when b is near zero: an enthalpy of 50 is still held
    // to 1e-8.
    const double scale = letter == kInH ? std::max(std::fabs(b), 1000.0) : std::max(std::fabs(b), 1.0);
    double tt = tsat, dd = dsat;
    std::string msg;
    for (int it = 0; it < 20; ++it) {
        // The first pass takes dsat as it stands, so it needs no density solve on the saturation
        // line itself.
        if (it > 0) {
            int e = 0;
            TPRHO(tt, p, z, kph, 1, dd, e, msg);
            if (e > 0 || !(dd > 0)) return false;
        }
        double pr = 0, en = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0, hjt = 0;
        PROPTD(tt, dd, z, pr, en, h, s, cv, cp, w, hjt);
        const double v = letter == kInH ? h : s;
        const double slope = letter == kInH ? cp : cp / tt;
        if (!(slope > 0) || !std::isfinite(v)) return false;
        const double r = b - v;
        if (std::fabs(r) < 1e-11 * scale) {
            t = tt;
            d = dd;
            return true;
        }
        double tn = tt + r / slope;
        // Stay on the given side of the saturation temperature and within a halving.
        if ((kph == kphLiquid && tn >= tsat) || (kph == kphVapour && tn <= tsat)) tn = 0.5 * (tt + tsat);
        tn = std::clamp(tn, 0.5 * tt, 2 * tt);
        tt = tn;
    }
    return false;
}

}  // namespace veltrix
