// The mixture saturation points at given pressure of the latest calls. A pressure-input flash
// of a mixture asks for the bulk's bubble and dew points at its pressure, its two-phase search
// asks again, and a caller that iterates on the enthalpy at one pressure repeats all of it.
#pragma once

#include <string>

#include "core/statekey.h"
#include "vxtypes.h"

namespace veltrix {

// One bubble (kv 1) or dew (kv 2) point at pressure p, as the saturation core gave it, with
// the error record that work left.
struct SatpKept {
    double p = 0;
    int kv = 0;
    double t = 0, dl = 0, dv = 0;
    PerComp<double> x{}, y{};
    int code = 0;
    std::string text;
    ErrRecord record;
};

struct SatpmemoArea {
    // Under the library generation, the exact composition and the gas constant (StateKey):
    // a new fluid system, model, parameter, switch, spline fit or CLRSTATE makes every entry
    // stale.
    RecentValues<SatpKept, 8> kept;
    ErrRecord fresh;  // the record of the latest computation, its texts' buffers kept
};
inline SatpmemoArea SATPMEMO;

}  // namespace veltrix
