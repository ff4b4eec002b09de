// Thermal conductivity of one slot by its own coded model: dilute-gas, background and
// critical-enhancement parts. Units: K, mol/L, W/(m K).
#pragma once

#include <string>

namespace veltrix {

// The dilute value of the most recent evaluation of the TC5 dilute form (any slot); kept
// for inspection. The TC5 background form evaluates its own dilute value instead of
// reading this one, so its result never depends on what was called before it.
struct Tcx5Area {
    double tcx0last = 0;
};
inline Tcx5Area TCX5LAST;

// Total conductivity of slot k; writes TCX0, TCXR, TCXC of TRNPARTS for k <= 20. A slot
// without a conductivity model of its own ("NUL", "ZRF", blank, "ECS") gives 501, an
// unknown code 502; the result is then -9999990 and nothing is stored.
void TCXKSUM(int k, double t, double d, double& tcx, int& errcode, std::string& errmsg);
// Dilute-gas part; "ECS", "ZRF", "NUL" give 0 with errcode 999 (no text).
void TCXK0(int k, double t, double& tcx0, int& errcode, std::string& errmsg);
// Background part.
void TCXKB(int k, double t, double d, double& tcxr, int& errcode, std::string& errmsg);

}  // namespace veltrix
