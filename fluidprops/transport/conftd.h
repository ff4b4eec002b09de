// Conformal states, correction polynomials and mixing rules of the corresponding-states
// transport method.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "core/libstate.h"

namespace veltrix {

// The conformal temperature and density of the last conformal state CONFTD accepted; and
// that state, the last one-component ratios and the kept starts forgotten (tests).
double lastConformalT0();
double lastConformalRho0();
void resetConftd();

// What the conformal state of reference slot r is solved for: its reduced residual Helmholtz
// energy art and compressibility factor zt at (t, d); b, c the factors of flag 1; d1, d2 the
// default results.
struct ConformalIn {
    int r = 0, flag = 0;
    double art = 0, zt = 0, t = 0, d = 0, b = 0, c = 0, d1 = 0, d2 = 0;
};

// Conformal temperature t0 and density rho0, the start values in. flag 0: out1 = T/t0,
// out2 = rho0/D; flag 1: out1 = t0 b/T, out2 = D c/rho0.
struct ConformalPoint {
    double t0 = 0, rho0 = 0, out1 = 0, out2 = 0;
    int errcode = 0;
    std::string errmsg{};
};

// The conformal state of slot r. Warning -558 when it does not converge.
void CONFTD(const ConformalIn& in, ConformalPoint& out);
// CONFTD whose Newton starts from the root kept from the last solve of slot r that began at
// the given start, took Newton's own steps and ended near that start, moved by one step of its
// Jacobian towards the new art and zt, when that step is small; the gas-like test still takes
// the given start values, and they start the solve again when the kept start is far, or its
// solve does not converge plainly to a root near it and near the given start, so the answer is
// the given start's root whatever the calls before. Past its residual test the solve takes
// Newton's step while it still shrinks quadratically, so every start ends at the same root to
// round-off (a few 1e-15 relative).
void CONFTDKEPT(const ConformalIn& in, ConformalPoint& out);

// mode 1: the system at (T, D, x) onto slot r; mode 0: component k onto slot r = 20 + k.
// withLam false: for a caller that reads no lamR, a reference conductivity of closed form (no
// status, no state read) is not formed and lamR is 0; etaR and the status of the viscosity
// are the same.
struct EcsMapIn {
    int mode = 0, k = 0;
    double t = 0, d = 0;
    const double* x = nullptr;
    int r = 0;
    bool withLam = true;
};

// Component k's residual viscosity etar and conductivity lamr (mode 0); the conformal state
// t0, rho0 on slot r (as they came in on errcode 555); the fluid's reduced residual energy ar
// and compressibility factor z; f and h, the out1 and out2 of its flag-0 solve. errcode 555
// (no text) when the fluid's residual energy or compressibility factor exceeds 1e10 in
// magnitude.
struct EcsMapResult {
    double etar = 0, lamr = 0;
    int errcode = 0;
    std::string errmsg{};
    double t0 = 0, rho0 = 0, ar = 0, z = 0, f = 0, h = 0;
};

void ECSMAP(const EcsMapIn& in, EcsMapResult& out);

// Correction polynomials of slot i (viscosity and conductivity tables) at (x, y).
double ECSPSI(int i, double x, double y);
double ECSCHI(int i, double x, double y);
// Internal-conductivity factor of slot i at T.
double ECSFINT(int i, double t);

// Forgets ECSMIX's kept powers (tests).
void resetEcsmixMemo();

// Mixing rules: mode 3 the effective molar mass of component i (p2 in/out), mode 1 the
// viscosity sum S, mode 2 the conductivity sum S and the dilute mixture conductivity lam0.
// The arrays are TRNECS's work arrays (components 1..20).
void ECSMIX(int mode, int r, int i, double dk, const double* x, double* wmstar, const double* f, const double* h,
            double& p2, const double* eta0, const double* lamtr, const double* lamint, double& s, double& lam0);

}  // namespace veltrix
