// Coil file reader: geometry, circuitry and air velocity profile of one coil.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <iostream>
#include <limits>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include <platform.h>

#include <recio.h>

#include "areas/coildat.h"
#include "areas/runctl.h"

#include "support/constants.h"
#include "support/diagfile.h"
#include "support/simfiles.h"
#include "support/stops.h"

namespace frimo {

namespace {

constexpr int kNameWidth = 30;
constexpr int kMaxSlabs = 20;
constexpr double kMaxFace = 10000;          // mm, the longest face height accepted
constexpr double kMaxProfileVelocity = 20;  // m/s
constexpr int kSlotBeyondTubes = 1000;
constexpr int kTubesPerCircuitRecord = 10;  // feeders on each circuitry record
// The reader's constants are single-precision values widened to double (its pi: kPiCoilReader).
const double kNudge = static_cast<double>(0.1f);

std::string fixedWidth(std::string_view s, std::size_t width) {
    std::string out(s.substr(0, std::min(s.size(), width)));
    out.resize(width, ' ');
    return out;
}

std::string trimmed(std::string_view s) {
    std::size_t end = s.find_last_not_of(' ');
    return std::string(end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1));
}

void writeConsole(const std::vector<std::string>& records) {
    for (const std::string& r : records) std::cout << r << '\n';
    std::cout.flush();
}

[[noreturn]] void stopAfterPause(const std::string& why) {
    platform::pause();
    throw Stop(Ending::InputError, why);
}

[[noreturn]] void missingFile(const std::string& name30) {
    static const recio::Format fmt(
        "(' ',30(/),' ','Attempted to read a heat exchanger data file.',/,"
        "' ','File ',A30,' does not exist.',/,'This execution is terminated.',/)");
    writeConsole(recio::format(fmt, {name30}));
    stopAfterPause("coil file missing");
}

// The reader's one read-error message names the file by its first 12 characters only; the
// line after it says which record and field, as the diagnostics file does.
[[noreturn]] void readError(const std::string& name30, const std::string& why) {
    static const recio::Format fmt("(' ',5X,'Error in reading file ',A12,'.  Execution is terminated.',/)");
    std::vector<std::string> text = recio::format(fmt, {name30.substr(0, 12)});
    text.insert(text.end() - 1, " " + why);
    writeConsole(text);
    if (RUNCTL.IDIAG == 1) DIAGWRITE(why);
    stopAfterPause(why);
}

// A value as it stands in columns [from, from + width) of a record.
std::string typedAt(const std::string& rec, std::size_t from, std::size_t width) {
    if (from >= rec.size()) return {};
    std::string f = rec.substr(from, width);
    const std::size_t a = f.find_first_not_of(' '), b = f.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : f.substr(a, b - a + 1);
}

// A code outside what the coil model implements would otherwise pick a zero coefficient or
// read geometry that nothing supplies, far from the file that caused it.
[[noreturn]] void badCode(const recio::InFile& in, const std::string& what, int value, const std::string& allowed) {
    std::string rec = "      Error in reading file " + in.name() + ", record " + std::to_string(in.recordNo()) + ": " +
                      what + " " + std::to_string(value) + " is not " + allowed + ".  Execution is terminated.";
    writeConsole({rec, ""});
    stopAfterPause("coil file: " + what + " " + std::to_string(value));
}

// The profile the air distribution interpolates: it starts at 0, ascends (a third equal point
// stays equal to the second) and reaches the face height, which loses a 3 mm margin at each edge.
void cleanProfile(CoildatArea& c, int ic, int n) {
    double& hface = c.HFACE[ic];
    hface -= 6;
    c.OFFS[ic] -= 3;
    auto& loc = c.PLOC[ic];
    auto& vel = c.PVEL[ic];
    for (int k = 1; k <= n; ++k) loc[k] = std::max(0.1, loc[k] - 3);
    for (int k = 2; k <= n; ++k) {
        if (!(loc[k] - loc[k - 1] >= kNudge)) loc[k] += kNudge;
        loc[k] = std::min(loc[k], hface);
    }
    if (loc[1] > 0) {
        for (int k = n; k >= 1; --k) {
            loc[k + 1] = loc[k];
            vel[k + 1] = vel[k];
        }
        loc[1] = 0;
        vel[1] = vel[2];
        ++n;
    }
    if (loc[n] < hface) {
        ++n;
        loc[n] = hface;
        vel[n] = vel[n - 1];
    }
    c.NPROF[ic] = n;
}

void toMetres(CoildatArea& c, int ic) {
    for (double* v : {&c.DI[ic], &c.HFACE[ic], &c.OFFS[ic], &c.DO[ic], &c.DEQ[ic], &c.PT[ic], &c.PL[ic], &c.TLEN[ic],
                      &c.FPITCH[ic], &c.FTHK[ic]})
        *v /= 1000;
    for (int k = 1; k <= c.NPROF[ic]; ++k) c.PLOC[ic][k] /= 1000;
}

// Plausible bounds of the geometry as the file gives it (mm): a coil written in metres, two
// values swapped or a value one column off runs for minutes to a result that looks right.
struct Range {
    const char* field;
    double lo, hi;
};

std::string rangeText(double lo, double hi) {
    std::ostringstream e;
    e << "outside " << lo << " to " << hi;
    return e.str();
}

void inRange(std::string_view file, int record, const Range& r, double v) {
    if (!(v >= r.lo && v <= r.hi)) valueError(file, record, r.field, v, rangeText(r.lo, r.hi));
}

// The profile's first n points: locations across the face from its edge, not descending (two
// equal ones are separated by the clean-up), and velocities of which the distribution takes
// the shape. A profile of no air at all would pass for an even one.
void checkProfile(std::string_view file, int locRec, int velRec, const CoildatArea& c, int ic, int n) {
    bool anyAir = false;
    for (int k = 1; k <= n; ++k) {
        const int lr = k <= 8 ? locRec : locRec + 1, vr = k <= 8 ? velRec : velRec + 1;
        const std::string point = " of profile point " + std::to_string(k);
        const double y = c.PLOC[ic][k], v = c.PVEL[ic][k];
        inRange(file, lr, {("location (mm)" + point).c_str(), 0, kMaxFace}, y);
        if (k > 1 && !(y >= c.PLOC[ic][k - 1]))
            valueError(file, lr, "location (mm)" + point, y, "below that of the point before it");
        inRange(file, vr, {("air velocity (m/s)" + point).c_str(), 0, kMaxProfileVelocity}, v);
        anyAir = anyAir || v > 0;
    }
    if (!anyAir) valueError(file, velRec, "air velocity (m/s) of every profile point", 0, "not above 0 anywhere");
}

void checkGeometry(std::string_view file, int rec2, int rec3, const CoildatArea& c, int ic) {
    inRange(file, rec2, {"tube outer diameter (mm)", 3, 50}, c.DO[ic]);
    inRange(file, rec2, {"tube inner diameter (mm)", 1, 50}, c.DI[ic]);
    if (!(c.DI[ic] < c.DO[ic]))
        valueError(file, rec2, "tube inner diameter (mm)", c.DI[ic], "not below the outer diameter");
    inRange(file, rec2, {"tube pitch (mm)", 5, 200}, c.PT[ic]);
    if (!(c.PT[ic] > c.DO[ic])) valueError(file, rec2, "tube pitch (mm)", c.PT[ic], "not above the outer diameter");
    inRange(file, rec2, {"depth-row pitch (mm)", 3, 200}, c.PL[ic]);
    inRange(file, rec2, {"tube length (mm)", 50, 10000}, c.TLEN[ic]);
    inRange(file, rec2, {"face height (mm)", 10, kMaxFace}, c.HFACE[ic]);
    inRange(file, rec2, {"first-tube offset (mm)", 0, c.HFACE[ic]}, c.OFFS[ic]);
    inRange(file, rec3, {"fin pitch (mm)", 0.5, 25}, c.FPITCH[ic]);
    inRange(file, rec3, {"fin thickness (mm)", 0.03, 1}, c.FTHK[ic]);
    if (!(c.FTHK[ic] < c.FPITCH[ic]))
        valueError(file, rec3, "fin thickness (mm)", c.FTHK[ic], "not below the fin pitch");
    inRange(file, rec3, {"fin conductivity (kW/(m K))", 0.001, 1}, c.FINK[ic]);
    inRange(file, rec3, {"tube conductivity (kW/(m K))", 0.001, 1}, c.TUBEK[ic]);
}

// Every tube takes a strip of the fins of one tube pitch about its centre, and the rows alternate
// by half a pitch (as the fin edges and the air distribution place them, on the face less its
// 3 mm margins): the first and last tube of every row must keep some of its strip on the face.
// A row that overruns the face leaves tubes with no fin and no air, which the model does not
// resolve in any number of passes.
void checkTubesFit(std::string_view file, int rec2, const CoildatArea& c, int ic) {
    const double pt = c.PT[ic], h = c.HFACE[ic] - 6, e = c.OFFS[ic] - 3;
    double at = e;  // centre of the row's first tube
    for (int r = 1; r <= c.NROWS[ic]; ++r) {
        if (r > 1) at = at < 0.5 * pt ? at + 0.5 * pt : at - 0.5 * pt;
        const int n = c.NT[ic][r];
        std::ostringstream row;
        row << "the " << n << " tubes of depth row " << r << " at the tube pitch " << pt << " mm";
        if (!(at + 0.5 * pt > 0))
            valueError(file, rec2, "first-tube offset (mm)", c.OFFS[ic],
                       "too small for " + row.str() + " (the first tube's fins would lie off the face)");
        const double need = at + (n - 1.5) * pt + 6;  // face height in the file's terms
        if (!(h - at - (n - 1) * pt + 0.5 * pt > 0)) {
            std::ostringstream what;
            what << "too small for " << row.str() << " and the first-tube offset " << c.OFFS[ic]
                 << " mm (they need more than " << need << " mm)";
            valueError(file, rec2, "face height (mm)", c.HFACE[ic], what.str());
        }
    }
}

// The trailer records by position: what each holds, the words its caption names it by, and the
// range of its value. A missing record shifts the ones after it, so a caption that names no
// part of its own record is the sign.
struct Trailer {
    const char* what;
    std::vector<const char*> words;  // all of these, in any case
    std::vector<const char*> anyOf;  // and one of these
    double lo, hi;                   // range of the multipliers
};

const Trailer kTrailers[5] = {
    {"refrigerant heat-transfer multiplier", {"refrigerant"}, {"htc", "heat"}, 0.2, 5},
    {"refrigerant pressure-drop multiplier", {"refrigerant"}, {"pressure", "dp"}, 0, 5},
    {"air-side heat-transfer multiplier", {"air"}, {"htc", "heat"}, 0.2, 5},
    {"air volume flow rate (m3/min)", {"air"}, {"flow", "volume"}, 0, 0},
    {"fan power (W)", {"fan"}, {"power", "fan"}, 0, 0},
};

bool hasWord(const std::string& lower, const char* w) { return lower.find(w) != std::string::npos; }

bool captionFits(const Trailer& t, std::string caption) {
    for (char& ch : caption) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (caption.find_first_not_of(' ') == std::string::npos) return true;  // no caption, nothing to tell
    for (const char* w : t.words)
        if (!hasWord(caption, w)) return false;
    for (const char* w : t.anyOf)
        if (hasWord(caption, w)) return true;
    return false;
}

// A free-format record whose text is no value: the error names the field as well.
// An empty field between two commas would take the next value in its place and shift every
// field after it, to the records that follow: refused at the record that has it.
// Values on a free-format record as the list reader counts them ("r*v" is r values): how many
// (-1 when a "/" ends the record's values early: the targets after it keep what they hold) and
// the value as typed that lies beyond the first n (empty when there is none).
struct ValueScan {
    long count = 0;
    std::string beyond;
};
ValueScan scanValues(const std::string& rec, long n) {
    ValueScan scan;
    for (std::size_t p = 0;;) {
        p = rec.find_first_not_of(" ,", p);
        if (p == std::string::npos) return scan;
        if (rec[p] == '/') {
            scan.count = -1;
            return scan;
        }
        const std::size_t end = std::min(rec.find_first_of(" ,/", p), rec.size());
        const std::string item = rec.substr(p, end - p);
        const std::size_t star = item.find('*');
        long count = 1;
        if (star != std::string::npos && star > 0 && item.find_first_not_of("0123456789") == star && star <= 9)
            count = std::stol(item.substr(0, star));
        if (scan.count <= n && scan.count + count > n) scan.beyond = item;
        scan.count += count;
        p = end;
    }
}

long valuesOn(const std::string& rec) { return scanValues(rec, std::numeric_limits<long>::max()).count; }

std::string valueAfter(const std::string& rec, long n) { return scanValues(rec, n).beyond; }

std::size_t targetCount(std::initializer_list<recio::In> targets) {
    std::size_t n = 0;
    for (const recio::In& t : targets)
        n += std::visit(
            [](const auto& v) -> std::size_t {
                if constexpr (requires { v.size(); })
                    return v.size();
                else
                    return 1;
            },
            t.t);
    return n;
}

void readFields(recio::InFile& in, const std::string& name30, const std::string& what,
                std::initializer_list<recio::In> targets) {
    std::string rec;
    if (in.readRecord(rec)) {
        in.backspace();
        std::size_t from = 0;
        for (int k = 1;; ++k) {
            const std::size_t comma = rec.find(',', from);
            if (comma == std::string::npos) break;
            if (rec.find_first_not_of(" \t", from) >= comma)
                recordError(in.name(), static_cast<int>(in.recordNo()) + 1,
                            "field " + std::to_string(k) + " (" + what + ") is empty");
            from = comma + 1;
        }
        // A record short of values would take the rest from the next record, and the error
        // would then name a later record for a value typed here.
        const long given = valuesOn(rec), wanted = static_cast<long>(targetCount(targets));
        if (given >= 0 && given < wanted)
            recordError(in.name(), static_cast<int>(in.recordNo()) + 1,
                        "it has " + std::to_string(given) + " of its " + std::to_string(wanted) + " values (" + what +
                            ")");
    }
    try {
        in.readList(targets);
    } catch (const recio::RecordError& e) {
        readError(name30, std::string(e.what()) + " (" + what + ")");
    }
}

}  // namespace

void RDCOIL(std::string_view fileName, int icoil) {
    if (icoil < 1 || icoil > kCoils) throw std::out_of_range("RDCOIL: coil index " + std::to_string(icoil));
    CoildatArea& c = COILDAT;
    const int ic = icoil;
    const std::string name30 = fixedWidth(fileName, kNameWidth);

    recio::InFile in;
    if (!openOld(in, trimmed(name30))) missingFile(name30);

    static const recio::Format titleFmt("(A50)");
    std::string& title = c.TITLE[ic == 1 ? 2 : 3];
    in.read(titleFmt, {title});
    c.STITLE = title.substr(0, 45);

    readFields(in, name30, "tube and face dimensions",
               {c.DI[ic], c.DO[ic], c.PT[ic], c.PL[ic], c.TLEN[ic], c.HFACE[ic], c.OFFS[ic]});
    const int rec2 = in.recordNo();
    c.DEQ[ic] = 2 * std::sqrt(c.PT[ic] * c.PL[ic] / kPiCoilReader);

    readFields(in, name30, "fin pitch, fin thickness and conductivities",
               {c.FPITCH[ic], c.FTHK[ic], c.FINK[ic], c.TUBEK[ic]});
    checkGeometry(in.name(), rec2, in.recordNo(), c, ic);
    readFields(in, name30, "fin type and tube inner surface", {c.IFIN[ic], c.ISUR[ic]});
    if (c.IFIN[ic] < 1 || c.IFIN[ic] > 4) badCode(in, "fin type", c.IFIN[ic], "1 to 4");
    if (c.ISUR[ic] != kSurfSmooth && c.ISUR[ic] != kSurfRifled) badCode(in, "tube inner surface", c.ISUR[ic], "1 or 2");
    c.MULT[ic] = 1;

    readFields(in, name30, "number of slabs", {c.NSLAB[ic]});
    if (c.NSLAB[ic] < 1 || c.NSLAB[ic] > kMaxSlabs)
        valueError(in.name(), static_cast<int>(in.recordNo()), "number of slabs", std::to_string(c.NSLAB[ic]),
                   "outside 1 to " + std::to_string(kMaxSlabs));

    auto& nt = c.NT[ic];
    {
        // A count beyond the last row would be dropped as a surplus value, and the circuitry
        // then refused for tubes the file does describe.
        std::string rec;
        if (in.readRecord(rec)) {
            in.backspace();
            const long given = valuesOn(rec);
            if (given > kMaxRows)
                recordError(in.name(), static_cast<int>(in.recordNo()) + 1,
                            std::to_string(given) + " depth-row counts where a coil has at most " +
                                std::to_string(kMaxRows) + " depth rows");
        }
    }
    readFields(in, name30, "tubes in the depth rows", {std::span<int>(nt).subspan(1)});
    // Sum in wide arithmetic so that absurd counts cannot overflow before they are rejected.
    const int rec6 = static_cast<int>(in.recordNo());
    long long ntot = 0;
    for (int k = 1; k <= kMaxRows; ++k) {
        const std::string field = "tubes in depth row " + std::to_string(k);
        if (nt[k] < (k == 1 ? 1 : 0) || nt[k] > kMaxTubes)
            valueError(in.name(), rec6, field, std::to_string(nt[k]),
                       "outside " + std::to_string(k == 1 ? 1 : 0) + " to " + std::to_string(kMaxTubes));
        ntot += nt[k];
    }
    if (ntot > kMaxTubes)
        valueError(in.name(), rec6, "total of the tubes in the depth rows", std::to_string(ntot),
                   "above " + std::to_string(kMaxTubes));
    c.NTOT[ic] = static_cast<int>(ntot);
    int rows = 0;
    while (rows < kMaxRows && nt[rows + 1] != 0) ++rows;
    c.NROWS[ic] = rows;
    c.NTR1[ic] = c.MULT[ic] * nt[1];

    checkTubesFit(in.name(), rec2, c, ic);

    c.CIRCFILE[ic] = in.name();
    for (int first = 1; first <= kMaxTubes; first += 10) {
        c.CIRCREC[ic][static_cast<std::size_t>(first / 10 + 1)] = static_cast<int>(in.recordNo()) + 1;
        const std::string what = "circuitry of tubes " + std::to_string(first) + " to " + std::to_string(first + 9);
        // A value too many (a decimal comma typed in one) would be dropped as a surplus value
        // and every feeder after it shifted by one tube.
        std::string rec;
        if (in.readRecord(rec)) {
            in.backspace();
            if (const long given = valuesOn(rec); given > kTubesPerCircuitRecord)
                recordError(in.name(), static_cast<int>(in.recordNo()) + 1,
                            std::to_string(given) + " values where the record holds " +
                                std::to_string(kTubesPerCircuitRecord) + " (" + what + "): surplus value " +
                                valueAfter(rec, kTubesPerCircuitRecord));
        }
        readFields(in, name30, what,
                   {std::span<int>(c.ICIRC[ic]).subspan(static_cast<std::size_t>(first), kTubesPerCircuitRecord)});
    }

    // A feeder in a slot past the last tube comes of rows or records off by one: the circuit it
    // belongs to would be cut short without a word. The writers put 999 or 1000 there.
    for (int t = c.NTOT[ic] + 1; t <= kMaxTubes; ++t) {
        const int v = c.ICIRC[ic][t];
        if (v != kTubeUnconnected && v != kSlotBeyondTubes)
            valueError(in.name(), c.CIRCREC[ic][static_cast<std::size_t>((t - 1) / 10 + 1)],
                       "circuitry value of tube " + std::to_string(t), std::to_string(v),
                       "not 999 or 1000: the coil has " + std::to_string(c.NTOT[ic]) + " tubes");
    }

    int n = 0;
    readFields(in, name30, "number of profile points", {n});
    if (n < 1 || n > kMaxProfFile)
        valueError(in.name(), static_cast<int>(in.recordNo()), "number of profile points", std::to_string(n),
                   "outside 1 to " + std::to_string(kMaxProfFile));
    c.NPROF[ic] = n;

    auto& loc = c.PLOC[ic];
    auto& vel = c.PVEL[ic];
    int profRec[3] = {};  // records of points 1-8, 9-16 of the locations, then of the velocities
    readFields(in, name30, "profile locations 1 to 8", {std::span<double>(loc).subspan(1, 8)});
    profRec[0] = static_cast<int>(in.recordNo());
    readFields(in, name30, "profile locations 9 to 16", {std::span<double>(loc).subspan(9, 8)});
    profRec[1] = static_cast<int>(in.recordNo());
    readFields(in, name30, "profile velocities 1 to 8", {std::span<double>(vel).subspan(1, 8)});
    profRec[2] = static_cast<int>(in.recordNo());
    readFields(in, name30, "profile velocities 9 to 16", {std::span<double>(vel).subspan(9, 8)});
    checkProfile(in.name(), profRec[0], profRec[2], c, ic, n);

    // Trailer records: a missing record keeps the value it had (the air flow then counts as 0).
    // A value without a record is an input error: the model would run on a zero multiplier or air flow.
    static const recio::Format valueFmt("(A39,E16.8)");
    double airflow = 0;  // m3/min
    double* values[5] = {&c.FRHTC[ic], &c.FRDP[ic], &c.FAHTC[ic], &airflow, &c.FANPW[ic]};
    for (int k = 0; k < 5; ++k) {
        const Trailer& t = kTrailers[k];
        std::string rec;
        if (!in.readRecord(rec)) recordError(in.name(), in.recordNo() + 1, std::string(t.what) + " missing");
        std::string caption;
        try {
            recio::parse(valueFmt, rec, {caption, *values[k]}, in.name(), in.recordNo());
        } catch (const recio::RecordError& e) {
            readError(name30, std::string(e.what()) + " (" + t.what + ")");
        }
        const std::string typed = typedAt(rec, 39, 16);
        // A blank field reads as 0, a value for the fan power and the pressure-drop multiplier.
        if (typed.empty())
            recordError(in.name(), static_cast<int>(in.recordNo()),
                        std::string(t.what) + " not given (columns 40 to 55 are blank)");
        if (!captionFits(t, caption))
            recordError(in.name(), in.recordNo(),
                        "caption \"" + trimmed(caption) + "\" where the " + t.what + " is expected");
        const int r = static_cast<int>(in.recordNo());
        const double v = *values[k];
        if (k < 3) {
            if (!(v >= t.lo && v <= t.hi)) valueError(in.name(), r, t.what, typed, rangeText(t.lo, t.hi));
        } else if (k == 3) {
            if (!(v > 0)) valueError(in.name(), r, t.what, typed, "not above 0");
            // Face velocity of one slab: a flow one column off or in other units is far outside.
            const double face = c.TLEN[ic] * c.HFACE[ic] * 1e-6;  // m2
            const double velocity = v / 60 / c.NSLAB[ic] / face;
            if (!(velocity >= 0.25 && velocity <= 10))
                valueError(in.name(), r, t.what, typed, "outside face velocities of 0.25 to 10 m/s on this coil");
        } else if (!(v >= 0 && v < 1e6)) {
            valueError(in.name(), r, t.what, typed, "outside 0 to 1e+06");
        }
    }
    in.close();

    cleanProfile(c, ic, n);
    c.AIRM[ic] = airflow * kStdAirDensity / (static_cast<double>(c.NSLAB[ic]) * 60);
    toMetres(c, ic);
}

}  // namespace frimo
