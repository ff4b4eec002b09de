// Melting and sublimation lines: pressure of the solid-fluid boundary at a temperature, per
// component from its fluid-file blocks, built in for water and heavy water over all their
// ice phases, and combined for mixtures around the mixture's triple point.
// Temperatures in K, pressures in kPa; compositions 1-based.
#pragma once

#include <string>

namespace veltrix {

// Lowest temperature of the built-in ice lines (their ice III end point).
inline constexpr double kIceH2OTmin = 251.165, kIceD2OTmin = 254.415;
// Special temperature inputs of ICEH2O/ICED2O: the lowest point of the line; the second
// also asks for the liquid density there (in plow).
inline constexpr double kIceLowest = -999.0, kIceLowestDensity = -998.0;

// Melting pressure of component |icomp|. For the built-in water lines ("MLW", "MLH") a
// negative icomp asks for the lower of the two pressures below the triple point (ice Ih);
// a positive one gets the higher with warning -503.
// Errors: 501 no melting line, 1 below the lowest temperature, 502 unknown model.
void MELTK(int icomp, double t, double& p, int& errcode, std::string& errmsg);

// Sublimation pressure of component icomp (1..20); 0 for T <= 0 without a report.
// Errors: 501 no sublimation line, 1 above the triple point, 502 unknown model.
void SUBLK(int icomp, double t, double& p, int& errcode, std::string& errmsg);

// Melting / sublimation pressure of the current fluid of composition x. Mixtures combine
// the component lines in ln(P/Ptp) at temperatures scaled by the mixture's triple point;
// MELTT then warns -271. SUBLMIX leaves errmsg as it arrives unless something is recorded.
void MELTT(double t, const double* x, double& p, int& errcode, std::string& errmsg);
void SUBLMIX(double t, const double* x, double& p, int& errcode, std::string& errmsg);

// Built-in melting lines of water and heavy water: the highest (ice III/V/VI/VII) and the
// lowest (ice Ih, up to the triple point) melting pressure at t; equal above the triple
// point, both 0 below the lowest temperature. t = kIceLowest / kIceLowestDensity sets t to
// the lowest temperature, phigh to its pressure and plow to 0 / the liquid density there of
// the component whose melting line is that ice line ("MLW" / "MLH"; the first otherwise) alone.
void ICEH2O(double& t, double& phigh, double& plow);
void ICED2O(double& t, double& phigh, double& plow);

}  // namespace veltrix
