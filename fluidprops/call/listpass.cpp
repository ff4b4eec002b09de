// The special commands' passes over an output list, run by ALLPROPS.
#include "core/vxcall.h"

#include "call/allprops.h"
#include "call/spclparts.h"

namespace veltrix {

void listPass(std::string_view list, int sys, int unitMode, double t, double d, double* Output, std::string* unitTexts,
              int* dimCodes, int& errcode, std::string& errmsg, bool& noState) {
    ALLPROPS(list, sys, 0, unitMode, t, d, VXCALL.z.data(), Output, unitTexts, dimCodes, errcode, errmsg);
    noState = allpropsNoState();
}

}  // namespace veltrix
