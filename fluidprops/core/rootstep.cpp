#include "core/rootstep.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/guarded.h"

namespace veltrix {

using namespace rootstep_detail;

namespace {

double signOf(double mag, double s) { return std::copysign(std::fabs(mag), s); }

double stallTolerance(int variant) {
    switch (variant) {
    case 20: return 1.0;
    case 21: return 0.1;
    case 22: return 0.01;
    default: return 10.0;
    }
}

int histElement(const double* X, int age) { return rootHistElement(X, age); }

// The last six residuals hardly differ from each other: the search is creeping.
[[gnu::noinline]] bool stalled(const double* X, const double* F, int variant) {
    const double t = stallTolerance(variant);
    const double r[6] = {F[1],
                         F[histElement(X, 1)],
                         F[histElement(X, 2)],
                         F[histElement(X, 3)],
                         F[histElement(X, 4)],
                         F[histElement(X, 5)]};
    int score = 0;
    for (int j = 0; j < 6; ++j) {
        if (std::fabs(r[j]) <= 1e-10) continue;
        if (std::fabs(r[j]) < 1e-4) score -= 2;
        for (int m = j + 1; m < 6; ++m) {
            const double small = std::fabs(r[m]) > std::fabs(r[j]) ? r[j] : r[m];
            const double q = std::fabs((r[j] - r[m]) / NZONE(small));
            if (q < t)
                ++score;
            else if (q > t)
                --score;
        }
    }
    return score > 0;
}

// Fractions of the way from the first to the second end, probed in turn.
constexpr double kProbe[11] = {0,        2.0 / 3,   1.0 / 3,  5.0 / 6,    1.0 / 6,  11.0 / 12,
                               1.0 / 12, 23.0 / 24, 1.0 / 24, 99.0 / 100, 1.0 / 100};

struct Pt {
    double x, f;
};

// Natural cubic spline of x as a function of f through points sorted by f; returns the
// second derivatives.
std::vector<double> splineCurvatures(const std::vector<Pt>& pts) {
    const std::size_t n = pts.size();
    std::vector<double> m(n, 0.0);
    if (n < 3) return m;
    const std::size_t k = n - 2;  // interior unknowns 1..n-2
    std::vector<double> diag(k), lower(k), upper(k), rhs(k);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double h0 = pts[i].f - pts[i - 1].f, h1 = pts[i + 1].f - pts[i].f;
        const double dx0 = pts[i].x - pts[i - 1].x, dx1 = pts[i + 1].x - pts[i].x;
        diag[i - 1] = 2 * (h0 + h1);
        lower[i - 1] = h0;
        upper[i - 1] = h1;
        rhs[i - 1] = (h0 == 0 || h1 == 0) ? 0.0 : 6 * (dx1 / h1 - dx0 / h0);
    }
    for (std::size_t i = 1; i < k; ++i) {
        if (diag[i - 1] == 0) continue;
        const double w = lower[i] / diag[i - 1];
        diag[i] -= w * upper[i - 1];
        rhs[i] -= w * rhs[i - 1];
    }
    for (std::size_t i = k; i-- > 0;) {
        if (diag[i] == 0) continue;
        const double next = (i + 1 < k) ? m[i + 2] : 0.0;
        m[i + 1] = (rhs[i] - upper[i] * next) / diag[i];
    }
    return m;
}

// x at f = 0 on the straight line through two points (the first point's x when flat).
double lineZero(const Pt& a, const Pt& b) {
    const double df = b.f - a.f;
    return df == 0 ? a.x : a.x - a.f * (b.x - a.x) / df;
}

// Rare and large: kept out of line so the common stages stay cheap to enter.
[[gnu::noinline]] void splineStep(const double* X, const double* F, double& p) {
    std::vector<Pt> pts;
    const int order[6] = {histElement(X, 0), histElement(X, 1), histElement(X, 2), histElement(X, 3), 3, 4};
    for (int e : order) {
        if (X[e] == 0) continue;
        bool distinct = true;
        for (const Pt& q : pts)
            if (std::fabs(q.x - X[e]) < 1e-8) distinct = false;
        if (distinct) pts.push_back({X[e], F[e]});
    }
    if (pts.size() < 4) return;
    std::stable_sort(pts.begin(), pts.end(), [](const Pt& a, const Pt& b) { return a.f < b.f; });
    const std::size_t n = pts.size();
    const bool allPos = pts.front().f > 0, allNeg = pts.back().f < 0;

    double s;
    if (allPos) {
        s = lineZero(pts[0], pts[1]);
    } else if (allNeg) {
        s = lineZero(pts[n - 2], pts[n - 1]);
    } else {
        const std::vector<double> m = splineCurvatures(pts);
        const bool firstNeg = pts[0].f < 0;
        std::size_t k = 1;
        while (k < n && (pts[k].f < 0) == firstNeg) ++k;
        k = std::clamp<std::size_t>(k, 2, n - 1);
        const Pt& a = pts[k - 1];
        const Pt& b = pts[k];
        const double h = b.f - a.f;
        if (h == 0) {
            s = a.x;
        } else {
            const double u = b.f, v = -a.f;  // distances of f = 0 from the two ends
            s = m[k - 1] * u * u * u / (6 * h) + m[k] * v * v * v / (6 * h) + (a.x / h - m[k - 1] * h / 6) * u +
                (b.x / h - m[k] * h / 6) * v;
        }
    }

    const double lo = std::min(X[3], X[4]), hi = std::max(X[3], X[4]);
    const double d = std::min(std::fabs(X[3] - p), std::fabs(X[4] - p));
    if (s > lo && s < hi) {
        p = s;
    } else if (s < lo && lo - s < d) {
        p = lo + (d + lo - s) / 2;
    } else if (s > hi && s - hi < d) {
        p = hi - (s - hi + d) / 2;
    } else {
        for (std::size_t i = 0; i + 1 < n; ++i) {
            if ((pts[i].f < 0) != (pts[i + 1].f < 0)) {
                p = lineZero(pts[i], pts[i + 1]);
                break;
            }
        }
    }
}

// Stages 5 to 7, the fallbacks: a probe of the bracket or of the allowed range. Rare: kept
// out of line so the common stages stay cheap to enter.
[[gnu::noinline]] void fallbackStep(const double* X, const double* F, double& p, bool six, bool seven, int& count,
                                    bool negknown, bool posknown) {
    const bool range = std::fabs(X[5] - X[6]) >= 1e-10;
    const bool both = negknown && posknown;
    bool proceed = six || seven;
    if (!proceed) proceed = both && std::fabs(F[1]) > 0.01 && (F[1] < 1.001 * F[3] || F[1] > 1.001 * F[4]);
    if (proceed) {
        if (!range && !both) {
            int n = count == 0 ? -1 : count;
            n = -(n + (n > 0 ? 1 : -1));
            if (std::abs(n) > 20) n = 0;
            count = n;
            p *= 1 - n / 100.0;
        } else {
            double a, b;
            if (range && (seven || !both)) {
                a = X[5];
                b = X[6];
            } else {
                a = X[4];
                b = X[3];
            }
            const bool logs = a > 0 && b > 0;
            if (logs) {
                a = std::log(a);
                b = std::log(b);
            }
            int n = std::abs(count) + 1;
            if (n > 10) n = 1;
            count = n;
            p = a + kProbe[n] * (b - a);
            if (logs) p = std::exp(p);
        }
    }
}

// Mode 11: both known ends move inward by the factor g.
[[gnu::noinline]] void shrinkBracket(double* X, double* F, double g, bool negknown, bool posknown) {
    const double sgn = X[4] > X[3] ? -1.0 : 1.0;
    if (negknown) {
        F[3] *= g;
        X[3] += sgn * std::fabs(g * X[3] / 1000);
    }
    if (posknown) {
        F[4] *= g;
        X[4] -= sgn * std::fabs(g * X[4] / 1000);
    }
}

// The steps of stages 1 to 4, shared by the every-pass step and the staged one; each returns
// true where it switches the fallback on. Inline, so each caller keeps its own straight code.

// Stage 1's stall test (past pass 20): a creeping search goes back to the ends' own records.
[[gnu::always_inline]] inline bool stallRestart(int variant, double* X, double* F) {
    const double fk = F[1];
    if (!(F[19] == 0 && std::fabs(fk) > 1e-5 && std::fabs(F[0]) > 1e-5 && stalled(X, F, variant))) return false;
    F[19] = 1;
    if (fk > 0 && F[8] < 1e19) {
        X[4] = X[8];
        F[4] = F[8];
    }
    if (fk < 0 && F[7] > -1e19) {
        X[3] = X[7];
        F[3] = F[7];
    }
    return true;
}

// Stage 2, the secant step (on log x for small positive x) into p; true where it cannot step.
[[gnu::always_inline]] inline bool secantStep(int allowneg, const double* X, const double* F, double& p) {
    const double df = F[1] - F[0];
    if (std::fabs(df) < 1e-12) return true;
    if (X[1] > 0 && X[1] < 0.1 && X[0] > 0 && X[0] < 0.1) {
        const double l = SLOG(X[1]);
        double s = F[1] * SLOG(X[1] / X[0]) / df;
        if (std::fabs(s) > std::fabs(l) / 2) s = signOf(l / 2, s);
        const double ln = l - s;
        if (ln >= 10) return true;
        p = SEXP9(ln);
        if (std::fabs(p) < 1e-20) p = X[1] + (X[1] - X[0]) / 2;
    } else if (std::fabs(X[1]) > 1e-20) {
        const double dx = X[1] - X[0];
        double s = -F[1] * dx / df;
        if (std::fabs(s) > 0.5 && std::fabs(s) > 2 * std::fabs(dx)) s = signOf(2 * dx, s);
        if (std::fabs(s / X[1]) < 0.75) s *= 0.75;
        p = X[1] + s;
        if (p < 0 && allowneg == 0) p = 0.8 * X[1];
    }
    return false;
}

// Stage 3 with both ends known: a p outside the bracket becomes the false-position point.
[[gnu::always_inline]] inline bool falsePosition(int allowneg, const double* X, const double* F, double xin,
                                                 double& p) {
    const double a = X[4], b = X[3];
    const bool usable = (a > 0 && b > 0) || allowneg == 1;
    if (!(usable && (p < std::min(a, b) || p > std::max(a, b)))) return false;
    const double dF = F[4] - F[3];
    if (std::fabs(dF) < 1e-12) {
        p = a + (a - b) / 2;
    } else if (std::fabs(X[1]) < 1 && a > 0 && a < 1 && b > 0 && b < 1e-19) {
        p = SEXP9(SLOG(a) - F[4] * SLOG(a / b) / dF);
    } else {
        p = a - F[4] * (a - b) / dF;
    }
    return std::fabs(xin - p) < 1e-8;
}

// Stage 4 with a range set: p clamped into it, the count of steps past its top kept.
[[gnu::always_inline]] inline bool rangeClamp(int variant, const double* X, double& p, int& count, bool negknown,
                                              bool posknown) {
    bool fallback = false;
    const double lo = X[5], hi = X[6];
    const bool both = negknown && posknown;
    const double m = both ? std::min(X[3], X[4]) : lo;
    const double M = both ? std::max(X[3], X[4]) : hi;
    if (p > hi) {
        p = std::fabs(M - hi) < 1e-5 ? (m + M) / 2 : (M + hi) / 2;
        count = std::abs(count) + 1;
        if (count > 3) fallback = true;
    } else if (p < lo) {
        p = std::fabs(m - lo) < 1e-5 ? (m + M) / 2 : (lo + m) / 2;
    }
    if (std::fabs(p - X[1]) < 1e-12 && std::fabs(p) > 1e-7 && variant != 11) fallback = true;
    return fallback;
}

}  // namespace

// Stages 1 to 4 in the order of allStages, with the stage switches as plain flags.
void rootstep_detail::searchStep(int allowneg, int variant, double* X, double* F, double& x, int pass, int& count,
                                 bool& negknown, bool& posknown) {
    const double xin = x;
    double p = x;
    bool fallback = false, falsePositionOn = true;

    recordPoint(X, F, false, negknown, posknown);
    if (pass > 20 && variant != 25 && stallRestart(variant, X, F)) fallback = true;
    if (secantStep(allowneg, X, F, p)) {
        falsePositionOn = false;
        fallback = true;
    }
    if (falsePositionOn && negknown && posknown && falsePosition(allowneg, X, F, xin, p)) fallback = true;
    if (std::fabs(X[5] - X[6]) > 1e-10 && rangeClamp(variant, X, p, count, negknown, posknown)) fallback = true;

    if (fallback) fallbackStep(X, F, p, true, false, count, negknown, posknown);
    shiftPoints(X, F);
    x = p;
}

// Every stage the mode asks for (mode > 0).
void rootstep_detail::allStages(int mode, int allowneg, int variant, double* X, double* F, double& x, int pass,
                                int& count, bool& negknown, bool& posknown) {
    // The stages to run, bit k for stage k.
    unsigned flag = 0;
    if (mode >= 1 && mode <= 9) flag = 1u << mode;
    if (mode == 1234) flag = 0x1eu;
    auto on = [&flag](int k) { return (flag >> k & 1u) != 0; };
    const double xin = x;
    double p = x;
    bool fallbackOn = false;  // switched on by stages 1 to 4 in this call
    auto switchFallback = [&] {
        flag |= 1u << 6;
        fallbackOn = true;
    };

    if (on(1)) {
        recordPoint(X, F, mode == 1, negknown, posknown);
        if (pass > 20 && mode > 1 && variant != 25 && stallRestart(variant, X, F)) switchFallback();
    }
    if (on(2) && secantStep(allowneg, X, F, p)) {
        flag &= ~(1u << 3);
        switchFallback();
    }
    if (on(3) && negknown && posknown && falsePosition(allowneg, X, F, xin, p)) switchFallback();
    if (on(4) && std::fabs(X[5] - X[6]) > 1e-10 && rangeClamp(variant, X, p, count, negknown, posknown))
        switchFallback();

    if (flag & 0xe0u) fallbackStep(X, F, p, on(6), on(7), count, negknown, posknown);

    if (on(8) && pass >= 5 && negknown && posknown) splineStep(X, F, p);

    if (mode == 11) shrinkBracket(X, F, xin, negknown, posknown);

    if (on(1) || fallbackOn) shiftPoints(X, F);
    x = p;
}

}  // namespace veltrix
