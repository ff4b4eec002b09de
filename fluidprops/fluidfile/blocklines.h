// Line-at-a-time reading of the small numeric blocks of a fluid file. Each read takes one
// record: its values come first (separated by blanks, tabs or commas) and whatever follows
// them is a comment, so a short line never borrows values from the next one.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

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

// What the next line read holds, named with error 102 when it fails (FLDREAD.expected).
void expectLine(std::string_view what);

// List read of one value line that holds what.
void readNamedLine(recio::InFile& unit, std::string_view what, std::initializer_list<recio::In> targets);

// Where a read of unit failed: "<file>, line N (<place>): <expected> expected, found "<the
// line's values as typed>"", or the end of the file; no place when it is empty.
std::string failedLine(recio::InFile& unit, std::string_view place, std::string_view expected);
// The same for the fluid file being read: place and expected are FLDREAD's.
std::string failedLine(recio::InFile& unit);

// Records error 102 for slot icomp, whose file could not be read at the line unit stopped on:
// the documented text, then "; " and the failed line (above).
void recordBlockError(recio::InFile& unit, int icomp, int& errcode, std::string& errmsg);

}  // namespace veltrix
