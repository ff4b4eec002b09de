// Mixing rules of the loaded mixture: every pair's parameters from the binary-parameter file
// or by estimation, and the pair constants the mixture model needs at every evaluation.
#pragma once

#include <string>
#include <string_view>

namespace veltrix {

// bncfile: the binary-parameter file (255 characters). The file is read once and kept until
// "RESET HMX" or until another file is named. Error 117 leaves a usable mixture.
void SETHMX(std::string_view bncfile, int& errcode, std::string& errmsg);

// The file lookup of every pair i < j; -117 (insert 80) when a pair was found only through an
// alternative identification number.
void LOADPAIRS(int& errcode, std::string& errmsg);

// irec <= 0: LOADPAIRS. irec > 0: record irec into the pair (i, j) alone (rule, model code,
// parameters, GERG-2008 values, order by the pair's current order flag, departure model).
void RELOADPAIR(int i, int j, int irec, int& errcode, std::string& errmsg);

// Derived pair constants and departure slots from the current parameters.
void PAIRCONST();

// What every setup clears before the components are read: the per-pair rules, their match
// kinds and departure models, the pair tables of the transport and surface-tension routines
// and the special-component words. The file contents stay.
void clearPairRules();

}  // namespace veltrix
