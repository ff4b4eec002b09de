#include "fluidfile/bncread.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <span>
#include <sstream>

#include "core/bncpairs.h"
#include "core/clocale.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/libstate.h"
#include "core/textutil.h"

#include "fluidfile/blocklines.h"
#include "fluidfile/fldident.h"

namespace veltrix {

namespace {

constexpr int kMaxDataLines = 20;                               // data lines of one pair record
constexpr int kMaxQuestion = 1000;                              // "?" lines in front of a model definition
constexpr int kMaxMixLines = 50000;                             // lines of the model-definition section
constexpr double kDeltaPowLimit = 24;                           // the departure evaluation tabulates delta^0..delta^23
constexpr std::string_view kKeptRun = "                     ";  // 21 blanks end the kept text

// Published quadratic-rule pairs have reducing parameters near 1 and departure factors of a few
// units; far beyond these bounds a pair gives no mixture state (or a critical point at 1e300 kPa).
constexpr double kMostReducing = 10.0;
constexpr double kMostFactor = 1000.0;

enum class Got { All, Short, Bad };

// Free-format numbers of one line: All (or ended by "/"), Short when the line ends first,
// Bad at a value that cannot be converted; values converted before stay in out.
Got readValues(std::string_view text, std::span<double> out) {
    std::istringstream in{std::string(text)};
    recio::InFile f;
    f.attach(in, "<line>");
    try {
        if (!f.tryReadList({out})) return Got::Short;
    } catch (const recio::RecordError& e) {
        return e.problem() == "end of file" ? Got::Short : Got::Bad;
    }
    return Got::All;
}

// True when a value of the line (up to a "/") reads as NaN or an infinity: the list reader
// does not take them as numbers, so they would otherwise end the line's values unnoticed.
bool spellsNonFinite(std::string_view nums) {
    const std::string text(nums.substr(0, nums.find('/')));
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t begin = text.find_first_not_of(" ,\t", at);
        if (begin == std::string::npos) break;
        const std::size_t end = std::min(text.find_first_of(" ,\t", begin), text.size());
        const std::string token = text.substr(begin, end - begin);
        char* stop = nullptr;
        const double v = strtodC(token.c_str(), &stop);
        if (stop == token.c_str() + token.size() && !std::isfinite(v)) return true;
        at = end;
    }
    return false;
}

// Values m = 1..n of a 1-based array.
template <std::size_t N> std::span<double> from1(std::array<double, N>& a, std::size_t n) {
    return std::span<double>(a.data() + 1, n);
}

bool readLine(recio::InFile& unit, std::string& line) {
    std::string rec;
    if (!unit.readRecord(rec)) return false;
    line = fixlen(rec);
    return true;
}

void fail(int number, const char* name, int& errcode, std::string& errmsg, int insert = 0) {
    RECERR(number, insert, name, "", 0, 0, 0, errcode, errmsg);
}

// A read failure at the line unit stopped on; the documented text, then the file, the line,
// what was expected there and what stands there.
void failAt(recio::InFile& unit, int number, const char* name, std::string_view expected, int& errcode,
            std::string& errmsg) {
    const int insert = number == 102 ? 102 : 0;
    const std::string detail = (number == 102 ? "; " : " ") + failedLine(unit, "", expected);
    RECERR(number, insert, name, detail, 0, 0, 0, errcode, errmsg);
}

// A comment line joins the pending reference text on a new line.
void addComment(std::string& pending, const std::string& line) {
    const std::string body = line.substr(1);
    if (isblank(pending)) {
        pending = fixlen(body);
        return;
    }
    const std::size_t run = pending.find(kKeptRun);
    const std::string kept = run == std::string::npos ? std::string() : pending.substr(0, run);
    pending = fixlen(kept + "\r\n" + body);
}

// Up to the line after the "BNC" model line of the "#BNC" section.
bool openPairSection(recio::InFile& unit, int& errcode, std::string& errmsg) {
    std::string line, next;
    while (true) {
        if (!readLine(unit, line)) break;
        if (line[0] != '#' && line[0] != '@') continue;
        const std::string kind = line.substr(1, 3);
        if (kind == "END" || kind == "end") break;
        if (!readLine(unit, next)) break;
        const std::string code = next.substr(0, 3);
        bool ok = true;
        do {
            ok = readLine(unit, next);
        } while (ok && next[0] == '?');
        if (!ok) break;
        if (kind == "BNC" && code == "BNC") return true;
    }
    failAt(unit, kErrMixRead, "RDBNC", "the \"#BNC\" pair section", errcode, errmsg);
    return false;
}

// One data line of a record; false after an error.
bool dataLine(BncRecord& r, const std::string& raw, recio::InFile& unit, int& errcode, std::string& errmsg) {
    // The file and the line in the place of the file's name of 123 and 125.
    const std::string file = unit.name() + ", line " + std::to_string(unit.recordNo());
    const std::string t = TRIMLEFT(raw);
    const std::string code = t.substr(0, 3);
    const std::string two = code.substr(0, 2);
    const std::string_view nums = std::string_view(t).substr(3);
    auto take = [&](std::span<double> out, Got& got) {
        got = readValues(nums, out);
        if (got == Got::Short) {
            const std::string what = "a code and " + std::to_string(out.size()) +
                                     (out.size() == 1 ? " number" : " numbers");
            failAt(unit, kErrMixRead, "RDBNC", what, errcode, errmsg);
            return false;
        }
        // A parameter that is not a number would reach every mixture state of the pair.
        if (!spellsNonFinite(nums)) return true;
        RECERR(kErrPairNotFinite, 0, file, TRIMLEFT(rtrim(raw)), 0, 0, 0, errcode, errmsg);
        return false;
    };
    Got got = Got::All;
    if (two == "TC" || two == "VC") {
        const bool tc = two == "TC";
        if (!take(from1(tc ? r.tc : r.vc, 6), got)) return false;
        if (got == Got::All) (tc ? r.itcmark : r.ivcmark) = code[2] - '0';
        return true;
    }
    if (two == "PR") return take(from1(r.pr, 1), got);
    if (two == "ST") return take(from1(r.st, 6), got);
    if (code == "TRN") return take(from1(r.trn, 9), got);
    if (two == "GE") {
        fail(kErrOldBncFile, "RDBNC", errcode, errmsg);
        return false;
    }
    r.hmodel = fixlen(code);
    r.m1 = r.m2 = 0;
    int rule = 0;
    if (two == "KW")
        rule = 3000;
    else if (two == "XR")
        rule = 4000;
    else if (two == "GG") {
        if (!take(from1(r.gpar, 6), got)) return false;
        if (got == Got::All) {
            r.igergvar = static_cast<unsigned char>(code[2]);
            r.m3 = r.m4 = 3000;
        }
    } else if (code[0] == 'B')
        rule = 5000;
    else if (two == "LJ")
        rule = 1000;
    else if (two == "TR")
        rule = 3;
    else if (two == "i=")
        rule = 2;
    r.m1 = r.m2 = rule;
    if (!take(from1(r.par, 6), got)) return false;
    // The quadratic rule's four reducing parameters scale the pair's reducing temperature and
    // volume; one at or below zero gives no mixture state at all, so it is a damaged file. Also
    // when text ended the line's values early: those it did not reach stay 0.
    if (rule == 3000) {
        for (int m = 1; m <= 6; ++m) {
            if (m <= 4 ? r.par[m] > 0 && r.par[m] <= kMostReducing : std::fabs(r.par[m]) <= kMostFactor) continue;
            RECERR(kErrReducingNotPositive, 0, file, TRIMLEFT(rtrim(raw)), 0, 0, 0, errcode, errmsg);
            return false;
        }
    }
    return true;
}

// The header line of record r and its data lines; false after an error.
bool readRecord(recio::InFile& unit, BncRecord& r, const std::string& header, int& errcode, std::string& errmsg) {
    const std::size_t slash = header.find('/');
    const std::string first = TRIMLEFT(header.substr(0, slash)).substr(0, 15);
    const std::string after = TRIMLEFT(header.substr(slash + 1));
    const std::size_t b = after.find(' ');
    const std::string second = after.substr(0, b == std::string::npos ? after.size() : b + 1).substr(0, 15);
    r.f1 = CASPARSE(fixlen(first, 15), 15);
    r.f2 = CASPARSE(fixlen(second, 15), 15);

    std::string line = b == std::string::npos ? std::string() : after.substr(b);
    if (isblank(line)) {
        if (!readLine(unit, line) || isblank(line)) {
            failAt(unit, kErrMixRead, "RDBNC", "the record's first data line", errcode, errmsg);
            return false;
        }
    }
    for (int n = 1;; ++n) {
        if (!dataLine(r, line, unit, errcode, errmsg)) return false;
        std::string next;
        if (!readLine(unit, next)) {
            failAt(unit, kErrMixRead, "RDBNC", "a data line or the blank line ending the record", errcode, errmsg);
            return false;
        }
        // A record ends at a blank or comment line; a line beyond the last data line is dropped.
        if (isblank(next) || TRIMLEFT(next)[0] == '!' || n == kMaxDataLines) return true;
        line = next;
    }
}

}  // namespace

void RDBNC(recio::InFile& unit, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    if (MIXSEL.ihmxbnc == 1) return;
    BncpairsArea& b = BNCPAIRS;
    for (BncRecord& r : b.rec) {
        r.tc = r.vc = r.pr = r.st = {};
        r.trn = {};
        r.itcmark = r.ivcmark = 0;
        r.igergvar = 0;
    }
    b.ixr0 = b.ilj6 = 0;
    if (!openPairSection(unit, errcode, errmsg)) return;

    std::string line, pending;
    for (int k = 0;;) {
        pending = blankText();
        while (true) {
            if (!readLine(unit, line)) {
                failAt(unit, kErrMixRead, "RDBNC", "a pair record or the \"#MXM\" section", errcode, errmsg);
                return;
            }
            if (line.compare(0, 4, "#MXM") == 0) {
                b.nbncrec = k;
                unit.backspace();
                MIXSEL.ihmxbnc = 1;
                return;
            }
            if (line[0] == '?') {
                if (line[1] != '#') addComment(pending, line);
                continue;
            }
            if (line[0] == '!' || isblank(line)) continue;
            if (line.find('/') != std::string::npos) break;
        }
        if (k == kMaxBncRec) {
            const std::string what = "the \"#MXM\" section after at most " + std::to_string(kMaxBncRec) + " records";
            failAt(unit, kErrMixRead, "RDBNC", what, errcode, errmsg);
            return;
        }
        BncRecord& r = b.rec[++k];
        // Nothing of the slot's earlier contents (an earlier file) may stay with the record.
        r = BncRecord{};
        r.hmodel = blankText();
        r.href = pending;
        if (!readRecord(unit, r, line, errcode, errmsg)) return;
    }
}

void RDMIX(recio::InFile& unit, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    BncpairsArea& b = BNCPAIRS;
    if (b.ihmxmxm == 1) return;
    for (MxmModel& d : b.mxm) {
        d.term = {};
        d.n1 = d.k1 = d.kflag = d.n2 = d.k2 = d.n3 = d.k3 = 0;
    }
    int m = 0;
    std::string line;
    for (int n = 0; n < kMaxMixLines; ++n) {
        if (!readLine(unit, line)) {
            failAt(unit, kErrMixRead, "RDMIX", "a model definition or the \"#END\" line", errcode, errmsg);
            return;
        }
        const std::string code = line.substr(1, 3);
        if ((line[0] == '#' || line[0] == '@') && code == "MXM") {
            if (m == kMaxMxm) {
                const std::string what = "the \"#END\" line after at most " + std::to_string(kMaxMxm) + " models";
                failAt(unit, kErrMixRead, "RDMIX", what, errcode, errmsg);
                return;
            }
            MxmModel& d = b.mxm[++m];
            bool ok = readLine(unit, line);
            if (ok) {
                d.hcode = line.substr(0, 3);
                d.htext = fixlen(d.hcode + line.substr(3, 251));
            }
            for (int q = 0; ok && q < kMaxQuestion; ++q) {
                ok = readLine(unit, line);
                if (ok && line[0] != '?') break;
            }
            if (ok) ok = readLine(unit, line);
            if (!ok) {
                failAt(unit, kErrMixRead, "RDMIX", "the model line, comment lines and parameter names", errcode,
                       errmsg);
                return;
            }
            for (int k = 1; k <= 6; ++k) d.hpname[k] = line.substr(static_cast<std::size_t>(9 * (k - 1)), 8);
            std::array<int, 7> c{};
            const char* what = "6 default parameter values";
            try {
                unit.readList({from1(d.pdef, 6)});
                what = "7 term counts";
                unit.readList({std::span<int>(c)});
            } catch (const recio::RecordError&) {
                failAt(unit, kErrFile, "RDMIX", what, errcode, errmsg);
                return;
            }
            if (c[2] == 1) ++c[1];
            const int nrow = c[0] + c[3] + c[5];
            // A model beyond the term table is refused, not read past its end.
            bool fits = nrow <= kTermRows;
            for (int k : {0, 3, 5}) fits = fits && c[k] >= 0 && (c[k] == 0 || (c[k + 1] >= 0 && c[k + 1] <= kTermCols));
            if (!fits) {
                const std::string what = "term counts within " + std::to_string(kTermRows) + " rows of at most " +
                                         std::to_string(kTermCols) + " numbers";
                failAt(unit, kErrMixRead, "RDMIX", what, errcode, errmsg);
                return;
            }
            d.n1 = c[0];
            d.k1 = c[1];
            d.kflag = c[2];
            d.n2 = c[3];
            d.k2 = c[4];
            d.n3 = c[5];
            d.k3 = c[6];
            try {
                for (int r = 1; r <= nrow; ++r) {
                    const int k = r <= d.n1 ? d.k1 : r <= d.n1 + d.n2 ? d.k2 : d.k3;
                    unit.readList({std::span<double>(d.term[r].data() + 1, static_cast<std::size_t>(k))});
                }
            } catch (const recio::RecordError&) {
                failAt(unit, kErrFile, "RDMIX", "the numbers of a term", errcode, errmsg);
                return;
            }
            for (int r = 1; r <= nrow; ++r) {
                if (!(d.term[r][4] < kDeltaPowLimit)) {
                    // Named by its term: the lines are behind the reader.
                    std::ostringstream what;
                    what.imbue(std::locale::classic());  // a point, whatever the host set
                    what << " " << unit.name() << ", model " << rtrim(d.hcode) << ", term " << r
                         << ": density exponent " << d.term[r][4] << " is not below " << kDeltaPowLimit << ".";
                    RECERR(kErrMixRead, 0, "RDMIX", what.str(), 0, 0, 0, errcode, errmsg);
                    return;
                }
            }
            if (d.hcode == "XR0") b.ixr0 = m;
            if (d.hcode == "LJ6") b.ilj6 = m;
            continue;
        }
        if (code == "END") break;
    }
    b.nmxm = m;
    b.ihmxmxm = 1;
}

}  // namespace veltrix
