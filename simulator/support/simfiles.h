// File and console services shared by the simulator's start-up, run routine and writers.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <recio.h>

#include "support/stops.h"

namespace frimo {

// Deletes every file of the folder whose name equals the path's last component in any case;
// on a case-sensitive file system several may exist where the original system knew only one.
// With keepExact the file of exactly that name stays (the new file, once it stands).
void deleteAnyCase(std::string_view path, bool keepExact = false);

// Opens an existing file for reading; false when there is none. One that is there but cannot
// be read (a folder, no permission) ends the program as an input error naming it; two entries
// that differ only in case end it as an input/output error naming both.
bool openOld(recio::InFile& in, std::string_view path);

// Opens a file for writing from its start; a file that cannot be created ends the program
// as an input/output error naming it and the system's reason (Stop 1). A write that fails
// later throws recio::WriteError, which ends the program the same way.
void openForWrite(recio::OutFile& out, std::string_view path);
// The same for a result a reader takes whole (summary, result, capacity files): written beside
// it and renamed over it at close, so that a failed run leaves the file it had.
void openForReplace(recio::OutFile& out, std::string_view path);

// A component's fluid file in the fluids folder: its name with ".fld", or, for a blend read as
// one fluid, the pseudo-pure fluid file that the name already is ("R410A.PPF").
std::string fluidFileName(std::string_view cname);

// The capacity file of the quiet build: "capa.txt" holding the one value q (kW).
void WRCAPA(double q);
// End of a quiet run: "capa.txt" holds the capacity of a completed run and 0 after any other
// stop (input error, non-convergence, run failure), whatever was written on the way.
void ENDCAPA(bool completed);

// Console records, flushed so that they precede a pause or a stop.
void console(const std::vector<std::string>& records);
void console(std::initializer_list<std::string> records);

// Input/output failure outside the record layer: message on the console, an input-error stop.
[[noreturn]] void ioError(const std::string& what);

// A value that was read but makes no physical sense (or is not a number): names the file, the
// record and the field on the console and in the diagnostics file, pauses, and stops with an
// input error. `expected` completes "... is ", e.g. "not above 0".
[[noreturn]] void valueError(std::string_view file, int record, std::string_view field, double value,
                             std::string_view expected);
// The same with the value as it stands in the file: a fixed-width real typed without a decimal
// point has implied decimals, and the number read would not be what the user typed.
[[noreturn]] void valueError(std::string_view file, int record, std::string_view field, std::string_view typed,
                             std::string_view expected);
// A NaN or infinity out of a property call or a correlation: iterating on it only hides where it
// came from. Console and diagnostics name the routine and the quantity; the run stops failed.
[[noreturn]] void notANumber(std::string_view routine, std::string_view quantity);
inline void requireFinite(double v, std::string_view routine, std::string_view quantity) {
    if (!(v - v == 0)) notANumber(routine, quantity);  // false for NaN and both infinities
}

// The same for a fault that is not one value (a record that is missing or misplaced).
[[noreturn]] void recordError(std::string_view file, int record, std::string_view what);
// A record whose text is no value of its field: the record error with the field named.
[[noreturn]] void fieldError(const recio::RecordError& e, std::string_view field);

// The line that names the operating-conditions field behind a stop on air colder than the
// refrigerant (temperatures in K): the stop's own text names no file.
std::string airInletLine(double tairK, double trefK);

}  // namespace frimo
