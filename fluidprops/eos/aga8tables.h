// The fixed tables of the AGA8 detail characterization method, by term number and by AGA8
// component index (1 methane ... 21 argon, the standard's order).
#pragma once

#include <array>

namespace veltrix::aga8 {

inline constexpr int kTerms = 58;
inline constexpr int kComps = 21;
inline constexpr int kVirialTerms = 18;  // terms 1..18 make up the second virial coefficient
inline constexpr int kFirstDensityTerm = 13;

struct Term {
    double a;
    int b, k;
    double u;
    int g, q, f, s, w;
};

struct Component {
    double M, E, K, G, Q, F, S, W;
};

struct PairValue {
    int i, j;
    double value;
};

// cp0/R = c0 + sum n (theta/T)^2 / cosh^2(theta/T) (two terms) + the same with sinh (two).
struct IdealGas {
    double c0;
    std::array<std::array<double, 2>, 4> terms;  // (theta, n): cosh 1, cosh 2, sinh 1, sinh 2
};

extern const std::array<Term, kTerms + 1> kTerm;
extern const std::array<Component, kComps + 1> kComp;
extern const std::array<PairValue, 59> kEstar;
extern const std::array<PairValue, 38> kU;
extern const std::array<PairValue, 31> kK;
extern const std::array<PairValue, 5> kGstar;
extern const std::array<IdealGas, kComps + 1> kIdeal;

}  // namespace veltrix::aga8
