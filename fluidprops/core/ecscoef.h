// Shape-factor data of the extended-corresponding-states components (ECSCOEF), read from
// their fluid files (fluidfile/ecsblock.h) and used by the residual model (eos/arecs.h).
#pragma once

#include <array>

#include "core/libstate.h"

namespace veltrix {

inline constexpr int kMaxEcsTerms = 4;  // terms per shape-factor group

template <class T> using PerEcsTerm = PerComp<std::array<T, kMaxEcsTerms + 1>>;  // terms 1..4

struct EcscoefArea {
    PerComp<double> accenref{}, zcref{}, accenecs{};
    PerComp<int> nthetat{}, nthetad{}, nphit{}, nphid{};
    // Temperature terms 1 and 2 of each function are the coefficients of its logarithmic part.
    PerEcsTerm<double> athetat{}, tthetat{}, athetad{}, tthetad{};
    PerEcsTerm<double> aphit{}, tphit{}, aphid{}, tphid{};
};
inline EcscoefArea ECSCOEF;

}  // namespace veltrix
