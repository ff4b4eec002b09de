// The result file and its placeholder. The placeholder forms are written before a run so that a
// run that stops early leaves recognisable files behind. The caller opens and closes the unit.
#pragma once

#include <recio.h>

namespace frimo {

// The summary placeholder: an empty record and the not-completed line.
void WRFAIL(recio::OutFile& unit);
// The result file's full layout for coil icoil with every value 0 (tube numbers 1..NTOT).
void WRRES0(recio::OutFile& unit, int icoil);
// The result file of coil icoil after a run: capacities of all slabs, per-tube refrigerant and
// air states and the (unfilled) resistances. mslab is the refrigerant mass flow of one slab (kg/s).
void WRRES(recio::OutFile& unit, int icoil, double mslab);

// Condenser forms of the result file; no run of this program calls them. form 1 carries the exit
// quality in the capacity record, form 2 does not. Negative per-tube qualities are set to 0 in
// TUBERES as well before writing.
void WRRESC(recio::OutFile& unit, int icoil, double mslab, int form = 1);
// A short performance listing in SI (iunits 1) or British units (any other value); no run of
// this program calls it (the summary file comes from WRSUMM).
void WRRESU(recio::OutFile& unit, int iunits, int icoil = 1, double mslab = 0.0);

}  // namespace frimo
