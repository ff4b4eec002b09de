// A library header that exports no state.
#pragma once

inline constexpr int kTubes = 12;
