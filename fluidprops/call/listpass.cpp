// The special commands' passes over an output list, run by ALLPROPS.
#include "call/spclparts.h"

#if __has_include("call/allprops.h")
#include "call/allprops.h"
#define VX_HAVE_ALLPROPS 1
#endif
#include "core/vxcall.h"

namespace veltrix {

void listPass(std::string_view list, int sys, int unitMode, double t, double d, double* Output,
              std::string* unitTexts, int* dimCodes, int& errcode, std::string& errmsg,
              bool& noState) {
#ifdef VX_HAVE_ALLPROPS
    ALLPROPS(list, sys, 0, unitMode, t, d, VXCALL.z.data(), Output, unitTexts, dimCodes, errcode,
             errmsg);
    noState = allpropsNoState();
#else
    (void)list, (void)sys, (void)unitMode, (void)t, (void)d, (void)Output, (void)unitTexts;
    (void)dimCodes, (void)errcode, (void)errmsg;
    VXCALL.pass = 0;
    noState = false;
#endif
}

}  // namespace veltrix
