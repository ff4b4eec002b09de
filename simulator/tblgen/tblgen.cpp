#include "tblgen/tblgen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>

#include <recio.h>

#include <veltrix.h>
#include <vxphase.h>

#include "areas/ptable.h"
#include "areas/runctl.h"

#include "support/simfiles.h"

#include "tblgen/tablefile.h"

namespace frimo {

namespace {

TblgenArea TBLGEN;

using Comp = std::array<double, kMaxComp + 1>;  // library compositions, 1-based

// The entropy search of the upper enthalpy keeps to 10 to 70000 kPa: a table beyond that has
// no grid the generator can compute.
constexpr double kHighestTablePressure = 70000;

// ---------------------------------------------------------------- library calls

Comp bulk() {
    Comp z{};
    if (REFMIX.NCOMP <= 1) {
        z[1] = 1;
    } else {
        for (int k = 1; k <= REFMIX.NCOMP; ++k) z[k] = REFMIX.XMOLE[k];
    }
    return z;
}

struct Critical {
    double tc = 0, pc = 0;
};
Critical critical(const Comp& z) {
    Critical c;
    double dc = 0;
    int ierr = 0;
    std::string herr;
    veltrix::CRITP(z.data(), c.tc, c.pc, dc, ierr, herr);
    return c;
}

// A saturated state: temperature or pressure, phase volumes and phase compositions.
struct Sat {
    double t = 0, p = 0, vl = 0, vv = 0;
    Comp x{}, y{};
    bool ok = false;
};
double volume(double d) { return d > 1e-20 ? 1 / d : 0; }

Sat satAtP(double p, const Comp& z, int kph) {
    Sat s;
    s.p = p;
    double dl = 0, dv = 0;
    int ierr = 0;
    std::string herr;
    veltrix::SATP(p, z.data(), kph, s.t, dl, dv, s.x.data(), s.y.data(), ierr, herr);
    s.vl = volume(dl);
    s.vv = volume(dv);
    s.ok = ierr == 0;
    return s;
}
Sat satAtT(double t, const Comp& z, int kph) {
    Sat s;
    s.t = t;
    double dl = 0, dv = 0;
    int ierr = 0;
    std::string herr;
    veltrix::SATT(t, z.data(), kph, s.p, dl, dv, s.x.data(), s.y.data(), ierr, herr);
    s.vl = volume(dl);
    s.vv = volume(dv);
    s.ok = ierr == 0;
    return s;
}

double enthalpy(double t, double v, const Comp& z) {
    double h = 0;
    veltrix::HOFTD(t, 1 / v, z.data(), h);
    return h;
}
double entropy(double t, double v, const Comp& z) {
    double s = 0;
    veltrix::SOFTD(t, 1 / v, z.data(), s);
    return s;
}

struct Caloric {
    double cv = 0, cp = 0, w = 0;
};
// A negative heat capacity marks a state inside the unstable two-phase region: the flash at
// its temperature and pressure answers instead.
Caloric caloric(double t, double v, const Comp& z) {
    Caloric c;
    double p = 0, e = 0, h = 0, s = 0, hjt = 0;
    veltrix::PROPTD(t, 1 / v, z.data(), p, e, h, s, c.cv, c.cp, c.w, hjt);
    if (c.cv < 0 || c.cp < 0) {
        double d = 0, dl = 0, dv = 0, q = 0;
        Comp x{}, y{};
        int ierr = 0;
        std::string herr;
        veltrix::TPFLSH(t, p, z.data(), d, dl, dv, x.data(), y.data(), q, e, h, s, c.cv, c.cp, c.w, ierr, herr);
    }
    return c;
}

struct Transport {
    double eta = 0, tcx = 0;  // Pa s, kW/(m K)
};
// iph 0 the liquid root, 1 the vapour root.
Transport transport(double t, double p, const Comp& c, int iph) {
    double d = 0, eta = 0, tcx = 0;
    int ierr = 0;
    std::string herr;
    veltrix::TPRHO(t, p, c.data(), iph + 1, d, ierr, herr);
    veltrix::TRNPRP(t, d, c.data(), eta, tcx, ierr, herr);
    return {eta * 1e-6, tcx * 1e-3};
}

// The state at (h, P), with the missing phase of a single-phase state completed from the
// saturation line.
struct PhState {
    double t = 0, q = 0, vl = 0, vv = 0;
    Comp x{}, y{};
    bool ok = false;
};
PhState stateAtPH(double h, double p, const Comp& z) {
    PhState s;
    double d = 0, dl = 0, dv = 0, e = 0, en = 0, cv = 0, cp = 0, w = 0;
    int ierr = 0;
    std::string herr;
    veltrix::PHFLSH(p, h, z.data(), s.t, d, dl, dv, s.x.data(), s.y.data(), s.q, e, en, cv, cp, w, ierr, herr);
    s.ok = ierr <= 0 && s.t >= 100;
    if (!s.ok) return s;
    if (s.q > veltrix::kQualLiquid && s.q < 0) {
        if (dl <= 0) dl = d;
        Sat b = satAtP(p, z, 1);
        dv = b.vv > 0 ? 1 / b.vv : 0;
        s.y = b.y;
        s.x = z;
    } else if (s.q > 1 && s.q < veltrix::kQualNone) {
        if (dv <= 0) dv = d;
        Sat dw = satAtP(p, z, 2);
        dl = dw.vl > 0 ? 1 / dw.vl : 0;
        s.x = dw.x;
        s.y = z;
    }
    s.vl = volume(dl);
    s.vv = volume(dv);
    return s;
}

// The state at (P, S): its temperature and vapour-side volume.
struct PsState {
    double t = 0, v = 0;
    bool ok = false;
};
PsState stateAtPS(double p, double s, const Comp& z) {
    PsState r;
    double d = 0, dl = 0, dv = 0, q = 0, e = 0, h = 0, cv = 0, cp = 0, w = 0;
    Comp x{}, y{};
    int ierr = 0;
    std::string herr;
    veltrix::PSFLSH(p, s, z.data(), r.t, d, dl, dv, x.data(), y.data(), q, e, h, cv, cp, w, ierr, herr);
    r.v = volume(d);
    r.ok = ierr <= 0;
    return r;
}

double densityRoot(double t, double p, const Comp& z, bool liquid, double vStart) {
    double d = vStart > 0 ? 1 / vStart : 0;
    int ierr = 0;
    std::string herr;
    veltrix::TPRHO(t, p, z.data(), liquid ? veltrix::kphLiquid : veltrix::kphVapour, vStart > 0 ? 1 : 0, d, ierr, herr);
    return d > 1e-20 ? 1 / d : vStart;
}

// Pressure search at temperature T for entropy S from the start point (P0, V0, S0); gives the
// enthalpy there, or leaves h untouched when it does not settle.
void entropySearch(double S, double T, const Comp& z, double P0, double V0, double S0, double& h) {
    const bool liquid = S < S0;
    double prevP = P0, prevR = S - S0;
    double next = P0 + (liquid ? 10 : -10);
    double V = V0;
    for (int n = 1; n <= kEntropySearchPasses; ++n) {
        const double P = std::clamp(next, 10.0, kHighestTablePressure);
        V = densityRoot(T, P, z, liquid, V);
        const double r = S - entropy(T, V, z);
        if (std::abs(r) < kEntropySearchTol || std::abs(r - prevR) < 0.002 * kEntropySearchTol) {
            h = enthalpy(T, V, z);
            return;
        }
        next = P - (P - prevP) * r / (r - prevR);
        prevP = P;
        prevR = r;
    }
    static const recio::Format f("(' STIN did not converge, S,T =',1P,2E12.4)");
    console(recio::format(f, {S, T}));
}

// Upper enthalpy at entropy S and temperature T, searched from a start a little above PUPPER
// so that the search stays on the vapour side.
void upperEnthalpy(double S, double T, const Comp& z) {
    const double p0 = 1.05 * PTABLE.PUPPER;
    const double v0 = densityRoot(T, p0, z, false, 0);
    if (v0 <= 0) return;
    entropySearch(S, T, z, p0, v0, entropy(T, v0, z), PTABLE.HUPPER);
}

// ---------------------------------------------------------------- console dialog

std::string unitLabel() { return RUNCTL.IUNITS == 1 ? "[kPa] " : "[psia]"; }

// The longest answer taken: far beyond any typed one, it keeps an endless input (/dev/zero)
// from taking all memory.
constexpr std::size_t kLongestAnswer = 1 << 20;

// Answers piped from a file take the readers' text rule: a Ctrl-Z ends the input (the stream
// is left failed, so no answer is read after it), tabs expand to 8-column stops.
std::string answer() {
    static long answers = 0;  // answers read so far, for the message of one too long
    std::cout.flush();
    std::string line;
    ++answers;
    try {
        if (!recio::readTextLine(std::cin, line, kLongestAnswer)) {
            std::cout << '\n';
            ioError("end of input in the table configuration dialog");
        }
    } catch (const recio::LineTooLong& e) {
        std::cout << '\n';
        ioError("standard input, answer " + std::to_string(answers) + ": " + e.what());
    }
    return line;
}

// An answer without the white space (blanks, tabs) around it.
std::string trimmed(const std::string& a) {
    const std::size_t from = a.find_first_not_of(" \t");
    if (from == std::string::npos) return {};
    return a.substr(from, a.find_last_not_of(" \t") - from + 1);
}

bool yes(const std::string& prompt) {
    console({prompt});
    const std::string a = answer();
    return !a.empty() && (a[0] == 'Y' || a[0] == 'y');
}

// A real in free format: blank records are passed over, the first value counts.
double askReal(const std::string& prompt) {
    for (;;) {
        console({prompt});
        std::string line = answer();
        while (line.find_first_not_of(" ,") == std::string::npos) line = answer();
        // The first value, up to the blank or comma that ends it: a comma inside it (a decimal
        // comma, "1,5e3") would leave a number other than the one typed.
        const std::size_t from = line.find_first_not_of(" ,");
        std::string item = line.substr(from, line.find(' ', from) - from);
        if (item.ends_with(',')) item.pop_back();
        std::string number = item;
        for (char& c : number)
            if (c == 'd' || c == 'D') c = 'E';
        // stod also reads a hexadecimal number (0x10 as 16), which no one types for a pressure.
        const bool hexadecimal = number.find_first_of("xX") != std::string::npos;
        try {
            std::size_t used = 0;
            const double v = std::stod(number, &used);
            if (!hexadecimal && used == number.size() && std::isfinite(v)) return v;
        } catch (const std::exception&) {
        }
        // Said, so that answers that slip by one are seen where they start.
        console({" Not a number: " + item + ". Try again."});
    }
}

int askCount(const std::string& prompt) {
    static const recio::Format i3("(I3)");
    for (;;) {
        console({prompt});
        int n = 0;
        // White space before the count is no part of it (a tab as a blank), and a count typed
        // past three digits would be read as its first ones.
        const std::string a = trimmed(answer());
        if (a.size() <= 3) {
            try {
                recio::parse(i3, a, {n});
                return n;
            } catch (const recio::RecordError&) {
            }
        }
        console({" Not a number of points: " + a + ". Try again."});
    }
}

void showConfiguration() {
    PtableArea& t = PTABLE;
    std::vector<std::string> r{" "};
    r.insert(r.end(), 40, "");
    r.push_back(std::string(12, ' ') + "Current Configuration of the Property Look-up Table");
    r.push_back(recio::format(recio::Format("('number of pressure points:',I3)"), {t.NPRES}).at(0));
    r.push_back(
        recio::format(recio::Format("('lower-limit pressure.....:',F8.1,1X,A)"), {t.PLOWER, unitLabel()}).at(0));
    r.push_back(
        recio::format(recio::Format("('upper-limit pressure ....:',F8.1,1X,A)"), {t.PUPPER, unitLabel()}).at(0));
    r.push_back(recio::format(recio::Format("('number of enthalpy points:',I3)"), {t.NENTH}).at(0));
    console(r);
}

void enthalpyRange() {
    PtableArea& t = PTABLE;
    const Comp z = bulk();
    const Critical c = critical(z);
    const double pc = t.PCCONF;
    auto step = [&] { t.HSTEP = (t.HUPPER - t.HLOWER) / (t.NENTH - 1); };
    if (pc > t.PLOWER) {
        const Sat b = satAtP(t.PLOWER, z, 1);
        t.HLOWER = enthalpy(b.t, b.vl, z);
        const Sat d = satAtT(b.t, z, 2);
        const double sStar = 1.2 * entropy(b.t + 10, d.vv, z);
        const PsState ps = stateAtPS(t.PUPPER, sStar, z);
        upperEnthalpy(sStar, ps.t, z);
        step();
    }
    if (t.PLOWER < pc && pc <= t.PUPPER) {
        t.TUPPER = 430;
        upperEnthalpy(entropy(430, 3575020 / t.PUPPER, z), 430, z);
        step();
    }
    if (pc <= t.PLOWER && pc <= t.PUPPER) {
        t.TUPPER = 430;
        upperEnthalpy(entropy(430, 3575020 / t.PUPPER, z), 430, z);
        step();
        t.TLOWER = c.tc - 15;
        const Sat b = satAtT(t.TLOWER, z, 1);
        t.HLOWER = enthalpy(t.TLOWER, b.vl, z);
        step();
    }
    if (pc > t.PLOWER) {
        t.TLOWER = satAtP(t.PLOWER, z, 2).t;
        t.TUPPER = satAtP(t.PUPPER, z, 1).t;
        if (pc <= t.PUPPER) t.TLOWER = stateAtPH(t.HLOWER, t.PLOWER, z).t;
    }
}

constexpr int kMaxLevelsAsked = 49;

// Lowest pressure at which the refrigerant has a liquid: the bubble pressure at the highest
// triple-point temperature of its components (0 when the library gives none).
double triplePointPressure(const Comp& z) {
    double ttrp = 0;
    for (int k = 1; k <= std::max(REFMIX.NCOMP, 1); ++k) {
        double wmm, tt, tnbp, tc, pc, dc, zc, acf, dip, rgas;
        veltrix::CMPINFO(k, wmm, tt, tnbp, tc, pc, dc, zc, acf, dip, rgas);
        ttrp = std::max(ttrp, tt);
    }
    if (!(ttrp > 0)) return 0;
    const Sat b = satAtT(ttrp, z, 1);
    return b.ok && b.p > 0 ? b.p : 0;
}

// Why limits (kPa) would not make a table of an evaporating refrigerant: empty when they do.
std::string refusedLimits(double lower, double upper, double ptrip) {
    std::ostringstream m;
    m << std::setprecision(6);
    if (!(lower > 0)) {
        m << "Lower limit is not above 0.";
    } else if (upper > kHighestTablePressure) {
        m << "Upper limit " << upper << " kPa is above " << kHighestTablePressure
          << " kPa, the highest pressure the generator searches.";
    } else if (lower > upper) {
        m << "Upper limit is less than lower limit.";
    } else if (lower == upper) {
        m << "Upper limit equals the lower limit.";
    } else if (lower < ptrip) {
        m << "Lower limit " << lower << " kPa is below the triple-point pressure " << ptrip
          << " kPa of the refrigerant.";
    }
    // Limits beyond the critical pressure stay: the generator then adds a level at it.
    return m.str();
}

// The dialog of both entry points; generate: go on to the generator and enable the table.
void dialog(bool show, bool generate) {
    PtableArea& t = PTABLE;
    const std::string label = unitLabel();
    bool change = true;
    if (show) {
        showConfiguration();
        change = yes("  Do you wish to change look-up table configuration?  (Y or N)  [default = No] : ");
    }
    if (change) {
        console({"", " Define the table configuration.", ""});
        const std::string unit = label.substr(0, label.find_last_not_of(' ') + 1);
        const double ptrip = triplePointPressure(bulk());
        for (;;) {
            t.PLOWER = askReal(" Select lower limit pressure " + unit + ": ");
            t.PUPPER = askReal(" Select upper limit pressure " + unit + ": ");
            const double toKpa = RUNCTL.IUNITS == 0 ? 6.894757 : 1.0;
            const std::string why = refusedLimits(t.PLOWER * toKpa, t.PUPPER * toKpa, ptrip);
            if (why.empty()) break;
            console({why + " Try again."});
        }
        if (RUNCTL.IUNITS == 0) {
            t.PLOWER *= 6.894757;
            t.PUPPER *= 6.894757;
        }
    }
    const Critical c = critical(bulk());
    t.PCCONF = c.pc;
    t.PCTAB = c.pc;
    int n = 0;
    for (;;) {
        n = askCount(" Select number of pressure points in the table,  [default = 25, max = 49]: ");
        // The generator may add a level at the critical pressure; the table holds 50.
        if (n > kMaxLevelsAsked) {
            console({" At most " + std::to_string(kMaxLevelsAsked) + " pressure points. Try again."});
        } else if (n < 0 || n == 1) {
            console({" At least 2 pressure points (0 for 25). Try again."});
        } else {
            break;
        }
    }
    t.NPRES = n == 0 ? 25 : n;
    t.PSTEP = (t.PUPPER - t.PLOWER) / (t.NPRES - 1);
    if (!change) {
        if (generate) {
            WRTABLE();
            t.ITABLE = 1;
        }
        return;
    }
    console({"  Enthalpy grid is fine."});
    t.NENTH = 48;
    if (yes(" Do you wish to change enthalpy grid to coarse? (Y or N)  [default = No] :")) t.NENTH = 24;
    enthalpyRange();
    TBLGRID();
    if (generate) {
        WRTABLE();
        t.ITABLE = 1;
    }
}

// ---------------------------------------------------------------- generator

// One body entry in the order of the file.
struct Entry {
    double q = 0, h = 0, t = 0, vl = 0, vv = 0;
    std::array<double, kTabComp + 1> xl{}, xv{};
    double v = 0, cv = 0, cp = 0, w = 0, etal = 0, tcxl = 0, etav = 0, tcxv = 0;
};

Entry standing(int j, int i) {
    const PtableArea& t = PTABLE;
    Entry e;
    e.q = t.QTAB[j][i];
    e.h = t.HTAB[j][i];
    e.t = t.TTAB[j][i];
    e.vl = t.VLTAB[j][i];
    e.vv = t.VVTAB[j][i];
    e.xl = t.XLTAB[j][i];
    e.xv = t.XVTAB[j][i];
    e.v = t.VTAB[j][i];
    e.cv = t.CVTAB[j][i];
    e.cp = t.CPTAB[j][i];
    e.w = t.WTAB[j][i];
    e.etal = t.ETALTAB[j][i];
    e.tcxl = t.TCXLTAB[j][i];
    e.etav = t.ETAVTAB[j][i];
    e.tcxv = t.TCXVTAB[j][i];
    return e;
}

void keep(int j, int i, const Entry& e) {
    PtableArea& t = PTABLE;
    t.QTAB[j][i] = e.q;
    t.HTAB[j][i] = e.h;
    t.TTAB[j][i] = e.t;
    t.VLTAB[j][i] = e.vl;
    t.VVTAB[j][i] = e.vv;
    t.XLTAB[j][i] = e.xl;
    t.XVTAB[j][i] = e.xv;
    t.VTAB[j][i] = e.v;
    t.CVTAB[j][i] = e.cv;
    t.CPTAB[j][i] = e.cp;
    t.WTAB[j][i] = e.w;
    t.ETALTAB[j][i] = e.etal;
    t.TCXLTAB[j][i] = e.tcxl;
    t.ETAVTAB[j][i] = e.etav;
    t.TCXVTAB[j][i] = e.tcxv;
}

std::array<double, kTabComp + 1> slots(const Comp& c) {
    std::array<double, kTabComp + 1> r{};
    for (int k = 1; k <= kTabComp; ++k) r[k] = c[k];
    return r;
}

void setCaloric(Entry& e, const Caloric& c) {
    e.cv = c.cv;
    e.cp = c.cp;
    e.w = c.w;
}
void setLiquid(Entry& e, const Transport& tr) {
    e.etal = tr.eta;
    e.tcxl = tr.tcx;
}
void setVapour(Entry& e, const Transport& tr) {
    e.etav = tr.eta;
    e.tcxv = tr.tcx;
}

// A value the D23.16 field holds with its exponent letter: below 1e-99 in size it is 0, from
// 1e99 its three exponent digits take the letter's place, a form a reader may take for another
// number.
bool fitsField(double v) { return std::isfinite(v) && std::abs(v) < 1e99; }
double inField(double v) { return std::abs(v) < 1e-99 ? 0.0 : v; }

void writeEntry(recio::OutFile& out, double p, const Entry& given) {
    static const recio::Format first("(22D23.16)"), second("(4D23.16)");
    Entry e = given;
    std::vector<double*> values{&e.q,  &e.h, &e.t,    &e.vl,   &e.vv,   &e.v,   &e.cv,
                                &e.cp, &e.w, &e.etal, &e.tcxl, &e.etav, &e.tcxv};
    for (int k = 1; k <= kTabComp; ++k) values.insert(values.end(), {&e.xl[k], &e.xv[k]});
    // A state the library answered with such a value is one without a state.
    for (double* v : values)
        if (!fitsField(*v)) {
            e.q = veltrix::kQualNone;
            *v = 999;
        }
    for (double* v : values) *v = inField(*v);
    std::vector<recio::Out> a{inField(p), e.q, e.h, e.t, e.vl, e.vv};
    for (int k = 1; k <= kTabComp; ++k) a.emplace_back(e.xl[k]);
    for (int k = 1; k <= kTabComp; ++k) a.emplace_back(e.xv[k]);
    for (double v : {e.v, e.cv, e.cp, e.w}) a.emplace_back(v);
    for (const std::string& r : recio::format(first, a)) out.writeRecord(r);
    for (const std::string& r : recio::format(second, {e.etal, e.tcxl, e.etav, e.tcxv})) out.writeRecord(r);
}

// The entry of a grid point whose state could not be computed: marked, the rest standing.
Entry failed(int j, int i, double h, const PhState& s) {
    Entry e = standing(j, i);
    e.q = veltrix::kQualNone;
    e.h = h;
    e.t = s.t;
    e.vl = s.vl;
    e.vv = s.vv;
    return e;
}

void subcriticalLevel(recio::OutFile& out, int i, double P, const Comp& z) {
    PtableArea& t = PTABLE;
    const Sat dew = satAtP(P, z, 2);
    const double hv = enthalpy(dew.t, dew.vv, z);
    const Sat bub = satAtP(P, z, 1);
    const double hl = enthalpy(bub.t, bub.vl, z);
    const Comp zs = z;

    // The saturated slots first: a grid point exactly at hl or hv takes their values.
    Entry liq = standing(t.NENTH + 1, i);
    liq.h = hl;
    liq.q = 0;
    liq.t = bub.t;
    liq.vl = bub.vl;
    liq.vv = bub.vv;
    liq.xl = slots(zs);
    liq.xv = slots(bub.y);
    liq.v = bub.vl;
    setCaloric(liq, caloric(bub.t, bub.vl, z));
    setLiquid(liq, transport(bub.t, P, z, 0));
    setVapour(liq, transport(bub.t, P, bub.y, 1));

    Entry vap = standing(t.NENTH + 2, i);
    vap.h = hv;
    vap.q = 1;
    vap.t = dew.t;
    vap.vl = dew.vl;
    vap.vv = dew.vv;
    vap.xl = slots(dew.x);
    vap.xv = slots(zs);
    vap.v = dew.vv;
    setCaloric(vap, caloric(dew.t, dew.vv, z));
    setLiquid(vap, transport(dew.t, P, dew.x, 0));
    setVapour(vap, transport(dew.t, P, z, 1));

    for (int j = 1; j <= t.NENTH; ++j) {
        const double h = t.HLOWER + (j - 1) * t.HSTEP;
        Entry e;
        if (h == hl) {
            e = liq;
        } else if (h == hv) {
            e = vap;
        } else {
            const PhState s = stateAtPH(h, P, z);
            if (!s.ok) {
                e = failed(j, i, h, s);
            } else {
                e = standing(j, i);
                e.h = h;
                e.t = s.t;
                e.vl = s.vl;
                e.vv = s.vv;
                if (h < hl) {
                    e.q = (h - hl) / (hv - hl);
                    e.xl = slots(zs);
                    e.xv = slots(s.y);
                    e.v = s.vl;
                    setCaloric(e, caloric(s.t, e.v, z));
                    setLiquid(e, transport(s.t, P, z, 0));
                    setVapour(e, transport(s.t, P, s.y, 1));
                } else if (h < hv) {
                    e.q = s.q;
                    e.xl = slots(s.x);
                    e.xv = slots(s.y);
                    e.v = s.vl + s.q * (s.vv - s.vl);
                    e.cv = e.cp = e.w = 0;
                    setLiquid(e, transport(s.t, P, s.x, 0));
                    setVapour(e, transport(s.t, P, s.y, 1));
                } else {
                    e.q = 1 + (h - hv) / (hv - hl);
                    e.xl = slots(s.x);
                    e.xv = slots(zs);
                    e.v = s.vv;
                    setCaloric(e, caloric(s.t, e.v, z));
                    setVapour(e, transport(s.t, P, z, 1));
                    setLiquid(e, transport(s.t, P, s.x, 0));
                }
            }
        }
        keep(j, i, e);
        writeEntry(out, P, e);
    }
    keep(t.NENTH + 1, i, liq);
    writeEntry(out, P, liq);
    keep(t.NENTH + 2, i, vap);
    writeEntry(out, P, vap);
}

void supercriticalLevel(recio::OutFile& out, int i, double P, const Comp& z) {
    PtableArea& t = PTABLE;
    for (int j = 1; j <= t.NENTH + 2; ++j) {
        const double h = t.HLOWER + (j - 1) * t.HSTEP;
        const PhState s = stateAtPH(h, P, z);
        Entry e;
        if (!s.ok) {
            e = failed(j, i, h, s);
        } else {
            e = standing(j, i);
            e.q = 1;
            e.h = h;
            e.t = s.t;
            e.vl = s.vl;
            e.vv = s.vv;
            e.xl = slots(s.x);
            e.xv = slots(z);
            e.v = s.vv;
            setCaloric(e, caloric(s.t, s.vv, z));
            setVapour(e, transport(s.t, P, z, 1));
            setLiquid(e, transport(s.t, P, s.x, 0));
        }
        keep(j, i, e);
        writeEntry(out, P, e);
    }
}

// At the critical pressure the pressure-enthalpy flash is not trusted: each target enthalpy
// is found by bisection in temperature on the flash at given temperature and pressure.
void criticalLevel(recio::OutFile& out, int i, double pc, double tc, const Comp& z) {
    PtableArea& t = PTABLE;
    const double dT = static_cast<double>(0.001f);
    struct Flash {
        double h = 0, d = 0, cv = 0, cp = 0, w = 0;
        int ierr = 0;
    };
    auto flash = [&](double T) {
        Flash f;
        double dl = 0, dv = 0, q = 0, e = 0, s = 0;
        Comp x{}, y{};
        std::string herr;
        veltrix::TPFLSH(T, pc, z.data(), f.d, dl, dv, x.data(), y.data(), q, e, f.h, s, f.cv, f.cp, f.w, f.ierr, herr);
        return f;
    };
    for (int j = 1; j <= t.NENTH + 2; ++j) {
        const double target = t.HLOWER + (j - 1) * t.HSTEP;
        const Flash atTc = flash(tc);
        const bool low = atTc.h > target;
        double lo = low ? 200 : tc + dT;
        double hi = low ? tc - dT : static_cast<double>(1.35f) * tc;
        double tm = (lo + hi) / 2;
        Flash last = atTc, cur;
        double prevH = atTc.h;
        int n = 0;
        while (n < 40) {
            if (std::abs(tm - tc) <= 1e-6) {
                cur = flash(tm);
                cur.d = last.d;
                ++n;
            } else {
                cur = flash(tm);
                ++n;
                while (cur.ierr > 200 && std::abs(cur.h - prevH) < 1 && n < 40) {
                    tm += low ? -dT : dT;
                    cur = flash(tm);
                    ++n;
                }
            }
            if (target > cur.h) {
                lo = tm;
                tm = (tm + hi) / 2;
            } else {
                hi = tm;
                tm = (lo + tm) / 2;
            }
            prevH = cur.h;
            last = cur;
            if (std::abs(cur.h - target) <= 0.05) break;
        }
        Entry e = standing(j, i);
        e.q = (last.ierr > 200 || last.ierr == -1 || n >= 40) ? veltrix::kQualNone : 1;
        e.h = last.h;
        e.t = tm;
        e.vl = e.vv = e.v = volume(last.d);
        e.xl = slots(z);
        e.xv = slots(z);
        e.cv = last.cv;
        e.cp = last.cp;
        e.w = last.w;
        const Transport tr = transport(e.t, pc, z, 0);
        setLiquid(e, tr);
        setVapour(e, tr);
        auto cap = [](double& v) {
            if (std::abs(v) > 1e7) v = 999;
        };
        for (double* v : {&e.q, &e.h, &e.t, &e.vl, &e.vv, &e.v, &e.cv, &e.cp, &e.w, &e.etal, &e.tcxl, &e.etav, &e.tcxv})
            cap(*v);
        for (int k = 1; k <= kTabComp; ++k) {
            cap(e.xl[k]);
            cap(e.xv[k]);
        }
        double p = pc;
        cap(p);
        t.PRES[i] = p;
        writeEntry(out, p, e);
    }
}

}  // namespace

void TBLCFG(int SHOW) { dialog(SHOW != 0, false); }

void TBLDLG() { dialog(PTABLE.ITABLE != 0, true); }

void WRTABLE() {
    PtableArea& t = PTABLE;
    RefmixArea& m = REFMIX;
    const Comp z = bulk();
    Critical c = critical(z);
    t.TABFILE = "TABLE.evp";

    TableBeside out(TBLGEN.OUTFILE);

    for (int i = 1; i <= 50; ++i)
        for (int j = 1; j <= 50; ++j) t.ETALTAB[j][i] = t.TCXLTAB[j][i] = t.ETAVTAB[j][i] = t.TCXVTAB[j][i] = 100000;

    static const recio::Format title("(A)"), count("(I5,1X)"), list("(5(I5,1X))"), reals("(5(D23.16,1X))"),
        pline("(5(D23.16,1X),I5)"), hline("(3(D23.16,1X),I5)"), slotLine("(I5,1X,I5)"), units("(I2,1X,A1)");
    auto put = [&out](const recio::Format& f, const std::vector<recio::Out>& v) {
        for (const std::string& r : recio::format(f, v)) out.file.writeRecord(r);
    };
    put(title, {TBLGEN.TITLE.substr(0, 80)});
    put(count, {m.NCOMP});
    put(list, {m.ICOMP[1], m.ICOMP[2], m.ICOMP[3], m.ICOMP[4], m.ICOMP[5]});
    put(reals, {m.XMASS[1], m.XMASS[2], m.XMASS[3], m.XMASS[4], m.XMASS[5]});
    for (const auto* mat : {&m.CMAT1, &m.CMAT2})
        for (int r = 1; r <= 5; ++r) put(reals, {(*mat)[r][1], (*mat)[r][2], (*mat)[r][3], (*mat)[r][4], (*mat)[r][5]});

    c = critical(z);
    if (t.PLOWER < c.pc && c.pc < t.PUPPER) ++t.NPRES;
    put(pline, {t.PUPPER, t.PLOWER, t.PSTEP, t.TUPPER, t.TLOWER, t.NPRES});
    put(hline, {t.HLOWER, t.HUPPER, t.HSTEP, t.NENTH});
    put(slotLine, {t.IBUB, t.IDEW});
    put(units, {RUNCTL.IUNITS, std::string(1, RUNCTL.TUNIT)});

    console({" Executing..."});
    static const recio::Format level("(' ','  Pressure level: ',E13.5,'  kPa')");
    for (int i = 1; i <= t.NPRES; ++i) {
        const double prev = i >= 2 ? t.PRES[i - 1] : 0;
        const int k = (t.PLOWER < c.pc && i >= 2 && prev >= c.pc) ? i - 2 : i - 1;
        double P = t.PLOWER + k * t.PSTEP;
        if (i >= 2 && c.pc > prev) P = std::min(P, c.pc);
        t.PRES[i] = P;
        c = critical(z);
        console(recio::format(level, {P}));
        if (c.pc > P) {
            subcriticalLevel(out.file, i, P, z);
        } else if (P - c.pc < 1e-6) {
            criticalLevel(out.file, i, c.pc, c.tc, z);
        } else {
            supercriticalLevel(out.file, i, P, z);
        }
    }

    // Trailer: pressure spacing, component names, mass fractions, title.
    t.LOGSTEP = 0;  // the levels are equally spaced in pressure
    out.file.writeFree({t.LOGSTEP});
    std::vector<recio::Out> names, fractions;
    for (int k = 1; k <= m.NCOMP; ++k) {
        std::string n = m.CNAME[k];
        n.erase(n.find_last_not_of(' ') + 1);
        names.emplace_back("'" + n + "'");
        fractions.emplace_back(m.XMASS[k]);
    }
    out.file.writeRecord(recio::formatFree(names));
    put(reals, fractions);
    put(title, {TBLGEN.TITLE.substr(0, 80)});
    out.keep();
}

TblgenArea& tblgenSettings() { return TBLGEN; }

}  // namespace frimo
