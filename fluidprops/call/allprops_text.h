// The texts of the fluid data that the text outputs of the output list return.
#pragma once

#include <string>

namespace veltrix {

// The text of fluid-information key number (471..509) for component k (1..numcomp); isLong is
// set for the texts that also travel whole (file with folder, InChI, literature references).
// Blank for the numbers that the special outputs fill.
std::string fluidText(int number, int k, bool& isLong);

}  // namespace veltrix
