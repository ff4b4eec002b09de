// Readers of the binary-parameter file: the pair records and the mixing-model definitions,
// into the file part of BNCPAIRS. Neither opens nor closes the file.
#pragma once

#include <string>

#include "recio.h"

namespace veltrix {

// The pair section, from the line after the two header lines up to the "#MXM" line, which
// is left to be read again. Does nothing when the records are loaded (MIXSEL.ihmxbnc 1);
// on success sets nbncrec and ihmxbnc = 1. Errors 118 (also for a file beyond the tables)
// and 907.
void RDBNC(recio::InFile& unit, int& errcode, std::string& errmsg);

// The model definitions from the "#MXM" line on, up to "END". Does nothing when they are
// loaded (ihmxmxm 1); on success sets nmxm and ihmxmxm = 1. Errors 118 and 102.
void RDMIX(recio::InFile& unit, int& errcode, std::string& errmsg);

}  // namespace veltrix
