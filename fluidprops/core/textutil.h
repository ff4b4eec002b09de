// Common tools for the library's fixed-length, blank-padded texts. Texts from outside the
// library may end in a NUL instead of blanks. Blank means ' ' only (a tab is not blank);
// case changes touch only A-Z / a-z. Positions are 1-based. Nothing here reports errors.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "recio.h"

namespace veltrix {

// Reads the next record of unit, drops its leading blanks and returns its first 3 characters
// (mode 3) or 255 characters (mode 255) in text, which has that length. Any other mode gives
// 255 blanks. At end of file or on a read failure text is blank; nothing is reported.
void NEXTLINE(recio::InFile& unit, int mode, std::string& text);

// The text from its first non-blank character on, in 255 (TRIMLEFT) or 10000 characters.
std::string TRIMLEFT(std::string_view text);
std::string TRIMLEFTL(std::string_view text);

// The text cut before its first NUL and upper-cased, in 255 (TRIMUP) or 10000 characters.
std::string TRIMUP(std::string_view text);
std::string UPPERL(std::string_view text);

// The text in 255 characters with its first n characters lower-cased (none for n <= 0).
std::string TOLOWER(std::string_view text, int n);

// The text up to, not including, its first NUL, in 255 (CUTNUL) or 10000 characters.
std::string CUTNUL(std::string_view text);
std::string CUTNULL(std::string_view text);

// Every occurrence of oldText (its full length, trailing blanks included) replaced by newText,
// at most 255 replacements; each search starts again at the beginning, so a newText that
// contains oldText is replaced again. Result in 255 characters.
std::string REPLSTR(std::string_view text, std::string_view oldText, std::string_view newText);

// n >= 0: position of the last of at most 100 successive finds of sub's first n characters
// (each search starts one character after the previous find), 0 when there is none.
// n < 0: position of the last character among the first |n| that is neither blank nor NUL,
// 0 when there is none.
void LASTPOS(std::string_view text, std::string_view sub, int n, int& position);

// Splits text (cut at its first NUL, taken in 10000 characters) into at most most names of 255
// characters without leading blanks. The delimiters are the characters of delimiters up to its
// first blank; the first delimiter of that set that occurs anywhere in the remaining text
// decides the next cut. When names remain after most of them: code 999 and rest holds the
// first 255 characters of what is left. names must hold at least most elements (a larger most
// is cut to names.size()); with most < 1 no name fits, so a non-blank text gives code 999 and
// rest at once.
void SPLITNMS(int most, std::string_view text, std::string_view delimiters, int& count, std::span<std::string> names,
              int& code, std::string& rest);

}  // namespace veltrix
