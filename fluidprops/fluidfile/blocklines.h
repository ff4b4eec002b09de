// Line-at-a-time reading of the small numeric blocks of a fluid file. Each read takes one
// record: its values come first (separated by blanks, tabs or commas) and whatever follows
// them is a comment, so a short line never borrows values from the next one.
#pragma once

#include <span>
#include <string>

#include "recio.h"

namespace veltrix {

// Skips n records; false when the file ends first.
bool skipBlockLines(recio::InFile& unit, int n);

// Fills every element of values from the start of the next record; false at end of file or
// when the record has fewer leading numbers.
bool readBlockReals(recio::InFile& unit, std::span<double> values);

// Reads up to values.size() leading integers of the next record into values (elements past
// the last one found are left alone). Returns how many were found, -1 at end of file.
int readBlockInts(recio::InFile& unit, std::span<int> values);

// True when every count is non-negative and together they fit a table of capacity terms.
bool countsFit(std::span<const int> counts, int capacity);

// Records error 102 for a block of slot icomp that could not be read.
void recordBlockError(int icomp, int& errcode, std::string& errmsg);

}  // namespace veltrix
