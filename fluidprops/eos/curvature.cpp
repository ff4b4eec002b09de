// The thermodynamic curvature scalar of a state and the temperature derivative of the second
// virial coefficient.
#include <cmath>

#include "veltrix.h"

#include "core/guarded.h"
#include "core/inputcheck.h"
#include "core/libstate.h"

#include "eos/ardispatch.h"
#include "eos/idealgas.h"

namespace veltrix {

void RIEMCRV(double t, double d, const double* x, double& rc) {
    // Without a fluid system there is no state: 0, as every routine without an error output.
    rc = 0;
    if (refuseWithoutSystem("RIEMCRV") || refuseBadSelection("RIEMCRV")) return;
    rc = -9999990;
    if (d < 1e-8 || unusableState(t, d)) return;
    double tr = 0, dr = 0;
    REDPAR(x, tr, dr);
    const double tau = tr / t, del = d / dr;
    // Total reduced Helmholtz derivatives, each ideal-gas part first.
    auto a = [&](int i, int j) {
        const double a0 = A0DERV(i, j, t, d, x);
        return a0 + ARDERV(i, j, tau, del, x);
    };
    const double ad = a(0, 1) / del;
    if (std::fabs(ad) > 1e80) return;
    const double add = a(0, 2) / (del * del);
    const double addd = a(0, 3) / (del * del * del);
    const double atd = a(1, 1) / (tau * del);
    const double atdd = a(1, 2) / (tau * del * del);
    const double attd = a(2, 1) / (tau * tau * del);
    const double att = a(2, 0) / (tau * tau);
    const double attt = a(3, 0) / (tau * tau * tau);
    const double k1 = (-2 * ad - del * add) * attd * attd + (-5 * add - del * addd) * att * attd +
                      2 * (add * atd + ad * atdd) * attt + (4 * atd * atdd - addd * att) * att +
                      del * atdd * (atdd * att + add * attt);
    const double k2 = 4 * ((atd * atd - attd * ad - add * att) * att + atd * ad * attt);
    const double num = del * del * k1 + del * k2 - 2 * ad * att * att;
    const double sq = 2 * ad + del * add;
    const double den = 1.2044281714e24 * dr * att * att * del * del * sq * sq;
    rc = SDIVBIG(num, den);
}

void DBDTEMP(double t, const double* x, double& dbdt) {
    dbdt = 0;
    if (unusableTemperature(t)) return;
    double tr = 0, dr = 0;
    REDPAR(x, tr, dr);
    dbdt = -ARDERV(1, 1, tr / t, 1e-8 / dr, x) / 1e-8 / t;
}

}  // namespace veltrix
