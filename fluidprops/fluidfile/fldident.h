// Fluid identification: a caller's fluid name to a fluid-file name, and the identifiers of a
// fluid file (CAS number, hash code, alternative identifier) to numbers.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/libstate.h"

namespace veltrix {

// Forgets the names each slot's file was asked for (tests).
void resetFldident();
// The name slot's file was asked for (255 characters; tests).
const std::string& fldAlias(int slot);

// Turns a loose fluid name into a fluid-file name for slot: name may get ".FLD", "AIR.PPF" or
// the replacement of an outdated name; FLDPATH.altname receives the alias file name (blank
// when none applied). -114 for "AIR", 901 (saved) for an outdated name.
void FLDALIAS(int slot, std::string& name, int& errcode, std::string& errmsg);

// Identification number of a hash code, CAS number or ALTID text of n characters; 0 when
// unreadable. A hyphenated CAS number gives the number of its fluid's hash code.
int CASPARSE(std::string_view text, int n);

// The hash code of a CAS number (with or without hyphens); hash is written only on a match or
// when it is blank, then with the hyphen-free number. Its length is kept (10 when empty).
void CASHASH(std::string_view cas, std::string& hash);

// The special-fluid number of a fluid (0 for none); a blank hash or one equal to cas is first
// looked up from cas, and a hash still blank takes cas. hash has 10 characters on return.
void HASHIDX(std::string_view cas, std::string& hash, int& index);

// The identification tables.
struct NamePair {
    std::string_view key, value;
};
struct SpecialFluid {
    std::string_view hash;
    int id;
};
std::span<const NamePair> aliasTable();         // cleaned upper-case name -> file name without ".FLD"
std::span<const NamePair> casTable();           // CAS number without hyphens -> hash code
std::span<const SpecialFluid> specialFluids();  // hash code -> ifluidid

}  // namespace veltrix
