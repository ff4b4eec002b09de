#include "eos/aga8.h"

#include "core/errors.h"
#include "core/libstate.h"

namespace veltrix {

// The AGA8 parameter set is not yet part of the library: a request made before any fluid is
// loaded stays pending for the next setup; with a loaded system the request is refused.
void SETAGA(int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    if (MIXSEL.numcomp == 0) return;
    AGA8STATE.iaga8req = 0;
    RECERR(175, 0, "SETAGA", "the AGA8 model", 0, 0, 0, errcode, errmsg);
}

void AGA8SW() {
    AGA8STATE.laga8 = 0;
    AGA8STATE.iaga8req = 0;
    AGA8STATE.lsaved = 0;
}

}  // namespace veltrix
