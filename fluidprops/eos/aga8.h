// The AGA8 detail characterization: switch words and the routines that turn it on and off.
#pragma once

#include <string>

namespace veltrix {

struct Aga8stateArea {
    int laga8 = 0;      // on while AGA8 is the mixture model
    int iaga8req = 0;   // 0 off, 1 requested, 2 active, -1 to be switched off
    int lsaved = 0;     // saved copies hold data
    int lrefresh = 0;   // composition-dependent parameters to be recomputed
};
inline Aga8stateArea AGA8STATE;

void SETAGA(int& errcode, std::string& errmsg);
void AGA8SW();

}  // namespace veltrix
