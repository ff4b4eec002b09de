/*
 * Writes the simulation's text reports and reads the per-tube inner surface codes of a coil.
 * WRSTATE turns the results held in HXRES, COILDAT and STATEPT into one table, whose wording,
 * formats and path depend on the form asked for. WRSYS then builds the summary by copying that
 * table and the coil reports back from disk, so WRSTATE must already have run for the same units.
 * RDISUR stands apart and needs the tube total that RDCOIL stores.
 */
#include "io/reports.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include <platform.h>

#include "areas/hxareas.h"
#include "areas/runctl.h"

#include "support/constants.h"
#include "support/simfiles.h"

namespace frimo {

namespace {

// This and STATEPT have internal linkage, so code elsewhere reaches them through the accessors at
// the end, which return references to this one copy.
SysfileArea SYSFILE;

StateptArea STATEPT;

constexpr double kBtuPerW = 3.41214;  // Btu/h per W
constexpr double kLbPerKg = 2.204622;

// Text variables hold their declared length: shorter texts are blank-padded, longer cut.
std::string fixed(const std::string& s, std::size_t w) {
    std::string r = s.substr(0, std::min(s.size(), w));
    r.resize(w, ' ');
    return r;
}

std::string joined(const char* a, const std::string& b) {
    std::string r(a);
    r += b;
    return r;
}

// Returns to the caller instead of stopping, so the run goes on with whatever surface codes are in
// place. A nonzero IQUIET drops both the message and the pause, which keeps unattended runs from
// waiting for a key.
void isurFailure(const std::string& text) {
    if (RUNCTL.IQUIET != 0) return;
    console({recio::formatFree({text})});
    platform::pause();
}

struct StateLayout {
    const char* capacity;
    const char* massFlow;
    const char* ratio;
    std::vector<std::string> units;  // empty: one heading record without units
    // The widths here and in the point format must agree column by column (3, 9, 7, 7, then two of
    // 12, or of 10 in the plain form), or the headings drift off their numbers.
    const char* heading;
    const char* point;
};

const StateLayout& layoutOf(StateForm form) {
    static const StateLayout si{" Total, sensible, latent capacity  (W)  :",
                                " Refrig. mass flow rate  (kg/h)         :",
                                " COP                                    :",
                                {"[kPa]", "[C]", "[-]", "[kJ/kg]", "[kJ/kg.C]"},
                                "(3X,A9,A7,A7,A12,A12)",
                                "(I3,F9.1,F7.1,F7.3,1P2E12.4)"};
    static const StateLayout british{" Total, sensible, latent capacity  (Btu/h)  :",
                                     " Refrig. mass flow rate  (lb/h)         :",
                                     " EER                                    :",
                                     {"[psia]", "[F]", "[-]", "[Btu/kg]", "[Btu/lb.F]"},
                                     "(3X,A9,A7,A7,A12,A12)",
                                     "(I3,F9.1,F7.1,F7.3,1P2E12.4)"};
    // Borrows the captions of si, so si has to be initialised first. The empty units list makes
    // WRSTATE write one heading record instead of two.
    static const StateLayout plain{
        si.capacity, si.massFlow, si.ratio, {}, "(3X,A9,A7,A7,A10,A10)", "(I3,F9.1,F7.1,F7.3,1P2E10.2)"};
    return form == StateForm::British ? british : form == StateForm::Plain ? plain : si;
}

const char* stateFile(StateForm form) {
    return form == StateForm::British ? "results\\resbt.txt"
           : form == StateForm::Plain ? "results\\result.txt"
                                      : "results\\resSI.txt";
}

// Copies records of an input file as 80-character records, up to (not including) the first
// record beginning with stopAt, or limit records; a missing file copies nothing.
void copyRecords(recio::OutFile& out, const char* path, long limit, const std::string& stopAt) {
    recio::InFile in;
    if (!openOld(in, path)) return;
    std::string line;
    for (long n = 0; n < limit && in.readRecord(line); ++n) {
        // An empty stopAt turns the check off. The matching record has been read but is not
        // written, and a line shorter than stopAt cannot match.
        if (!stopAt.empty() && line.compare(0, stopAt.size(), stopAt) == 0) break;
        out.writeRecord(fixed(line, 80));
    }
    in.close();
}

}  // namespace

void RDISUR(int ICOIL, PerCoil<PerTube<int>>& ISUR) {
    if (ICOIL < 1 || ICOIL > kCoils) throw std::invalid_argument("RDISUR: coil index out of range");
    recio::InFile in;
    if (!openOld(in, kIsurFile)) {
        // Leaves before the smooth default is set, so a missing file keeps the codes the caller
        // passed in.
        isurFailure(" Error in opening FileIsur.txt");
        return;
    }
    const int n = COILDAT.NTOT[ICOIL];
    // Set before reading, so that tubes the file does not name, or that follow a bad record, count
    // as smooth.
    for (int t = 1; t <= n; ++t) ISUR[ICOIL][t] = kSurfSmooth;
    // Columns 1 to 3 hold the tube and column 4 its code: "0122" gives tube 12 code 2. Records may
    // come in any order, and the last one for a tube wins.
    static const recio::Format record("(I3,I1)");
    std::string title;
    bool ok = in.readRecord(title);
    for (int r = 1; ok && r <= n; ++r) {
        int t = 0, k = 0;
        try {
            in.read(record, {t, k});
        } catch (const recio::RecordError&) {
            ok = false;
            break;
        }
        // A tube number the coil does not have would land outside the coil's tubes.
        if (t < 1 || t > n) {
            ok = false;
            break;
        }
        ISUR[ICOIL][t] = k;
    }
    in.close();
    if (!ok) isurFailure(" Error in reading FileIsur.txt");
}

void WRSTATE(StateForm FORM, double AMREF, double PCOMP, int ICOIL) {
    const StateLayout& l = layoutOf(FORM);
    const bool british = FORM == StateForm::British;
    const double slabs = COILDAT.NSLAB[ICOIL];
    const double fan1 = COILDAT.FANPW[1], fan2 = COILDAT.FANPW[2];
    double total = HXRES.QFAN * 1000.0 * slabs;
    // Fan power is in W for the whole coil, so it comes off after scaling by slabs and before any
    // Btu conversion: 1.5 kW on 2 slabs with a 200 W fan gives 2800 W.
    double sensible = HXRES.QSENS * 1000.0 * slabs - fan1;
    double latent = HXRES.QLAT * 1000.0 * slabs;
    double flow = kSecondsPerHour * AMREF;
    if (british) {
        total *= kBtuPerW;
        sensible *= kBtuPerW;
        latent *= kBtuPerW;
        flow *= kLbPerKg;
    }
    const double pcomp = 1000.0 * PCOMP;
    const double power = pcomp + fan1 + fan2;

    recio::OutFile out;
    openForReplace(out, stateFile(FORM));
    out.write(recio::Format("(A,3(F7.0,1X))"), {l.capacity, total, sensible, latent});
    out.write(recio::Format("(A,F8.1)"), {l.massFlow, flow});
    out.write(recio::Format("(A,4F8.1)"), {" Power: compr, i-fan,  o-fan, total  (W):", pcomp, fan1, fan2, power});
    // Power stays in W in every form, so the same division gives COP or EER: 3500 W over 1000 W is
    // 3.50, and as 11942 Btu/h it is 11.94.
    out.write(recio::Format("(A,F9.2)"), {l.ratio, total / power});
    const recio::Format heading(l.heading);
    out.write(heading, {"Pressure", "Temp", "Quality", "Enthalpy", "Entropy"});
    if (!l.units.empty()) out.write(heading, {l.units[0], l.units[1], l.units[2], l.units[3], l.units[4]});
    const recio::Format point(l.point);
    const StateptArea& s = STATEPT;
    for (int i = 1; i <= 10; ++i) {
        const double t = british ? 1.8 * s.T[i] + 32.0 : s.T[i];
        out.write(point, {i, s.P[i], t, s.X[i], s.H[i], s.S[i]});
    }
    out.close();
}

void WRSYS(int IUNITS) {
    const bool si = IUNITS == 1;
    static const char* const captions[7] = {"",
                                            "Compressor data file:           ",
                                            "Indoor coil data file:          ",
                                            "Outoor coil data file:          ",
                                            "Expansion device data file:     ",
                                            "Refrigerant lines data file:    ",
                                            "Operating conditions data file: "};
    recio::OutFile out;
    openForReplace(out, si ? "results\\SI.txt" : "results\\BT.txt");
    out.writeRecord(" ----------------SUMMARY OF SIMULATION RESULTS----------------");
    out.writeRecord("");
    out.writeRecord(joined(" SYSTEM: ", fixed(SYSFILE.SYSTITLE, 50)));
    out.writeRecord("");
    // Captions, file names and titles share one index from 1. RDCOIL stores the title of coil 1 at
    // 2 and of coil 2 at 3, matching the two coil captions.
    for (int i = 1; i <= 6; ++i) {
        out.writeRecord(joined(" ", captions[i] + fixed(SYSFILE.FILENAME[i], 30)));
        out.writeRecord(joined(" ", fixed(COILDAT.TITLE[i], 50)));
        out.writeRecord("");
    }
    out.writeFree({});
    out.writeRecord(" --------------------SYSTEM RESULTS SUMMARY--------------------");
    out.writeRecord("");
    // WRSTATE writes 16 records when units are shown: four result lines, two headings and ten
    // points. Adding a line there means raising this limit, or the last point is lost.
    copyRecords(out, si ? "results\\resSI.txt" : "results\\resbt.txt", 16, "");
    // Serves as no limit, and still fits where long has 32 bits.
    const long all = 1L << 30;
    copyRecords(out, si ? "results\\siind.txt" : "results\\btind.txt", all, "  Total mass");
    copyRecords(out, si ? "results\\siout.txt" : "results\\btout.txt", all, "  Total mass");
    out.close();
}

// WRSTATE prints points 1 to 10 from this area as they stand, so they must be filled through this
// reference first.
StateptArea& statept() { return STATEPT; }

SysfileArea& sysfile() { return SYSFILE; }

}  // namespace frimo
