// Mixing rules of the loaded mixture: every pair's parameters from the binary-parameter file
// or by estimation.
#pragma once

#include <string>
#include <string_view>

namespace veltrix {

// bncfile: the binary-parameter file (255 characters). Error 117 leaves a usable mixture.
void SETHMX(std::string_view bncfile, int& errcode, std::string& errmsg);

}  // namespace veltrix
