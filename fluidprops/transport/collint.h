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

}  // namespace veltrix
