// Start values of SATTP's iteration from the correlations: a bubble or dew point's unknown T or P
// and incipient composition, the split's phase compositions.
#include <algorithm>
#include <cmath>

#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/libstate.h"

#include "density/satguess.h"

#include "saturation/sattpwork.h"

namespace veltrix::satsys {

namespace {
// Both entries write their estimates into the Core that the solver iterates on, and both start the
// two densities from dc, which must be set beforehand. A line point takes one KSATEST call, plus a
// push away from the feed on a restart. The split tests T and P against four such estimates,
// solves for the vapour fraction b by bisection and then Newton, and derives x and y from b.
constexpr int kPoor = kErrPoorEstimate;
}  // namespace

void bubbleDewStart(Core& c, const Order& o, bool restart, std::string& scratch) {
    const int k = c.k;
    c.dl = c.dv = c.dc;
    // Kinds 3 and 4 have P given, so T is the unknown and any value passed in is discarded.
    if (k >= 3) c.t = 300;
    int e = 0;
    KSATEST(k, c.t, c.p, c.z, c.x, c.y, e, scratch);
    if (!restart) return;
    // A diverged first attempt: push the incipient phase away from the feed.
    double* w = (k == 2 || k == 4) ? c.x : c.y;
    double big = 0;
    for (int a = 1; a <= o.n; ++a) big = std::max(big, w[o.c[a]]);
    for (int a = 1; a <= o.n; ++a) {
        double& v = w[o.c[a]];
        // For a bubble point with y = 0.6, 0.4 the larger becomes 0.96, and normalising gives
        // about 0.71, 0.29; for a dew point x becomes 6, 0.4, then about 0.94, 0.06.
        if (v > 0.99 * big) v = (k == 2 || k == 4) ? 10 * v : v + 0.9 * (1 - v);
    }
    double sum = 0;
    for (int a = 1; a <= o.n; ++a) sum += w[o.c[a]];
    for (int a = 1; a <= o.n; ++a) w[o.c[a]] /= NZONE(sum);
}

void splitStart(Core& c, std::string& scratch) {
    const int nc = ncomp();
    const double* z = c.z;
    double* x = c.x;
    double* y = c.y;
    c.dl = c.dv = c.dc;
    c.errmsg = blankText();
    c.errcode = 0;
    int e = 0;
    double t = c.t, p1 = c.p, p2 = c.p, t1 = 300, t2 = 300, p = c.p;
    KSATEST(1, t, p1, z, x, y, e, scratch);
    t = c.t;
    KSATEST(2, t, p2, z, x, y, e, scratch);
    KSATEST(3, t1, p, z, x, y, e, scratch);
    p = c.p;
    KSATESTD(4, t2, p, z, x, y, e, scratch);
    // The estimates above used x and y as work space; the early return below must leave the feed
    // in them.
    for (int i = 1; i <= nc; ++i) x[i] = y[i] = z[i];
    const double T = c.t, P = c.p;
    // A positive product puts both estimates on the same side: T = 320 against 250 and 300 gives
    // 70 * 20 > 0.
    if ((T - t1) * (T - t2) > 0 || (P - p2) * (P - p1) > 0) {
        // Outside the estimated two-phase region: the iteration starts from z itself.
        RECERR(kErrNoSolution, 0, "SAT0EST", " ", 0, 0, 0, c.errcode, c.errmsg);
        return;
    }
    PerComp<double> w{};
    auto resid = [&](double b) {
        double f = 0;
        KVALEST(4, T, P, b, z, f, w.data(), e, scratch);
        return f;
    };
    double hi = 0.999999999, lo = 0, fhi = resid(hi), b = 0.5;
    for (int r = 1; r <= 5; ++r) {
        const double fb = resid(b);
        // Equal signs at hi and b put the root below b; five halvings narrow the bracket to about
        // 1/32.
        if (fhi * fb > 0) {
            hi = b;
            fhi = fb;
            if (r == 1) lo = 0;
        } else {
            lo = b;
        }
        b = (lo + hi) / 2;
    }
    double f = resid(b);
    bool done = false;
    for (int it = 1; it <= 100 && !done; ++it) {
        const double bold = b;
        double dummy = 0;
        KVALEST(-1, T, P, b, z, dummy, w.data(), e, scratch);
        double fp = 0;
        for (int i = 1; i <= nc; ++i) {
            const double ki = w[i] / P;
            const double dv = b * ki + 1 - b;
            if (dv != 0) fp += z[i] * (ki - 1) / (dv * dv);
        }
        if (NONZERO(fp)) b = bold - f / fp;
        // An overshoot goes halfway to 1 instead: from 0.8, b becomes 0.9.
        if (b > 1) b = (bold + 1) / 2;
        f = resid(b);
        done = std::fabs(f) < 1e-8 && 100 * std::fabs(bold - b) / bold < 1;
    }
    if (!done) c.errcode = kPoor;  // the iteration clears it
    double dummy = 0;
    KVALEST(6, T, P, b, z, dummy, x, e, scratch);
    for (int i = 1; i <= nc; ++i) y[i] = (z[i] - (1 - b) * x[i]) / b;
    // Negative entries also count as bad, being below 1e-50: 1.2, -0.2 becomes about 0.86, 0.14.
    // Exact zeros pass.
    auto repair = [&](double* v) {
        bool bad = false;
        for (int i = 1; i <= nc; ++i)
            if (z[i] > 0 && ((v[i] != 0 && v[i] < 1e-50) || v[i] > 1)) bad = true;
        if (!bad) return;
        double s = 0;
        for (int i = 1; i <= nc; ++i) s += std::fabs(v[i]);
        for (int i = 1; i <= nc; ++i) v[i] = std::fabs(v[i]) / NZONE(s);
    };
    repair(y);
    repair(x);
}

}  // namespace veltrix::satsys
