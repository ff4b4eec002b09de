// Ancillary equations of the saturation line: quick, non-iterative vapour pressure, liquid
// (bubble) pressure of a pseudo-pure fluid, saturated-liquid and saturated-vapour density
// of one component, and their corresponding-states sums for mixtures.
// Temperatures in K, pressures in kPa, densities in mol/L; compositions 1-based.
#pragma once

#include <string>
#include <string_view>

#include "vxtypes.h"

namespace veltrix {

// A model code that stands for "the fluid file has no such equation": the default "ZRF",
// or a code never set.
inline bool ancAbsent(std::string_view code) {
    return isblank(code) || rtrim(code.substr(0, 3)) == "ZRF";
}

// Component routines. After an error (501 no equation, 121 above Tc, 143 T <= 0) the result
// is the critical value; at T = Tr it is the critical value without error.
// PSATK: vapour pressure of |icomp|; a negative icomp of a pseudo-pure component gives its
// liquid-line pressure instead.
void PSATK(int icomp, double t, double& p, int& errcode, std::string& errmsg);
void DLSATK(int icomp, double t, double& d, int& errcode, std::string& errmsg);
void DVSATK(int icomp, double t, double& d, int& errcode, std::string& errmsg);
// dP/dT of the vapour-pressure equation of |icomp|; d2P/dT2 for a negative icomp. 0 after an
// error.
void DPxSATK(int icomp, double t, double& dpdt, int& errcode, std::string& errmsg);

// One component's ancillary line, looked up once for repeated evaluation (the inverse
// routines' root searches): ancValue gives what PSATK (DLSATK, DVSATK) gives for the same
// component number, with the same codes and messages, but leaves clearing errcode and errmsg
// to its caller.
enum class AncKind { Pressure, Liquid, Vapour };
struct AncEquation;
struct AncLine {
    AncKind kind = AncKind::Pressure;
    const AncEquation* eq = nullptr;  // nullptr: no such equation for the slot
    const char* name = "";            // routine name of the reports
    int slot = 0;                     // component slot, 0 for an invalid number
    double critical = 0;              // result after an error or at T = Tr
    double tlimit = 0;                // highest temperature accepted without error 121
};
AncLine ancLine(AncKind kind, int icomp);
double ancValue(const AncLine& line, double t, int& errcode, std::string& errmsg);

// Mixture forms: each component evaluated at T Tc_i/Tc and summed in reduced form. A
// component error stops the sum and gives 0 with that error.
void PSATMIX(double t, const double* x, double& p, int& errcode, std::string& errmsg);
void DLSATMIX(double t, const double* x, double& d, int& errcode, std::string& errmsg);
void DVSATMIX(double t, const double* x, double& d, int& errcode, std::string& errmsg);

}  // namespace veltrix
