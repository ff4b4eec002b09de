// Peng-Robinson model: switching every component onto the cubic equation and back.
#pragma once

#include <array>
#include <string>

#include "libstate.h"

namespace veltrix {

struct PrswitchArea {
    std::string hsavemix;            // mixing model before the switch; blank when nothing saved
    PerComp<std::string> hsaveeos;   // equation-of-state codes before the switch
};
inline PrswitchArea PRSWITCH;

// value -1 queries (2 for "PR ", 3 for "PR3", else 0); 1..3 switch on; others restore.
void PRSWTCH(int& value);

}  // namespace veltrix
