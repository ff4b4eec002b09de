// Placeholder forms of the summary and result files, written before a run so that a run that
// stops early leaves recognisable files behind. The caller opens and closes the unit.
#pragma once

#include <recio.h>

namespace frimo {

// The summary placeholder: an empty record and the not-completed line.
void WRFAIL(recio::OutFile& unit);
// The result file's full layout for coil icoil with every value 0 (tube numbers 1..NTOT).
void WRRES0(recio::OutFile& unit, int icoil);

}  // namespace frimo
