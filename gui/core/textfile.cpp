#include "textfile.h"

#include <platform.h>

#include <cerrno>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace korvex {

std::optional<fs::path> findPath(std::string_view path, const fs::path& base) {
    try {
        return platform::resolve_existing(path, base);
    } catch (const platform::AmbiguousPath&) {
        return std::nullopt;
    }
}

fs::path pathForCreate(std::string_view path, const fs::path& base) {
    try {
        return platform::resolve_for_create(path, base);
    } catch (const platform::AmbiguousPath&) {
        return {};
    }
}

std::optional<std::string> readBytes(const fs::path& file) {
    std::error_code ec;
    if (file.empty() || !fs::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<std::vector<std::string>> readLines(const fs::path& file) {
    auto bytes = readBytes(file);
    if (!bytes) return std::nullopt;
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes->size()) {
        std::size_t end = bytes->find('\n', start);
        std::size_t stop = end == std::string::npos ? bytes->size() : end;
        std::string line = bytes->substr(start, stop - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

bool writeBytes(const fs::path& file, std::string_view bytes) {
    if (file.empty()) return false;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

std::string strprintf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    va_list copy;
    va_copy(copy, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(out.data(), out.size() + 1, fmt, ap);
    va_end(ap);
    return out;
}

namespace {

// Parses one number at pos (after blanks) in a NUL-terminated copy; advances pos past it.
std::optional<float> floatAt(const std::string& s, std::size_t& pos) {
    if (pos >= s.size()) return std::nullopt;
    const char* begin = s.c_str() + pos;
    char* end = nullptr;
    errno = 0;
    float v = std::strtof(begin, &end);
    if (end == begin) return std::nullopt;
    pos += static_cast<std::size_t>(end - begin);
    return v;
}

// Decimal only: a leading zero does not make a number octal.
std::optional<int> intAt(const std::string& s, std::size_t& pos) {
    if (pos >= s.size()) return std::nullopt;
    const char* begin = s.c_str() + pos;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(begin, &end, 10);
    if (end == begin) return std::nullopt;
    if (errno == ERANGE || v > INT_MAX || v < INT_MIN) return std::nullopt;
    pos += static_cast<std::size_t>(end - begin);
    return static_cast<int>(v);
}

bool skipComma(const std::string& s, std::size_t& pos) {
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
    if (pos >= s.size() || s[pos] != ',') return false;
    ++pos;
    return true;
}

}  // namespace

std::optional<float> scanFloat(std::string_view line, std::size_t col) {
    std::string s(line);
    std::size_t pos = col;
    return floatAt(s, pos);
}

std::optional<int> scanInt(std::string_view line, std::size_t col) {
    std::string s(line);
    std::size_t pos = col;
    return intAt(s, pos);
}

int scanFloats(std::string_view line, std::vector<float*> targets) {
    std::string s(line);
    std::size_t pos = 0;
    int stored = 0;
    for (std::size_t k = 0; k < targets.size(); ++k) {
        if (k > 0 && !skipComma(s, pos)) break;
        auto v = floatAt(s, pos);
        if (!v) break;
        *targets[k] = *v;
        ++stored;
    }
    return stored;
}

int scanInts(std::string_view line, std::vector<int*> targets) {
    std::string s(line);
    std::size_t pos = 0;
    int stored = 0;
    for (std::size_t k = 0; k < targets.size(); ++k) {
        if (k > 0 && !skipComma(s, pos)) break;
        auto v = intAt(s, pos);
        if (!v) break;
        *targets[k] = *v;
        ++stored;
    }
    return stored;
}

}  // namespace korvex
