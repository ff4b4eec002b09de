// The fixed header of a fluid file and its keyed identification lines.
#include <sstream>
#include <string_view>

#include "core/errcodes.h"
#include "core/errors.h"
#include "core/fldinfo.h"
#include "core/textutil.h"

#include "fluidfile/blocklines.h"
#include "fluidfile/fldident.h"
#include "fluidfile/fldreader.h"

namespace veltrix::fldread {

namespace {

// Bounds the search for the blank line that ends the keys. After this many lines keyLines still
// reports success, and reading goes on from there.
constexpr int kMaxKeyLines = 100;
const std::string kNotAvailable = "Not available";

std::string cutComment(std::string_view s) { return std::string(s.substr(0, s.find('!'))); }

// Header text lines carry a trailing "!" comment.
std::string textField(const std::string& rec, std::size_t cols, bool comment) {
    // The column limit is applied before the comment is cut, so text beyond the limit is dropped
    // even when no "!" follows.
    std::string t = fixlen(rec, cols);
    return fixlen(comment ? cutComment(t) : t);
}

// One free-format number at the start of the next line; the rest of the line is a comment.
bool numberLine(recio::InFile& unit, double& x) {
    // A failed read can show as a false return or as an exception; both become false, so callers
    // have one test.
    try {
        return unit.tryReadList({x});
    } catch (const recio::RecordError&) {
        return false;
    }
}

// The label serves twice: it names the expected line in messages and is the key in FLDREAD.lineOf.
// Rewording it changes that key.
struct Named {
    const char* what;
    double* x;
};
// Reads one number per line in list order and stops at the first failure. The values before it are
// already stored in the slot.
bool numberLines(recio::InFile& unit, std::initializer_list<Named> lines) {
    for (const Named& l : lines) {
        expectLine(l.what);
        if (!numberLine(unit, *l.x)) return false;
        FLDREAD.lineOf[l.what] = unit.recordNo();
    }
    return true;
}

// The text between "{" and "}", else the whole line.
std::string formulaOf(const std::string& line) {
    // "C2H6 {CH3CH3}" gives "CH3CH3". The closing brace is sought only after the opening one, and
    // a line with either missing is returned whole.
    std::size_t open = line.find('{');
    std::size_t close = open == std::string::npos ? open : line.find('}', open + 1);
    if (close == std::string::npos) return line;
    return fixlen(line.substr(open + 1, close - open - 1));
}

// Text that is not a number, such as the "Not available" substitute, leaves the target at its
// earlier value.
void setNumber(std::string_view value, double& target) {
    double x = 0;
    if (numbersIn(value, &x, 1)) target = x;
}

// "value :KEY: description"; the key is matched upper-cased.
void keyedLine(int slot, const std::string& line, std::size_t b, std::size_t c, int& ierr, std::string& herr) {
    FldinfoArea& f = FLDINFO;
    // For "1035 :UN: UN number" c is 4, the rest is "UN: UN number", the key is what precedes ": "
    // and the value is "1035". The line was padded by the caller, so a key that ends its line is
    // still followed by a blank.
    std::string rest = line.substr(c + 2);
    std::string key = TRIMUP(TRIMLEFT(rest.substr(0, rest.find(": "))));
    key = std::string(rtrim(key));
    std::string value = line.substr(0, b != std::string::npos ? b : c);
    // Needed when the "!" comes after the key: cutting there leaves the key and its description in
    // the value, and this second cut removes them.
    value = value.substr(0, value.find(" :"));
    if (value.compare(0, 4, "????") == 0) value = kNotAvailable;
    value = fixlen(value);

    if (key == "FAMILY")
        f.hfamily[slot] = value;
    else if (key == "UN")
        f.hunnumber[slot] = value;
    else if (key == "INCHI")
        f.hinchi[slot] = value;
    else if (key == "INCHIKEY")
        f.hinchikey[slot] = value;
    else if (key == "SAFETY")
        f.hsafety[slot] = value;
    else if (key == "HEAT")
        setNumber(value, f.hcombust[slot]);
    else if (key == "GWP")
        setNumber(value, f.gwp[slot]);
    else if (key == "ODP")
        setNumber(value, f.odp[slot]);
    else if (key == "ALTID") {
        // A bracketed note after the number is cut off before the text is parsed.
        f.haltid[slot] = fixlen(value.substr(0, value.find('(')), 15);
        f.ialtidnum[slot] = CASPARSE(f.haltid[slot], 15);
    } else if (key == "HASH") {
        f.hhash[slot] = fixlen(value, 10);
        // A hash has exactly 8 characters: a seventh-character end leaves value[7] blank, and a
        // ninth makes the trimmed size exceed 8. The error goes to KEEPERR and not back as a
        // failure, so the rest of the header is still read.
        if (rtrim(value).size() > 8 || value[7] == ' ') {
            int e = 0;
            std::string m;
            RECERR(kErrHashLength, slot, "", "", 0, 0, 0, e, m);
            KEEPERR(ierr, e, herr, m);
        }
    }
}

// The older form: "value !key".
void commentKeyLine(int slot, const std::string& line, std::size_t b) {
    FldinfoArea& f = FLDINFO;
    // The tail keeps the "!", so the key must follow it directly and in the case shown: "! family"
    // is not recognised. Only the start is compared, so descriptive text may follow the key.
    // Unknown keys are ignored.
    std::string_view tail = std::string_view(line).substr(b);
    std::string value = fixlen(line.substr(0, b));
    if (startsWith(tail, "!family"))
        f.hfamily[slot] = value;
    else if (startsWith(tail, "!UN"))
        f.hunnumber[slot] = value;
    else if (startsWith(tail, "!heat"))
        setNumber(value, f.hcombust[slot]);
    else if (slot <= kMaxComp) {
        // The fusion values are kept only for component slots; in a higher slot these lines are
        // passed over.
        if (startsWith(tail, "!dcpfus"))
            setNumber(value, f.dcpfus[slot]);
        else if (startsWith(tail, "!hfus"))
            setNumber(value, f.hfus[slot]);
        else if (startsWith(tail, "!vfus"))
            setNumber(value, f.vfus[slot]);
        else if (startsWith(tail, "!pfusref"))
            setNumber(value, f.pfusref[slot]);
        else if (startsWith(tail, "!tfusref"))
            setNumber(value, f.tfusref[slot]);
    }
}

// False at end of file: a file that ends among its key lines has no blocks at all.
bool keyLines(recio::InFile& unit, int slot, int& ierr, std::string& herr) {
    for (int n = 0; n < kMaxKeyLines; ++n) {
        std::string rec;
        if (!unit.readRecord(rec)) return false;
        if (isblank(rec)) break;
        // A block marker right after the keys: the blank line was left out.
        if (rec[0] == '#' || rec[0] == '@') {
            // The marker is put back so that the block reader finds it as the next record.
            unit.backspace();
            break;
        }
        std::string line = fixlen(rec);
        std::size_t b = line.find('!');
        // The " :" form takes precedence, so a line holding both marks is read as a keyed line.
        std::size_t c = line.find(" :");
        if (c != std::string::npos)
            keyedLine(slot, line, b, c, ierr, herr);
        else if (b != std::string::npos)
            commentKeyLine(slot, line, b);
    }
    return true;
}

// Completes the identification once all keys are in. It must run once per header, since the
// heating value is scaled in place, and before SETFEQ, which uses the fluid id to decide whether
// the file's gas constant is kept.
void identify(int slot) {
    FldinfoArea& f = FLDINFO;
    // -1 stands for no heating value and is left unscaled; otherwise it would turn into -1000 and
    // pass as data.
    if (f.hcombust[slot] != -1) f.hcombust[slot] *= 1000;
    // Without a HASH key the CAS number takes its place, so the lookup and the numeric form below
    // have text to work on.
    if (isblank(f.hhash[slot])) f.hhash[slot] = fixlen(f.hcas[slot], 10);
    std::string hash = fixlen(f.hhash[slot], 10);
    HASHIDX(fixlen(f.hcas[slot], 12), hash, FLUIDK.ifluidid[slot]);
    f.hhash[slot] = fixlen(hash, 10);
    f.ihashnum[slot] = CASPARSE(f.hhash[slot], 10);
}

// The CAS number is the first word of its line: blanks before it, or a comment that begins
// within its 12 columns, would otherwise become part of the number and match no fluid.
std::string_view casToken(std::string_view rec) {
    // "  75-10-5!note" gives "75-10-5"; a blank line gives an empty token.
    const std::size_t from = rec.find_first_not_of(' ');
    if (from == std::string_view::npos) return {};
    rec.remove_prefix(from);
    return rec.substr(0, rec.find_first_of(" !"));
}

}  // namespace

// Case-sensitive; a text shorter than the head gives a shorter piece and compares unequal.
bool startsWith(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }

// Only the first three characters count, with short codes padded: "CP" equals "CP ", and "CPPX"
// equals "CPP".
bool isCode(const std::string& code, std::string_view value) { return fixlen(code, 3) == fixlen(value, 3); }

// Parses text with the same free-format reader as the files, through a stream in memory. The
// numbers go to a local array first, so values is written only when all n were read. n may be 1 to
// 4.
bool numbersIn(std::string_view text, double* values, int n) {
    std::istringstream in{std::string(text)};
    recio::InFile f;
    f.attach(in, "<value>");
    double x[4] = {0, 0, 0, 0};
    if (n < 1 || n > 4) return false;
    try {
        if (!f.tryReadList({std::span<double>(x, static_cast<std::size_t>(n))})) return false;
    } catch (const recio::RecordError&) {
        return false;
    }
    for (int i = 0; i < n; ++i) values[i] = x[i];
    return true;
}

// The block error is built in fresh variables and then handed to KEEPERR, so an error already held
// in ierr, such as a bad hash length, is not overwritten directly.
void recordFileError(recio::InFile& unit, int slot, int& ierr, std::string& herr) {
    int e = 0;
    std::string m;
    recordBlockError(unit, slot, e, m);
    KEEPERR(ierr, e, herr, m);
}

// Reads the fixed lines in file order, then the key lines. False means the header could not be
// read and an error was recorded. True does not mean ierr is clear, since a hash of the wrong
// length is reported without stopping.
bool readHeader(recio::InFile& unit, int slot, int& ierr, std::string& herr) {
    FldinfoArea& f = FLDINFO;
    FluidkArea& k = FLUIDK;
    std::string rec;
    // Blanked before the first read, so that an error on that line cannot carry the name of the
    // fluid previously in the slot.
    f.hname[slot] = blankText();
    auto fail = [&] {
        recordFileError(unit, slot, ierr, herr);
        return false;
    };
    // The place, and the expected line set before each read, describe where a failure occurred;
    // each expectLine must stay ahead of its read.
    FLDREAD.place = "header";
    expectLine("the short name");
    if (!unit.readRecord(rec)) return fail();
    f.hname[slot] = textField(rec, 60, true);
    expectLine("the CAS number");
    if (!unit.readRecord(rec)) return fail();
    f.hcas[slot] = fixlen(casToken(rec), 12);
    expectLine("the full name");
    if (!unit.readRecord(rec)) return fail();
    f.hfullname[slot] = textField(rec, kTextLen, true);
    expectLine("the chemical formula");
    if (!unit.readRecord(rec)) return fail();
    f.hformulaline[slot] = textField(rec, kTextLen, true);
    f.hformula[slot] = formulaOf(f.hformulaline[slot]);
    expectLine("the synonym");
    if (!unit.readRecord(rec)) return fail();
    f.hsynonym[slot] = textField(rec, kTextLen, true);
    // These constants are provisional: SETFEQ and RDBWR32 store their own block's values in the
    // same fields, except the dipole moment.
    if (!numberLines(unit, {{"molar mass", &k.wmas[slot]},
                            {"triple-point temperature", &k.ttpn[slot]},
                            {"normal boiling point", &k.tnbp[slot]},
                            {"critical temperature", &k.tcrit[slot]},
                            {"critical pressure", &k.pcrit[slot]},
                            {"critical density", &k.dcrit[slot]},
                            {"acentric factor", &k.accen[slot]},
                            {"dipole moment", &k.dipole[slot]}}))
        return fail();
    expectLine("the reference-state code");
    if (!unit.readRecord(rec)) return fail();
    f.hrefdef[slot] = fixlen(rec, 3);
    // Only codes that begin with "OT" are followed by a line of four reference values. Reading it
    // for other codes would swallow the version line.
    if (startsWith(f.hrefdef[slot], "OT")) {
        std::array<double, 4>& r = f.refvals[slot];
        expectLine("the reference-state values");
        try {
            if (!unit.tryReadList({std::span<double>(r)})) return fail();
        } catch (const recio::RecordError&) {
            return fail();
        }
    }
    expectLine("the file version");
    if (!numberLine(unit, f.hfileversion[slot])) return fail();
    expectLine("the identification lines");
    if (!keyLines(unit, slot, ierr, herr)) return fail();
    // Comes last because it needs the CAS number together with the hash and heating value from the
    // key lines.
    identify(slot);
    return true;
}

}  // namespace veltrix::fldread
