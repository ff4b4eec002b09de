// File and console services shared by the simulator's start-up, run routine and writers.
#pragma once

#include <recio.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace frimo {

// Exit statuses: the program's own stops, input or file errors, and a run type this build
// cannot run yet.
inline constexpr int kStopStatus = 0;
inline constexpr int kInputErrorStatus = 2;
inline constexpr int kNotAvailableStatus = 3;

// Deletes every file of the folder whose name equals the path's last component in any case;
// on a case-sensitive file system several may exist where the original system knew only one.
void deleteAnyCase(std::string_view path);

// Opens an existing file for reading; false when there is none. Two entries that differ only
// in case end the program as an input/output error naming both (Stop 2).
bool openOld(recio::InFile& in, std::string_view path);

// Opens a file for writing from its start; a file that cannot be created ends the program
// as an input/output error naming it (Stop 2).
void openForWrite(recio::OutFile& out, std::string_view path);

// The capacity file of the quiet build: "capa.txt" holding the one value q (kW).
void WRCAPA(double q);

// Console records, flushed so that they precede a pause or a stop.
void console(const std::vector<std::string>& records);
void console(std::initializer_list<std::string> records);

// Input/output failure outside the record layer: message on the error stream, Stop 2.
[[noreturn]] void ioError(const std::string& what);

}  // namespace frimo
