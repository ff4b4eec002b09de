// The fluid-file reader: header, key lines and the framing of the model blocks of one file,
// read into one slot. The bodies of the blocks belong to their readers.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "core/libstate.h"

#include "recio.h"

namespace veltrix {

// State of the file being read; reset at the start of every read.
struct FldreadArea {
    std::string marker, kind, model, description;  // current block: "#"/"@", 3, 3, 251
    std::string trnfb1, trnfb2;                    // fall-back viscosity and conductivity codes ("@TRN" blocks)
    std::string hrefecs, hrefecsmod;               // transport reference fluid named by a "TRN ECS" block
    bool eosread = false;                          // an equation of state was read
    bool prread = false;                           // a Peng-Robinson block was read
    int icp0state = 0;                             // heat-capacity form: 0 none, 1 first "CPP" block, 2 requested model
    int iph0state = 0;                             // Helmholtz form: 0 none, 1 read, 2 requested model
    bool letaread = false;                         // pure-fluid transport switches: a viscosity block was read,
    bool ltcxread = false;                         // a thermal-conductivity block was read
    bool nofile = false;                           // "BDATA": the slot's coefficients are already in place
    std::string place;                             // the part of the file being read ("header", "EOS FEQ block") and
    std::string expected;                          // what its next line holds; both named with error 102
    std::map<std::string, long, std::less<>> lineOf;  // the line each named value was read from
};
inline FldreadArea FLDREAD;

// Reads the file hfldname[slot] (slot 1..41) into the slot. keep = 0 clears errcode first;
// any other value merges the incoming errcode with the reader's result.
void SETFLD(int slot, const PerSlot<std::string>& hfldname, int keep, int& errcode, std::string& errmsg);

// One block of kind AUX, TRN, ETA/VIS, TCX, STN or DE, positioned at its body.
void RDSECT(recio::InFile& unit, int slot, std::string_view marker, std::string_view kind, std::string& model,
            std::string_view description, std::string& trnfb1, std::string& trnfb2, std::string& hreffile, int& errcode,
            std::string& errmsg);

// The information lines (":KEY: value") of a block, positioned after its model line;
// errcode 102 when the file ends first.
void RDLITSEC(int slot, recio::InFile& unit, std::string_view marker, std::string_view model, int& errcode);

// Shared by the reader's own files.
namespace fldread {

// Reads the information lines; last is the line that ended them. False at end of file.
bool infoLines(recio::InFile& unit, int slot, std::string_view marker, std::string_view model, std::string& last);
// A line that ends the opening lines of a block but is already the block's first value line
// (no separator line was written); the caller hands it back.
bool isBodyLine(std::string_view trimmed);
// A "#" block takes its model as the slot's code for the kind while that code is "ZRF".
void adoptCode(int slot, std::string_view kind, std::string_view model);
// The model text of a block: its model code and description.
std::string modelText(std::string_view model, std::string_view description);
bool startsWith(std::string_view s, std::string_view head);
bool isCode(const std::string& code, std::string_view value);  // 3-character comparison
// The first numbers of a text (free format); false, and nothing stored, when they cannot be read.
bool numbersIn(std::string_view text, double* values, int n);
// Header lines 1-15 and the key lines; false after error 102 (or on end of file).
bool readHeader(recio::InFile& unit, int slot, int& ierr, std::string& herr);
// Error 102 for slot at the line unit stopped on, kept with ierr/herr.
void recordFileError(recio::InFile& unit, int slot, int& ierr, std::string& herr);

}  // namespace fldread

}  // namespace veltrix
