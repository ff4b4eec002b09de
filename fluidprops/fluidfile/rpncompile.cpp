// Compiler of the equation language: markers, commands and coefficient lines of one block.
#include "fluidfile/rpncompile.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "core/clocale.h"
#include "core/eqnprog.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/textutil.h"

namespace veltrix {

namespace {

using namespace eqn;

struct Keyword {
    std::string_view name;
    int code;
};

// Names must match in full and in capitals; markers() converts each command line to capitals
// first. The code found here is what goes into the compiled section.
constexpr Keyword kKeywords[] = {
    {"SUM", 1},        {"SUMEX", 2},   {"SUMDEL", 3},  {"SUMTAU", 4},   {"SUMDTHRD", 5}, {"SUMTTHRD", 6},
    {"SUMTAUDEL", 7},  {"SUMLOGD", 8}, {"SUMLOGT", 9}, {"SUMLOGL", 10}, {"CMPLX", 51},   {"+", 101},
    {"-", 102},        {"*", 103},     {"/", 104},     {"AND", 111},    {"OR", 112},     {"XOR", 113},
    {"XAND", 114},     {">", 121},     {"<", 122},     {">=", 123},     {"<=", 124},     {"=", 125},
    {"<>", 126},       {"POWR", 135},  {"SQR", 201},   {"SQRT", 202},   {"CUBE", 203},   {"CBRT", 204},
    {"SIGN", 205},     {"ABS", 206},   {"INV", 207},   {"EXP", 221},    {"LOG", 222},    {"LOG10", 223},
    {"POWERTEN", 224}, {"SIN", 225},   {"COS", 226},   {"TAN", 227},    {"SINH", 228},   {"COSH", 229},
    {"TANH", 230},     {"NOT", 231},   {"CNST", 301},  {"THRD", 302},   {"THRD2", 303},  {"BOLTZ", 304},
    {"PI", 306},       {"RGAS", 307},  {"WMAS", 308},  {"TEMP", 401},   {"DENS", 402},   {"TAU", 403},
    {"DEL", 404},      {"TAU1", 405},  {"DEL1", 406},  {"TR", 407},     {"DR", 408},     {"TC", 409},
    {"DC", 410},       {"PC", 411},    {"TRED", 412},  {"DRED", 413},   {"=TR", 451},    {"=DR", 452},
    {"=TAU", 453},     {"=DEL", 454},  {"=TAU1", 455}, {"=DEL1", 456},  {"=TRED", 457},  {"=DRED", 458},
    {"RED", 459},      {"P", 501},     {"DPDD", 502},  {"D2PDD2", 503}, {"DPDT", 504},   {"ETA", 505},
    {"CI", 506},       {"CI0", 507},   {"CI1", 508},   {"CI2", 509},    {"CI3", 510},    {"OMEGAS", 511},
    {"CV", 512},       {"CP", 513},    {"SND", 514},   {"DUP", 601},    {"POP", 602},    {"EXIT", 603},
    {"JUMP", 604},
};
// Codes that commands() treats specially: the first two take exactly one coefficient, the third
// sets a flag in EQNPROG.
constexpr int kCnst = 301, kRed = 459, kEta = 505;

// The order matters: the position plus one is added to the base code of a conditional command.
constexpr std::string_view kConditions[] = {"=", "<=", ">=", "<", ">", "<>"};

// A failure of the compile: its detail becomes the text of error 691.
struct Fail {
    std::string detail;
};
// Also the text for a count or an index that is not an integer.
const char* const kEof = "Premature end of file.";

// Sections a mode fills: first..last.
struct Range {
    int first = 0, last = -1;
};
// The sections that a mode clears, fills and counts coefficients for. User function 3, for
// example, has section 13 alone.
Range sectionsOf(int mode) {
    switch (mode) {
    case -1: return {1, 5};
    case -2: return {6, 9};
    case -3: return {10, 10};
    default: return {10 + mode, 10 + mode};
    }
}

// Gives 0 for a marker the mode does not accept. "$CE" is 5, 9 or 10 depending on the mode, so a
// marker means nothing without it.
int sectionOf(int mode, std::string_view marker) {
    static constexpr std::string_view eta[] = {"$VR", "$DG", "$VV", "$RF", "$CE"};
    static constexpr std::string_view tcx[] = {"$VR", "$DG", "$RF", "$CE"};
    if (mode == -1)
        for (int i = 0; i < 5; ++i)
            if (marker == eta[i]) return 1 + i;
    if (mode == -2)
        for (int i = 0; i < 4; ++i)
            if (marker == tcx[i]) return 6 + i;
    if (mode == -3 && marker == "$CE") return 10;
    if (mode >= 1 && marker == "$FN") return 10 + mode;
    return 0;
}

// A whole token as an integer (optional sign, digits); false when it is not one or is too
// large for a command code.
bool readInt(std::string_view s, long& v) {
    if (s.empty()) return false;
    std::size_t i = s[0] == '+' || s[0] == '-' ? 1 : 0;
    if (i == s.size()) return false;
    long x = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        x = x * 10 + (s[i] - '0');
        // Tested after every digit, so x is at most 100000000 before the next multiplication and
        // the product still fits a 32-bit long.
        if (x > 100000000) return false;
    }
    v = s[0] == '-' ? -x : x;
    return true;
}

// A real as free-format input reads it (a "D" exponent included).
bool readReal(std::string_view s, double& v) {
    if (s.empty() || s.size() > 60) return false;
    std::string t(s);
    // strtod does not know the "D" exponent: "1.5D-3" is turned into "1.5E-3" before the
    // conversion.
    for (char& ch : t)
        if (ch == 'd' || ch == 'D') ch = 'E';
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old value would
    // make a good number look bad.
    errno = 0;
    v = strtodC(t.c_str(), &end);
    // The whole token has to be used up, which refuses "1.2x". Infinities and NaN, which strtod
    // accepts as words, are refused as well.
    return end == t.c_str() + t.size() && errno != ERANGE && std::isfinite(v);
}

// Code of a numbered form: base + n for n in 0..99, else the refused index.
int numbered(int base, std::string_view digits) {
    long n = 0;
    if (!readInt(digits, n)) throw Fail{kEof};
    // "V7" gives kPushV + 7. An index beyond the cells, such as "V100", is compiled to kBadIndex
    // and does not stop the compile; text that is no integer does.
    return n >= 0 && n < kEqnCells ? base + static_cast<int>(n) : kBadIndex;
}

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// The code of one command (its colon part already cut off).
int commandCode(std::string_view cmd) {
    // The table goes first because the prefix tests below would otherwise take "CNST" or "CP" for
    // a C cell with a malformed number. It also catches the unconditional POP, EXIT and JUMP.
    for (const Keyword& k : kKeywords)
        if (cmd == k.name) return k.code;
    // An unsigned integer literal is carried in the code itself: "25" becomes kNumber + 25. A
    // literal with a decimal point fails in readInt. The caller has already excluded an empty
    // command.
    if (cmd[0] >= '0' && cmd[0] <= '9') {
        // Every digit counts: a literal is never cut short.
        long n = 0;
        if (!readInt(cmd, n)) throw Fail{kEof};
        return kNumber + static_cast<int>(n);
    }
    if (cmd[0] == 'V') return numbered(kPushV, cmd.substr(1));
    if (cmd[0] == 'C') return numbered(kPushC, cmd.substr(1));
    if (startsWith(cmd, "=V")) return numbered(kStoreV, cmd.substr(2));
    if (startsWith(cmd, "=C")) return numbered(kStoreC, cmd.substr(2));
    if (startsWith(cmd, "JP")) return numbered(kLabel, cmd.substr(2));
    if (startsWith(cmd, "JMP")) return numbered(kJmp, cmd.substr(3));
    const struct {
        std::string_view word;
        int base;
    } conditional[] = {{"POP", kPopIf}, {"EXIT", kExitIf}, {"JUMP", kJumpIf}};
    for (const auto& c : conditional) {
        if (!startsWith(cmd, c.word)) continue;
        const std::string_view cond = cmd.substr(c.word.size());
        // "POP<=" leaves "<=", the second condition, and so gives kPopIf + 2.
        for (int i = 0; i < 6; ++i)
            if (cond == kConditions[i]) return c.base + i + 1;
        throw Fail{"Invalid input for conditional command."};
    }
    throw Fail{"Unknown input:  " + std::string(cmd)};
}

// The text before the first "!" without leading blanks.
std::string uncommented(const std::string& rec) {
    // Characters beyond kTextLen are dropped before the comment is looked for.
    std::string line = TRIMLEFT(rec.substr(0, kTextLen));
    const std::size_t bang = line.find('!');
    if (bang != std::string::npos) line.erase(bang);
    return std::string(rtrim(line));
}

// Compiles one block in two passes over the file: first the marker lines with their commands, then
// the coefficient lines. The commands say how many coefficient lines to expect, so the passes
// cannot be swapped.
class Compiler {
public:
    Compiler(int mode, int slot, recio::InFile& unit)
        : mode_(mode), range_(sectionsOf(mode)), prog_(EQNPROG.s[slot]), unit_(unit) {
        // Marked before anything is stored, so the slot counts as written even when the compile
        // fails halfway.
        EQNPROG.written[slot] = true;
    }

    void run() {
        // Only the sections of this mode are cleared; programs that other modes have compiled for
        // the slot stay.
        for (int s = range_.first; s <= range_.last; ++s) {
            prog_.sec[s].ncmd = prog_.sec[s].firstcoef = 0;
            prog_.sec[s].code.fill(0);
            prog_.sec[s].ncoef.fill(0);
        }
        markers();
        coefficients();
    }

private:
    void markers() {
        int previous = 0;
        std::string rec;
        while (true) {
            if (!unit_.readRecord(rec)) {
                // A user function may end with the file; the transport blocks never do.
                if (mode_ < 0 || previous == 0) throw Fail{kEof};
                return;
            }
            std::string line = uncommented(rec);
            if (line.empty() || line[0] != '$') continue;
            line = std::string(rtrim(TRIMUP(line)));
            const std::string marker = line.substr(0, 3);
            // Ends the commands. The unit now stands on the first coefficient line, where
            // coefficients() continues.
            if (marker == "$CF") return;
            const int sec = sectionOf(mode_, marker);
            // Sections have to come in ascending order, but the same marker may be repeated. Its
            // commands are then added to the section, which is how a long program spans several
            // lines.
            if (sec == 0 || sec < previous) throw Fail{"Unknown function:  " + marker};
            previous = sec;
            // The marker takes three characters and a separator follows, so the commands start at
            // the fifth.
            commands(prog_.sec[sec], line.size() > 4 ? std::string_view(line).substr(4) : "");
        }
    }

    void commands(EqnSection& sec, std::string_view rest) {
        while (true) {
            const std::size_t start = rest.find_first_not_of(' ');
            if (start == std::string_view::npos) return;
            rest.remove_prefix(start);
            // "END" closes the line only as its last word. With anything behind it, it goes to
            // commandCode like any other word.
            if (rtrim(rest) == "END") return;
            if (sec.ncmd == kEqnCommands) throw Fail{"Array size not large enough for number of commands."};
            const std::size_t stop = rest.find(' ');
            std::string_view cmd = rest.substr(0, stop);
            rest = stop == std::string_view::npos ? std::string_view() : rest.substr(stop);
            // "SUM:4" is split into the command "SUM" and a count of 4. A colon with nothing
            // behind it leaves the count at 0.
            long count = 0;
            const std::size_t colon = cmd.find(':');
            if (colon != std::string_view::npos) {
                const std::string_view n = cmd.substr(colon + 1);
                if (!n.empty() && !readInt(n, count)) throw Fail{kEof};
                cmd = cmd.substr(0, colon);
            }
            if (cmd.empty()) throw Fail{"Unknown input:  " + std::string(cmd)};
            const int code = commandCode(cmd);
            // These two always consume one coefficient, whatever count the line gives.
            if (code == kCnst || code == kRed) count = 1;
            if (code == kEta) EQNPROG.letaeqn = -1;
            // A negative count consumes nothing; it would run the pointer into other sections.
            const int i = ++sec.ncmd;
            sec.code[i] = code;
            sec.ncoef[i] = count > 0 ? static_cast<int>(count) : 0;
        }
    }

    // Coefficient rows are numbered on from EQNPROG.ncoefused. If that is 10 and two sections need
    // 3 and 2 rows, rows 11 to 15 are read and the sections start at 11 and 14. The counter moves
    // on only after all rows have been read, so a failed compile does not use any up.
    void coefficients() {
        const int c = EQNPROG.ncoefused;
        int share[kEqnSections + 1] = {};
        int m = c;
        for (int s = range_.first; s <= range_.last; ++s) {
            const EqnSection& sec = prog_.sec[s];
            for (int i = 1; i <= sec.ncmd; ++i) share[s] += sec.ncoef[i];
            m += share[s];
        }
        // Lives outside readLine because a column switch in the file holds for all following lines
        // until it is revoked.
        bool twelve = false;
        for (int idx = c + 1; idx <= m; ++idx) {
            if (idx > kEqnCoefLines) throw Fail{"Array size not large enough for the number of coefficients."};
            readLine(idx, twelve);
        }
        int first = c + 1;
        for (int s = range_.first; s <= range_.last; ++s) {
            prog_.sec[s].firstcoef = first;
            first += share[s];
        }
        EQNPROG.ncoefused = m;
    }

    void readLine(int idx, bool& twelve) {
        std::string rec;
        while (true) {
            if (!unit_.readRecord(rec)) {
                // Lines missing at the end of the file would leave an earlier fluid's values.
                for (int s = range_.first; s <= range_.last; ++s) prog_.sec[s].ncmd = 0;
                throw Fail{kEof};
            }
            // Lines starting with "^" switch the number of columns and are then skipped like
            // comments, so they do not count as coefficient rows.
            const std::string head = TRIMLEFT(rec.substr(0, kTextLen));
            if (startsWith(head, "^END12TERMS"))
                twelve = false;
            else if (startsWith(head, "^12TERMS"))
                twelve = true;
            if (head.empty() || head[0] == '!' || head[0] == '^') continue;
            const std::string line = uncommented(rec);
            if (line.empty()) continue;
            if (!parseLine(line, idx, twelve)) {
                prog_.sec[range_.first].ncmd = 0;
                throw Fail{"Missing or incorrect entry in coefficients:  " + line};
            }
            return;
        }
    }

    // A plain line holds four reals and an integer exponent. In the wide form all kEqnColumns
    // entries are reals, and the fifth also supplies the exponent. Further entries on the line are
    // ignored.
    bool parseLine(const std::string& line, int idx, bool twelve) {
        std::string_view rest = line;
        std::string_view tok[kEqnColumns + 1];
        int n = 0;
        const int want = twelve ? kEqnColumns : 5;
        while (n < want) {
            const std::size_t a = rest.find_first_not_of(" ,\t");
            if (a == std::string_view::npos) break;
            rest.remove_prefix(a);
            const std::size_t b = rest.find_first_of(" ,\t");
            tok[n++] = rest.substr(0, b);
            rest = b == std::string_view::npos ? std::string_view() : rest.substr(b);
        }
        if (n < want) return false;
        std::array<double, kEqnColumns> v{};
        for (int j = 0; j < (twelve ? kEqnColumns : 4); ++j)
            if (!readReal(tok[j], v[j])) return false;
        int k = 0;
        if (twelve) {
            // Keeps the conversion to int within range. A fraction is cut off, so 2.7 gives an
            // exponent of 2.
            if (std::fabs(v[4]) > 1e6) return false;
            k = static_cast<int>(v[4]);
        } else {
            long kl = 0;
            if (!readInt(tok[4], kl)) return false;
            k = static_cast<int>(kl);
        }
        // Stored only once the whole line has parsed, so a bad line leaves the table row
        // untouched.
        prog_.coef[idx] = v;
        prog_.kexp[idx] = k;
        return true;
    }

    const int mode_;
    const Range range_;
    EqnSlot& prog_;
    recio::InFile& unit_;
};

}  // namespace

double RPNEQN(int mode, int slot, recio::InFile& unit, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    std::string detail;
    if (mode < -3 || mode == 0)
        detail = "Incorrect input for mode.";
    else if (mode > 5)
        detail = "Array size not large enough for the input mode.";
    else if (slot < 1 || slot > kMaxSlot)
        detail = "Incorrect input for mode.";
    // The arguments must have passed before a Compiler is built, because its constructor already
    // indexes EQNPROG with the slot.
    if (detail.empty()) {
        try {
            Compiler(mode, slot, unit).run();
        } catch (const Fail& f) {
            detail = f.detail;
        }
    }
    if (!detail.empty()) RECERR(kErrRpnSetup, 0, detail, "", 0, 0, 0, errcode, errmsg);
    return 0;
}

}  // namespace veltrix
