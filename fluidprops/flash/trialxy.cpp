/*
 * Builds trial compositions x and y from z and two estimates. Mode 1 blends once with weight q;
 * mode 2 shifts the estimates by a factor f, recomputes q from one component and corrects f for
 * another pass.
 */
#include "flash/trialxy.h"

#include <algorithm>
#include <cmath>

#include "core/guarded.h"
#include "core/libstate.h"

namespace veltrix {

namespace {

void normalise(double* c, int n) {
    double sum = 0;
    for (int i = 1; i <= n; ++i) sum += c[i];
    if (sum > 0)
        for (int i = 1; i <= n; ++i) c[i] /= sum;
}

}  // namespace

void TRIALXY(int mode, int k, double& q, const double* z, const double* xa, const double* ya, double* x, double* y) {
    const int n = ncomp();
    if (mode == 1) {
        if (q > 1) q = 0.95;
        if (q < 0) q = 0.05;
        for (int i = 1; i <= n; ++i) {
            x[i] = (1 - q) * z[i] + q * xa[i];
            y[i] = q * z[i] + (1 - q) * ya[i];
        }
        normalise(x, n);
        normalise(y, n);
        return;
    }
    if (mode != 2) return;

    const double a = 1.0 / std::max(n, 1);
    // Each pass overwrites q, while the correction of f compares with the entry value.
    const double q0 = q;
    double f = 0.8;
    for (int c = 1;; ++c) {
        for (int i = 1; i <= n; ++i) {
            if (f >= 1) {
                x[i] = xa[i] > a ? xa[i] / f : 1 - (1 - xa[i]) / f;
                if (ya[i] > a) y[i] = ya[i] * f;
            } else {
                // In a binary a is 0.5, so with f = 0.8 xa of 0.7 and 0.3 become 0.76 and 0.24.
                x[i] = xa[i] > a ? 1 - (1 - xa[i]) * f : xa[i] * f;
                if (ya[i] <= a) y[i] = ya[i] / f;
            }
        }
        normalise(x, n);
        normalise(y, n);
        const int kk = std::clamp(k, 1, kMaxComp);
        q = SDIVONE5(z[kk] - x[kk], y[kk] - x[kk]);
        if (q > -1 && q < 2) return;
        // The third pass returns whatever q it found, so q can still lie outside -1 to 2.
        if (c >= 3) return;
        const double r = SDIVONE5(q0, q0 - q);
        const double sgn = std::fabs(q0) >= std::fabs(q) ? 1.0 : -1.0;
        // An f above 1 makes the next pass draw x inwards.
        f = std::clamp(1 - (1 - f) * std::fabs(r) * sgn, 0.6, 1.5);
    }
}

}  // namespace veltrix
