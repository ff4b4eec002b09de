/*
 * Solves small dense numerical problems: real roots of a cubic, polynomial fits and interpolation,
 * linear systems, one eigenpair by inverse iteration, spline values and an LU factorisation. The
 * linear solver is the hub: the polynomial fit hands it normal equations, and the eigenvalue
 * search factorises once through it and then reuses those factors on each pass. The solver leaves
 * its factors in the caller's matrix but its pivot order in one file-level work area, so a reuse
 * must follow its factorisation with no other solve or pivot step in between. The cubic,
 * interpolation, spline and LU routines do not touch that area.
 */
#include "core/numutil.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "vxtypes.h"

#include "core/errcodes.h"
#include "core/errors.h"

namespace veltrix {

namespace {

struct NumWorkArea {
    // Pivot order of the last LINSOLVE factorisation (or PIVOTROW step): pivot[i-1] is the row
    // standing in position i. Starts as the identity so a PIVOTROW before any factorisation
    // still names real rows.
    std::array<int, kPivotLen> pivot = [] {
        std::array<int, kPivotLen> p{};
        for (int i = 0; i < kPivotLen; ++i) p[i] = i + 1;
        return p;
    }();
    // Zero pivots that the last factorisation replaced by a huge value: errcode stays 0 for a
    // singular matrix, so this is the only sign that the solution is not to be trusted.
    int nreplaced = 0;
};
NumWorkArea NUMWORK;

// Substitutes for exactly zero pivots, held in single precision as they always have been.
constexpr double kBigPivot = 1e20f;    // LINSOLVE: 1.0000000200408773e20
constexpr double kTinyPivot = 1e-20f;  // LUDET: 9.999999682655225e-21

// Integer power, so that x^0 is 1 also for x = 0.
double ipow(double x, int k) {
    // The first normal-equation entry in FITL sums x^0 over the points, so a point at x = 0 must
    // count as 1 there.
    double p = 1.0;
    for (int i = 0; i < k; ++i) p *= x;
    return p;
}

// Coefficients run from the constant term upwards: {1, 2, 3} at x = 2 gives 1 + 4 + 12 = 17. With
// ncoef 0 the result is 0.
double polyValue(int ncoef, const double* coef, double x) {
    double value = 0.0, power = 1.0;
    for (int m = 0; m < ncoef; ++m) {
        value += coef[m] * power;
        power *= x;
    }
    return value;
}

}  // namespace

// This is a reference to the live order, not a snapshot: the next factorisation or PIVOTROW step
// changes what the holder sees.
const std::array<int, kPivotLen>& lastPivotOrder() { return NUMWORK.pivot; }
// The count also covers solves made inside FITL and MINEIGEN. It restarts only when a new
// factorisation begins, so read it before the next one.
int replacedPivots() { return NUMWORK.nreplaced; }
void resetNumWork() { NUMWORK = {}; }

// Substituting x = t - b removes the square term and leaves t^3 + 3 q t - 2 rr = 0; the sign of
// disc then tells three distinct real roots (negative) from one (positive) or a repeated one
// (zero). For roots 1, 2, 3, c is {-6, 11, -6}, so b = -2, q = -1/3, rr = 0 and disc = -1/27.
void CUBICRT(const double* c, double* r) {
    const double b = c[2] / 3.0;
    const double q = c[1] / 3.0 - b * b;
    const double rr = (c[1] * b - c[0]) / 2.0 - b * b * b;
    const double disc = q * q * q + rr * rr;

    double roots[3];
    int nroots;
    if (disc < 0) {
        const double s = std::sqrt(-disc);
        const double g = 2.0 * std::cbrt(std::sqrt(rr * rr + s * s));
        // Near rr = 0 the quotient would blow up, so its limit pi/2 is used. atan gives a negative
        // angle for negative rr; adding pi below moves it into the second quadrant, where the
        // cosine has the sign of rr. In the 1, 2, 3 example phi is pi/6 and the three formulas
        // give 3, 1 and 2 in that order.
        double theta = std::fabs(rr) > 1e-20 ? std::atan(s / rr) : std::numbers::pi / 2.0;
        if (theta < 0) theta += std::numbers::pi;
        const double phi = theta / 3.0;
        roots[0] = g * std::cos(phi) - b;
        roots[1] = g * std::cos(phi + 2.0943951023931953) - b;  // + 2 pi / 3
        roots[2] = g * std::cos(phi + 4.1887902047863905) - b;  // + 4 pi / 3
        nroots = 3;
        r[2] = roots[2];
    } else {
        const double s = std::sqrt(disc);
        const double u = std::cbrt(rr + s);
        const double v = std::cbrt(rr - s);
        const double r1 = u + v - b;
        // With s = 0 the two cube roots coincide and a repeated root remains. For (x-1)^2 (x-4), b
        // = -2, rr = 1 and u = v = 1, so r1 = 4 and the repeated root is -1 + 2 = 1.
        if (s > 0) {
            r[0] = r[1] = r[2] = r1;
            return;
        }
        roots[0] = r1;
        roots[1] = -(u + v) / 2.0 - b;
        nroots = 2;
        r[2] = roots[1];
    }
    const double largest = *std::max_element(roots, roots + nroots);
    const double smallest = *std::min_element(roots, roots + nroots);
    r[1] = largest;
    // A negative root is no density: the callers take the largest instead.
    r[0] = smallest < 0 ? largest : smallest;
}

// The special cases are tested in order, so npts decides before ncoef does: two points give the
// line even when ncoef is 3, and then only coef[0] and coef[1] are written.
void FITL(int npts, int ncoef, int lda, const double* x, const double* y, double xeval, double& value, double* coef,
          int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    if (npts == -1) {
        value = polyValue(ncoef, coef, xeval);
        return;
    }
    if (npts == 0) {
        value = 0.0;
        return;
    }
    if (npts == 1) {
        value = coef[0] = y[0];
        return;
    }
    if (ncoef == 1) {
        double sum = 0.0;
        for (int k = 0; k < npts; ++k) sum += y[k];
        // Counts of -1, 0 and 1 have already returned, so the 0.0 branch is reached only for npts
        // below -1.
        value = coef[0] = npts >= 2 ? sum / npts : 0.0;
        return;
    }
    if (npts == 2) {
        const double slope = (y[0] - y[1]) / (x[0] - x[1]);
        const double intercept = y[0] - x[0] * slope;
        value = xeval * slope + intercept;
        coef[0] = intercept;
        coef[1] = slope;
        return;
    }

    value = 0.0;
    // Fewer points than coefficients leave the fit undetermined, and the normal equations would be
    // singular.
    if (npts < -1 || npts < ncoef) {
        errcode = 679;
        errmsg = fixlen("[FITL error 679] Invalid inputs.");
        return;
    }
    // Normal equations. The work matrix is never narrower than the system, whatever lda says.
    const int ld = std::max({lda, ncoef, 1});
    // Entry (i, j) is the sum of x^(i+j-2) and the right-hand side the sum of x^(i-1) y. Points
    // (0,1), (1,3), (2,5) with ncoef 2 give rows (3, 3) and (3, 5) with right-hand side (9, 13),
    // hence coef = {1, 2}.
    std::vector<double> a(static_cast<std::size_t>(ld) * ld, 0.0);
    for (int i = 1; i <= ncoef; ++i) {
        for (int j = 1; j <= ncoef; ++j) {
            double sum = 0.0;
            for (int k = 0; k < npts; ++k) sum += ipow(x[k], i + j - 2);
            matAt(a.data(), ld, i, j) = sum;
        }
        double rhs = 0.0;
        for (int k = 0; k < npts; ++k) rhs += ipow(x[k], i - 1) * y[k];
        coef[i - 1] = rhs;
    }
    // coef goes in as the right-hand side and comes back as the solution. On an error value keeps
    // the 0 set earlier.
    LINSOLVE(ncoef, ld, a.data(), coef, errcode, errmsg);
    if (errcode > 0) return;
    value = polyValue(ncoef, coef, xeval);
}

void NEWTINT(int n, const double* x, const double* y, double xeval, double& value, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    // An order outside the table size yields value 0 without setting an error.
    if (n < 1 || n > kNumSmall) {
        value = 0.0;
        return;
    }
    // dd[m][j]: divided difference of order m over points j+1 .. j+m+1.
    std::array<std::array<double, kNumSmall>, kNumSmall> dd{};
    for (int j = 0; j < n; ++j) dd[0][j] = y[j];
    for (int m = 1; m < n; ++m) {
        for (int j = 0; j < n - m; ++j) {
            const double dx = x[j + m] - x[j];
            dd[m][j] = std::fabs(dx) <= 1e-20 ? 0.0 : (dd[m - 1][j + 1] - dd[m - 1][j]) / dx;
        }
    }
    value = dd[0][0];
    double product = 1.0;
    // product gathers (xeval - x(1))...(xeval - x(m)), one factor per order. For (0,1), (1,2),
    // (2,5) the leading differences are 1, 1, 1, so at 3 the value is 1 + 3 + 6 = 10.
    for (int m = 1; m < n; ++m) {
        product *= xeval - x[m - 1];
        value += dd[m][0] * product;
    }
}

// Rows stay where they are in a; only their entries in the pivot order change places. scale is
// indexed by row, not position, and must be nonzero, which LINSOLVE ensures by refusing zero rows.
// With rows (1, 100) and (1, 2), column 1 gives ratios 0.01 and 0.5, so row 2 is chosen.
void PIVOTROW(int n, int lda, int k, const double* a, const double* scale) {
    if (n > kPivotLen || k < 1 || k > n) return;
    auto& p = NUMWORK.pivot;
    auto ratio = [&](int pos) {
        const int row = p[pos - 1];
        return std::fabs(matAt(a, lda, row, k)) / scale[row - 1];
    };
    int best = k;
    double bestRatio = ratio(k);
    for (int i = k + 1; i <= n; ++i) {
        const double t = ratio(i);
        if (t > bestRatio) {
            best = i;
            bestRatio = t;
        }
    }
    std::swap(p[k - 1], p[best - 1]);
}

void LINSOLVE(int n, int lda, double* a, double* b, int& errcode, std::string& errmsg) {
    if (n < 1 || n > kPivotLen) {
        errcode = 621;
        return;
    }
    auto& p = NUMWORK.pivot;
    auto A = [&](int i, int j) -> double& { return matAt(a, lda, i, j); };

    // On -191 the factors in a and the shared pivot order are taken as they stand, and the
    // replacement count is kept.
    if (errcode != -191) {
        clearErr(errcode, errmsg);
        NUMWORK.nreplaced = 0;
        std::array<double, kPivotLen> scale{};
        for (int i = 1; i <= n; ++i) {
            // The order is overwritten before the zero-row check, so even a refused matrix ends
            // the reuse of earlier factors.
            p[i - 1] = i;
            double big = 0.0;
            for (int j = 1; j <= n; ++j) big = std::max(big, std::fabs(A(i, j)));
            if (big == 0.0) {
                errcode = 621;
                return;
            }
            scale[i - 1] = big;
        }

        PIVOTROW(n, lda, 1, a, scale.data());
        const int p1 = p[0];
        if (A(p1, 1) == 0.0) {
            errcode = 621;
            return;
        }
        // L keeps the pivots on its diagonal and U has an implied unit diagonal, so each pivot row
        // is divided by its pivot here and in the loop below.
        for (int j = 2; j <= n; ++j) A(p1, j) /= A(p1, 1);

        for (int k = 2; k < n; ++k) {
            for (int i = k; i <= n; ++i) {
                const int pi = p[i - 1];
                double s = A(pi, k);
                for (int m = 1; m < k; ++m) s -= A(pi, m) * A(p[m - 1], k);
                A(pi, k) = s;
            }
            PIVOTROW(n, lda, k, a, scale.data());
            const int pk = p[k - 1];
            // Only column 1 refuses a zero pivot; later ones are replaced so the solve goes on.
            if (A(pk, k) == 0.0) {
                // Dividing by the huge pivot drives the matching unknown towards zero. For rows
                // (1, 1) and (1, 1) with b = (2, 2), the second pivot is 0, so x = (2, 0) with one
                // replacement counted.
                A(pk, k) = kBigPivot;
                ++NUMWORK.nreplaced;
            }
            for (int j = k + 1; j <= n; ++j) {
                double s = A(pk, j);
                for (int m = 1; m < k; ++m) s -= A(pk, m) * A(p[m - 1], j);
                A(pk, j) = s / A(pk, k);
            }
        }
        // The last column has a single candidate row, so no pivot search is needed. For n = 1 the
        // pivot was already checked above.
        if (n >= 2) {
            const int pn = p[n - 1];
            double s = A(pn, n);
            for (int m = 1; m < n; ++m) s -= A(pn, m) * A(p[m - 1], n);
            if (s == 0.0) {
                s = kBigPivot;
                ++NUMWORK.nreplaced;
            }
            A(pn, n) = s;
        }
    }

    // This also clears an incoming -191, so a caller must set it again before each reuse.
    errcode = 0;
    // y and x are indexed by row, as the factors are.
    std::array<double, kPivotLen> y{}, x{};
    for (int i = 1; i <= n; ++i) {
        const int pi = p[i - 1];
        double s = b[pi - 1];
        for (int m = 1; m < i; ++m) s -= A(pi, m) * y[p[m - 1] - 1];
        y[pi - 1] = s / A(pi, i);
    }
    // No division here, since U has a unit diagonal.
    for (int i = n; i >= 1; --i) {
        const int pi = p[i - 1];
        double s = y[pi - 1];
        for (int j = i + 1; j <= n; ++j) s -= A(pi, j) * x[p[j - 1] - 1];
        x[pi - 1] = s;
    }
    // Unknown i sits in the slot of its pivot row; b is overwritten only now because the forward
    // pass reads it in pivot order.
    for (int i = 1; i <= n; ++i) b[i - 1] = x[p[i - 1] - 1];
}

void MINEIGEN(int n, const double* a, double* v, double& eig, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    if (n > kNumSmall) {
        errcode = 621;
        return;
    }
    constexpr int ld = kNumSmall;
    std::array<double, ld * ld> w{};
    // The shift goes into a copy: LINSOLVE overwrites its matrix, and the Rayleigh quotient needs
    // a unchanged.
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i) matAt(w.data(), ld, i, j) = matAt(a, ld, i, j) - (i == j ? eig : 0.0);

    // Factorise once; every pass then only substitutes.
    std::array<double, kNumSmall> vec{};
    LINSOLVE(n, ld, w.data(), vec.data(), errcode, errmsg);
    if (errcode > 0) return;

    vec.fill(0.0);
    vec[0] = 1.0;
    double lamOld = eig;
    int pass = 0;
    for (;;) {
        ++pass;
        double norm = 0.0;
        for (int i = 0; i < n; ++i) norm += vec[i] * vec[i];
        norm = std::sqrt(norm);
        // v is the vector before this pass's solve, and the quotient below uses it, so the
        // returned v and eig belong together. The solution in vec only serves the next pass. On
        // pass 1 v is the first axis, so eig becomes a(1,1).
        for (int i = 0; i < n; ++i) v[i] = vec[i] = vec[i] / norm;

        errcode = -191;
        LINSOLVE(n, ld, w.data(), vec.data(), errcode, errmsg);
        if (errcode > 0) return;

        // Rayleigh quotient with the unshifted matrix.
        double num = 0.0, den = 0.0;
        for (int i = 1; i <= n; ++i) {
            double av = 0.0;
            for (int j = 1; j <= n; ++j) av += matAt(a, ld, i, j) * v[j - 1];
            num += v[i - 1] * av;
            den += v[i - 1] * v[i - 1];
        }
        const double lam = num / den;
        eig = lam;
        // The squared relative change is compared with 1e-12, so iteration goes on while the
        // eigenvalue moves by more than about 1e-6 of itself. A zero previous value cannot be
        // divided by and forces another pass.
        const double c = lamOld == 0.0 ? 1.0 : (1.0 - lam / lamOld) * (1.0 - lam / lamOld);
        // Written as a negation so that a NaN change ends the loop as well.
        if (!(c > 1e-12 && pass <= 20)) break;
        lamOld = lam;
    }
    // An eigenvector is fixed only up to its sign; this picks the one with a nonnegative first
    // component.
    if (v[0] < 0)
        for (int i = 0; i < n; ++i) v[i] = -v[i];
    if (pass == 21) RECERR(kErrNoConvergence, 0, "MINEIGEN", "", 0.0, 0.0, 0.0, errcode, errmsg);
}

void CSPLNVAL(int n, const double* x, const double* y, const double* y2, double xeval, double& value, int& errcode,
              std::string& errmsg) {
    clearErr(errcode, errmsg);
    if (n < 1) {
        value = 0.0;
        RECERR(kErrNoSavedData, 0, "", "", 0.0, 0.0, 0.0, errcode, errmsg);
        return;
    }
    if (n == 1) {
        value = y[0];
        return;
    }
    if (n == 2) {
        const double h = x[1] - x[0];
        value = h == 0.0 ? 0.0 : y[0] + (xeval - x[0]) * (y[1] - y[0]) / h;
        return;
    }
    // Outside the data: the straight line through the two outermost points.
    if ((x[1] < x[0] && x[0] < xeval) || (xeval < x[0] && x[0] < x[1])) {
        value = y[0] + (xeval - x[0]) * (y[0] - y[1]) / (x[0] - x[1]);
        return;
    }
    // Both directions are tested because x may descend.
    if ((xeval < x[n - 1] && x[n - 1] < x[n - 2]) || (xeval > x[n - 1] && x[n - 1] > x[n - 2])) {
        value = y[n - 1] - (y[n - 1] - y[n - 2]) / (x[n - 1] - x[n - 2]) * (x[n - 1] - xeval);
        return;
    }
    // First point i (from 2) not on the far side of xeval from x(1): xeval lies in x(i-1)..x(i).
    int i = 1;
    // At x(1) itself the product test would be zero at once, so i stays 1 and the first interval
    // is used. Otherwise a positive product means x(i) and x(1) lie on the same side of xeval,
    // whichever way x runs.
    if (xeval != x[0]) {
        i = 2;
        while (i < n && (xeval - x[i - 1]) * (xeval - x[0]) > 0) ++i;
    }
    const int l = std::max(i - 1, 1);

    const double h = x[l] - x[l - 1];
    if (h == 0.0) {
        value = 0.0;
        return;
    }
    const double ca = (x[l] - xeval) / h;
    const double cb = (xeval - x[l - 1]) / h;
    // The cubic terms vanish at both ends, so the curve passes through the points. For y = x^2 at
    // 0, 1, 2, 3 with y2 = 2 and xeval = 1.5, l is 2, both weights are 0.5, and 2.5 - 0.25 = 2.25.
    value = ca * y[l - 1] + cb * y[l] + ((ca * ca * ca - ca) * y2[l - 1] + (cb * cb * cb - cb) * y2[l]) * h * h / 6.0;
}

// Unlike LINSOLVE, this swaps rows physically and puts the unit diagonal in L, so the factors of
// one do not fit the other. The determinant is d times the product of the diagonal left in a.
void LUDET(double* a, int n, int lda, int* indx, double& d) {
    auto A = [&](int i, int j) -> double& { return matAt(a, lda, i, j); };
    d = 1.0;
    std::vector<double> s(static_cast<std::size_t>(std::max(n, 0)));
    for (int i = 1; i <= n; ++i) {
        double big = 0.0;
        for (int j = 1; j <= n; ++j) big = std::max(big, std::fabs(A(i, j)));
        // A zero row never offers a pivot worth more than 0; its zero pivot is replaced below.
        s[i - 1] = big > 0.0 ? 1.0 / big : 0.0;
    }

    for (int j = 1; j <= n; ++j) {
        for (int i = 1; i < j; ++i) {
            double sum = A(i, j);
            for (int k = 1; k < i; ++k) sum -= A(i, k) * A(k, j);
            A(i, j) = sum;
        }
        double big = 0.0;
        int imax = j;
        for (int i = j; i <= n; ++i) {
            double sum = A(i, j);
            for (int k = 1; k < j; ++k) sum -= A(i, k) * A(k, j);
            A(i, j) = sum;
            const double t = s[i - 1] * std::fabs(sum);
            // On ties the later row wins, the opposite of PIVOTROW.
            if (t >= big) {
                big = t;
                imax = i;
            }
        }
        if (imax != j) {
            // Whole rows move, including the multipliers already stored to the left. Row j is then
            // finished, so only the displaced row's scale must be carried to imax.
            for (int k = 1; k <= n; ++k) std::swap(A(imax, k), A(j, k));
            d = -d;
            s[imax - 1] = s[j - 1];
        }
        indx[j - 1] = imax;
        // A tiny pivot keeps the division below defined and the diagonal product near zero for
        // ordinary data.
        if (A(j, j) == 0.0) A(j, j) = kTinyPivot;
        for (int i = j + 1; i <= n; ++i) A(i, j) /= A(j, j);
    }
}

}  // namespace veltrix
