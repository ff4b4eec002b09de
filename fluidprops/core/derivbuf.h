// Composition derivatives of the last evaluation (1-based per component; pairs [i][j]).
#pragma once

#include <array>

#include "core/libstate.h"

namespace veltrix {

template <class T> using PerPair = std::array<std::array<T, kMaxComp + 1>, kMaxComp + 1>;

struct DerivbufArea {
    PerComp<double> dpdn{}, dtdn{}, dvdn{}, dpdxi{}, dphidp{}, dphidt{};
    PerComp<double> dlnfinidt{}, dlnfinidv{}, dmurdt{}, dddn{};
    PerPair<double> dphidnj{}, dphidxj{}, d2adnn{};
    // Of the state itself (full set only): P, dP/dD at fixed T, x and dP/dT at fixed D, x.
    double p = 0, dpdd = 0, dpdt = 0;
};
inline DerivbufArea DERIVBUF;

}  // namespace veltrix
