// Ancillary equations of the saturation line: quick, non-iterative vapour pressure, liquid
// (bubble) pressure of a pseudo-pure fluid, saturated-liquid and saturated-vapour density
// of one component, and their corresponding-states sums for mixtures.
// Temperatures in K, pressures in kPa, densities in mol/L; compositions 1-based.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "vxtypes.h"

#include "core/guarded.h"

#include "fluidfile/ancblock.h"

namespace veltrix {

// A model code that stands for "the fluid file has no such equation": the default "ZRF",
// or a code never set.
inline bool ancAbsent(std::string_view code) { return isblank(code) || rtrim(code.substr(0, 3)) == "ZRF"; }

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
struct AncLine {
    AncKind kind = AncKind::Pressure;
    const AncEquation* eq = nullptr;  // nullptr: no such equation for the slot
    const char* name = "";            // routine name of the reports
    int slot = 0;                     // component slot, 0 for an invalid number
    double critical = 0;              // result after an error or at T = Tr
    double tlimit = 0;                // highest temperature accepted without error 121
};
AncLine ancLine(AncKind kind, int icomp);
// The line's own checks on a refused input (no equation, T above the limit or not positive,
// or errcode already set): records the error; true when the equation may still be used.
bool ancInputsUsable(const AncLine& line, double t, int& errcode, std::string& errmsg);

// The terms of an equation that its storage holds.
inline int ancTerms(const AncEquation& q) { return std::clamp(q.n1, 0, kMaxAncTerms); }

// Inline: the inverse routines' root searches evaluate a line a dozen times a call.
[[gnu::always_inline]] inline double ancValue(const AncLine& b, double t, int& errcode, std::string& errmsg) {
    // Only a refused input takes the recording path.
    if (b.eq == nullptr || t > b.tlimit || t <= 0 || errcode > 0) {
        if (!ancInputsUsable(b, t, errcode, errmsg)) return b.critical;
    }
    const AncEquation& q = *b.eq;
    const double theta = std::fabs(1 - t / q.tr);
    if (!(theta > 0)) return b.critical;
    const int type = q.ieqtype;
    const AncKind kind = b.kind;
    double x = theta;
    if (type % 2 == 0) x = kind == AncKind::Pressure ? std::sqrt(theta) : std::cbrt(theta);
    const double lx = SLOG(x);
    double s = 0;
    const int n = ancTerms(q);
    for (int k = 1; k <= n; ++k) s += q.coef[k] * std::exp(q.expo[k] * lx);

    const bool expForm = type == 5 || type == 6;
    if (type > 2 && !(kind == AncKind::Pressure && expForm)) {
        const double cap = kind == AncKind::Pressure ? 10.0 : kind == AncKind::Vapour ? 100.0 : HUGE_VAL;
        s = std::min(s, cap);
    }
    double r = s;
    if (type == 1 || type == 2) {
        r = 1 + s;
    } else if (type == 3 || type == 4) {
        r = kind == AncKind::Pressure ? SEXP12(s) : kind == AncKind::Liquid ? SEXP6(s) : std::exp(s);
    } else if (expForm) {
        const double e = q.tr / t * s;
        r = kind == AncKind::Pressure ? std::exp(std::min(10.0, e)) : SEXP6(e);
    }
    return r * q.xr;
}

// Mixture forms: each component evaluated at T Tc_i/Tc and summed in reduced form. A
// component error stops the sum and gives 0 with that error.
void PSATMIX(double t, const double* x, double& p, int& errcode, std::string& errmsg);
void DLSATMIX(double t, const double* x, double& d, int& errcode, std::string& errmsg);
void DVSATMIX(double t, const double* x, double& d, int& errcode, std::string& errmsg);

}  // namespace veltrix
