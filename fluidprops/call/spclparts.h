// Pieces of the special commands shared by their files: the units commands and the reader of
// the free-form number lists that the commands take in their strings.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltrix {

// Items of a free-form list: separated by commas or blanks, a "/" ends the list, two commas
// in a row leave an empty item (nullopt). Reading stops at the first item that is no number
// (integers only when asked): false then, with the items read before it.
bool readNumberList(std::string_view text, bool integers, std::size_t most, std::vector<std::optional<double>>& items);

// The output-string commands beginning with "UNIT" (stage 1 of SPCLCMD).
void unitCommand(std::string_view hFld, int iUnits, double a, double b, double* Output, std::string& hUnits, int& iUnit,
                 std::string* unitTexts, int& errcode, std::string& errmsg);

// The user unit system u (11 or 12) from up to 13 codes in the order of the UNITUSER command;
// false, with nothing changed, when a code lies outside its kind's range.
bool setUserUnits(int u, const std::vector<std::optional<double>>& codes);

// ALLPROPS over the call's arrays with basis 0 and the internal composition; noState tells
// whether the list needs no state (read after the parse pass only).
void listPass(std::string_view list, int sys, int unitMode, double t, double d, double* Output, std::string* unitTexts,
              int* dimCodes, int& errcode, std::string& errmsg, bool& noState);

}  // namespace veltrix
