// The simulator's input errors named by the dialog field they come from.
#pragma once

#include <string>

namespace korvex {

// From a simulator's output: its first complaint about a record of the coil file or the
// operating-conditions file, told as the dialog and the field that hold the value ("Coil Design
// Data, Volumetric flow rate: -18.3 is not above 0 (...)"), the simulator's own words kept. mode:
// the operating mode the conditions were written in. Empty when the output names no such record.
std::string NameTheField(const std::string& output, int mode);

}  // namespace korvex
