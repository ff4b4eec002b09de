// Plans of the transport tables' term sums: a table repeats a few exponents of each variable
// over many terms, so each power is taken once per evaluation and each term reads its own by
// index, each exponent's form found once. A plan keeps the group counts and exponents of the
// table it was formed from (their bits) and stands for them alone: a table that differs
// (another fluid, or one changed in place) forms it again before it is read. Each routine
// keeps the plans of its own tables, one per slot (etapure.cpp, tcxpure.cpp).
#pragma once

#include <array>
#include <cstdint>

#include "core/libstate.h"

#include "transport/termpow.h"

namespace veltrix {

inline constexpr int kPlanTerms = 32;  // longer groups go without a plan
inline constexpr int kPlanPowers = 8;  // distinct exponents of one variable

// The index of exponent v among a plan's distinct ones (n of them), taken in when new; -1
// without room (or for a NaN, which matches none).
inline int powerIndex(std::array<double, kPlanPowers>& e, int& n, double v) {
    for (int u = 0; u < n; ++u)
        if (e[u] == v) return u;
    if (n == kPlanPowers || v != v) return -1;
    e[static_cast<std::size_t>(n)] = v;
    return n++;
}

// ETARES's residual terms (close-packed, exponential, sum, numerator and denominator groups).
struct EtaresPlan {
    bool formed = false;
    int first = 0;  // the residual's first term less one
    int nrpoly = 0, nrxnum = 0, nrxden = 0, nrsum = 0, nrnum = 0, nrden = 0;
    std::array<double, kPlanTerms> texp{}, dexp{}, pexp{};
    std::array<int, kPlanTerms> lexp{};
    // The distinct exponents of T, D, the close-packed quantity and the damping's density,
    // and each term's index among them.
    int ntr = 0, ndl = 0, npx = 0, nlc = 0;
    std::array<double, kPlanPowers> etr{}, edl{}, epx{}, elc{};
    std::array<PowForm, kPlanPowers> ftr{}, fdl{}, fpx{}, flc{};
    std::array<std::uint8_t, kPlanTerms> itr{}, idl{}, ipx{}, ilc{};
};

// The background conductivity terms of a "TC1" table (numerator and denominator groups).
struct TcxbPlan {
    bool formed = false;
    int first = 0;  // the background's first row less one
    int nnum = 0, nden = 0;
    std::array<double, kPlanTerms> texp{}, dexp{}, lexp{};
    // The distinct exponents of T and of D (the damping's included), each row's indices;
    // il 255: no damping.
    int ntau = 0, ndel = 0;
    std::array<double, kPlanPowers> etau{}, edel{};
    std::array<PowForm, kPlanPowers> ftau{}, fdel{};
    std::array<std::uint8_t, kPlanTerms> itau{}, idel{}, il{};
};

// The initial-density terms of a viscosity table (termSum over first .. last): the form of
// each exponent.
struct TermsumPlan {
    bool formed = false;
    int first = 0, last = 0;
    std::array<double, kPlanTerms> exp{};
    std::array<PowForm, kPlanTerms> form{};
};

}  // namespace veltrix
