/*
 * Hands out the current generation number by value, so a caller can compare it with a mark it
 * stored earlier.
 */
#include "core/libgen.h"

#include "veltrix.h"

namespace veltrix {

unsigned long long libraryGeneration() { return LIBGEN.gen; }

}  // namespace veltrix
