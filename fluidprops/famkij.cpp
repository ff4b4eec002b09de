#include "famkij.h"

#include "vxtypes.h"

namespace veltrix {

// The family table arrives with the mixing-rule estimation; until then no pair has an entry.
void FAMKIJ(int, int, int, double& kij, int& errcode, std::string& errmsg) {
    kij = 0;
    errcode = -117;
    errmsg = blankText();
}

}  // namespace veltrix
