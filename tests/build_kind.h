// Whole simulations take minutes under the sanitizers: the Debug build runs the small
// fixtures and one whole run, the long end-to-end cases run in the Release build.
#pragma once

#include <gtest/gtest.h>

#ifdef NDEBUG
inline constexpr bool kReleaseBuild = true;
#else
inline constexpr bool kReleaseBuild = false;
#endif

#define RELEASE_ONLY()                                                                                                 \
    do {                                                                                                               \
        if (!kReleaseBuild) GTEST_SKIP() << "long whole simulation: Release build";                                    \
    } while (0)
