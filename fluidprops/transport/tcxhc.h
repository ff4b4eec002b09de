// Thermal-conductivity correlations written for one fluid each, chosen by the fluid code of a
// "TC0" conductivity block. Units: K, mol/L, W/(m K).
#pragma once

#include <string>

namespace veltrix {

// Total conductivity of slot k at (T, D); D = 0 gives the dilute gas. An unknown or blank
// fluid code records 502 and gives 0.
double TCX0HC(int k, double t, double d, int& errcode, std::string& errmsg);

// Hydrogen: the low-temperature form below 90 K, the tabulated high-temperature form above
// 70 K, blended in between.
double TCXH2(int k, double t, double d);
// Helium-4: dilute and residual sums of the block and a critical term from 3.5 K to 12 K.
double TCXHE(int k, double t, double d);

}  // namespace veltrix
