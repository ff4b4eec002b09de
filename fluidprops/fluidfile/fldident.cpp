/*
 * Turns a loose fluid name into the fluid-file name to search for, and CAS numbers and hash codes
 * into integers and special-fluid numbers. FLDALIAS leaves its results in three places: the
 * caller's name, the slot's entry in FLDIDENT, and FLDPATH.altname, which it blanks on entry and
 * fills only when it has another file name to offer. HASHIDX and CASPARSE share CASHASH for their
 * CAS lookup, so a hyphenated number leads both to the same code.
 */
#include "fluidfile/fldident.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "core/errcodes.h"
#include "core/errors.h"
#include "core/textutil.h"

#include "fluidfile/fldsearch.h"

namespace veltrix {

namespace {

struct FldidentArea {
    // The name each slot's file was asked for (255): the given name upper-cased, then without
    // its folder and with ".FLD", then the alias file name when an alias applied.
    PerSlot<std::string> hfldalias;
    FldidentArea() { hfldalias.fill(blankText()); }
};
FldidentArea FLDIDENT;

}  // namespace

void resetFldident() { FLDIDENT = {}; }
// The reference stays tied to the slot, so a later FLDALIAS call for it changes the text seen. The
// slot must lie from 0 to kMaxSlot, since the index is not checked here.
const std::string& fldAlias(int slot) { return FLDIDENT.hfldalias[static_cast<std::size_t>(slot)]; }

namespace {

// Matched against the whole name with its brackets, before any cleaning. A hit leaves the caller's
// name as given: "R1234ZE(E)" only puts "R1234ZEE.FLD" into altname and the slot's entry.
constexpr NamePair kIsomers[] = {{"R1233ZD(E)", "R1233ZDE"},
                                 {"R1234ZE(E)", "R1234ZEE"},
                                 {"R1234ZE(Z)", "R1234ZEZ"},
                                 {"R1224YD(Z)", "R1224YDZ"},
                                 {"R1336MZZ(Z)", "R1336MZZZ"}};
// Matched after cleaning and after the alias table, so "R-1234ZE" is caught too. Here the caller's
// name itself is replaced, by "R1234ZEE.FLD".
constexpr NamePair kOutdated[] = {{"R1234ZE", "R1234ZEE"}, {"R1336MZZ", "R1336MZZZ"}};

// Callers take an empty result as no match, so no row may have an empty value.
std::string_view lookup(std::span<const NamePair> table, std::string_view key) {
    for (const NamePair& row : table)
        if (row.key == key) return row.value;
    return {};
}

void eraseFirst(std::string& s, char c) {
    if (std::size_t at = s.find(c); at != std::string::npos) s.erase(at, 1);
}

// Appends ".FLD" to a fixed text unless the result would not fit: a cut name would be
// searched as another file.
void appendFld(std::string& s) {
    std::string t(rtrim(s.substr(0, s.find('\0'))));
    if (t.size() + 4 > kTextLen) return;
    s = fixlen(t + ".FLD");
}

// Eight characters read as hexadecimal digits; blanks are skipped, anything else fails.
bool readHex8(std::string_view text, int& value) {
    const std::string field = fixlen(text.substr(0, std::min<std::size_t>(8, text.size())), 8);
    std::uint32_t v = 0;
    for (char c : field) {
        int d;
        if (c == ' ') continue;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        v = v * 16 + static_cast<std::uint32_t>(d);
    }
    value = static_cast<std::int32_t>(v);  // eight digits above 7FFFFFFF wrap to negative
    return true;
}

// The first item of the text read as a free-format integer; false when there is none or it
// is not a 32-bit integer.
bool readFreeInt(std::string_view text, int& value) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return false;
    std::string_view tok = text.substr(first);
    tok = tok.substr(0, tok.find_first_of(" ,/"));
    // std::from_chars accepts no plus sign, so it is dropped first.
    if (tok.starts_with('+')) tok.remove_prefix(1);
    if (tok.empty()) return false;
    int v = 0;
    auto [end, ec] = std::from_chars(tok.data(), tok.data() + tok.size(), v);
    if (ec != std::errc{} || end != tok.data() + tok.size()) return false;
    value = v;
    return true;
}

}  // namespace

void FLDALIAS(int slot, std::string& name, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    const bool slotOk = slot >= 0 && slot <= kMaxSlot;
    auto setAlias = [&](std::string_view text) {
        if (slotOk) FLDIDENT.hfldalias[slot] = fixlen(text);
    };
    const std::string upper = TRIMUP(name);
    std::string w(rtrim(upper));
    FLDPATH.altname = blankText();
    setAlias(w);
    if (w.find(".PPF") != std::string::npos) return;
    if (std::size_t p = w.find(".FLD"); p != std::string::npos) w.resize(p);
    const std::size_t bs = w.rfind('\\');
    const std::size_t b = bs == std::string::npos ? 0 : bs + 1;
    w.erase(0, b);
    std::string s = w;
    // Taken from the caller's text, not the upper-cased copy, so a replaced file name keeps its
    // folder as it was written.
    const std::string dirPart = name.substr(0, std::min(b, name.size()));

    bool aliased = false;
    if (w == "AIR") {
        w = "AIR.PPF";
        name = fixlen(dirPart + w);
        RECERR(kWarnAirAmbiguous, 0, " ", " ", 0, 0, 0, errcode, errmsg);
    } else {
        if (w.find('(') != std::string::npos) {
            if (std::string_view iso = lookup(kIsomers, s); !iso.empty()) s = iso;
            if (s != w) {
                w = s;
                aliased = true;
            }
        }
        if (!aliased) {
            // Must come before the cleaning, which drops only the hyphen: "N-BUTANE" would become
            // "NBUTANE" and match nothing.
            if (w.starts_with("N-")) w.erase(0, 2);
            if (w.starts_with("R-")) w.erase(1, 1);
            // Each pass removes one of each character, so up to six of a kind go: "CIS-2-BUTENE"
            // loses a hyphen in each of two passes and is looked up as "CIS2BUTENE".
            for (int pass = 0; pass < 6; ++pass)
                for (char c : {'(', ')', '-', ',', ' '}) eraseFirst(w, c);
            if (std::string_view file = lookup(aliasTable(), w); !file.empty()) w = file;
            if (std::string_view repl = lookup(kOutdated, w); !repl.empty()) {
                RECERR(kErrObsoleteFileName, 0, w, repl, 0, 0, kErrSave, errcode, errmsg);
                w = std::string(repl) + ".FLD";
                name = fixlen(dirPart + w);
            } else {
                if (upper.find(".FLD") == std::string::npos) appendFld(name);
                setAlias(name.size() > b ? std::string_view(name).substr(b) : std::string_view{});
                // Neither cleaning nor alias changed the name, so altname stays blank: "R134A"
                // gives just "R134A.FLD".
                if (w == s) return;
                aliased = true;
            }
        }
        if (aliased && w.find(".FLD") == std::string::npos) w += ".FLD";
    }
    setAlias(w);
    FLDPATH.altname = fixlen(w);
}

int CASPARSE(std::string_view text, int n) {
    const std::string_view t = text.substr(0, static_cast<std::size_t>(std::max(n, 0)));
    int value = 0;
    // A CAS number has at most seven digits before its first hyphen, so a hyphenated one fails
    // here and goes on to the lookup.
    if (readHex8(t, value)) return value;
    std::string digits = fixlen(t, 50);
    const bool hyphens = digits.find('-') != std::string::npos;
    std::erase(digits, '-');
    if (!hyphens) return readFreeInt(digits, value) ? value : 0;
    std::string hash = blankText(10);
    CASHASH(digits, hash);
    if (isblank(hash)) hash = fixlen(digits, 10);
    // "7732-18-5" becomes "b43a7600" and gives -1271237120. A number without a row keeps its
    // digits, read as hexadecimal: "115-25-3" gives 0x115253, or 1135187.
    return readHex8(hash, value) ? value : 0;
}

void CASHASH(std::string_view cas, std::string& hash) {
    const std::size_t len = hash.empty() ? 10 : hash.size();
    std::string c = fixlen(cas, 12);
    if (cas.find('-') != std::string_view::npos) {
        std::erase(c, '-');
        c = fixlen(c, 12);
    }
    for (const NamePair& row : casTable())
        if (sameText(c, row.key)) hash = fixlen(row.value, len);
    // Runs after the table so that a match wins; a code the caller already holds survives an
    // unknown number.
    if (isblank(hash)) hash = fixlen(c, len);
}

void HASHIDX(std::string_view cas, std::string& hash, int& index) {
    index = 0;
    hash = fixlen(hash, 10);
    const std::string c = fixlen(cas, 12);
    // A hash equal to cas holds the number itself, not a code, so it is looked up again.
    if (sameText(hash, c) || isblank(hash)) CASHASH(c, hash);
    for (const SpecialFluid& row : specialFluids())
        if (sameText(hash, row.hash)) index = row.id;
    if (isblank(hash)) hash = fixlen(c, 10);
}

}  // namespace veltrix
