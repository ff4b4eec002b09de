/*
 * Solves linear systems in two stages: LUDEC overwrites the matrix with its triangular factors and
 * records the row exchanges, then LUSOL uses both to replace a right-hand side by the solution.
 * One factorisation serves many right-hand sides, as LUSOL leaves the factors unchanged.
 */
#include "support/ludec.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace frimo {

namespace {

// Row scale factors of the last factorisation (one factorisation at a time).
struct LudecArea {
    std::array<double, kLudecMaxRows + 1> vv{};
};
LudecArea LUDECWK;

// The zero-pivot replacement is the single-precision 1e-20.
const double kTiny = static_cast<double>(1e-20f);

}  // namespace

void LUDEC(double* a, int n, int np, int* indx, double& parity) {
    // Column by column with 1-based indices: for np = 10, element (2, 3) is a[21]. indx and b are
    // used from element 1 too.
    auto at = [&](int i, int j) -> double& { return a[(i - 1) + (j - 1) * np]; };
    parity = 1;
    if (n > kLudecMaxRows) {
        // Parity 0 tells the caller that nothing was factorised; indx is not filled, so LUSOL must
        // not follow.
        parity = 0;
        return;
    }
    double* vv = LUDECWK.vv.data();
    for (int i = 1; i <= n; ++i) {
        double big = 0;
        for (int j = 1; j <= n; ++j) big = std::max(big, std::fabs(at(i, j)));
        // A row of zeros gets scale 0: it can only become the pivot row when every figure is 0.
        vv[i] = big > 0 ? 1 / big : 0;
    }
    for (int j = 1; j <= n; ++j) {
        for (int i = 1; i < j; ++i) {
            double s = at(i, j);
            for (int k = 1; k < i; ++k) s -= at(i, k) * at(k, j);
            at(i, j) = s;
        }
        double big = 0;
        int imax = j;
        for (int i = j; i <= n; ++i) {
            double s = at(i, j);
            for (int k = 1; k < j; ++k) s -= at(i, k) * at(k, j);
            at(i, j) = s;
            // Scaling by the row's largest element keeps a row from winning the pivot merely
            // because its numbers are large.
            const double fig = vv[i] * std::fabs(s);
            if (fig >= big) {
                big = fig;
                imax = i;
            }
        }
        if (j != imax) {
            // The whole row moves, multipliers already stored included, so that the lower factor
            // matches the order in indx.
            for (int k = 1; k <= n; ++k) std::swap(at(imax, k), at(j, k));
            parity = -parity;
            // Row j is finished, so only the scale of the row moved down is still needed.
            vv[imax] = vv[j];
        }
        indx[j] = imax;
        if (at(j, j) == 0) at(j, j) = kTiny;
        if (j < n) {
            const double d = at(j, j);
            for (int i = j + 1; i <= n; ++i) at(i, j) /= d;
        }
    }
}

void LUSOL(const double* a, int n, int np, const int* indx, double* b) {
    auto at = [&](int i, int j) { return a[(i - 1) + (j - 1) * np]; };
    int m = 0;
    for (int i = 1; i <= n; ++i) {
        const int p = indx[i];
        double s = b[p];
        b[p] = b[i];
        // m marks the first nonzero element; the zeros before it contribute nothing and are
        // skipped.
        if (m != 0) {
            for (int k = m; k < i; ++k) s -= at(i, k) * b[k];
        } else if (s != 0) {
            m = i;
        }
        b[i] = s;
    }
    for (int i = n; i >= 1; --i) {
        double s = b[i];
        for (int k = i + 1; k <= n; ++k) s -= at(i, k) * b[k];
        b[i] = s / at(i, i);
    }
}

}  // namespace frimo
