// The mixture iterations of SATT and SATP that stand in when the saturation core fails, and
// their two helpers: one successive-substitution update of an incipient-phase composition,
// and a pair of liquid-like and vapour-like densities of equal pressure. Compositions 1-based.
#pragma once

#include <string>

#include "core/libstate.h"
#include "core/rootstep.h"

namespace veltrix {

// For the state reset.
void resetSatmix();
// The pressure records of SATT's last substitution iteration (tests).
const RootStepWork& sattPressureRecords();

// One substitution step: y_i <- y_i f_feed,i / f_inc,i, normalised. s is the sum before the
// normalisation, done 1 when the composition has settled (change below tol, or changing by
// less than 100 tol from the previous call's change c, which is updated). errcode 999 for a
// sum not in (0, 1e6]; errmsg blank.
void KSUBST(double* y, const double* ffeed, const double* finc, double tol, double& c, double& s, int& done,
            int& errcode, std::string& errmsg);

// A density d1 on the dense branch of composition x1 and d2 on the light branch of x2 with
// equal pressure p at t (started inside). errcode 0 or 151, no message.
void SATDPAIR(double t, const double* x1, const double* x2, double& p, double& d1, double& d2, int& errcode,
              std::string& errmsg);

// ln f_i (f in kPa) at (t, d, x) from the derivative of n alphar in each mole number at fixed
// T and V: the tau and delta derivatives of alphar exactly, the mole-number derivatives of the
// reducing values and of alphar at fixed tau and delta by differences extrapolated to fourth
// order (about 1e-12 absolute). The saturation iterations use it where the mixing rule gives
// no composition derivatives of its reducing functions. Components with x_i <= 0 get 0.
// When given, dd and dt receive d ln f_i / dD at fixed T and x and d ln f_i / dT at fixed D
// and x (exact in tau and delta, the rest as above), and p the pressure at (t, d, x).
void mixLnFugacity(double t, double d, const double* x, double* lnf, double* dd = nullptr, double* dt = nullptr,
                   double* p = nullptr);

// The bounding point of a saturation iteration; for a mixture whose critical point is not
// available the mole-fraction mixed constants stand in.
void satBound(int icomp, const double* z, double& tb, double& pb, double& db);

// SATT's own mixture iteration at t for kind k (1 bubble, 2 dew; kph the caller's kind, whose
// sign picks the density sides). p, dl, dv, x, y: the result (or the last iterate). Returns 0
// when found, else the code to report: 121 (alike phases at or above tb) or 124.
int satTMixture(double t, const double* z, int kph, int k, double tb, double pb, double db, double& p, double& dl,
                double& dv, double* x, double* y);

// SATP's own mixture iteration at p. startT: t holds the caller's start temperature and no
// estimates are made. Returns 0 when found, else 141 (alike phases at or above pb) or 144.
int satPMixture(double p, const double* z, int kph, bool startT, double tb, double pb, double db, double& t, double& dl,
                double& dv, double* x, double* y);

}  // namespace veltrix
