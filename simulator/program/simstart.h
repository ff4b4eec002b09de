// The start-up as a routine that returns, and the opening banner. Neither is part of a run of
// the two programs; an embedding caller uses them where the programs use SIMMAIN.
#pragma once

#include <string>

namespace frimo {

// The maker line of the opening banner.
inline constexpr const char* kBannerMaker = "Korvex coil-design package";

// The start-up and the run as SIMMAIN does them, except that the floating-point mode and a stale
// "FRIMO.RES" are left alone, WMCOMP and the wrappers' composition keep their values, and a
// missing table selector file (after its message and pause) and the end of the run return
// instead of stopping. The run's own stops still throw frimo::Stop.
void SIMSTART(int iquiet);

// Opening banner with the loaded table's title, pressure levels and limits; waits for Enter.
void OPENBANR();

}  // namespace frimo
