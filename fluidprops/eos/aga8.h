// The AGA8 detail characterization: switch words, working data and saved component values,
// and the routines that turn the model on and off.
#pragma once

#include <array>
#include <string>

#include "core/bncpairs.h"
#include "core/libstate.h"

namespace veltrix {

struct Aga8stateArea {
    int laga8 = 0;     // on while AGA8 is the mixture model
    int iaga8req = 0;  // 0 off, 1 requested, 2 active, -1 to be switched off
    int lsaved = 0;    // saved copies hold data
    int lrefresh = 0;  // composition-dependent parameters to be recomputed
};
inline Aga8stateArea AGA8STATE;

// Forgets the working data of the loaded mixture and the component values kept from before
// the switch-on (tests).
void resetAga8();
// The temperature of the last ARAGA8 call and the power T^-u_n (n = 1..58) kept with it for
// the next call (tests).
double aga8KeptT();
double aga8KeptTPower(int n);

void SETAGA(int& errcode, std::string& errmsg);
void AGA8SW();

}  // namespace veltrix
