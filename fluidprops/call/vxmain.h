// The steps of the string-driven call and the resets of what it keeps between calls. The
// call's per-call working area is VXCALL (core/vxcall.h).
#pragma once

#include <array>
#include <string>

#include "core/vxcall.h"

namespace veltrix {

inline constexpr int kVxSlots = 11;

// One step's outcome: an error number and its 255-character text.
struct VxSlot {
    int code = 0;
    std::string msg;
};

// What the string-driven call keeps between calls is each file's own: the message slots and
// unit texts (veltrix.cpp), the file list of the last fluid string (vxfluid.cpp), the debug
// logs' record count (vxlog.cpp) and the short forms' work areas (shortforms.cpp). All of it
// forgotten (tests); resetVxmain calls the others.
void resetVxmain();
void resetVxFluidNames();
void resetVxLogCount();
void resetVxShortForms();

// Step 8 of the call: the fluid string read, loaded when new, the composition checked and the
// splines fitted on request; messages into slot 4.
void vxFluid(std::string_view hFld, int iMass, int iFlag, double* z, VxSlot& s4);

// The call logs "input.dat" and "output.dat" (written only while DEBUG is on).
void vxLogInput(int iUnits, int iMass, int iFlag, double a, double b, const double* z, std::string_view hFld);
void vxLogOutput(int errcode, int iUnit, const double* Output, const double* x, double q, std::string_view hUnits,
                 std::string_view errmsg);

}  // namespace veltrix
