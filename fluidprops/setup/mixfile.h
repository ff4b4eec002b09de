// Helpers shared by the mixture-file and fluid-string routines.
#pragma once

#include <string>
#include <string_view>

namespace veltrix {

// mixname cut at its first NUL, without leading blanks, with ".mix" appended when it names
// no ".MIX" file (255 characters).
std::string mixtureFileName(std::string_view mixname);

// The mixture reference state under the MIXTURE REFERENCE switch at composition x; its error
// comes back as a warning folded into errcode.
void mixtureReference(const double* x, int& errcode, std::string& errmsg);

}  // namespace veltrix
