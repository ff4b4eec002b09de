// Residual Helmholtz energy dispatch, reducing values and the gas constant of the system.
// Compositions are 1-based (x[1..numcomp]).
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

#include "vxtypes.h"

#include "core/libflags.h"
#include "core/libstate.h"

#include "eos/arfeq.h"

namespace veltrix {

inline constexpr double kNoModel = -9.99e99;  // residual part that no model provides

// The fixed-gas-constant setting: the GAS CONSTANT switch and "every equation uses the
// standard constant" are both on.
inline bool fixedGasConstant() { return LIBFLAGS.lrcommon != 0 && LIBFLAGS.lrall != 0; }

double ARCOMP(int icomp, int itau, int idel, double tau, double delta);
double ARDERV(int itau, int idel, double tau, double delta, const double* x);
// False where ARDERV has no equation for x (a component slot of a multi-fluid mixture that no
// model was loaded into, or no mixture model): its every value, and every pressure, is then
// built on kNoModel.
bool residualModelFor(const double* x);

// A property set asks for several orders of one state at once: order (itau, idel) has the id
// itau + 4 idel, and its value goes to out[id] (out holds 16). Every value equals the single
// routine's for that order; where no model forms a set the orders are asked one by one, in
// the order given. The ids of a set are distinct.
constexpr int ordId(int itau, int idel) { return itau + 4 * idel; }
using OrderIds = std::span<const int>;
// The ids as a mask, bit id for each.
inline unsigned orderMask(OrderIds ids) {
    unsigned mask = 0;
    for (int id : ids) mask |= 1u << id;
    return mask;
}
// ARCOMPSET for a component no Helmholtz equation describes: order by order.
void arcompEach(int icomp, OrderIds ids, double tau, double delta, double* out);
// Inline: the saturation and density solvers ask with fixed ids, whose mask then costs nothing.
// mask: orderMask(ids), formed by the caller.
inline void ARCOMPSET(int icomp, OrderIds ids, unsigned mask, double tau, double delta, double* out) {
    if (icomp >= 0 && icomp <= kMaxSlot && MIXSEL.kfamk[icomp] == kFamFEQ) {
        ARFEQSET(icomp, mask, tau, delta, out);
        return;
    }
    arcompEach(icomp, ids, tau, delta, out);
}
inline void ARCOMPSET(int icomp, OrderIds ids, double tau, double delta, double* out) {
    ARCOMPSET(icomp, ids, orderMask(ids), tau, delta, out);
}
// The parts of orders (0, 0), (0, 1) and (1, 0) a mixture set adds up, for the composition
// derivatives: each component's alphar_ij, and each pair's x_i x_j F_ij alpha_ij (i < j), the
// values ARCOMP and ARFIJ give at that state. formed: the set filled them for every component
// with x_i > 0 (each then above the model's 1e-12) and every pair of those, ids holding the
// three orders; else the caller asks ARCOMP and ARFIJ.
struct MixParts {
    bool formed = false;
    PerComp<double> c00{}, c01{}, c10{};
    PerComp<PerComp<double>> p00{}, p01{}, p10{};
};

// mask: orderMask(ids), formed by the caller (inline, fixed ids fold it to a constant).
// parts: where given, filled as MixParts says.
void ARDERVSET(OrderIds ids, unsigned mask, double tau, double delta, const double* x, double* out,
               MixParts* parts = nullptr);
inline void ARDERVSET(OrderIds ids, double tau, double delta, const double* x, double* out) {
    ARDERVSET(ids, orderMask(ids), tau, delta, x, out);
}
inline void ARDERVSET(std::initializer_list<int> ids, double tau, double delta, const double* x, double* out,
                      MixParts* parts = nullptr) {
    const OrderIds s(ids.begin(), ids.size());
    ARDERVSET(s, orderMask(s), tau, delta, x, out, parts);
}
void REDPAR(const double* x, double& tred, double& dred);
void SETRGAS(const double* x);
void RMIXGAS(const double* x, double& rgas);

// Multi-fluid mixture model (arhmx.cpp). gasSet: the caller has just set the gas constant of
// x; a component part of another family than the Helmholtz equations may change it, and then
// the pairs set it again.
double ARHMX(int itau, int idel, double tau, double delta, const double* x, bool gasSet = false);
// ARHMX for every order of ids, the components' parts through ARCOMPSET (arhmx.cpp).
// gasSet: the caller has just set the gas constant of x, which no component part changes.
void ARHMXSET(OrderIds ids, double tau, double delta, const double* x, double* out, bool gasSet = false,
              MixParts* parts = nullptr);
// AGA8 core; until it is loaded it answers kNoModel, the value of a residual part no model
// provides.
double ARAGA8(int itau, int idel, double tau, double delta, const double* x);
// Extended corresponding states (arecs.cpp): component icomp through the Helmholtz equation
// of its reference in slot icomp + 20. Every order of total itau + idel <= 3 is exact; higher
// orders give kNoModel. 0 outside the guards (delta <= 1e-10, tau > 1000, a reference that is
// no Helmholtz equation, a non-positive conformal state).
double ARECS(int icomp, int itau, int idel, double tau, double delta);
// Reducing values of the multi-fluid model (mode 0: T_r, rho_r) or their composition
// derivatives (modes 1, 2, 11 in x_k and x_l); see arhmx.h.
void RDXHMX(int mode, int k, int l, const double* x, double& out1, double& out2, int& errcode, std::string& errmsg);
// The derivative modes of RDXHMX for every component k of x_k > 0 in one pass, each value
// bit for bit RDXHMX's: mode 1 into t1[k], v1[k] and, with second, mode 2 into t2[k][k],
// v2[k][k] and mode 11 (k < l, x_l > 0) into t2[k][l], v2[k][l]. False, nothing formed, where
// RDXHMX would record an error for one of them (a cubic model, a pair of another rule).
bool RDXHMXSET(const double* x, bool second, PerComp<double>& t1, PerComp<double>& v1, PerComp<PerComp<double>>& t2,
               PerComp<PerComp<double>>& v2);

}  // namespace veltrix
