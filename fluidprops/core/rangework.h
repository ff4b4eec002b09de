// Storage kept between calls by the model-limit and range-check routines (ranges.h).
#pragma once

#include <string>

#include "core/libstate.h"
#include "vxtypes.h"

namespace veltrix {

// Per-component limits of the last mixture evaluation of MODLIMS. A model kind that fills
// only some of them (the triple-point density kind fills only dmax) leaves the others as the
// previous call left them.
struct ModlimsArea {
    PerComp<double> tmin{}, tmax{}, dmax{}, pmax{};
};
inline ModlimsArea MODLIMSWK;

// The worded partial results of the last RANGECHK: temperature, density, pressure and
// composition texts (255 characters each) and the composition list shown in the last one.
struct RangechkArea {
    std::string htemp = blankText(), hdens = blankText(), hpres = blankText(),
                hcomp = blankText();
    std::string hxlist = blankText();
    // FLSHCHK's range result text: RANGECHK blanks it on every call; it keeps its buffer.
    std::string hflsh = blankText();
};
inline RangechkArea RANGECHKWK;

}  // namespace veltrix
