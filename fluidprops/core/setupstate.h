// State of the setup kept between calls: the reference-state code and the GERG-2008 switch.
#pragma once

#include <string>

namespace veltrix {

struct SetupArea {
    std::string refcode = "   ";   // reference-state code of the setup, kept for the reference state
    int igerg08 = 0;                // 0 off, 1 on and waiting, 2 active, -1 off and waiting
    int lgerg08 = 0;                // GERG-2008 in force
};
inline SetupArea SETUPAREA;

}  // namespace veltrix
