// Readers of the property table file.
#include <array>
#include <cctype>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <span>
#include <sstream>
#include <string>

#include <platform.h>

#include <recio.h>

#include <vxphase.h>

#include "areas/ptable.h"
#include "areas/runctl.h"

#include "support/diagfile.h"
#include "support/stops.h"

namespace frimo {

namespace {

// What sets the two readers apart.
struct Layout {
    bool selector;    // a selector line and a title record first (else one short record)
    bool trailer;     // names, fractions and title after the body
    bool pauses;      // a pause before the stop
    bool eofMessage;  // end of file in the body has its own message
};
constexpr Layout kSelectorFile{true, true, true, true};
constexpr Layout kGeneratorFile{false, false, false, false};

[[noreturn]] void stopWith(const std::string& message, const std::string& detail, const Layout& lay) {
    std::cout << message << '\n';
    // The message of the layout names only the file; the line after it says where and what.
    if (!detail.empty()) std::cout << ' ' << detail << '\n';
    std::cout.flush();
    if (!detail.empty() && RUNCTL.IDIAG == 1) DIAGWRITE(detail);
    if (lay.pauses) platform::pause();
    throw Stop(Ending::InputError, message);
}

std::string readErrorMessage() { return " Error reading " + PTABLE.TABFILE + ".  Execution terminated."; }

// A malformed record where the reader has no message of its own: the file layer's error.
[[noreturn]] void inputError(const recio::RecordError& e) {
    std::cout.flush();
    std::cerr << " Input error: " << e.what() << '\n';
    throw Stop(Ending::InputError, e.what());
}

std::string at(const recio::InFile& in, long record) { return in.name() + ": record " + std::to_string(record) + ": "; }

std::span<double> five(std::array<double, 6>& row) { return std::span<double>(row).subspan(1, 5); }

// The two records of the grid's limits as they stand in the file, for messages that show a
// value as it was typed.
struct LimitRecords {
    long pline = 0, hline = 0, sline = 0, uline = 0;
    std::string ptext, htext, stext, utext;
};

void keepLast(recio::InFile& in, long& record, std::string& text) {
    record = in.recordNo();
    in.backspace();
    in.readRecord(text);
}

LimitRecords readHeader(recio::InFile& in, const Layout& lay) {
    LimitRecords lim;
    static const recio::Format title("(A80)"), first("(A6)"), count("(I5)"), list("(5(I5,1X))"),
        reals("(5(D23.16,1X))"), pline("(5(D23.16,1X),I5)"), hline("(3(D23.16,1X),I5)"), slots("(I5,1X,I5)"),
        units("(I2,1X,A1)");
    std::string scratch, tunit;
    if (lay.selector) {
        in.read(title, {PTABLE.TABTITLE});
        in.read(title, {PTABLE.TABTITLE});
    } else {
        in.read(first, {scratch});
    }
    in.read(count, {REFMIX.NCOMP});
    in.read(list, {std::span<int>(REFMIX.ICOMP).subspan(1, 5)});
    in.read(reals, {std::span<double>(REFMIX.XMASS).subspan(1, 5)});
    for (int r = 1; r <= 5; ++r) in.read(reals, {five(REFMIX.CMAT1[r])});
    for (int r = 1; r <= 5; ++r) in.read(reals, {five(REFMIX.CMAT2[r])});
    PtableArea& t = PTABLE;
    in.read(pline, {t.PUPPER, t.PLOWER, t.PSTEP, t.TUPPER, t.TLOWER, t.NPRES});
    keepLast(in, lim.pline, lim.ptext);
    in.read(hline, {t.HLOWER, t.HUPPER, t.HSTEP, t.NENTH});
    keepLast(in, lim.hline, lim.htext);
    in.read(slots, {t.IBUB, t.IDEW});
    keepLast(in, lim.sline, lim.stext);
    in.read(units, {RUNCTL.IUNITS, tunit});
    keepLast(in, lim.uline, lim.utext);
    RUNCTL.TUNIT = tunit[0];
    return lim;
}

// Field k (from 0) of a record of 24-column reals, as typed.
std::string typedReal(const std::string& record, int k) {
    const std::size_t from = static_cast<std::size_t>(24 * k);
    if (from >= record.size()) return {};
    std::string f = record.substr(from, 23);
    const std::size_t a = f.find_first_not_of(' '), b = f.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : f.substr(a, b - a + 1);
}

bool finite(double v) { return v - v == 0; }

// Two values the grid computes from the limits agree with the values stored.
bool agrees(double a, double b, double scale) { return std::abs(a - b) <= 1e-6 * scale; }

// The format reads a blank field as 0, a value the file never gave: every field of the limit
// records is to be typed.
std::string blankField(const recio::InFile& in, const LimitRecords& lim) {
    struct Field {
        long line;
        const std::string* text;
        std::size_t from, width;
        const char* what;
    };
    const Field fields[] = {
        {lim.pline, &lim.ptext, 0, 23, "upper pressure limit"},
        {lim.pline, &lim.ptext, 24, 23, "lower pressure limit"},
        {lim.pline, &lim.ptext, 48, 23, "pressure step"},
        {lim.pline, &lim.ptext, 72, 23, "upper temperature limit"},
        {lim.pline, &lim.ptext, 96, 23, "lower temperature limit"},
        {lim.pline, &lim.ptext, 120, 5, "number of levels"},
        {lim.hline, &lim.htext, 0, 23, "enthalpy minimum"},
        {lim.hline, &lim.htext, 24, 23, "enthalpy maximum"},
        {lim.hline, &lim.htext, 48, 23, "enthalpy step"},
        {lim.hline, &lim.htext, 72, 5, "number of grid points"},
        {lim.sline, &lim.stext, 0, 5, "bubble-point slot"},
        {lim.sline, &lim.stext, 6, 5, "dew-point slot"},
        {lim.uline, &lim.utext, 0, 2, "units flag"},
        {lim.uline, &lim.utext, 3, 1, "temperature unit"},
    };
    for (const Field& f : fields) {
        const std::string& t = *f.text;
        const std::string typed = f.from < t.size() ? t.substr(f.from, f.width) : std::string();
        if (typed.find_first_not_of(" \r") == std::string::npos)
            return in.name() + ", line " + std::to_string(f.line) + ": " + f.what + " (columns " +
                   std::to_string(f.from + 1) + "-" + std::to_string(f.from + f.width) + ") is blank";
    }
    return {};
}

// The levels below the critical pressure lie PSTEP apart (in kPa, or in ln p when the trailer
// says so); the generator inserts the critical pressure as one more level when it falls
// between the limits. A step matching no such count answers look-ups from the wrong levels.
bool stepFits(double lower, double upper, double step, int levels) {
    for (int n : {levels - 1, levels - 2}) {
        if (n < 1) continue;
        if (agrees(lower + n * step, upper, upper - lower)) return true;
    }
    return false;
}
bool stepFitsLinear(const PtableArea& t) { return stepFits(t.PLOWER, t.PUPPER, t.PSTEP, t.NPRES); }
bool stepFitsLog(const PtableArea& t) { return stepFits(std::log(t.PLOWER), std::log(t.PUPPER), t.PSTEP, t.NPRES); }

// The limits place every look-up on the grid: (h - HLOWER) / HSTEP and (P - PLOWER) / PSTEP are
// indices, so a limit out of order, not finite or not matching its step would send one past
// the stored levels or answer from the wrong ones.
std::string badLimits(const recio::InFile& in, const LimitRecords& lim) {
    const PtableArea& t = PTABLE;
    auto field = [&](long record, const std::string& text, int k, const char* what, const std::string& expected) {
        return in.name() + ", line " + std::to_string(record) + ": " + what + " " + typedReal(text, k) + " is " +
               expected;
    };
    auto p = [&](int k, const char* what, const std::string& e) { return field(lim.pline, lim.ptext, k, what, e); };
    auto h = [&](int k, const char* what, const std::string& e) { return field(lim.hline, lim.htext, k, what, e); };
    if (!finite(t.PUPPER) || !(t.PUPPER > 0)) return p(0, "upper pressure limit (kPa)", "not a positive number");
    if (!finite(t.PLOWER) || !(t.PLOWER > 0)) return p(1, "lower pressure limit (kPa)", "not a positive number");
    if (t.NPRES > 1 && !(t.PLOWER < t.PUPPER)) return p(1, "lower pressure limit (kPa)", "not below the upper limit");
    if (t.NPRES > 1 && (!finite(t.PSTEP) || !(t.PSTEP > 0))) return p(2, "pressure step", "not a positive number");
    // The spacing is known only from the trailer, read after the body: here either will do.
    if (t.NPRES > 1 && !stepFitsLinear(t) && !stepFitsLog(t))
        return p(2, "pressure step",
                 "not the step from " + typedReal(lim.ptext, 1) + " to " + typedReal(lim.ptext, 0) + " in " +
                     std::to_string(t.NPRES - 1) + " levels (" + std::to_string(t.NPRES - 2) +
                     " with the critical pressure inserted)");
    if (!finite(t.TUPPER)) return p(3, "upper temperature limit (K)", "not a number");
    if (!finite(t.TLOWER)) return p(4, "lower temperature limit (K)", "not a number");
    if (!finite(t.HLOWER)) return h(0, "enthalpy minimum (J/mol)", "not a number");
    if (!finite(t.HUPPER) || !(t.HUPPER > t.HLOWER))
        return h(1, "enthalpy maximum (J/mol)", "not a number above the enthalpy minimum");
    if (!finite(t.HSTEP) || !(t.HSTEP > 0)) return h(2, "enthalpy step (J/mol)", "not a positive number");
    const double range = t.HUPPER - t.HLOWER;
    if (t.NENTH > 1 && !agrees(t.HLOWER + (t.NENTH - 1) * t.HSTEP, t.HUPPER, range))
        return h(0, "enthalpy minimum (J/mol)",
                 "not the maximum " + typedReal(lim.htext, 1) + " less " + std::to_string(t.NENTH - 1) + " steps of " +
                     typedReal(lim.htext, 2));
    return {};
}

// The whole table, at read: a value a run may never reach in one case is reached in the next,
// and a run on a value without sense ends, if at all, far from the file (temperatures below 0 K
// have kept a run going for minutes). Entries marked as holding no state (quality 998 and
// more) are only required to be numbers.
// qualities from here on mark entries without a state
constexpr double kTableMark = veltrix::kQualVapour;
constexpr double kMaxTableTemperature = 2000;  // K
constexpr double kMaxViscosity = 1;            // Pa s
constexpr double kMaxConductivity = 0.1;       // kW/(m K)
// What the library's transport routines give where they have no value; the look-ups ask the
// library again for any viscosity or conductivity below zero.
constexpr double kNoViscosity = -9.99999, kNoConductivity = -9999.99;

std::string number(double v) {
    std::ostringstream o;
    o << std::setprecision(10) << v;
    return o.str();
}

// The stored levels: the look-ups find a pressure's pair of levels by their order, place an
// enthalpy on the grid, and interpolate every value between neighbouring slots. The message
// names the line of the entry that holds the value.
std::string badLevels(const recio::InFile& in, const LimitRecords& lim) {
    const PtableArea& t = PTABLE;
    const int slots = t.NENTH + 2;
    auto line = [&](int i, int j) { return lim.uline + 1 + 2L * ((i - 1) * slots + (j - 1)); };
    auto entry = [&](int i, int j, long offset = 0) {
        return in.name() + ", line " + std::to_string(line(i, j) + offset) + ": level " + std::to_string(i) +
               ", slot " + std::to_string(j) + ": ";
    };
    for (int i = 1; i <= t.NPRES; ++i) {
        // The level's pressure is that of its last entry.
        if (!finite(t.PRES[i]) || !(t.PRES[i] > 0))
            return entry(i, slots) + "pressure (kPa) " + number(t.PRES[i]) + " is not a positive number";
        if (i > 1 && !(t.PRES[i] > t.PRES[i - 1]))
            return entry(i, slots) + "pressure (kPa) " + number(t.PRES[i]) + " is not above " + number(t.PRES[i - 1]) +
                   ", that of level " + std::to_string(i - 1);
        for (int j = 1; j <= slots; ++j) {
            const std::string at = entry(i, j);
            if (!finite(t.HTAB[j][i]) || !finite(t.TTAB[j][i]) || !finite(t.QTAB[j][i]))
                return at + "quality, enthalpy or temperature is not a number";
            if (t.QTAB[j][i] >= kTableMark) continue;
            const double T = t.TTAB[j][i];
            if (!(T > 0 && T <= kMaxTableTemperature))
                return at + "temperature (K) " + number(T) + " is outside above 0 to " + number(kMaxTableTemperature);
            for (const auto& [what, v] : {std::pair{"liquid molar volume (L/mol)", t.VLTAB[j][i]},
                                          std::pair{"vapour molar volume (L/mol)", t.VVTAB[j][i]},
                                          std::pair{"molar volume (L/mol)", t.VTAB[j][i]},
                                          std::pair{"isochoric heat capacity (J/(mol K))", t.CVTAB[j][i]},
                                          std::pair{"isobaric heat capacity (J/(mol K))", t.CPTAB[j][i]},
                                          std::pair{"speed of sound (m/s)", t.WTAB[j][i]}})
                if (!finite(v) || v < 0) return at + what + " " + number(v) + " is not a number of 0 or more";
            for (int k = 1; k <= kTabComp; ++k)
                for (double x : {t.XLTAB[j][i][k], t.XVTAB[j][i][k]})
                    if (!finite(x) || !(x >= 0 && x <= 1 + 1e-9))
                        return at + "mole fraction " + number(x) + " of composition slot " + std::to_string(k) +
                               " is outside 0 to 1";
            const struct {
                const char* what;
                double v, hi, none;
            } transport[] = {
                {"liquid viscosity (Pa s)", t.ETALTAB[j][i], kMaxViscosity, kNoViscosity},
                {"liquid thermal conductivity (kW/(m K))", t.TCXLTAB[j][i], kMaxConductivity, kNoConductivity},
                {"vapour viscosity (Pa s)", t.ETAVTAB[j][i], kMaxViscosity, kNoViscosity},
                {"vapour thermal conductivity (kW/(m K))", t.TCXVTAB[j][i], kMaxConductivity, kNoConductivity}};
            for (const auto& tr : transport)
                if (!finite(tr.v) || tr.v > tr.hi || (tr.v < 0 && tr.v != tr.none))
                    return entry(i, j, 1) + tr.what + " " + number(tr.v) + " is outside 0 to " + number(tr.hi);
        }
        // Below the critical pressure the saturated slots hold qualities 0 and 1 and the grid's
        // qualities follow the enthalpy across them; at and above it every quality is 1.
        const double qb = t.QTAB[t.IBUB][i], qd = t.QTAB[t.IDEW][i];
        const bool saturated = qb == 0 && qd == 1;
        const double hl = t.HTAB[t.IBUB][i], hv = t.HTAB[t.IDEW][i];
        if (saturated && !(hl < hv))
            return entry(i, t.IDEW) + "saturated-vapour enthalpy (J/mol) " + number(hv) +
                   " is not above the saturated-liquid enthalpy " + number(hl);
        const int grid = saturated ? t.NENTH : slots;
        double lastT = 0;
        for (int j = 1; j <= slots; ++j) {
            const double q = t.QTAB[j][i], h = t.HTAB[j][i];
            if (q >= kTableMark) continue;
            const std::string at = entry(i, j);
            if (!saturated && q != 1)
                return at + "quality " + number(q) + " is not 1 (the level's saturated slots " +
                       std::to_string(t.IBUB) + " and " + std::to_string(t.IDEW) + " hold " + number(qb) + " and " +
                       number(qd) + ", not 0 and 1 as below the critical pressure)";
            if (j > grid) continue;
            const double onGrid = t.HLOWER + (j - 1) * t.HSTEP;
            if (!(std::abs(h - onGrid) <= 0.01 * t.HSTEP))
                return at + "enthalpy (J/mol) " + number(h) + " is not the grid's " + number(onGrid);
            if (saturated) {
                const bool fits = h < hl ? q <= 0 : h > hv ? q >= 1 : q >= 0 && q <= 1;
                if (!fits)
                    return at + "quality " + number(q) + " does not fit the enthalpy " + number(h) +
                           " between the saturated liquid's " + number(hl) + " and the vapour's " + number(hv);
            }
            // Along a level the temperature does not fall as the enthalpy rises.
            const double T = t.TTAB[j][i];
            if (T < lastT - 1e-4 * lastT)
                return at + "temperature (K) " + number(T) + " is below " + number(lastT) +
                       ", that of a lower enthalpy of the level";
            lastT = T;
        }
    }
    return {};
}

// The refrigerant's composition, as the library takes it: fractions of a whole.
std::string badFractions(const recio::InFile& in) {
    double sum = 0;
    for (int k = 1; k <= REFMIX.NCOMP; ++k) {
        const double w = REFMIX.XMASS[k];
        if (!finite(w) || !(w > 0 && w <= 1))
            return at(in, in.recordNo() - 1) + "mass fraction of component " + std::to_string(k) +
                   " is not above 0 to 1";
        sum += w;
    }
    if (!(std::abs(sum - 1) <= 1e-6)) return at(in, in.recordNo() - 1) + "mass fractions do not add up to 1";
    return {};
}

// The counts size every loop over the fixed storage, so a file outside it is unreadable.
std::string badCount(const recio::InFile& in, const Layout& lay) {
    auto outside = [](int v, int lo, int hi) { return v < lo || v > hi; };
    const PtableArea& t = PTABLE;
    long base = lay.selector ? 1 : 0;  // record numbers of the property table records
    auto report = [&](long record, const std::string& what, int v, int lo, int hi) {
        return at(in, record + base) + what + " = " + std::to_string(v) + " outside " + std::to_string(lo) + ".." +
               std::to_string(hi);
    };
    if (outside(REFMIX.NCOMP, 1, kMaxTableComp)) return report(2, "NCOMP", REFMIX.NCOMP, 1, kMaxTableComp);
    if (outside(t.NPRES, 1, kMaxPres)) return report(15, "NPRES", t.NPRES, 1, kMaxPres);
    if (outside(t.NENTH, 1, kMaxEnth)) return report(16, "NENTH", t.NENTH, 1, kMaxEnth);
    if (outside(t.IBUB, 1, t.NENTH + 2)) return report(17, "IBUB", t.IBUB, 1, t.NENTH + 2);
    if (outside(t.IDEW, 1, t.NENTH + 2)) return report(17, "IDEW", t.IDEW, 1, t.NENTH + 2);
    if (outside(RUNCTL.IUNITS, 0, 1)) return report(18, "IUNITS", RUNCTL.IUNITS, 0, 1);
    if (RUNCTL.TUNIT != 'C' && RUNCTL.TUNIT != 'F')
        return at(in, 18 + base) + "temperature unit '" + std::string(1, RUNCTL.TUNIT) + "' is not C or F";
    return {};
}

void clearTable() {
    PtableArea& t = PTABLE;
    for (int i = 1; i <= t.NPRES; ++i) {
        t.PRES[i] = 0;
        for (int j = 1; j <= t.NENTH + 2; ++j) {
            for (SlotLevel* a : {&t.QTAB, &t.HTAB, &t.TTAB, &t.VLTAB, &t.VVTAB, &t.VTAB, &t.CVTAB, &t.CPTAB, &t.WTAB,
                                 &t.ETALTAB, &t.TCXLTAB, &t.ETAVTAB, &t.TCXVTAB})
                (*a)[j][i] = 0;
            t.XLTAB[j][i] = {};
            t.XVTAB[j][i] = {};
        }
    }
}

void store(int j, int i, const std::array<double, 22>& a, const std::array<double, 4>& b) {
    PtableArea& t = PTABLE;
    t.PRES[i] = a[0];
    t.QTAB[j][i] = a[1];
    t.HTAB[j][i] = a[2];
    t.TTAB[j][i] = a[3];
    t.VLTAB[j][i] = a[4];
    t.VVTAB[j][i] = a[5];
    for (int k = 1; k <= kTabComp; ++k) {
        t.XLTAB[j][i][k] = a[5 + k];
        t.XVTAB[j][i][k] = a[11 + k];
    }
    t.VTAB[j][i] = a[18];
    t.CVTAB[j][i] = a[19];
    t.CPTAB[j][i] = a[20];
    t.WTAB[j][i] = a[21];
    t.ETALTAB[j][i] = b[0];
    t.TCXLTAB[j][i] = b[1];
    t.ETAVTAB[j][i] = b[2];
    t.TCXVTAB[j][i] = b[3];
}

void readBody(recio::InFile& in, const Layout& lay) {
    static const recio::Format line1("(22D23.16)"), line2("(4D23.16)");
    std::array<double, 22> a{};
    std::array<double, 4> b{};
    for (int i = 1; i <= PTABLE.NPRES; ++i) {
        for (int j = 1; j <= PTABLE.NENTH + 2; ++j) {
            bool complete = false;
            try {
                complete = in.tryRead(line1, {std::span<double>(a)}) && in.tryRead(line2, {std::span<double>(b)});
            } catch (const recio::RecordError& e) {
                if (!lay.eofMessage) inputError(e);
                stopWith(readErrorMessage(), e.what(), lay);
            }
            if (!complete) {
                std::string detail = at(in, in.recordNo() + 1) + "end of file inside the entry of level " +
                                     std::to_string(i) + ", slot " + std::to_string(j);
                stopWith(lay.eofMessage ? " End of " + PTABLE.TABFILE + " reached.  Execution terminated."
                                        : readErrorMessage(),
                         detail, lay);
            }
            store(j, i, a, b);
        }
    }
}

// Names become fluid file paths, so nothing that could leave the fluids folder gets through.
bool fitsFileName(const std::string& name) {
    if (name.empty()) return false;
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '.' && c != '_' && c != '-' && c != '(' && c != ')') return false;
    return true;
}

void readNames(recio::InFile& in) {
    std::array<std::string, kMaxTableComp> n{};
    switch (REFMIX.NCOMP) {
    case 1: in.readList({n[0]}); break;
    case 2: in.readList({n[0], n[1]}); break;
    case 3: in.readList({n[0], n[1], n[2]}); break;
    case 4: in.readList({n[0], n[1], n[2], n[3]}); break;
    default: in.readList({n[0], n[1], n[2], n[3], n[4]}); break;
    }
    PTABLE.NAMEREC = in.recordNo();
    for (int k = 1; k <= REFMIX.NCOMP; ++k) {
        std::string name = n[k - 1].substr(0, 10);
        if (!fitsFileName(name))
            stopWith(readErrorMessage(), at(in, in.recordNo()) + "component name '" + n[k - 1] + "' not usable",
                     kSelectorFile);
        name.resize(10, ' ');
        REFMIX.CNAME[k] = name;
    }
}

void readTrailer(recio::InFile& in) {
    static const recio::Format reals("(5(D23.16,1X))"), title("(A80)");
    try {
        in.readList({PTABLE.LOGSTEP});
        readNames(in);
        in.read(reals, {std::span<double>(REFMIX.XMASS).subspan(1, static_cast<std::size_t>(REFMIX.NCOMP))});
        in.read(title, {PTABLE.TABTITLE});
    } catch (const recio::RecordError& e) {
        inputError(e);
    }
}

void readTable(int MODE, const Layout& lay) {
    recio::InFile in;
    bool opened = false;
    try {
        opened = in.open(PTABLE.TABFILE);
    } catch (const platform::AmbiguousPath&) {
        opened = false;
    }
    if (!opened) stopWith(" File " + PTABLE.TABFILE + " does not exist. Execution terminated.", {}, lay);

    for (int k = 1; k <= 10; ++k) REFMIX.XMASS[k] = 0;
    PTABLE.NAMEREC = 0;
    LimitRecords lim;
    try {
        lim = readHeader(in, lay);
    } catch (const recio::RecordError& e) {
        inputError(e);
    }
    if (std::string detail = blankField(in, lim); !detail.empty()) stopWith(readErrorMessage(), detail, lay);
    if (std::string detail = badCount(in, lay); !detail.empty()) stopWith(readErrorMessage(), detail, lay);
    if (std::string detail = badLimits(in, lim); !detail.empty()) stopWith(readErrorMessage(), detail, lay);
    clearTable();
    if (MODE == 0) return;

    readBody(in, lay);
    if (lay.trailer) {
        readTrailer(in);
        for (int k = 1; k <= REFMIX.NCOMP; ++k) REFMIX.ICOMP[k] = k;
        if (std::string detail = badFractions(in); !detail.empty()) stopWith(readErrorMessage(), detail, lay);
        if (PTABLE.NPRES > 1 && !(PTABLE.LOGSTEP == 0 ? stepFitsLinear(PTABLE) : stepFitsLog(PTABLE)))
            stopWith(readErrorMessage(),
                     in.name() + ", line " + std::to_string(lim.pline) + ": pressure step " + typedReal(lim.ptext, 2) +
                         " does not fit the " +
                         (PTABLE.LOGSTEP == 0 ? "equal spacing in pressure" : "equal spacing in ln p") +
                         " that the trailer's LOGSTEP " + std::to_string(PTABLE.LOGSTEP) + " names",
                     lay);
    }
    if (std::string detail = badLevels(in, lim); !detail.empty()) stopWith(readErrorMessage(), detail, lay);
}

}  // namespace

void RDTABLE(int MODE) { readTable(MODE, kSelectorFile); }

void RDTABL0(int MODE) { readTable(MODE, kGeneratorFile); }

}  // namespace frimo
