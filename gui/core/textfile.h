// Line-oriented text files of the front end: CR LF written; CR LF, LF or a lone CR (old Mac
// editors) accepted and the first Ctrl-Z taken as the end of the text; paths written with "\" in
// any letter case and resolved under a base folder. Every number read or written here is in the C
// locale, whatever the environment's locale says: the files are exchanged with the simulators.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvex {

namespace fs = std::filesystem;

// The existing file or folder a "\"-path names under base (absolute paths stand alone).
std::optional<fs::path> findPath(std::string_view path, const fs::path& base);
// Where a new file of that name goes under base (existing folders of any case are reused).
fs::path pathForCreate(std::string_view path, const fs::path& base);

// The file's lines without their ends, up to the first Ctrl-Z; a last line without a line end is
// kept. Nothing when the file does not exist or cannot be read.
std::optional<std::vector<std::string>> readLines(const fs::path& file);
// The same cut of text already read.
std::vector<std::string> splitLines(std::string_view text);
// The whole file as bytes; nothing when it cannot be read.
std::optional<std::string> readBytes(const fs::path& file);
// Creates or truncates the file and writes the bytes; false when it cannot be created.
bool writeBytes(const fs::path& file, std::string_view bytes);

// printf into a string, in the C locale.
std::string strprintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// A line of a file as a message quotes it: one line, about 60 characters at most (longer ones end
// in "..."), every control byte, byte 127 and byte that is no UTF-8 shown as \xNN, so nothing
// of the file moves or garbles the box.
std::string quotedLine(std::string_view line);

// The number scanner of every file the front end reads, as strtod/strtol read in the C locale:
// blanks (tabs too) before the number are skipped, then an optional sign and a decimal number
// (or inf, nan, a 0x hexadecimal one for the reals). Reads at pos and moves pos past the number,
// or leaves pos where it was and returns nothing: it always advances or fails.
std::optional<double> readReal(std::string_view s, std::size_t& pos);
std::optional<float> readFloat(std::string_view s, std::size_t& pos);
// Decimal only: a leading zero does not make a number octal. Out of the int range: nothing.
std::optional<long> readLong(std::string_view s, std::size_t& pos);
// Blanks, then the separator c: moves pos past it, or leaves pos and returns false.
bool readSeparator(std::string_view s, std::size_t& pos, char c);
// Up to targets.size() blank-separated values from pos on (sscanf "%f %f ..."): stores values
// until the first that does not read; returns how many were stored.
int scanBlankSeparated(std::string_view line, std::size_t pos, std::vector<float*> targets);

// One value scanned from position col on, as sscanf with " %f" / " %d" would; nothing when the
// line is shorter or no number stands there.
std::optional<float> scanFloat(std::string_view line, std::size_t col = 0);
std::optional<int> scanInt(std::string_view line, std::size_t col = 0);

// Scans comma-separated values (sscanf "%f,%f,..."): stores values until the first that does
// not scan; returns how many were stored.
int scanFloats(std::string_view line, std::vector<float*> targets);
int scanInts(std::string_view line, std::vector<int*> targets);

}  // namespace korvex
