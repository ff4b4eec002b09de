// Properties of moist air and of the water or frost layer on cold fins, in the model's units
// (K, kPa, kg water per kg dry air, kJ/(kg K), kg/(m s), kW/(m K), kg/m3, kJ/kg, m/s). The
// fits are written in English units and converted inside each routine.
#pragma once

namespace frimo {

// Saturation pressure of water vapour at t (K), kPa: over ice below 273.15 K, over water from it.
double PWSAT(const double& t);

// Moist air at t and p: mode 1 sets w from rh, mode 2 rh from w, any other mode takes w as it
// is. Specific heat cp, gas constant r (density p / (r t)), viscosity mu and conductivity k.
void AIRPRP(const int& mode, const double& t, const double& p, double& rh, double& w, double& cp, double& r, double& mu,
            double& k);

// The deposit layer at surface temperature ts: water above 273.15 K, frost otherwise, whose
// density depends on the wall temperature tw under it, the air velocity v and the humidity
// ratio w of the air. Density, conductivity, viscosity, latent heat (vaporisation or
// sublimation) and specific heat.
void WATPRP(const double& ts, const double& tw, const double& v, const double& w, double& rho, double& k, double& mu,
            double& hlat, double& cp);

// The full psychrometric state: mode 1 from rh, 2 from w, 3 from the dew point tdp, 4 from the
// wet bulb twb; the others follow, then cp, r, mu and k as AIRPRP gives them.
void PSYSTA(const int& mode, const double& t, const double& p, double& rh, double& w, double& tdp, double& twb,
            double& cp, double& r, double& mu, double& k);
// Wet-bulb temperature of air at p, t and w, K.
double TWBULB(const double& p, const double& t, const double& w);
// Temperature at which the saturation pressure is pv (kPa), searched from t0, K.
double TDEWPT(const double& t0, const double& pv);

// One step of the bracketed secant search of the psychrometric routines (count 1 starts a
// search): the next argument from the current x and residual y, clamped to [lo, hi] less half
// the tolerance; konv false on failure, bracket true when the bracket is narrower than tol.
// ITER2A's step on a bracket of its own.
void ITER2M(const int& count, const double& step, const double& lo, const double& hi, const double& x, const double& y,
            const double& tol, double& next, bool& konv, bool& bracket);

}  // namespace frimo
