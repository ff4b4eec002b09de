// Saturated slots of the generator's grids.
#include "areas/ptable.h"

namespace frimo {

void TBLGRID() {
    // The generator only offers a coarse (24) and a fine (48) grid; other grids keep theirs.
    if (PTABLE.NENTH == 24 || PTABLE.NENTH == 48) {
        PTABLE.IBUB = PTABLE.NENTH + 1;
        PTABLE.IDEW = PTABLE.NENTH + 2;
    }
}

}  // namespace frimo
