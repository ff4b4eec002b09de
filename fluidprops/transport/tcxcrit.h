// Critical enhancement of the thermal conductivity. Units: K, mol/L, W/(m K), µPa·s.
#pragma once

#include <string>

namespace veltrix {

// Enhancement of component slot k (1..20) by its critical-enhancement model code
// (MODCODES.tcxtk): TK1, TK2, TK3 (with a water variant), TK4, TK6, NH3, CH4, NUL, and
// TK7, section 10 of the slot's equation-language program (given the viscosity when a
// program uses "ETA"); any other code 502 with tcxc = 0.
void TCXKC(int k, double t, double d, double& tcxc, int& errcode, std::string& errmsg);

// Mixed crossover enhancement of the composition z (1-based) treated as one fluid, with the
// viscosity that corresponding states left in ecsViscosity(). At exactly the stored critical
// point of a pure fluid: warning -560 and a finite value.
double TCXM1C(double t, double d, const double* z, int& errcode, std::string& errmsg);

// The values the mixed crossover form takes at (T, D) itself: the pressure derivative in
// density and the heat capacities, formed where the caller has just evaluated that state and
// the equation still holds it. formed false: the form evaluates nothing there.
struct TcxThermo {
    bool formed = false;
    double pd = 0, cv = 0, cp = 0;
};
TcxThermo TCXM1CSTATE(double t, double d, const double* z);
// TCXM1C with those values.
double TCXM1C(double t, double d, const double* z, const TcxThermo& at, int& errcode, std::string& errmsg);

}  // namespace veltrix
