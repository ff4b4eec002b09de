// Helmholtz equation-of-state terms of every slot (filled by the equation-of-state block readers).
#pragma once

namespace veltrix {

struct FeqcoefArea {
    int lrfile = 0;   // on when a loaded equation keeps a gas constant of its own
};
inline FeqcoefArea FEQCOEF;

}  // namespace veltrix
