// Guarded arithmetic: the dangerous cases of division, exp, log, roots and powers get fixed
// substitutes instead of reaching the processor. Header-only: these sit in the innermost loops.
#pragma once

#include <cmath>
#include <utility>

namespace veltrix {

inline constexpr double kFlagQuotient = -9999960.0;

// A NaN divisor fails the magnitude test (comparison false) and gets the substitute.
inline double SDIVBIG(double a, double b) { return std::fabs(b) > 1e-20 ? a / b : 1e20; }
inline double SDIVONE(double a, double b) { return std::fabs(b) > 1e-20 ? a / b : 1.0; }
inline double SDIVONE5(double a, double b) { return std::fabs(b) > 1e-5 ? a / b : 1.0; }
inline double SDIVFLAG(double a, double b) { return std::fabs(b) > 1e-40 ? a / b : kFlagQuotient; }

inline double SEXP6(double x) { return x > 13.81551 ? 1e6 : std::exp(x); }
inline double SEXP9(double x) { return x > 20.72326 ? 1e9 : std::exp(x); }
inline double SEXP12(double x) {
    if (x > 27.63102) return 1e12;
    if (x < -200.0) return 0.0;
    return std::exp(x);
}
inline double SEXP100(double x) {
    if (x > 230.0) return 1e100;
    if (x < -200.0) return 0.0;
    return std::exp(x);
}

inline double SLOG(double x) { return x > 0 ? std::log(x) : x; }
inline double SSQRT(double x) { return x <= 0 ? 0.0 : std::sqrt(x); }
inline double CBRTS(double x) { return x < 0 ? -std::cbrt(-x) : std::cbrt(x); }

inline double SPOW(double a, double b) {
    if (a < 0) {
        // Integral exponent tested in floating point: truncating through an int would be
        // undefined for large exponents.
        return std::trunc(b) != b ? 0.0 : std::pow(a, b);
    }
    if (a == 0 && b <= 0) return 0.0;
    if (b > 1e10 && a > 1) return b;
    return std::pow(a, b);
}

inline double NZONE(double x) { return std::fabs(x) <= 1e-10 ? 1.0 : x; }

inline bool NEARZERO(double x) { return std::fabs(x) <= 1e-10; }
inline bool NONZERO(double x) { return !NEARZERO(x); }
inline bool NEAREQ(double a, double b) { return std::fabs(a - b) < 1e-10; }
inline bool RELEQ(double a, double b) { return std::fabs(a) >= 1e-16 && std::fabs((a - b) / a) < 1e-6; }

inline void SWAPD(double& a, double& b) { std::swap(a, b); }
inline void SWAPI(int& a, int& b) { std::swap(a, b); }
template <class T> inline T IDENT(T x) { return x; }

}  // namespace veltrix
