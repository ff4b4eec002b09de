// Special commands and special inputs of the string-driven call: words in its input and output
// strings that mean a library action, a directly fixed state or a text output instead of an
// ordinary flash and property list. Both steer the call through VXCALL.status (core/vxcall.h).
//
// Conventions as the rest of the library: compositions 1-based (x[1..20], x[0] unused);
// Output holds the call's 200 values with Output[0] the first output; unitTexts the call's 200
// output unit texts (50 characters each, unitTexts[0] the first); hUnits and errmsg are
// 255-character blank-padded texts on return.
#pragma once

#include <string>
#include <string_view>

namespace veltrix {

// Special commands, run by the call in this order:
//   mode 1 (any value but 2) before the fluid string is read: PATH, FLAGS, SPLINENODES in the
//     input string; DLL#, UNITCONV_kind, UNITUSER[2], UNITNUMB, UNITSTRING in the output
//     string. VXCALL.status holds iFlag on entry.
//   mode 2 after the load and the input checks: SETREF, SETREFOFF, SATSPLN, EOSMAX in the
//     input string, otherwise the parse pass of the output list (status 999 when no output
//     needs a state).
// a, b are the call's input values as the caller gave them. Sets VXCALL.status to 0 (go on),
// 999 (done), 555 (units listed), 801, 803 or 808.
void SPCLCMD(std::string_view hFld, int iUnits, int mode, double a, double b, double* Output, std::string& hUnits,
             int& iUnit, std::string* unitTexts, int& errcode, std::string& errmsg);

// Special inputs and outputs, run by the call in this order:
//   mode 1 (any value but 2) after the inputs are in internal units and before the flash:
//     TD&, DT&, CRIT (status 600: state known, q = -9999990), third character <, >, L, V (the
//     flash option), NBP, ?LIQ, ?VAP, ?SAT, ?MELT, ?SUBL, TRIP/EOSMIN (rewritten into an
//     ordinary flash input in VXCALL.hin, in1, in2).
//   mode 2 after the flash and before the outputs: PHASE, LIQUIDFLUIDSTRING,
//     VAPORFLUIDSTRING (text in hUnits, Output[0] = -9999950, status 999; 801 when the fluid
//     string would not fit).
// x, y: liquid and vapour compositions of the state; x3 is not read; q the call's quality.
// errmsg is not cleared on entry (the fluid-string outputs use it for the fractions).
void SPCLINP(int mode, int iMass, const double* x, const double* y, const double* x3, double& q, double* Output,
             std::string& hUnits, int& errcode, std::string& errmsg);

// The second stage of SPCLINP on its own (the text outputs); status and errcode are SPCLINP's.
void specialOutputs(int iMass, const double* x, const double* y, double q, double* Output, std::string& hUnits,
                    int& errcode, std::string& errmsg);

// Texts of component slot i (|i| <= 41; i < 0: the long name is the loaded file's name without
// its folder; 1001..1041: the short name is the hash of component i - 1000). Short name and CAS
// number 12 characters, long name 80; "not defined" where nothing applies.
void CMPTEXTS(int i, std::string& shortName, std::string& longName, std::string& cas);

// The phase text of a quality code of the flash (255 characters): "Two-phase", "Saturated
// vapor" ... or "Error code missing: " and the integer part of q in 9 columns ("*********"
// when it does not fit or q is not a number).
std::string phaseText(double q);

// The fluid-file folder of the PATH command: the first 255 characters of dir, blank from its
// first NUL on.
void setPathText(std::string_view dir);

}  // namespace veltrix
