// The generation of the library's state: raised by every SETUP and CLRSTATE. Each cache keeps
// the generation its entries were made in and drops them when that is no longer the current
// one, so no cache outlives a new fluid system or a state reset, whoever forgot to clear it.
#pragma once

#include <cstdint>

#include "core/libstate.h"

namespace veltrix {

inline void newGeneration() { ++LIBGEN.gen; }

// Drops a cache's entries when they belong to an earlier generation: clear() empties the
// cache (it may reset the whole area, mark included), then the mark takes the current one.
template <class Clear> inline void keepGeneration(std::uint64_t& mark, Clear clear) {
    if (mark == LIBGEN.gen) return;
    clear();
    mark = LIBGEN.gen;
}

}  // namespace veltrix
