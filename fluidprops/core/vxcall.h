// Working area of the string-driven property call: the call, its special inputs and commands,
// the output evaluation and the previous-call cache all read and write this one area. The
// high-level interface is not reentrant; one call at a time per process.
#pragma once

#include <array>
#include <string>

namespace veltrix {

// Value-place markers: an output keeps its marker when nothing computes it.
inline constexpr double kVxNotSet = -9999990.0;
inline constexpr double kVxNotRecognised = -9999970.0;
inline constexpr double kVxUndefined = -9999960.0;   // guarded quotient with a zero divisor
inline constexpr double kVxTextOutput = -9999950.0;  // the text travels in the unit text

// Call status codes by which special commands and inputs steer the call.
enum VxStatus : int {
    kVxGoOn = 0,
    kVxUnitsDone = 555,   // units command finished: go to the final steps
    kVxStateKnown = 600,  // special input fixed the state: skip the flash
    kVxInvalid = 801,     // invalid special input or command
    kVxEosMax = 803,      // EOSMAX returned a maximum: warning -803
    kVxFlagsFluid = 808,  // FLAGS with a fluid string: warning -808
    kVxFinished = 999,    // any other value also finishes the call
};

inline constexpr int kVxMaxComp = 20;
inline constexpr int kVxMaxOut = 200;

struct VxcallArea {
    double in1 = 0, in2 = 0;                 // the two input values in internal units
    double t = 0, d = 0, p = 0;              // state in internal units; before the flash t, d hold a, b
    int status = 0;                          // call status; starts as iFlag
    int flashOpt = 0;                        // option handed to the flash
    std::string hin;                         // upper-cased input string (255 characters)
    std::string hout;                        // upper-cased output string (255 characters)
    std::array<double, kVxMaxComp + 1> z{};  // internal composition (mole fractions), z[1..20]
    std::array<int, kVxMaxOut> phaseMark{};  // per output: 0 bulk, 1 liquid, 2 vapour
    int nOut = 0;
    // Two-phase values set after the flash for the output evaluation.
    double q = 0, qmole = 0, qmass = 0, pmix = 0, emix = 0, hmix = 0, smix = 0;
    std::string textValue;  // text of a text output (255 characters)
    double textMarker = 0;
    int pass = 0;           // 0 single call, 1 parse, 2 bulk, 3 phase
    int phaseSide = 0;      // phase pass: 0 bulk, 1 liquid, 2 vapour
    bool twoPhase = false;  // true during the bulk pass of a two-phase state
    int cacheValid = 0;     // previous-call cache usable (1) or not (0)
};
inline VxcallArea VXCALL;

}  // namespace veltrix
