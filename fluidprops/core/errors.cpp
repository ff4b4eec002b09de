#include "core/errors.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "core/libflags.h"
#include "core/msgtable.h"

#include "platform.h"

namespace veltrix {

namespace {

// How far the insert texts of ERRSTATE may hold other characters than blanks: the longest text
// recorded into them so far. Every text they take is one recorded or a copy of an earlier state
// of them, so recording blanks only up to this mark. Never lowered, whatever restores ERRSTATE.
struct ErrmarkArea {
    std::size_t name = 0, extra = 0;
};
ErrmarkArea ERRMARK;

std::string_view head(std::string_view s, int len) {
    if (len < 1) return {};
    return s.substr(0, static_cast<std::size_t>(len));
}

// The insert texts are filled in place: at raised depth an error is recorded on every call of
// some inner routines and worded rarely, so recording makes no new text. mark: how far `to`
// may hold non-blanks (ERRMARK).
void keepFixed(std::string& to, std::string_view s, std::size_t& mark) {
    const std::size_t n = std::min(s.size(), kTextLen);
    if (to.size() != kTextLen) {
        to.assign(s.substr(0, n));
        to.resize(kTextLen, ' ');
        mark = std::max(mark, n);
        return;
    }
    // Overwritten where it stands (s may lie within it).
    if (n > 0) std::memmove(to.data(), s.data(), n);
    const std::size_t end = std::min(mark, kTextLen);
    if (end > n) std::memset(to.data() + n, ' ', end - n);
    mark = std::max(mark, n);
}

// Words the last recorded error into errmsg from the inserts kept in ERRSTATE.
void wordLast(int number, std::string& errmsg) {
    const ErrStateArea& e = ERRSTATE;
    const std::string v1 = fmtnum(e.errval1), v2 = fmtnum(e.errval2);
    const std::string v3 = (number == 17 && e.errval3 == 0.0) ? std::string("NA") : fmtnum(e.errval3);
    MSGTABLE(number, e.ierrint, e.herrname, e.herrextra, v1, v2, v3, errmsg, e.nerrname, e.nerrextra,
             static_cast<int>(v1.size()), static_cast<int>(v2.size()), static_cast<int>(v3.size()));
    errmsg = fixlen(errmsg);
    // A body that ends in ";" with nothing after it ends in "." instead.
    if (errmsg[0] == '[') {
        std::size_t p = errmsg.find(";    ");
        if (p != std::string::npos && p >= 2) errmsg[p] = '.';
    }
}

void echo(int errcode, const std::string& errmsg) {
    const int w = LIBFLAGS.iwriteerr;
    if ((errcode > 0 && w != 0) || (errcode < 0 && w < 0)) {
        std::cout << errmsg << '\n' << std::flush;
        if (w == 3 || w == -3) platform::pause("Press ENTER to continue");
    }
}

}  // namespace

void RECERR(int number, int intInsert, std::string_view name, std::string_view extra, double v1, double v2, double v3,
            int& errcode, std::string& errmsg, int nameLen, int extraLen) {
    ErrStateArea& e = ERRSTATE;
    if (v3 == kErrHandOutSaved) {
        if (e.ierrsaved == 0) return;
        e.isavedout = 999;
        errcode = e.ierrsaved;
        errmsg = e.herrsaved;
        return;
    }
    e.isavedout = 0;
    if (number == 0) {
        errcode = 0;
        errmsg.assign(kTextLen, ' ');
        e.ierrnum = 0;
        return;
    }
    e.ierrnum = number;
    errcode = number;
    e.ierrint = intInsert;
    e.errval1 = v1;
    e.errval2 = v2;
    e.errval3 = v3;
    e.nerrname = nameLen;
    e.nerrextra = extraLen;
    keepFixed(e.herrname, head(name, nameLen), ERRMARK.name);
    keepFixed(e.herrextra, head(extra, extraLen), ERRMARK.extra);

    if (v3 == kErrReissue && number == e.ierrsaved && intInsert == e.ierrsavedint) {
        e.errval3 = 0;
        errmsg = e.herrsaved;
        return;
    }
    const bool save = (v3 == kErrSave);
    if (e.ierrdepth > 0 && LIBFLAGS.iwriteerr == 0 && !save) return;

    if (save && e.ierrdepth > 0) {
        // Suppressed messages are still worded when saved, so the saved error handed out at
        // the end of a setup never comes without its text.
        wordLast(number, errmsg);
    } else {
        ERRTEXT(errcode, errmsg);
    }
    if (save && (e.ierrsaved == 0 || e.ierrsaved < number)) {
        e.errval3 = 0;
        e.ierrsaved = number;
        e.ierrsavedint = e.ierrint;
        e.herrsaved = fixlen(errmsg);
    }
}

void RECERR(int number, int intInsert, std::string_view name, std::string_view extra, double v1, double v2, double v3,
            int& errcode, std::string& errmsg) {
    RECERR(number, intInsert, name, extra, v1, v2, v3, errcode, errmsg, static_cast<int>(rtrim(name).size()),
           static_cast<int>(rtrim(extra).size()));
}

void ERRTEXT(int& errcode, std::string& errmsg) {
    ErrStateArea& e = ERRSTATE;
    if (e.ierrdepth > 0) return;
    if (errcode == 0) {
        errmsg = blankText();
        return;
    }
    if (e.isavedout == 999 && errcode == e.ierrsaved) {
        errmsg = e.herrsaved;
        return;
    }
    if (errcode == e.ierrnum) {
        wordLast(errcode, errmsg);
    } else if (errcode == e.ierrsaved) {
        errmsg = e.herrsaved;
        return;
    } else {
        return;
    }
    echo(errcode, errmsg);
}

void KEEPERR(int& kept, int& pending, std::string& keptText, std::string& pendingText) {
    if (kept > 0) return;
    if (pending > 0 || (kept == 0 && pending < 0)) {
        kept = pending;
        keptText = fixlen(pendingText);
        pending = 0;
        pendingText = blankText();
    }
}

}  // namespace veltrix
