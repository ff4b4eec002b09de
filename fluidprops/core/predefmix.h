// The loaded predefined mixture and the state of the fluid-string path.
#pragma once

#include <array>
#include <string>

#include "vxtypes.h"

#include "core/libstate.h"

namespace veltrix {

// The mixture file last loaded by SETMIX; count 0 when none (every full setup resets it).
struct PredefmixArea {
    int count = 0;
    PerComp<double> x{};
    double tc = 300, pc = 0, dc = 0;  // K, kPa, mol/L from line 2 of the file
    std::string name;                 // as SETMIX was given it, upper-cased, without ".MIX"
};
inline PredefmixArea PREDEFMIX;

inline void resetPredefmix() { PREDEFMIX = PredefmixArea{}; }

// Fluid strings: the last string set up, the composition basis of the last SETUPSTR call,
// and the reference values the string-driven call's reference-state command keeps.
struct StrpathArea {
    std::string remembered;                     // blank when none
    int lastbasis = -1;                         // 0 molar, 1 mass; -1 after SETUP
    int keptpr = 0;                             // Peng-Robinson option put back after a setup
    std::array<double, kMaxComp + 1> parsed{};  // values read from the last string
    std::string hrefcode = "DEF";               // reference-state code of the mixture reference state
    double h0 = 0, s0 = 0, t0 = 0, p0 = 0;
};
inline StrpathArea STRPATH;

}  // namespace veltrix
