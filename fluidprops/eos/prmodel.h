// Peng-Robinson model: residual Helmholtz energy of a component and of the mixture, its
// reducing values, volume translation, density roots, and the switch that puts every
// component on the cubic equation and back. Compositions are 1-based (x[1..numcomp]).
#pragma once

#include <array>
#include <string>

#include "core/libstate.h"

namespace veltrix {

struct PrswitchArea {
    std::string hsavemix;           // mixing model before the switch; blank when nothing saved
    PerComp<std::string> hsaveeos;  // equation-of-state codes before the switch
};
inline PrswitchArea PRSWITCH;

// Cubic constants of component slot i at temperature t with the system gas constant.
struct PrComponent {
    double b = 0, kappa = 0, ac = 0;
    double a = 0, dadt = 0, d2adt2 = 0;         // a_i(T) and its temperature derivatives
    double sqrta = 0, dsqrta = 0, d2sqrta = 0;  // sqrt(a_i(T)) and its temperature derivatives
};
PrComponent prComponent(int icomp, double t);

double ARPRK(int icomp, int itau, int idel, double tau, double delta);
double ARPRMX(int itau, int idel, double tau, double delta, const double* x);
void REDPR(const double* x, double& tr, double& dr);
void PRVSHFT(int icomp);
// value -1 queries (2 for "PR ", 3 for "PR3", else 0); 1..3 switch on; others restore.
void PRSWTCH(int& value);
void PRROOTS(double t, double p, const double* x, double& dl, double& dv);
// ac, kappa: 1-based arrays of a_c,i and kappa_i; k is not read.
double DADTDXPR(const double* x, int i, double t, const double* ac, const double* kappa);
double D2ADT2PR(const double* x, int k, double t, const double* ac, const double* kappa);
double DADTPR(const double* x, int k, double t, const double* ac, const double* kappa);
// Composition derivatives of the cubic model into DERIVBUF; out1, out2 are 1-based.
void PHIDERVPR(int mode, double t, double d, const double* n, double* out1, double* out2, int& errcode,
               std::string& errmsg);

}  // namespace veltrix
