// Powers of the table terms of the transport models. Against pow throughout they move a
// blend's viscosities by up to 1e-13 relative (the cancelling initial-density sums), its
// conductivities by a few 1e-15.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/guarded.h"

namespace veltrix {

// The tables' integral exponents up to this size are taken by multiplication.
inline constexpr int kMaxIntegralExponent = 16;

// x^n for an integral n, 1 <= |n| <= kMaxIntegralExponent, by squaring: within a few units
// in the last place of pow's value, at a small part of its cost.
inline double integralPow(double x, int n) {
    unsigned m = static_cast<unsigned>(n < 0 ? -n : n);
    double r = 1, b = x;
    for (;;) {
        if (m & 1u) r *= b;
        m >>= 1;
        if (m == 0) break;
        b *= b;
    }
    return n < 0 ? 1 / r : r;
}

// The integral exponent e as an int, or 0 when e is not one within the range taken by
// multiplication (0 and +-1 are the callers' own cases).
inline int integralExponent(double e) {
    if (!(std::fabs(e) <= kMaxIntegralExponent)) return 0;
    const int n = static_cast<int>(e);
    return n == e ? n : 0;
}

// The exponent e in quarters (4 e) when it is a multiple of 1/4 that is not integral, within
// the range taken by multiplication; else 0.
inline int quarterExponent(double e) {
    const double q = 4 * e;
    if (!(std::fabs(q) <= 4 * kMaxIntegralExponent)) return 0;
    const int m = static_cast<int>(q);
    return m == q && (m & 3) != 0 ? m : 0;
}

// x^(m/4) for x >= 0 from x's square root s and fourth root q (sqrt(s)) and an integral power;
// q is read only for an odd m.
inline double quarterPowFrom(double x, double s, double q, int m) {
    const unsigned n = static_cast<unsigned>(m < 0 ? -m : m);
    double r = (n & 1u) ? q : 1.0;
    if (n & 2u) r *= s;
    if (n >= 4) r *= integralPow(x, static_cast<int>(n / 4));
    return m < 0 ? 1 / r : r;
}

// x^(m/4) for x >= 0.
inline double quarterPow(double x, int m) {
    const double s = std::sqrt(x);
    return quarterPowFrom(x, s, (m & 1) ? std::sqrt(s) : 0.0, m);
}

// The form of an exponent as the power forms below tell it: 0, 1, integral (arg n), quarters
// (arg 4 e) or other. A table's plan finds it once for each exponent.
enum PowKind : std::int8_t { kPowZero, kPowOne, kPowIntegral, kPowQuarter, kPowOther };
struct PowForm {
    PowKind kind = kPowOther;
    int arg = 0;
};
inline PowForm powForm(double e) {
    if (e == 0) return {kPowZero, 0};
    if (e == 1) return {kPowOne, 0};
    if (const int n = integralExponent(e); n != 0) return {kPowIntegral, n};
    if (const int m = quarterExponent(e); m != 0) return {kPowQuarter, m};
    return {kPowOther, 0};
}

// termPow(x, e) for the exponent e of form f.
inline double formPow(double x, double e, PowForm f) {
    switch (f.kind) {
    case kPowZero: return 1.0;
    case kPowOne: return x;
    case kPowIntegral: return integralPow(x, f.arg);
    case kPowQuarter:
        if (x >= 0) return quarterPow(x, f.arg);
        break;
    case kPowOther: break;
    }
    return std::pow(x, e);
}

// termSpow(a, b) for the exponent b of form f.
inline double formSpow(double a, double b, PowForm f) {
    switch (f.kind) {
    case kPowZero: return a == 0 ? 0.0 : 1.0;
    case kPowOne: return a;
    case kPowIntegral: return a == 0 && f.arg < 0 ? 0.0 : integralPow(a, f.arg);
    case kPowQuarter:
        if (a > 0) return quarterPow(a, f.arg);
        break;
    case kPowOther: break;
    }
    return SPOW(a, b);
}

// std::pow(x, e); the exponents 0 and 1, which most tables hold, without the call (pow's
// result for them is exact: 1 and x), the other integral ones by multiplication and the
// quarters from roots (within a few units in the last place of pow's value).
inline double termPow(double x, double e) { return formPow(x, e, powForm(e)); }

// SPOW(a, b) with the same shortcuts: b = 1 gives a, b = 0 gives 1 but at a = 0 (SPOW's 0),
// and SPOW's 0 for a = 0 and b < 0 stands.
inline double termSpow(double a, double b) { return formSpow(a, b, powForm(b)); }

// termPow (spow false) or termSpow (spow true) of one base over the terms of a table: a table
// repeats a few exponents over many terms, and each distinct one is taken once. The powers
// are pure functions of base and exponent, so the value is that of termPow or termSpow.
class TermPowers {
public:
    explicit TermPowers(double base, bool spow = false) : base_(base), spow_(spow) {}
    // Inline in its callers' loops, whatever the size of the power forms.
    [[gnu::always_inline]] double operator()(double e) {
        if (spow_) {
            if (e == 1) return base_;
            if (e == 0) return base_ == 0 ? 0.0 : 1.0;
        } else {
            if (e == 0) return 1.0;
            if (e == 1) return base_;
        }
        for (int i = 0; i < n_; ++i)
            if (exp_[i] == e) return val_[i];
        return taken(e);
    }

private:
    // A new exponent: its power, kept while there is room.
    double taken(double e) {
        const double v = spow_ ? termSpow(base_, e) : termPow(base_, e);
        if (n_ < kKept) {
            exp_[n_] = e;
            val_[n_] = v;
            ++n_;
        }
        return v;
    }

    static constexpr int kKept = 8;
    double base_;
    bool spow_;
    int n_ = 0;
    double exp_[kKept], val_[kKept];
};

}  // namespace veltrix
