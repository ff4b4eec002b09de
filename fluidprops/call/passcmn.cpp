// PASSCMN: one variable of the library's shared areas, read or written by its name.
#include "call/passcmn.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include "veltrix.h"

#include "core/bncpairs.h"
#include "core/cubick.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/libflags.h"
#include "core/libgen.h"
#include "core/libstate.h"

namespace veltrix {

namespace {

using passcmn::Index;
using passcmn::Kind;
using passcmn::Special;
using passcmn::Var;

constexpr std::string_view kRoutine = "PASSCMN";

// The name as the table sees it: cut at a NUL, then at a blank, neither counting in the first
// position; 255 characters; letters lowered up to that blank. A name of 255 characters
// without a blank is not lowered (it matches nothing either way).
std::string normalisedName(std::string_view hvar) {
    const std::size_t nul = hvar.find('\0');
    if (nul != std::string_view::npos && nul >= 1) hvar = hvar.substr(0, nul);
    std::string s = fixlen(hvar);
    const std::size_t blank = s.find(' ');
    if (blank == std::string::npos || blank == 0) return s;
    std::fill(s.begin() + static_cast<std::ptrdiff_t>(blank), s.end(), ' ');
    for (std::size_t k = 0; k < blank; ++k)
        if (s[k] >= 'A' && s[k] <= 'Z') s[k] = static_cast<char>(s[k] - 'A' + 'a');
    return s;
}

bool within(int v, int limit) { return v >= -limit && v <= limit; }

void outOfBounds(int& errcode, std::string& errmsg) {
    RECERR(kErrComponentCount, 0, kRoutine, "", 0, 0, 0, errcode, errmsg);
}

// Every later call must work from the new values: the level-0 reset clears the library's
// caches, and the raised generation is what the previous-call cache of the string call sees.
void resetState() {
    CLRSTATE(0);
    newGeneration();
}

// The length an array transfer moves: the variable's current count, never past its row.
int arrayLength(const Var& v, int slot) {
    const int n = v.count ? v.count(slot) : v.rowSize;
    return std::min(n, v.rowSize);
}

// Array transfers with the slot's (or pair's, or column's) values; false when darr has no
// room for them.
bool getArray(const Var& v, int i, int j, std::span<double> darr) {
    const int n = v.special == Special::Fprkij ? kPrPairPar : arrayLength(v, i);
    if (n <= 0) return true;
    if (darr.size() < static_cast<std::size_t>(n)) return false;
    for (int k = 1; k <= n; ++k) {
        double value;
        if (v.special == Special::Fprkij)
            value = CUBICK.fprkij[k][i][j];
        else if (v.matrix)
            value = v.matrix()[k][i];
        else
            value = v.row(i)[k - 1];
        darr[static_cast<std::size_t>(k - 1)] = value;
    }
    return true;
}

bool setArray(const Var& v, int i, int j, std::span<const double> darr) {
    const int n = v.special == Special::Fprkij ? kPrPairPar : arrayLength(v, i);
    if (n <= 0) return true;
    if (darr.size() < static_cast<std::size_t>(n)) return false;
    for (int k = 1; k <= n; ++k) {
        const double value = darr[static_cast<std::size_t>(k - 1)];
        if (v.special == Special::Fprkij) {
            CUBICK.pairset = true;
            CUBICK.fprkij[k][i][j] = CUBICK.fprkij[k][j][i] = value;
            // Under KIJ ZERO the pair table in use keeps its values.
            if (LIBFLAGS.ikijzero == 0) CUBICK.kij[k][i][j] = CUBICK.kij[k][j][i] = value;
        } else if (v.matrix) {
            v.matrix()[k][i] = value;
        } else {
            v.row(i)[k - 1] = value;
        }
    }
    return true;
}

// False when the transfer is refused (error 113).
bool getVar(const Var& v, int i, int j, std::string& hval, int& ival, double& dval, std::span<double> darr) {
    switch (v.kind) {
    case Kind::Text: hval = fixlen(std::string_view(v.text(i)).substr(0, v.textLen)); return true;
    case Kind::Integer:
        if (v.special == Special::Ihmxbnc) {
            ival = MIXSEL.ihmxbnc + BNCPAIRS.ihmxmxm >= 2 ? 1 : 0;
        } else {
            ival = v.integer(i);
        }
        return true;
    case Kind::Switch: ival = v.integer(i) != 0 ? 1 : 0; return true;
    case Kind::Real: dval = v.real(i); return true;
    case Kind::Array: return getArray(v, i, j, darr);
    }
    return true;
}

bool setVar(const Var& v, int i, int j, const std::string& hval, int ival, double dval, std::span<const double> darr) {
    switch (v.kind) {
    case Kind::Text:
        if (v.special == Special::Heos) {
            // As the setup does: the family by the case-sensitive code, the saved mixing
            // model unless the code is "AGA".
            MODFAM(fixlen(hval, 3));
        } else {
            v.text(i) = fixlen(hval, v.textLen);
        }
        break;
    case Kind::Integer:
        if (v.special == Special::Ihmxbnc) break;
        if (v.fits && !v.fits(i, ival)) return false;
        v.integer(i) = ival;
        break;
    case Kind::Switch: v.integer(i) = ival != 0 ? -1 : 0; break;
    case Kind::Real: v.real(i) = dval; break;
    case Kind::Array:
        if (!setArray(v, i, j, darr)) return false;
        break;
    }
    if (v.after) v.after(i);
    return true;
}

}  // namespace

void PASSCMN(std::string_view hvar, int iset, int icomp, int jcomp, std::string& hval, int& ival, double& dval,
             std::span<double> darr, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    const bool set = iset == 1;
    if (!set) {
        hval.assign(kTextLen, ' ');
        ival = 0;
        dval = 0.0;
    }
    const std::string name = normalisedName(hvar);
    const std::string_view key = rtrim(name);

    if (!within(icomp, kMaxSlot)) {
        outOfBounds(errcode, errmsg);
        return;
    }
    const Var* v = passcmn::findVar(key);
    // Only hdir reaches past the components (and ignores jcomp); an unknown name is checked
    // as any other, so a bad index wins over a bad name.
    const bool wide = v != nullptr && v->maxSlot > kMaxComp;
    if (!wide && (!within(icomp, kMaxComp) || !within(jcomp, kMaxComp))) {
        outOfBounds(errcode, errmsg);
        return;
    }
    if (v == nullptr) {
        RECERR(kErrInvalidInput, 0, kRoutine, key, 0, 0, 0, errcode, errmsg);
        if (set) resetState();
        return;
    }
    // The shared tables have no slot 0 or below.
    const bool slotted = v->index != Index::None;
    if ((slotted && icomp < 1) || (v->index == Index::Pair && jcomp < 1)) {
        outOfBounds(errcode, errmsg);
        return;
    }
    const int i = slotted ? icomp : 0;
    const int j = v->index == Index::Pair ? jcomp : 0;

    if (!set) {
        if (!getVar(*v, i, j, hval, ival, dval, darr)) {
            outOfBounds(errcode, errmsg);
            return;
        }
        if (v->kind == Kind::Switch) resetState();
        return;
    }
    if (!setVar(*v, i, j, hval, ival, dval, darr)) {
        outOfBounds(errcode, errmsg);
        return;
    }
    resetState();
}

}  // namespace veltrix
