// Powers of the table terms of the transport models.
#pragma once

#include <cmath>

#include "core/guarded.h"

namespace veltrix {

// std::pow(x, e); the exponents 0 and 1, which most tables hold, without the call: pow's
// result for them is exact (1 and x), so the value is the same bit for bit.
inline double termPow(double x, double e) {
    if (e == 0) return 1.0;
    if (e == 1) return x;
    return std::pow(x, e);
}

// SPOW(a, b) with the same shortcut: b = 1 gives a, b = 0 gives 1 but at a = 0 (SPOW's 0).
inline double termSpow(double a, double b) {
    if (b == 1) return a;
    if (b == 0) return a == 0 ? 0.0 : 1.0;
    return SPOW(a, b);
}

// termPow (spow false) or termSpow (spow true) of one base over the terms of a table: a table
// repeats a few exponents over many terms, and each distinct one is taken once. The powers
// are pure functions of base and exponent, so the value is the same bit for bit.
class TermPowers {
public:
    explicit TermPowers(double base, bool spow = false) : base_(base), spow_(spow) {}
    double operator()(double e) {
        if (spow_) {
            if (e == 1) return base_;
            if (e == 0) return base_ == 0 ? 0.0 : 1.0;
        } else {
            if (e == 0) return 1.0;
            if (e == 1) return base_;
        }
        for (int i = 0; i < n_; ++i)
            if (exp_[i] == e) return val_[i];
        const double v = spow_ ? SPOW(base_, e) : std::pow(base_, e);
        if (n_ < kKept) {
            exp_[n_] = e;
            val_[n_] = v;
            ++n_;
        }
        return v;
    }

private:
    static constexpr int kKept = 8;
    double base_;
    bool spow_;
    int n_ = 0;
    double exp_[kKept], val_[kKept];
};

}  // namespace veltrix
