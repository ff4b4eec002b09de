// Character classes of the table language and the report of a syntax error.
#pragma once

#include <string>

namespace lum {

enum CharClass { SEPARATOR, QUOTE, MISSING, DIGIT, OTHER };

CharClass charclass(unsigned char c);
inline bool is_sep(int c) { return charclass(static_cast<unsigned char>(c)) == SEPARATOR; }
inline bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Status with which input errors end the program.
constexpr int kInputErrorStatus = 2;
// The output could not be written (a full disk): the rules printed may be cut.
constexpr int kWriteErrorStatus = 4;

[[noreturn]] void syntaxerror(int code, long number = 0, const std::string& text = "");
// A syntax error found in a cell after it was read: the heading names the cell's own line.
[[noreturn]] void cellerror(int code, const std::string& text);

}  // namespace lum
