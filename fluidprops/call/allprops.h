// Output evaluation of the string-driven call: splits an output list into property numbers,
// phase suffixes and component indexes, has PROPBYCD compute them and converts them into a
// unit system. The call runs it in passes over one parsed list (parse, bulk, liquid, vapour,
// chosen by VXCALL.pass and VXCALL.phaseSide); ONEPROP runs it once (pass 0).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/vxcall.h"

namespace veltrix {

// Whether the last parse pass found no output that needs a state.
bool allpropsNoState();
// The property number of output i of the parsed list (> 0 property, < 0 fluid-information
// key, 0 none), and the list forgotten (tests).
int allpropsNumber(int i);
void resetAllpropsList();

// list: up to 10000 characters. iUnits: its magnitude is the unit system of the results; above
// 1 T and D are given in that system too. basis > 0: z holds mass fractions (1-based,
// z[1..nc]). unitMode -1 string-driven call, 0 single call, 2 units only.
// values[0..199], unitTexts[0..199] (50 characters each) and dimCodes[0..199]: one per output
// place, values[0] the first output. errcode/errmsg: the joined message (errmsg 255 characters).
void ALLPROPS(std::string_view list, int iUnits, int basis, int unitMode, double t, double d, const double* z,
              double* values, std::string* unitTexts, int* dimCodes, int& errcode, std::string& errmsg);

}  // namespace veltrix
