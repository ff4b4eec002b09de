// Ideal-gas part of the reduced Helmholtz energy and the ideal-gas heat capacity.
// Orders follow the residual convention: alpha0_ij = tau^i delta^j d^(i+j) alpha0.
#pragma once

#include <initializer_list>
#include <span>

#include "core/libstate.h"

namespace veltrix {

// Empties the ideal-gas cache of every slot; the next evaluation recomputes.
void clearCp0Cache();

double A0DERV(int itau, int idel, double t, double d, const double* x);
// A0DERV for each (distinct) order id = itau + 4 idel of ids at one (t, d), into out[id], from
// one evaluation of each component's terms; every value equals A0DERV's for that order.
void A0DERVSET(std::span<const int> ids, double t, double d, const double* x, double* out);
inline void A0DERVSET(std::initializer_list<int> ids, double t, double d, const double* x, double* out) {
    A0DERVSET(std::span<const int>(ids.begin(), ids.size()), t, d, x, out);
}
double A0DERVK(int icomp, int itau, int idel, double t, double d);
// Heat-capacity form of a component (slots 1..20) with the current gas constant r.
double A0CPP(int icomp, int itau, int idel, double t, double d);
// Helmholtz form; the reference-state offsets of slots 1..20 enter alpha0_00 and alpha0_10
// (h - hoff, s - soff) exactly as in the heat-capacity form.
double A0PH0(int icomp, int itau, int idel, double t, double d);
// Heat-capacity form at t: cp0, integral of cp0 dT and of cp0/T dT from tref, and T dcp0/dT.
// Slots beyond the components (no reference state) integrate from 298.15 K; a reference
// temperature not above 0 gives integrals of 0.
void CP0INT(int icomp, double t, double& cp0, double& hint, double& sint, double& tdcp);
double CPIDK(int icomp, double t);
double CP0MIX(double t, const double* x);

}  // namespace veltrix
