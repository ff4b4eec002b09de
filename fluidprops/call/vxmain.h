// State of the string-driven call that outlives one call, and the work areas of its short
// forms. The call's per-call working area is VXCALL (core/vxcall.h).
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

struct VxmainArea {
    int callCounter = 0;  // records written to the debug logs
    std::array<VxSlot, kVxSlots + 1> slot;  // message slots 1..11 of the current call
    std::array<std::string, kVxMaxOut> unitTexts;  // output unit texts, 50 characters each
    std::array<int, kVxMaxOut> dimCodes{};
    std::string fileList;  // the fluid string's file list (10000 characters)
    // Work areas of VXSINGLE and VXSHORT, overwritten by every call.
    std::array<double, kVxMaxOut> output{};
    std::string hUnits;
    std::array<double, kVxMaxComp + 1> x{}, y{}, x3{};
};
inline VxmainArea VXMAIN;

// Step 8 of the call: the fluid string read, loaded when new, the composition checked and the
// splines fitted on request; messages into slot 4.
void vxFluid(std::string_view hFld, int iMass, int iFlag, double* z, VxSlot& s4);

// The call logs "input.dat" and "output.dat" (written only while DEBUG is on).
void vxLogInput(int iUnits, int iMass, int iFlag, double a, double b, const double* z,
                std::string_view hFld);
void vxLogOutput(int errcode, int iUnit, const double* Output, const double* x, double q,
                 std::string_view hUnits, std::string_view errmsg);

}  // namespace veltrix
