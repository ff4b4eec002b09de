// The mixing-rule setup arrives with the multi-fluid mixture model; until then a mixture on
// that model is refused, so a setup never leaves a mixture without its pair parameters.
#include "errors.h"
#include "hmxsetup.h"

namespace veltrix {

void SETHMX(std::string_view, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    RECERR(175, 0, "SETHMX", "mixtures", 0, 0, 0, errcode, errmsg);
}

}  // namespace veltrix
