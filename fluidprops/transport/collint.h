// Reduced collision integrals of the dilute-gas transport models.
#pragma once

#include <array>
#include <string_view>

namespace veltrix {

// Reduced collision integral of slot i at T (K) for the energy parameter epsk (epsilon/k, K)
// by the model code ("CI0".."CI3", coefficients from CICOEF); 1 for T < 0 or an unknown code.
double COLLINT(int i, double t, double epsk, std::string_view code);

// Fixed empirical form: Omega(1,1)* when l = s = 1, Omega(2,2)* otherwise; 0 for T* < 1e-20.
double CINEUF(int l, int s, double tstar);

// The last values of CINEUF: a mixture's pairs and its components' own dilute forms ask for
// the same reduced temperatures several times in one transport call. The form has no
// parameters, so an entry stands for its T* and integral alone.
struct CineufmemoArea {
    struct Entry {
        double tstar = 0;   // 0: empty (T* < 1e-20 is never kept)
        bool omega11 = false;
        double value = 0;
    };
    std::array<Entry, 8> entry{};
    int next = 0;
};
inline CineufmemoArea CINEUFMEMO;

}  // namespace veltrix
