// Composition utilities: the pure-component test, molar masses, mole/mass conversions.
// Compositions are 1-based: x[1..numcomp] (x[0] unused), as every per-component table.
#pragma once

#include <string>

#include "veltrix.h"

#include "core/libstate.h"

namespace veltrix {

// The single component of x, or 0 for a mixture; every property routine asks first, so the
// component-count and pure-choice answers are taken inline.
int pureComponentScan(const double* x);
inline int PURECMP(const double* x) {
    if (MIXSEL.numcomp < 2) return 1;
    if (MIXSEL.ipure >= 1) return MIXSEL.ipure;
    return pureComponentScan(x);
}
double MIXMM(const double* x);
double CMPMM(int icomp);
void QMASS(double qmol, const double* xl, const double* xv, double& qkg, double* xlkg, double* xvkg, double& wliq,
           double& wvap, int& errcode, std::string& errmsg);
void QMOLE(double qkg, const double* xlkg, const double* xvkg, double& qmol, double* xl, double* xv, double& wliq,
           double& wvap, int& errcode, std::string& errmsg);
void SWAPX(double* a, double* b);
// The mass quality of a molar quality q, and the molar quality of a mass quality qm, between a
// liquid x and a vapour y given in mole fractions (QMOLE reads its phases as mass fractions).
double massQuality(double q, const double* x, const double* y);
double molarQuality(double qm, const double* x, const double* y);

}  // namespace veltrix
