// Line-oriented text files of the front end: CR LF written, CR LF or LF accepted, paths written
// with "\" in any letter case and resolved under a base folder.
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

// The file's lines without their ends; a last line without a line end is kept.
// Nothing when the file does not exist or cannot be read.
std::optional<std::vector<std::string>> readLines(const fs::path& file);
// The whole file as bytes; nothing when it cannot be read.
std::optional<std::string> readBytes(const fs::path& file);
// Creates or truncates the file and writes the bytes; false when it cannot be created.
bool writeBytes(const fs::path& file, std::string_view bytes);

// printf into a string.
std::string strprintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// One value scanned from position col on, as sscanf with " %f" / " %d" would; nothing when the
// line is shorter or no number stands there.
std::optional<float> scanFloat(std::string_view line, std::size_t col = 0);
std::optional<int> scanInt(std::string_view line, std::size_t col = 0);

// Scans comma-separated values (sscanf "%f,%f,..."): stores values until the first that does
// not scan; returns how many were stored.
int scanFloats(std::string_view line, std::vector<float*> targets);
int scanInts(std::string_view line, std::vector<int*> targets);

}  // namespace korvex
