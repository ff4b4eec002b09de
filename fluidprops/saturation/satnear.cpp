#include "saturation/satnear.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "veltrix.h"

#include "core/composition.h"
#include "core/errcodes.h"
#include "core/libgen.h"
#include "core/satstate.h"

#include "eos/fugacity.h"
#include "eos/pressure.h"

#include "saturation/satmix.h"
#include "saturation/saturation.h"

namespace veltrix {

namespace {

constexpr int kMaxUnknowns = kMaxComp + 2;

// From this fraction of the bounding input up every answer is held to the equilibrium test. Up
// to 0.85 of it the iterations meet the test as they converge, above it their relaxed
// tolerances may stop short of it; far below it, at a few kPa and less, a liquid's pressure
// and fugacities carry the rounding of its stiffness (1e-12 of the pressure at 2 kPa, the whole
// of it at 1e-7 kPa), which no polish closes.
constexpr double kHeldFrom = 0.7;
using Vec = std::array<double, kMaxUnknowns>;

// The components present in the feed: only they have fugacities to match.
struct Active {
    int n = 0;
    std::array<int, kMaxComp + 1> c{};
    explicit Active(const double* z) {
        for (int i = 1; i <= ncomp(); ++i)
            if (z[i] > 0) c[n++] = i;
    }
};

// Unknowns: ln dfeed, ln dinc, the incipient fractions of all active components but the last,
// and (given pressure) T. Residuals: the pressure difference over the pressure, the n
// differences of ln f, and (given pressure) the feed's pressure over the target less one.
struct System {
    const double* z;
    Active a;
    bool givenP;
    double target;
    int m() const { return a.n + 1 + (givenP ? 1 : 0); }

    Vec unknowns(const NearPoint& s) const {
        Vec u{};
        u[0] = std::log(s.dfeed);
        u[1] = std::log(s.dinc);
        for (int k = 0; k + 1 < a.n; ++k) u[2 + k] = s.w[a.c[k]];
        if (givenP) u[a.n + 1] = s.t;
        return u;
    }
    // The point of u (t fixed at target where the temperature is given); false where u leaves
    // the ground the residuals are defined on.
    bool point(const Vec& u, const NearPoint& ref, NearPoint& s) const {
        s = ref;
        s.dfeed = std::exp(u[0]);
        s.dinc = std::exp(u[1]);
        double last = 1;
        for (int k = 0; k + 1 < a.n; ++k) {
            s.w[a.c[k]] = u[2 + k];
            last -= u[2 + k];
            if (!(u[2 + k] > 0 && u[2 + k] < 1)) return false;
        }
        s.w[a.c[a.n - 1]] = last;
        s.t = givenP ? u[a.n + 1] : target;
        return last > 0 && s.t > 0 && std::isfinite(s.dfeed) && std::isfinite(s.dinc);
    }
    bool residual(const NearPoint& s, Vec& r) const {
        PerComp<double> ff{}, fi{};
        int e = 0;
        std::string msg;
        double pf = 0, pi = 0;
        PRESTD(s.t, s.dfeed, z, pf);
        PRESTD(s.t, s.dinc, s.w.data(), pi);
        FUGTD(s.t, s.dfeed, z, ff.data(), e, msg);
        if (e > 0) return false;
        FUGTD(s.t, s.dinc, s.w.data(), fi.data(), e, msg);
        if (e > 0 || !(pf > 0)) return false;
        r.fill(0);
        r[0] = (pf - pi) / pf;
        for (int k = 0; k < a.n; ++k) {
            const int i = a.c[k];
            if (!(ff[i] > 0 && fi[i] > 0)) return false;
            r[1 + k] = std::log(fi[i] / ff[i]);
        }
        if (givenP) r[a.n + 1] = pf / target - 1;
        for (int k = 0; k < m(); ++k)
            if (!std::isfinite(r[k])) return false;
        return true;
    }
};

double maxAbs(const Vec& v, int m) {
    double s = 0;
    for (int k = 0; k < m; ++k) s = std::max(s, std::fabs(v[k]));
    return s;
}

// Gaussian elimination with partial pivoting on the m x m system j d = r; false if singular.
bool solveLinear(std::array<Vec, kMaxUnknowns>& j, Vec& r, int m) {
    for (int c = 0; c < m; ++c) {
        int piv = c;
        for (int i = c + 1; i < m; ++i)
            if (std::fabs(j[i][c]) > std::fabs(j[piv][c])) piv = i;
        if (!(std::fabs(j[piv][c]) > 0)) return false;
        std::swap(j[c], j[piv]);
        std::swap(r[c], r[piv]);
        for (int i = c + 1; i < m; ++i) {
            const double f = j[i][c] / j[c][c];
            for (int k = c; k < m; ++k) j[i][k] -= f * j[c][k];
            r[i] -= f * r[c];
        }
    }
    for (int c = m - 1; c >= 0; --c) {
        double s = r[c];
        for (int k = c + 1; k < m; ++k) s -= j[c][k] * r[k];
        r[c] = s / j[c][c];
    }
    for (int c = 0; c < m; ++c)
        if (!std::isfinite(r[c])) return false;
    return true;
}

// The phases are distinct and each on its side of the line. Every iteration also has the
// trivial solution (two equal phases of the feed's composition) and may end next to it: a
// relative density gap below 1e-3 is taken for that (the gap shrinks as the square root of
// the distance to the critical point: 1e-3 is some 1e-5 K from it for these blends, and the
// spurious ends seen were 1e-5 to 1.4e-4).
bool distinct(const NearPoint& s, int kv) {
    const double gap = std::log(s.dfeed / s.dinc);
    return kv == kphLiquid ? gap > 1e-3 : gap < -1e-3;
}

}  // namespace

double nearResidual(const double* z, const NearPoint& s) {
    const System sys{z, Active(z), false, s.t};
    Vec r{};
    if (sys.a.n < 2 || !sys.residual(s, r)) return 1e300;
    return maxAbs(r, sys.m());
}

bool nearSolve(const double* z, int kv, bool givenP, double target, NearPoint& s) {
    const System sys{z, Active(z), givenP, target};
    if (sys.a.n < 2 || !(s.dfeed > 0) || !(s.dinc > 0)) return false;
    const int m = sys.m();
    NearPoint cur = s;
    if (!givenP) cur.t = target;
    Vec u = sys.unknowns(cur), r{};
    if (!sys.residual(cur, r)) return false;
    for (int it = 0; it < 30; ++it) {
        // Central differences: the columns' error (some 1e-12) stays far below the steps'.
        std::array<Vec, kMaxUnknowns> jac{};
        for (int c = 0; c < m; ++c) {
            const double h = c < 2 ? 1e-6 : (givenP && c == m - 1) ? 1e-6 * u[c] : 1e-7;
            Vec up = u, dn = u, rp{}, rm{};
            up[c] += h;
            dn[c] -= h;
            NearPoint sp, sm;
            if (!sys.point(up, cur, sp) || !sys.point(dn, cur, sm) || !sys.residual(sp, rp) || !sys.residual(sm, rm))
                return false;
            for (int i = 0; i < m; ++i) jac[i][c] = (rp[i] - rm[i]) / (2 * h);
        }
        Vec d = r;
        if (!solveLinear(jac, d, m)) return false;
        // Each step held to a few per cent of the densities and fractions (and 1 K): Newton's
        // region next to the critical point is narrow.
        double scale = 1;
        for (int c = 0; c < m; ++c) {
            const double cap = c < 2 ? 0.05 : (givenP && c == m - 1) ? 1.0 : 0.02;
            if (std::fabs(d[c]) * scale > cap) scale = cap / std::fabs(d[c]);
        }
        double step = 0;
        for (int c = 0; c < m; ++c) {
            u[c] -= scale * d[c];
            step = std::max(step, std::fabs(scale * d[c]) / (givenP && c == m - 1 ? u[c] : 1));
        }
        if (!sys.point(u, cur, cur) || !sys.residual(cur, r)) return false;
        // Next to the critical point the system is nearly singular: the steps carry the
        // residuals' rounding magnified, so the residuals, not the steps, say when it is done.
        const double res = maxAbs(r, m);
        if (scale == 1 && (res < 1e-13 || (res < 1e-11 && step < 1e-7) || (it >= 8 && res < 1e-10 && step < 1e-5))) {
            if (!distinct(cur, kv)) return false;
            double pf = 0;
            PRESTD(cur.t, cur.dfeed, z, pf);
            cur.p = givenP ? target : pf;
            s = cur;
            return true;
        }
    }
    return false;
}

bool nearCarry(const double* z, int kv, bool givenP, double target, const NearPoint& start, NearPoint& out,
               bool& ended) {
    ended = false;
    auto input = [givenP](const NearPoint& s) { return givenP ? s.p : s.t; };
    NearPoint last = start, before = start;
    bool two = false;
    double h = target - input(start);
    const double hmin = 1e-9 * std::fabs(target);
    for (int n = 0; n < 80; ++n) {
        const double x = std::fabs(target - input(last)) <= std::fabs(h) ? target : input(last) + h;
        NearPoint s = last;
        if (two) {
            // The two points before, extrapolated along the input.
            const double f = (x - input(last)) / (input(last) - input(before));
            s.dfeed = last.dfeed * std::pow(last.dfeed / before.dfeed, f);
            s.dinc = last.dinc * std::pow(last.dinc / before.dinc, f);
            for (int i = 1; i <= ncomp(); ++i) s.w[i] = last.w[i] + f * (last.w[i] - before.w[i]);
            s.t = last.t + f * (last.t - before.t);
        }
        if (givenP) s.p = x;
        const bool ok = nearSolve(z, kv, givenP, x, s) && std::fabs(std::log(s.dfeed / last.dfeed)) < 0.2 &&
                        std::fabs(std::log(s.dinc / last.dinc)) < 0.2;
        if (ok) {
            if (x == target) {
                out = s;
                return true;
            }
            before = last;
            last = s;
            two = true;
            h *= 1.5;
            continue;
        }
        h *= 0.5;
        if (std::fabs(h) < hmin) {
            ended = true;
            break;
        }
    }
    // Steps run out while shrinking next to the end: the line ends there as well.
    if (!ended && std::fabs(h) < 1e-6 * std::fabs(target)) ended = true;
    out = last;
    return false;
}

namespace {

// Set while a carry asks the routine (its core alone) for its start point.
bool carrying = false;

NearPoint fromRoles(int kv, double t, double p, double dl, double dv, const double* z, const double* x,
                    const double* y) {
    NearPoint s;
    s.t = t;
    s.p = p;
    s.dfeed = kv == kphLiquid ? dl : dv;
    s.dinc = kv == kphLiquid ? dv : dl;
    const double* w = kv == kphLiquid ? y : x;
    for (int i = 1; i <= ncomp(); ++i) s.w[i] = z[i] > 0 ? w[i] : 0;
    return s;
}

void toRoles(int kv, const NearPoint& s, const double* z, double& dl, double& dv, double* x, double* y) {
    dl = kv == kphLiquid ? s.dfeed : s.dinc;
    dv = kv == kphLiquid ? s.dinc : s.dfeed;
    for (int i = 1; i <= ncomp(); ++i) {
        x[i] = kv == kphLiquid ? z[i] : s.w[i];
        y[i] = kv == kphLiquid ? s.w[i] : z[i];
    }
}

// A blend's line next to its critical point: the points of one carry in pressure from 0.97 of
// the bounding pressure up to where the line ends (its phases merge, or it turns back in T or
// P), found once for the composition, the kind and the library's generation. Each answer at a
// pressure or a temperature on it starts from the two points around it, so that whether the
// line answers depends on the input alone and both routines end it at the same point.
struct LineNodes {
    std::uint64_t gen = 0;
    PerComp<double> z{};
    int kv = 0;
    std::vector<NearPoint> node;  // rising in p and T; empty: the line could not be started
};
std::array<LineNodes, 2> lineStore;

constexpr double kLineFrom = 0.97;

bool sameLine(const LineNodes& l, const double* z, int kv) {
    if (l.gen != LIBGEN.gen || l.kv != kv) return false;
    for (int i = 1; i <= ncomp(); ++i)
        if (!(l.z[i] == z[i])) return false;
    return true;
}

// The point at input x (p, or T where !givenP) between a and b, each part linear in the input
// (the densities in their logarithms).
NearPoint between(const NearPoint& a, const NearPoint& b, bool givenP, double x) {
    const double xa = givenP ? a.p : a.t, xb = givenP ? b.p : b.t;
    const double f = xb != xa ? (x - xa) / (xb - xa) : 0;
    NearPoint s = a;
    s.t = a.t + f * (b.t - a.t);
    s.p = a.p + f * (b.p - a.p);
    s.dfeed = a.dfeed * std::pow(b.dfeed / a.dfeed, f);
    s.dinc = a.dinc * std::pow(b.dinc / a.dinc, f);
    for (int i = 1; i <= ncomp(); ++i) s.w[i] = a.w[i] + f * (b.w[i] - a.w[i]);
    return s;
}

void buildLine(const double* z, int kv, LineNodes& l) {
    l.node.clear();
    double tb = 0, pb = 0, db = 0;
    satBound(0, z, tb, pb, db);
    if (!(pb > 0)) return;
    const double v0 = kLineFrom * pb;
    double o = 0, dl = 0, dv = 0;
    PerComp<double> xs{}, ys{};
    int e = 0;
    std::string m;
    const int satcore = SATSTATE.satcore;
    SATSTATE.satcore = 0;
    carrying = true;
    SATP(v0, z, kv, o, dl, dv, xs.data(), ys.data(), e, m);
    carrying = false;
    // Where the core alone loses the start (a dew point there), SATP in full; below the
    // line's first point it does not ask for the line.
    if (e > 0) SATP(v0, z, kv, o, dl, dv, xs.data(), ys.data(), e, m);
    SATSTATE.satcore = satcore;
    if (e > 0) return;
    NearPoint s = fromRoles(kv, o, v0, dl, dv, z, xs.data(), ys.data());
    if (!nearSolve(z, kv, true, v0, s)) return;
    l.node.push_back(s);
    // Steps in pressure that grow where Newton settles and halve where it does not, down to
    // 1e-9 of the pressure: there the line has ended.
    double h = 0.002 * pb;
    const double hmin = 1e-9 * pb, hmax = 0.005 * pb;
    for (int n = 0; n < 400 && h >= hmin; ++n) {
        const NearPoint& last = l.node.back();
        const double x = last.p + h;
        NearPoint t = l.node.size() >= 2 ? between(l.node[l.node.size() - 2], last, true, x) : last;
        t.p = x;
        const bool ok = nearSolve(z, kv, true, x, t) && t.t > last.t &&
                        std::fabs(std::log(t.dfeed / last.dfeed)) < 0.2 &&
                        std::fabs(std::log(t.dinc / last.dinc)) < 0.2;
        if (ok) {
            l.node.push_back(t);
            h = std::min(1.5 * h, hmax);
        } else {
            h *= 0.5;
        }
    }
}

const LineNodes& lineOf(const double* z, int kv) {
    LineNodes& l = lineStore[kv == kphLiquid ? 0 : 1];
    if (sameLine(l, z, kv)) return l;
    l.gen = LIBGEN.gen;
    l.kv = kv;
    for (int i = 1; i <= ncomp(); ++i) l.z[i] = z[i];
    buildLine(z, kv, l);
    return l;
}

// The line's point at v: 0 with s set; 121 or 141 past its end; -1 below its first point (or
// where it could not be started), where the routines' own search answers.
int onLine(bool givenP, double v, const double* z, int kv, NearPoint& s) {
    const LineNodes& l = lineOf(z, kv);
    const auto input = [givenP](const NearPoint& a) { return givenP ? a.p : a.t; };
    if (l.node.size() < 2 || !(v >= input(l.node.front()))) return -1;
    if (v > input(l.node.back())) return givenP ? kErrPAboveCritical : kErrTAboveCritical;
    std::size_t k = 1;
    while (k + 1 < l.node.size() && input(l.node[k]) < v) ++k;
    s = between(l.node[k - 1], l.node[k], givenP, v);
    if (givenP) s.p = v;
    if (nearSolve(z, kv, givenP, v, s)) return 0;
    NearPoint end;
    bool ended = false;
    if (nearCarry(z, kv, givenP, v, l.node[k - 1], end, ended)) {
        s = end;
        return 0;
    }
    return givenP ? kErrSatPNoConvergence : kErrSatTNoConvergence;
}

}  // namespace

bool nearCarrying() { return carrying; }

bool nearHolds(double v, double bound, const double* z, int kv, double t, double p, double dl, double dv,
               const double* x, const double* y) {
    // Within a carry the answer is only a start point, which the carry polishes itself.
    if (!(v > kHeldFrom * bound) || carrying) return true;
    const NearPoint s = fromRoles(kv, t, p, dl, dv, z, x, y);
    if (!(s.dfeed > 0 && s.dinc > 0 && distinct(s, kv))) return false;
    const System sys{z, Active(z), false, s.t};
    Vec r{};
    if (sys.a.n < 2 || !sys.residual(s, r)) return false;
    // The pressure row within the rounding of the phases' pressures besides: a density's last
    // bits times the phase's stiffness D dP/dD, which for a liquid at a few kPa is some 1e-11 of
    // the pressure (no Newton step closes that).
    constexpr double kRoundingBits = 4 * 2.220446049250313e-16;
    double stiff = 0, sf = 0, si = 0;
    DPDRHO(s.t, s.dfeed, z, sf);
    DPDRHO(s.t, s.dinc, s.w.data(), si);
    stiff = std::max(std::fabs(sf * s.dfeed), std::fabs(si * s.dinc));
    double pf = 0;
    PRESTD(s.t, s.dfeed, z, pf);
    const double pressureTol = 1e-11 + kRoundingBits * stiff / pf;
    if (!(std::fabs(r[0]) < pressureTol)) return false;
    for (int k = 1; k < sys.m(); ++k)
        if (!(std::fabs(r[k]) < 1e-11)) return false;
    return true;
}

int nearCriticalSat(bool givenP, double v, double bound, const double* z, int kv, int code, double& out, double& dl,
                    double& dv, double* x, double* y) {
    if (carrying || Active(z).n < 2) return code;
    if (nearPastEnd(givenP, v, bound, z, kv)) return givenP ? kErrPAboveCritical : kErrTAboveCritical;
    // Below kHeldFrom of the bounding input the iterations' answers stand, below 0.9 their
    // failures too.
    if (!(v > (code == 0 ? kHeldFrom : 0.9) * bound)) return code;
    if (code == 0) {
        NearPoint s = fromRoles(kv, givenP ? out : v, givenP ? v : out, dl, dv, z, x, y);
        if (nearSolve(z, kv, givenP, v, s)) {
            out = givenP ? s.t : s.p;
            toRoles(kv, s, z, dl, dv, x, y);
            return 0;
        }
    }
    if (v > kLineFrom * bound) {
        NearPoint s;
        const int on = onLine(givenP, v, z, kv, s);
        if (on == 0) {
            out = givenP ? s.t : s.p;
            toRoles(kv, s, z, dl, dv, x, y);
            return 0;
        }
        if (on > 0) return on;
    }
    // Start points further down until one is an equilibrium the carry can leave from, each
    // from the core alone.
    for (double f : {0.002, 0.01, 0.03}) {
        const double v0 = v - f * bound;
        double o = 0, l = 0, g = 0;
        PerComp<double> xs{}, ys{};
        int e = 0;
        std::string m;
        // The start from the core: a failed core of the caller leaves its word set.
        const int satcore = SATSTATE.satcore;
        SATSTATE.satcore = 0;
        carrying = true;
        if (givenP)
            SATP(v0, z, kv, o, l, g, xs.data(), ys.data(), e, m);
        else
            SATT(v0, z, kv, o, l, g, xs.data(), ys.data(), e, m);
        carrying = false;
        SATSTATE.satcore = satcore;
        if (e > 0) continue;
        NearPoint s = fromRoles(kv, givenP ? o : v0, givenP ? v0 : o, l, g, z, xs.data(), ys.data());
        NearPoint end;
        if (!nearSolve(z, kv, givenP, v0, s)) continue;
        bool ended = false;
        if (!nearCarry(z, kv, givenP, v, s, end, ended)) {
            // The line ends short of v: its phases merge (the critical point) or it turns back
            // (the cricondentherm or cricondenbar). No state at v.
            if (ended) return givenP ? kErrPAboveCritical : kErrTAboveCritical;
            break;
        }
        out = givenP ? end.t : end.p;
        toRoles(kv, end, z, dl, dv, x, y);
        return 0;
    }
    return code == 0 ? (givenP ? kErrSatPNoConvergence : kErrSatTNoConvergence) : code;
}

bool nearPastEnd(bool givenP, double v, double bound, const double* z, int kv) {
    // The line's first point, at kLineFrom of the bounding pressure, lies above 0.99 of the
    // bounding temperature.
    if (carrying || !(v > (givenP ? kLineFrom : 0.99) * bound) || Active(z).n < 2) return false;
    const LineNodes& l = lineOf(z, kv);
    if (l.node.size() < 2) return false;
    return v > (givenP ? l.node.back().p : l.node.back().t);
}

double nearLineEnd(bool givenP, const double* z, int kv) {
    if (carrying || Active(z).n < 2) return 0;
    const LineNodes& l = lineOf(z, kv);
    if (l.node.size() < 2) return 0;
    return givenP ? l.node.back().p : l.node.back().t;
}

}  // namespace veltrix
