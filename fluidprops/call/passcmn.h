// The variables PASSCMN reaches by name: one row per variable, aliases sharing the row, each
// bound to a field of a shared area through small accessors.
#pragma once

#include <string>
#include <string_view>

#include "core/derivbuf.h"

namespace veltrix::passcmn {

enum class Kind { Text, Integer, Switch, Real, Array };

// Slot: per component slot (icomp); Pair: per ordered pair (icomp, jcomp); Column: column
// icomp of a 20 by 20 matrix; None: one variable, icomp and jcomp unused.
enum class Index { None, Slot, Pair, Column };

// Rows the routine serves beyond a plain copy.
enum class Special {
    None,
    Heos,     // a set re-derives the model family and the saved mixing model
    Ihmxbnc,  // read only: both load marks of the binary-parameter data
    Fprkij,   // six pair parameters, written to both orders of the pair
};

struct Var {
    Kind kind = Kind::Real;
    Index index = Index::Slot;
    Special special = Special::None;
    int maxSlot = kMaxComp;  // hdir also serves the transport reference slot 41
    std::size_t textLen = kTextLen;
    std::string& (*text)(int) = nullptr;
    int& (*integer)(int) = nullptr;  // Integer and Switch
    double& (*real)(int) = nullptr;
    // Array: element 1 of the slot's row (of the one vector for Index::None), its room and
    // current length; a matrix transfers m[1..20][icomp].
    double* (*row)(int) = nullptr;
    int rowSize = 0;
    int (*count)(int) = nullptr;  // null: the whole row
    PerPair<double>& (*matrix)() = nullptr;
    // An integer that is the length of array rows: a value that would take a row beyond its
    // room (or below 0) is refused, so no evaluator reads past the row.
    bool (*fits)(int slot, int value) = nullptr;
    // Keeps the values the readers derive from this one in step after a set.
    void (*after)(int slot) = nullptr;
};

// The row of a normalised (lower-case, blank-free) name; null when no row has that name.
const Var* findVar(std::string_view name);

}  // namespace veltrix::passcmn
