// The message table: the fixed text of every error and warning number.
#pragma once

#include <string>
#include <string_view>

namespace veltrix {

// Writes the message of number into errmsg (255 characters, blank-padded), or leaves errmsg
// untouched when the number (with its integer insert) has no message.
// Texts come with explicit lengths; negative lengths count as 0.
void MSGTABLE(int number, int intInsert, std::string_view name, std::string_view extra, std::string_view vtext1,
              std::string_view vtext2, std::string_view vtext3, std::string& errmsg, int nameLen, int extraLen,
              int vlen1, int vlen2, int vlen3);

// Formats into a 13-character field; first/last (1-based) delimit the insert in the field.
// selector 1 formats the integer, any other selector the value.
void FMTNUM(double value, int integer, int selector, int& first, int& last, std::string& field);
// The insert alone (field[first-1 .. last-1]).
std::string fmtnum(double value);
std::string fmtint(int value);

}  // namespace veltrix
