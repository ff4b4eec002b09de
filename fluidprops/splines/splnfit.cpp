/*
 * Fits natural cubic splines and predicts the next point of a boundary trace. The fit sets up a
 * tridiagonal system for the second derivatives at the interior points and solves it by
 * elimination without pivoting. The prediction does not use fitted derivatives: it runs NEWTINT
 * over a short window of raw nodes in SPLNDATA, so those must be stored first.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "core/guarded.h"
#include "core/libstate.h"
#include "core/numutil.h"
#include "core/splnstate.h"

#include "splines/splines.h"

namespace veltrix {

namespace {

// Forward elimination and back substitution over 0-based arrays; cp, dp are scratch.
void eliminate(int n, const double* b, const double* c, const double* a, const double* d, double* u, double* cp,
               double* dp) {
    if (n < 1) return;
    cp[0] = b[0] == 0 ? 0.0 : c[0] / b[0];
    dp[0] = b[0] == 0 ? 0.0 : d[0] / b[0];
    for (int i = 1; i < n; ++i) {
        const double m = b[i] - a[i - 1] * cp[i - 1];
        // A zero pivot sets this unknown to zero and cuts its coupling to both neighbours, so the
        // sweep continues without dividing.
        if (m == 0) {
            cp[i] = dp[i] = 0;
        } else {
            cp[i] = i < n - 1 ? c[i] / m : 0.0;
            dp[i] = (d[i] - a[i - 1] * dp[i - 1]) / m;
        }
    }
    u[n - 1] = dp[n - 1];
    for (int i = n - 2; i >= 0; --i) u[i] = dp[i] - cp[i] * u[i + 1];
}

}  // namespace

void TRISOLV(int n, const double* b, const double* c, const double* a, const double* d, double* u) {
    n = std::min(n, kSplnWork);
    std::array<double, kSplnWork> cp, dp;
    eliminate(n, b, c, a, d, u, cp.data(), dp.data());
}

void SPLNSET(int n, const double* x, const double* y, double* y2) {
    if (n < 1) return;
    n = std::min(n, kSplnWork);
    // The two end values stay zero, which is the natural end condition; with fewer than three
    // points the spline is a straight line.
    for (int i = 0; i < n; ++i) y2[i] = 0;
    if (n < 3) return;
    std::array<double, kSplnWork> h, e, b, c, d, u, cp, dp;
    for (int i = 0; i < n - 1; ++i) {
        h[i] = x[i + 1] - x[i];
        e[i] = y[i + 1] - y[i];
    }
    // Unknown k belongs to interior point k+1; its equation couples points k, k+1, k+2.
    const int m = n - 2;
    for (int k = 0; k < m; ++k) {
        b[k] = 2 * (h[k] + h[k + 1]);
        c[k] = h[k + 1];
        // Six times the change of slope at the interior point. Points (0,0), (1,1), (2,0) give b =
        // 4 and d = 6 * (-1 - 1) = -12, so y2 = -3. A zero-width interval would divide by zero,
        // hence the 0.
        d[k] = (h[k] == 0 || h[k + 1] == 0) ? 0.0 : 6 * (e[k + 1] / h[k + 1] - e[k] / h[k]);
    }
    // The sub-diagonal equals the super-diagonal: a[k] multiplies unknown k in equation k+1.
    eliminate(m, b.data(), c.data(), c.data(), d.data(), u.data(), cp.data(), dp.data());
    for (int k = 0; k < m; ++k) y2[k + 1] = u[k];
}

void SPLNAUX(int m, int back, int k, int mode, double d, double& t, double& p, double& dinc, double* x) {
    t = 300;
    p = 0;
    dinc = 0;
    // Needs more than k nodes; otherwise the defaults above are returned and x stays untouched.
    if (m <= k) return;
    const SplndataArea& sd = SPLNDATA;
    const int n = ncomp();
    int s = m - back - k + 1;
    // A negative start falls back to the newest nodes: m = 6, back = 3, k = 5 gives -1, then 6,
    // and with 6 nodes stored the next line makes it 2.
    if (s < 0) s = m;
    // The window never reaches past the last stored node (rows beyond it hold no node).
    s = std::min(s, sd.nnodes - k + 1);
    s = std::max(s, 1);
    const int kk = std::min(k, sd.nnodes - s + 1);
    const double a = d > 0 ? std::log(d) : d;
    std::array<double, 20> xa{}, ya{};
    auto predict = [&](int q) {
        if (kk < 1 || kk > 20) return 0.0;
        for (int i = 0; i < kk; ++i) {
            xa[i] = sd.node[s + i][0];
            ya[i] = sd.node[s + i][q];
        }
        double v = 0;
        int e = 0;
        std::string msg;
        NEWTINT(kk, xa.data(), ya.data(), a, v, e, msg);
        return v;
    };
    t = SEXP9(predict(n + 1));
    if (mode == 1) return;
    p = SEXP12(predict(n + 2));
    if (mode == 2) return;
    dinc = SEXP6(predict(n + 3));
    double sum = 0;
    for (int j = 1; j <= n; ++j) {
        double v = predict(j);
        const double w = x[j] > 0 ? std::log(x[j]) : x[j];
        // A trace component whose logarithm jumps by more than 5 takes half its previous logarithm
        // instead: w = -12 with v = -20 gives -6.
        if (std::fabs(v - w) > 5 && w < -10) v = 0.5 * w;
        // Exactly 0 counts as no prediction, not as a fraction of exp(0) = 1.
        double r = v == 0 ? 0.0 : SEXP12(v);
        if (r < 1e-100) r = 0;
        if (r > 10) r = 10;
        x[j] = r;
        sum += r;
    }
    if (std::fabs(sum) > 1e-10)
        for (int j = 1; j <= n; ++j) x[j] /= sum;
}

}  // namespace veltrix
