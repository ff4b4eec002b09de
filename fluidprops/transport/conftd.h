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

// Conformal temperature t0 and density rho0 of reference slot r at which its reduced
// residual Helmholtz energy is art and its compressibility factor Zt; t0, rho0 carry the
// start values in. flag 0: out1 = T/t0, out2 = rho0/D; flag 1: out1 = t0 b/T, out2 = D c/rho0.
// d1, d2 are the default results. Warning -558 when it does not converge.
void CONFTD(int r, int flag, double art, double zt, double t, double d, double& t0, double& rho0,
            double& out1, double& out2, double b, double c, double d1, double d2, int& errcode,
            std::string& errmsg);
// CONFTD whose Newton starts from the state kept from the last such solve of slot r, moved by
// one step of its Jacobian towards the new art and zt, when there is one; the gas-like test
// still takes the given start values, and they start the solve again when the kept start does
// not converge. Past its residual test the solve takes Newton's step while it still shrinks
// quadratically, so every start ends at the same root to round-off (a few 1e-15 relative).
void CONFTDKEPT(int r, int flag, double art, double zt, double t, double d, double& t0,
                double& rho0, double& out1, double& out2, double b, double c, double d1, double d2,
                int& errcode, std::string& errmsg);

// mode 1: the system at (T, D, x) onto slot r; mode 0: component k onto slot r = 20 + k,
// with its residual viscosity etaR and conductivity lamR. errcode 555 (no text) when the
// fluid's residual energy or compressibility factor exceeds 1e10 in magnitude. withLam false:
// for a caller that reads no lamR, a reference conductivity of closed form (no status, no
// state read) is not formed and lamR is 0; etaR and the status of the viscosity are the same.
void ECSMAP(int mode, int k, double t, double d, const double* x, double& etar, double& lamr,
            int& errcode, std::string& errmsg, int r, double& t0, double& rho0, double& ar,
            double& z, double& f, double& h, bool withLam = true);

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
void ECSMIX(int mode, int r, int i, double dk, const double* x, double* wmstar, const double* f,
            const double* h, double& p2, const double* eta0, const double* lamtr,
            const double* lamint, double& s, double& lam0);

}  // namespace veltrix
