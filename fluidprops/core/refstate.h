// Reference state of every component: the point and values the chosen convention fixes, and
// the offsets the ideal-gas part applies so that the property routines return them there.
#pragma once

#include <string>
#include <string_view>

#include "core/libstate.h"

namespace veltrix {

struct RefstateArea {
    PerComp<std::string> hrefcode;           // reference-state kind used per component (3)
    PerComp<double> tref{}, pref{}, dref{};  // K; kPa (< 0: saturation, see SETREF); mol/L
    PerComp<double> hoff{}, soff{};          // J/mol, J/(mol K): targets, then offsets
    // Kept from the last successful call (its code is LASTSETUP.refcode, which the setup
    // compares and the model switches blank to force a new reference state).
    double h0last = 0, s0last = 0, t0last = 0, p0last = 0;
    int mixflaglast = 0;
    PerComp<double> xreflast{};
    int ldone = 0;    // reference-state-set flag (1 after a successful call)
    int refstat = 0;  // 0 while SETREF runs, -1 after success, else the error number
    int irefopt = 0;  // remembered reference option (-1: fixed values of SKIP SETREF)
};
inline RefstateArea REFSTATE;

// x: 1-based reference composition (x[1..20]); mixflag 1 pure components, 2 also the mixture.
void SETREF(std::string_view refcode, int mixflag, const double* xref, double h0, double s0, double t0, double p0,
            int& errcode, std::string& errmsg);
// The variant without the mixture reference, used by the setup's shortcut.
void SETREF1(std::string_view refcode, const double* xref, double h0, double s0, double t0, double p0, int& errcode,
             std::string& errmsg);

}  // namespace veltrix
