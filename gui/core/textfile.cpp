/*
 * Turns file bytes into lines and lines into numbers, and formats or quotes text for output.
 * readLines passes what readBytes returns to splitLines, and the scanners then work on one line at
 * a time. The number and separator readers share one contract: pos moves past what was read on
 * success and stays put on failure, so calls can be strung along a line. The comma scanners
 * alternate a number with a separator, while scanBlankSeparated relies on the readers skipping
 * blanks themselves. No state is kept between calls.
 */
#include "textfile.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <locale.h>
#include <type_traits>

#include <platform.h>

#include <recio.h>

namespace korvex {

// An ambiguous name gives nothing rather than one of its matches, so callers handle it in the same
// branch as a path that is not there.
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
        // The empty path stands for failure; writeBytes answers it with false, so the result can
        // be handed straight on.
        return {};
    }
}

std::optional<std::string> readBytes(const fs::path& file) {
    std::error_code ec;
    // The error_code form reports a failed status query without throwing. Folders are turned away
    // here because some systems let a stream open one.
    if (file.empty() || !fs::is_regular_file(file, ec)) return std::nullopt;
    // Binary mode leaves line ends and Ctrl-Z untouched for splitLines to interpret.
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text is cut at its end mark first, then at each CR or LF. "a\r\n\nb" gives "a", "" and "b";
// "a\n" gives just "a", because the loop stops once start reaches the end, so a closing line end
// adds no empty line.
std::vector<std::string> splitLines(std::string_view text) {
    text = recio::beforeEndMark(text);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t stop = text.find_first_of("\r\n", start);
        if (stop == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, stop - start));
        start = stop + 1;
        // CR LF is one line end: without this step the LF would be found again and add an empty
        // line.
        if (text[stop] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
    return lines;
}

std::optional<std::vector<std::string>> readLines(const fs::path& file) {
    auto bytes = readBytes(file);
    if (!bytes) return std::nullopt;
    return splitLines(*bytes);
}

bool writeBytes(const fs::path& file, std::string_view bytes) {
    if (file.empty()) return false;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a write that fails only at that point, such as on a full
    // disk, still shows in the state returned below.
    out.close();
    return static_cast<bool>(out);
}

std::string strprintf(const char* fmt, ...) {
    // The window toolkit sets the process's locale from the environment: a file must not get
    // a decimal comma.
    const recio::CNumericScope c;
    va_list ap;
    va_start(ap, fmt);
    // A va_list is used up by the call that reads it, so the measuring pass gets a copy and the
    // writing pass the original.
    va_list copy;
    va_copy(copy, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    // The count n leaves out the terminating NUL, hence the + 1 below, whose NUL lands on the
    // string's own terminator. A formatting error makes n negative and yields an empty string.
    std::string out(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(out.data(), out.size() + 1, fmt, ap);
    va_end(ap);
    return out;
}

namespace {

// The length of the well-formed UTF-8 sequence at k, 0 when there is none.
std::size_t utf8Length(std::string_view s, std::size_t k) {
    const auto lead = static_cast<unsigned char>(s[k]);
    const std::size_t n = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
    // A sequence cut off by the end of the text counts as none, which also keeps the loop below
    // inside the view.
    if (n == 0 || k + n > s.size()) return 0;
    // Continuation bytes have the top bits 10: 0xA9 & 0xC0 is 0x80 and passes, while the letter
    // 0x41 gives 0x40 and fails.
    for (std::size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(s[k + i]) & 0xC0) != 0x80) return 0;
    return n;
}

}  // namespace

std::string quotedLine(std::string_view line) {
    constexpr std::size_t kShown = 60;
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // k counts bytes and shown counts displayed characters, so a multi-byte character uses up one
    // place, not several.
    std::size_t k = 0, shown = 0;
    while (k < line.size() && shown < kShown) {
        const auto ch = static_cast<unsigned char>(line[k]);
        const std::size_t n = ch >= 0x80 ? utf8Length(line, k) : 1;
        // An escape takes four places and one input byte: 0x1B becomes \x1B from its halves 1 and
        // 11. The limit is tested before each step, so an escape begun at 59 ends at 63.
        if (ch < 0x20 || ch == 0x7f || n == 0) {
            out += "\\x";
            out += kHex[ch >> 4];
            out += kHex[ch & 15];
            shown += 4;
            ++k;
        } else {
            out.append(line.substr(k, n));
            ++shown;
            k += n;
        }
    }
    // The dots depend on bytes left over, so a line of exactly 60 plain characters is shown whole
    // without them.
    if (k < line.size()) out += "...";
    return out;
}

namespace {

// A fixed set of blanks, where std::isspace would depend on the process's locale.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::size_t afterBlanks(std::string_view s, std::size_t pos) {
    while (pos < s.size() && blank(s[pos])) ++pos;
    return pos;
}

bool hexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Shared body of readReal and readFloat. It works on the local k and writes pos only on success,
// which is what gives both readers their advance-or-fail rule.
template <class T> std::optional<T> readFp(std::string_view s, std::size_t& pos) {
    if (pos > s.size()) return std::nullopt;
    std::size_t k = afterBlanks(s, pos);
    bool negative = false;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) negative = s[k++] == '-';
    const char* first = s.data() + k;
    const char* last = s.data() + s.size();
    // from_chars takes no sign of its own after ours, nor the "0x" of a hexadecimal number.
    if (first == last || *first == '-' || *first == '+') return std::nullopt;
    // The prefix counts only when a hex digit follows, directly or after a point. "0xg" therefore
    // reads as the decimal 0 and leaves pos at the "x", as strtod does.
    const bool hex = last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X') &&
                     (hexDigit(first[2]) || (first[2] == '.' && last - first > 3 && hexDigit(first[3])));
    T v{};
    const std::from_chars_result r = hex ? std::from_chars(first + 2, last, v, std::chars_format::hex)
                                         : std::from_chars(first, last, v, std::chars_format::general);
    if (r.ec == std::errc::invalid_argument || r.ptr == first) return std::nullopt;
    if (r.ec == std::errc::result_out_of_range) {
        // The C library reads what from_chars refuses as out of range: too large as infinity,
        // too small as zero or a denormal, in the C locale.
        const std::string text(first, r.ptr);
        if constexpr (std::is_same_v<T, float>)
            v = recio::strtofC(text.c_str());
        else
            v = recio::strtodC(text.c_str());
    }
    pos = static_cast<std::size_t>(r.ptr - s.data());
    // The sign was taken off before the conversion and is put back last, so it also reaches zero
    // and infinity.
    return negative ? -v : v;
}

}  // namespace

std::optional<double> readReal(std::string_view s, std::size_t& pos) { return readFp<double>(s, pos); }

std::optional<float> readFloat(std::string_view s, std::size_t& pos) { return readFp<float>(s, pos); }

// The result is a long but is held to the int range, which is what makes the cast in intAt
// lossless.
std::optional<long> readLong(std::string_view s, std::size_t& pos) {
    if (pos > s.size()) return std::nullopt;
    std::size_t k = afterBlanks(s, pos);
    bool negative = false;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) negative = s[k++] == '-';
    const char* first = s.data() + k;
    const char* last = s.data() + s.size();
    if (first == last || !std::isdigit(static_cast<unsigned char>(*first))) return std::nullopt;
    unsigned long magnitude = 0;
    const auto r = std::from_chars(first, last, magnitude, 10);
    // The negative side reaches one further: with a 32-bit int, "-2147483648" reads and
    // "2147483648" does not.
    const unsigned long limit = negative ? 1UL + static_cast<unsigned long>(INT_MAX)
                                         : static_cast<unsigned long>(INT_MAX);
    if (r.ec != std::errc{} || magnitude > limit) return std::nullopt;
    pos = static_cast<std::size_t>(r.ptr - s.data());
    return negative ? -static_cast<long>(magnitude) : static_cast<long>(magnitude);
}

bool readSeparator(std::string_view s, std::size_t& pos, char c) {
    const std::size_t k = afterBlanks(s, pos);
    if (k >= s.size() || s[k] != c) return false;
    pos = k + 1;
    return true;
}

// pos is a copy, so the caller's position does not move. Targets after the first failure keep
// their old values, and callers must use the returned count to know which were set.
int scanBlankSeparated(std::string_view line, std::size_t pos, std::vector<float*> targets) {
    int stored = 0;
    for (float* t : targets) {
        auto v = readFloat(line, pos);
        if (!v) break;
        *t = *v;
        ++stored;
    }
    return stored;
}

namespace {

std::optional<float> floatAt(const std::string& s, std::size_t& pos) { return readFloat(s, pos); }

std::optional<int> intAt(const std::string& s, std::size_t& pos) {
    auto v = readLong(s, pos);
    if (!v) return std::nullopt;
    return static_cast<int>(*v);
}

bool skipComma(const std::string& s, std::size_t& pos) { return readSeparator(s, pos, ','); }

}  // namespace

// A col beyond the end is rejected by the reader's own range check, so short lines need no test
// here.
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

// In "1.5,,3" the first value is stored, the comma is skipped, and the second comma is no number,
// so the result is 1 and the other targets stay untouched.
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
        // The separator goes before every value but the first, so a trailing comma or text after
        // the last target is not looked at.
        if (k > 0 && !skipComma(s, pos)) break;
        auto v = intAt(s, pos);
        if (!v) break;
        *targets[k] = *v;
        ++stored;
    }
    return stored;
}

}  // namespace korvex
