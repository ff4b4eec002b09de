// Thermal conductivity of one slot by its own coded model: dilute-gas, background and
// critical-enhancement parts. Units: K, mol/L, W/(m K).
#pragma once

#include <string>

namespace veltrix {

// Forgets the dilute value of the last TC5 evaluation (tests).
void resetTcx5Last();
// That dilute value, for a memo that must see whether an evaluation changed it.
const double& tcx5LastDilute();

// Total conductivity of slot k; writes TCX0, TCXR, TCXC of trnParts() for k <= 20. A slot
// without a conductivity model of its own ("NUL", "ZRF", blank, "ECS") gives 501, an
// unknown code 502; the result is then -9999990 and nothing is stored.
void TCXKSUM(int k, double t, double d, double& tcx, int& errcode, std::string& errmsg);
// Dilute-gas part; "ECS", "ZRF", "NUL" give 0 with errcode 999 (no text).
void TCXK0(int k, double t, double& tcx0, int& errcode, std::string& errmsg);
// Background part.
void TCXKB(int k, double t, double d, double& tcxr, int& errcode, std::string& errmsg);

}  // namespace veltrix
