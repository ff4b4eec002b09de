#include <algorithm>
#include <cmath>
#include <string>

#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/libgen.h"
#include "core/libstate.h"
#include "core/satstate.h"
#include "core/splnstate.h"

#include "splines/splines.h"

namespace veltrix {

namespace {

// Roots SPLNROOT found lately on a fitted store. A root depends on the stored splines, the
// quantity, the mode, the target and the start alone; the fit raises the library generation,
// which every entry keeps, and nothing is kept while it runs. The start-value search asks
// the same extremum of the same fit at every call.
struct SplnrootEntry {
    std::uint64_t gen = 0;  // 0: empty
    int j = 0, mode = 0, nc = 0;
    double target = 0, start = 0, root = 0;
};
struct SplnrootArea {
    std::array<SplnrootEntry, 4> entry{};
    int next = 0;
};
SplnrootArea SPLNROOTWK;

// Quantities 1..n+3 are stored as logarithms.
bool logQuantity(int j) { return j >= 1 && j <= ncomp() + 3; }

// Index i (1-based) of the interval x(i) .. x(i+1) holding a: the first i for which a does not
// lie on the same side of x(i+1) as of x(1).
int interval(const SplndataArea& sd, int m, double a) {
    const double x1 = sd.node[1][0];
    if (sd.node[m][0] > x1) {
        // Increasing abscissae (every stored trace): the first node at or above a.
        int lo = 2, hi = m;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (sd.node[mid][0] >= a)
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo - 1;
    }
    for (int i = 1; i < m; ++i)
        if ((a - sd.node[i + 1][0]) * (a - x1) <= 0) return i;
    return m - 1;
}

// The spline of quantity j at abscissa a: the checks of SPLNGET passed (m >= 1, j valid).
double splineAt(const SplndataArea& sd, int m, int j, double a) {
    if (m == 1) return sd.node[1][j];
    const auto x = [&](int i) { return sd.node[i][0]; };
    const auto y = [&](int i) { return sd.node[i][j]; };
    if ((a > x(1) && x(1) > x(2)) || (a < x(1) && x(1) < x(2)))
        return y(1) - (x(1) - a) * (y(1) - y(2)) / (x(1) - x(2));
    if ((a > x(m) && x(m) > x(m - 1)) || (a < x(m) && x(m) < x(m - 1)))
        return y(m) - (x(m) - a) * (y(m) - y(m - 1)) / (x(m) - x(m - 1));
    const int i = interval(sd, m, a);
    const double h = x(i + 1) - x(i);
    if (h == 0) return 0;
    const double p = a - x(i), q = x(i + 1) - a;
    const double c1 = sd.y2[i + 1][j], c0 = sd.y2[i][j];
    return c1 * p * p * p / (6 * h) + (y(i + 1) / h - c1 * h / 6) * p + c0 * q * q * q / (6 * h) +
           (y(i) / h - c0 * h / 6) * q;
}

bool validQuantity(int j) { return j >= 0 && j < kSplnQty; }

// SPLNEVAL's value (mode 0) or derivative (modes 1, 2) with at least two nodes and j valid,
// where no error can arise: the searches evaluate it without handling message texts.
double evalQuantity(const SplndataArea& sd, int m, int j, int mode, double d) {
    const bool lg = logQuantity(j);
    if (mode == 0) {
        if (d <= 0) return 300;
        const double g = splineAt(sd, m, j, std::log(d));
        return lg ? SEXP9(g) : g;
    }
    double gp = 0, g0 = 0, gm = 0;
    // The centre value enters the second derivative only.
    if (d - 0.001 > 0) {
        gp = splineAt(sd, m, j, std::log(d + 0.001));
        if (mode == 2) g0 = splineAt(sd, m, j, std::log(d));
        gm = splineAt(sd, m, j, std::log(d - 0.001));
    } else if (d > 0) {
        gp = splineAt(sd, m, j, std::log(d + 0.002));
        if (mode == 2) g0 = splineAt(sd, m, j, std::log(d + 0.001));
        gm = splineAt(sd, m, j, std::log(d));
    } else {
        return 300;
    }
    if (lg) {
        gp = SEXP12(gp);
        if (mode == 2) g0 = SEXP12(g0);
        gm = SEXP12(gm);
    }
    if (mode == 1) return (gp - gm) / 0.002;
    if (mode == 2) return (gp + gm - 2 * g0) / 1e-6;
    return 300;
}

}  // namespace

void SPLNGET(int j, double a, double& v, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    const SplndataArea& sd = SPLNDATA;
    const int m = std::min(sd.nnodes, kSplnRows);
    if (m < 1 || !validQuantity(j)) {
        v = 0;
        RECERR(kErrNoSavedData, 0, "", "", 0, 0, 0, errcode, errmsg);
        return;
    }
    v = splineAt(sd, m, j, a);
}

void SPLNEVAL(int j, int mode, const double* z, double d, double& v, int& errcode, std::string& errmsg) {
    (void)z;
    clearErr(errcode, errmsg);
    const SplndataArea& sd = SPLNDATA;
    const int m = std::min(sd.nnodes, kSplnRows);
    if (m < 2) {
        v = 300;
        RECERR(kErrNoSavedData, 0, "", "", 0, 0, 0, errcode, errmsg);
        return;
    }
    if (mode == -1 || mode == -2) {
        const double d1 = SEXP12(sd.node[1][0]), dm = SEXP12(sd.node[m][0]);
        v = mode == -1 ? std::min(d1, dm) : std::max(d1, dm);
        return;
    }
    if (validQuantity(j)) {
        v = evalQuantity(sd, m, j, mode, d);
        return;
    }
    // A quantity outside the store: every look-up records its error.
    v = 300;
    const bool lg = logQuantity(j);
    if (mode == 0) {
        if (d <= 0) return;
        double g = 0;
        SPLNGET(j, std::log(d), g, errcode, errmsg);
        v = lg ? SEXP9(g) : g;
        return;
    }
    double gp = 0, g0 = 0, gm = 0;
    if (d - 0.001 > 0) {
        SPLNGET(j, std::log(d + 0.001), gp, errcode, errmsg);
        SPLNGET(j, std::log(d), g0, errcode, errmsg);
        SPLNGET(j, std::log(d - 0.001), gm, errcode, errmsg);
    } else if (d > 0) {
        SPLNGET(j, std::log(d + 0.002), gp, errcode, errmsg);
        SPLNGET(j, std::log(d + 0.001), g0, errcode, errmsg);
        SPLNGET(j, std::log(d), gm, errcode, errmsg);
    } else {
        return;
    }
    if (lg) {
        gp = SEXP12(gp);
        g0 = SEXP12(g0);
        gm = SEXP12(gm);
    }
    if (mode == 1)
        v = (gp - gm) / 0.002;
    else if (mode == 2)
        v = (gp + gm - 2 * g0) / 1e-6;
}

namespace {

// Roots are kept for a fitted store only (the fit raises the generation) and for the
// quantities evaluated directly.
bool keepable(int j, int mode) {
    return SPLNDATA.iavail != 0 && SATSTATE.splnbusy == 0 && validQuantity(j) && mode >= 0 && mode <= 2;
}

// The root kept for the call's inputs; null when there is none.
const SplnrootEntry* keptRoot(int j, int mode, double target, double start) {
    for (const SplnrootEntry& e : SPLNROOTWK.entry)
        if (e.gen == LIBGEN.gen && e.j == j && e.mode == mode && e.nc == ncomp() && e.target == target &&
            e.start == start)
            return &e;
    return nullptr;
}

// Keeps a root found without an error.
void keepRoot(int j, int mode, double target, double start, double root) {
    SplnrootArea& a = SPLNROOTWK;
    a.entry[a.next] = {LIBGEN.gen, j, mode, ncomp(), target, start, root};
    a.next = (a.next + 1) % static_cast<int>(a.entry.size());
}

void searchRoot(int j, int mode, const double* z, double target, double& d, int& errcode, std::string& errmsg);

}  // namespace

void SPLNROOT(int j, int mode, const double* z, double target, double& d, int& errcode, std::string& errmsg) {
    const bool keep = keepable(j, mode);
    if (keep) {
        if (const SplnrootEntry* e = keptRoot(j, mode, target, d)) {
            clearErr(errcode, errmsg);
            d = e->root;
            return;
        }
    }
    const double start = d;
    searchRoot(j, mode, z, target, d, errcode, errmsg);
    if (keep && errcode == 0) keepRoot(j, mode, target, start, d);
}

namespace {

void searchRoot(int j, int mode, const double* z, double target, double& d, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    double dlo = 0, dhi = 0;
    SPLNEVAL(j, -1, z, d, dlo, errcode, errmsg);
    if (errcode > 0) return;
    SPLNEVAL(j, -2, z, d, dhi, errcode, errmsg);
    if (errcode > 0) return;
    const double dstart = d;
    // The store holds at least two nodes here (the bounds above needed them); a valid
    // quantity's evaluation leaves errcode 0 and the message blank, as SPLNEVAL would.
    const SplndataArea& sd = SPLNDATA;
    const int m = std::min(sd.nnodes, kSplnRows);
    const bool direct = validQuantity(j) && mode >= 0 && mode <= 2;
    auto F = [&](double x) {
        double v = 0;
        if (direct)
            v = evalQuantity(sd, m, j, mode, x);
        else
            SPLNEVAL(j, mode, z, x, v, errcode, errmsg);
        return v - target;
    };
    double dprev = d, fprev = F(d), x = d + 0.1;
    double dneg = dlo, fneg = F(dlo), dpos = dhi, fpos = F(dhi);
    if (fneg * fpos < 0 && fneg > fpos) {
        std::swap(dneg, dpos);
        std::swap(fneg, fpos);
    }
    // Secant phase.
    for (int i = 1;; ++i) {
        const double r = F(x);
        if (fneg < r && r < 0) {
            dneg = x;
            fneg = r;
        } else if (0 < r && r < fpos) {
            dpos = x;
            fpos = r;
        }
        if (errcode > 0 || i > 200 || std::fabs(fprev - r) < 1e-20) break;
        if (i == 50 || i == 100 || i == 150) {
            x *= 0.9;
            continue;
        }
        double u = -r * (dprev - x) / (fprev - r);
        const double t = std::fabs(x / 10);
        if (std::fabs(u) > t) u /= 10;
        if (std::fabs(u) > t && x > 0.1) {
            u /= 10;
            if (std::fabs(u) > t) u /= 10;
        }
        double v = x + u;
        if (std::fabs(r) > 0.01) {
            if (v < 0.98 * dlo || v > 1.02 * dhi) v = x + u / 2;
            if (v < 0.9 * dlo || v > 1.1 * dhi) v = x + u / 5;
            if (v < 0.7 * dlo || v > 1.3 * dhi) v = x + u / 10;
            if (v < 0.5 * dlo || v > 1.5 * dhi) v = x + u / 25;
            if (v < 0.3 * dlo || v > 1.7 * dhi) v = x + u / 100;
            if (v < 0.1 * dlo || v > 2 * dhi) v = x + u / 1000;
        }
        if (std::fabs(r) <= 1e-7) {
            d = v;
            return;
        }
        dprev = x;
        fprev = r;
        x = v;
    }
    const double dlast = x;
    auto fail = [&] {
        int e = 0;
        RECERR(kErrNoConvergence, 0, "SPLNROOT", "", 0, 0, 0, e, errmsg);
        errcode = e;
        d = dlast > dhi ? dhi : dlo;
    };
    if (errcode <= 0 && fneg * fpos >= 0) {
        x = 0.25 * dpos;
        const double r = F(x);
        if (x > dstart) {
            dpos = x;
            fpos = r;
        } else {
            dneg = x;
            fneg = r;
        }
    }
    if (errcode > 0 || fneg * fpos >= 0) {
        fail();
        return;
    }
    // False position on the bracket.
    x = (dneg + dpos) / 2;
    if (std::fabs(fpos) <= 1e-7) {
        d = x;
        return;
    }
    for (int k = 0;;) {
        const double r = F(x);
        double v = 0;
        if (fneg < r && r < 0) {
            dneg = x;
            fneg = r;
            v = dpos - (x - dpos) * fpos / (r - fpos);
        } else if (0 < r && r < fpos) {
            dpos = x;
            fpos = r;
            v = x - (dneg - x) * r / (fneg - r);
        } else if (k == 0) {
            v = 0.8999999761581421 * dneg + 0.10000000149011612 * dpos;
        } else if (k == 1) {
            v = 0.10000000149011612 * dneg + 0.8999999761581421 * dpos;
        } else {
            fail();
            return;
        }
        ++k;
        if (errcode > 0 || k > 200) {
            fail();
            return;
        }
        if (std::fabs(r) <= 1e-7) {
            d = v;
            return;
        }
        x = v;
    }
}

}  // namespace

}  // namespace veltrix
