// Emptying the compiled programs in place: the area is too large for a temporary.
#include "core/eqnprog.h"

namespace veltrix {

void clearEqnProg(int slot) {
    EqnprogArea& a = EQNPROG;
    auto clearSlot = [](EqnSlot& s) {
        for (EqnSection& sec : s.sec) {
            sec.ncmd = sec.firstcoef = 0;
            sec.code.fill(0);
            sec.ncoef.fill(0);
        }
        for (auto& line : s.coef) line.fill(0);
        s.kexp.fill(0);
    };
    if (slot >= 0) {
        if (slot <= kMaxSlot) {
            clearSlot(a.s[slot]);
            a.written[slot] = false;
        }
        return;
    }
    for (int k = 0; k <= kMaxSlot; ++k) {
        if (!a.written[k]) continue;
        clearSlot(a.s[k]);
        a.written[k] = false;
    }
    a.ncoefused = 0;
    a.letaeqn = 0;
}

}  // namespace veltrix
