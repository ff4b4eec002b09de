/*
 * Splits single records into tokens, converts the leading ones to numbers and words the message
 * when a line does not fit. The readers note in FLDREAD what they expect before they touch the
 * file; if the read fails, failedLine combines that note with the line the unit stopped on, and
 * recordBlockError attaches the result to the error.
 */
#include "fluidfile/blocklines.h"

#include <string_view>
#include <type_traits>
#include <vector>

#include "core/errcodes.h"
#include "core/errors.h"
#include "core/fldinfo.h"
#include "core/textutil.h"

#include "fluidfile/fldreader.h"

namespace veltrix {

namespace {

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == ','; }

// The views point into rec, which must outlive them. A run of separators counts as one, so
// "1.5,,2" gives two tokens and no empty value.
std::vector<std::string_view> tokens(std::string_view rec) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < rec.size()) {
        while (i < rec.size() && isSeparator(rec[i])) ++i;
        std::size_t j = i;
        while (j < rec.size() && !isSeparator(rec[j])) ++j;
        if (j > i) out.push_back(rec.substr(i, j - i));
        i = j;
    }
    return out;
}

// Number syntax is the record library's (D exponents, signs, no decimal point needed), so
// these blocks read exactly like every other numeric field of the file.
template <class T> bool convert(std::string_view tok, T& out) {
    // The field is as wide as the token, so the whole token has to convert: "128" is read with
    // (I3), "1.5D0" with (F5.0).
    const std::string width = std::to_string(tok.size());
    const std::string layout = std::is_same_v<T, int> ? "(I" + width + ")" : "(F" + width + ".0)";
    try {
        recio::parse(recio::Format(layout), tok, {out});
        return true;
    } catch (const recio::RecordError&) {
        return false;
    }
}

}  // namespace

bool skipBlockLines(recio::InFile& unit, int n) {
    std::string rec;
    for (int k = 0; k < n; ++k)
        if (!unit.readRecord(rec)) return false;
    return true;
}

bool readBlockReals(recio::InFile& unit, std::span<double> values) {
    expectLine(values.size() == 1 ? "a number" : std::to_string(values.size()) + " numbers");
    std::string rec;
    if (!unit.readRecord(rec)) return false;
    const std::vector<std::string_view> tok = tokens(rec);
    if (tok.size() < values.size()) return false;
    // Values converted before a bad token stay in the caller's array, even though the result is
    // false.
    for (std::size_t k = 0; k < values.size(); ++k)
        if (!convert(tok[k], values[k])) return false;
    return true;
}

int readBlockInts(recio::InFile& unit, std::span<int> values) {
    expectLine(values.size() == 1 ? "a term count" : std::to_string(values.size()) + " term counts");
    std::string rec;
    if (!unit.readRecord(rec)) return -1;
    const std::vector<std::string_view> tok = tokens(rec);
    int found = 0;
    for (std::size_t k = 0; k < values.size() && k < tok.size(); ++k) {
        int v = 0;
        // The first token that is no integer ends the counts: "3 2 terms" read into three elements
        // returns 2 and leaves the third as it was.
        if (!convert(tok[k], v)) break;
        values[k] = v;
        ++found;
    }
    return found;
}

bool countsFit(std::span<const int> counts, int capacity) {
    long long total = 0;
    for (int n : counts) {
        // Tested one by one, since 9 and -3 would total 6 and pass for a capacity of 8. The wide
        // total keeps large counts from overflowing.
        if (n < 0) return false;
        total += n;
    }
    return total <= capacity;
}

void expectLine(std::string_view what) { FLDREAD.expected = what; }

void readNamedLine(recio::InFile& unit, std::string_view what, std::initializer_list<recio::In> targets) {
    expectLine(what);
    unit.readList(targets);
    // Reached only when the list read did not throw, so lineOf holds lines that were read
    // successfully.
    FLDREAD.lineOf[std::string(what)] = unit.recordNo();
}

std::string failedLine(recio::InFile& unit, std::string_view place, std::string_view expected) {
    constexpr std::size_t kShown = 40;  // the message has 255 characters for all of it
    std::string where = unit.name() + ", line " + std::to_string(unit.recordNo() + (unit.atEnd() ? 1 : 0));
    if (!place.empty()) where += " (" + std::string(place) + ")";
    where += ": " + std::string(expected) + " expected, found ";
    if (unit.atEnd()) return where + "the end of the file";
    if (unit.recordNo() == 0) return where + "no line read yet";  // nothing to read back
    std::string rec;
    // Steps back to read the failed record again for quoting, which leaves the unit behind that
    // record as before.
    unit.backspace();
    unit.readRecord(rec);
    std::string typed(rtrim(TRIMLEFT(rec.substr(0, rec.find('!')))));
    if (typed.empty()) return where + "an empty line";
    // Keeps 37 characters plus three dots, 40 in all.
    if (typed.size() > kShown) typed = typed.substr(0, kShown - 3) + "...";
    return where + "\"" + typed + "\"";
}

std::string failedLine(recio::InFile& unit) {
    const FldreadArea& st = FLDREAD;
    return failedLine(unit, st.place, st.expected.empty() ? std::string_view("a value line") : st.expected);
}

void recordBlockError(recio::InFile& unit, int icomp, int& errcode, std::string& errmsg) {
    // A slot outside the table gets a blank name instead of indexing hname.
    const std::string_view name = icomp >= 0 && icomp <= kMaxSlot ? std::string_view(FLDINFO.hname[icomp]) : "";
    const std::string detail = unit.isOpen() ? "; " + failedLine(unit) : std::string();
    RECERR(kErrFile, icomp, name, detail, 0, 0, 0, errcode, errmsg);
}

}  // namespace veltrix
