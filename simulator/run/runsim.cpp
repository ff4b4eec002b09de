#include "run/runsim.h"

#include <array>
#include <cctype>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include <platform.h>

#include "areas/coildat.h"
#include "areas/hxareas.h"
#include "areas/ptable.h"
#include "areas/runctl.h"
#include "areas/runin.h"

#include "support/constants.h"
#include "support/diagfile.h"
#include "support/simfiles.h"

#include "properties/lookupsat.h"

#include "air/airdist.h"

#include "tube/ht2ph.h"

#include "io/summary.h"
#include "io/writers.h"

#include "coil/cirset.h"
#include "coil/frimohx.h"

#include "run/runev18.h"
#include "run/runev2.h"
#include "run/runev3.h"
#include "run/runev46.h"
#include "run/runev7.h"

namespace frimo {

namespace {

RuninArea RUNIN;  // the run's working values

// The last value record each run type reads; it holds the refrigerant mass flow.
int lastRecord(int irun) {
    switch (irun) {
    case kRunInletPressureFlow:
    case kRunInletSatFlow: return 7;
    case kRunDistributor: return 9;
    default: return 8;
    }
}

bool recordFiveIsTemperature(int irun) {
    return irun == kRunExitSatSuperheat || irun == kRunExitSatQuality || irun >= kRunInletSatFlow;
}

std::string name12(std::string_view name) {
    std::string s(name.substr(0, 12));
    s.resize(12, ' ');
    return s;
}

// The value of an operating-conditions record (columns 33 to 48) as typed.
std::string typedValue(const std::string& rec) {
    if (rec.size() <= 32) return {};
    std::string f = rec.substr(32, 16);
    const std::size_t a = f.find_first_not_of(' '), b = f.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : f.substr(a, b - a + 1);
}

[[noreturn]] void pauseAndStop(const std::string& why) {
    platform::pause();
    throw Stop(Ending::InputError, why);
}

[[noreturn]] void opcMissing() {
    static const recio::Format fmt("(' ','File ',A12,' does not exist.',' Execution is terminated.')");
    console(recio::format(fmt, {name12(kOpcFile)}));
    pauseAndStop("operating-conditions file missing");
}

// The placeholders go out first: the run ends here, and the front end must not take an earlier
// run's result file for this one's.
[[noreturn]] void opcReadError(recio::InFile& in, const std::string& detail) {
    in.close();
    WRPLACE();
    static const recio::Format fmt("(' ',5X,'Error in reading file ',A12,'.  Execution is terminated.',/)");
    // The console says what went wrong too, as the diagnostics file does.
    std::vector<std::string> text = recio::format(fmt, {name12(kOpcFile)});
    text.insert(text.end() - 1, " " + detail);
    console(text);
    if (RUNCTL.IDIAG == 1) DIAGWRITE(detail);
    pauseAndStop(detail);
}

// One coil-model pass at the inlet pressure and quality of the operating-conditions file.
void runType5() {
    const int ic = RUNCTL.ICOIL;
    const double x1 = RUNIN.VALUE[6];
    double h = 0, t = 0, v = 0, vl = 0, vv = 0, hl = 0, hv = 0;
    MoleFractions x{}, y{};
    PXQWTB(HXRES.p1, x1, REFMIX.XMOLE, REFMIX.WMMIX, h, t, x, y, v, vl, vv, hl, hv);
    HXRES.T1 = t;
    // Run type 5 fixes the inlet pressure: with air colder than the refrigerant there the coil
    // would heat the air, which the model does not cover.
    if (HXRES.T1 > RUNIN.TAI) {
        static const recio::Format msg(
            "(/,' ',' Inlet air temperature < refrigerant ','saturation temperature',/,"
            "'  corresponding to ','specified pressure at the evaporator inlet.',/)");
        static const recio::Format prompt("(' ',2(/),55X,'Press ENTER to continue')");
        runev::airColderStop(msg, prompt, RUNIN.TAI, HXRES.T1,
                             "run type 5: air inlet colder than the refrigerant inlet");
    }
    const double h1 = h / REFMIX.WMMIX;
    RUNCTL.NCALL = 1;
    FrimohxResult r;
    FRIMOHX({.ICOIL = ic,
             .AMREF = RUNIN.XMSLAB,
             .T1 = HXRES.T1,
             .p1 = HXRES.p1,
             .h1 = h1,
             .TAI = RUNIN.TAI,
             .PAIR = HXRES.PAIR,
             .RHI = RUNIN.RHAI},
            r);
    // The optimiser scores a quiet run by its capacity file: an unconverged pass scores 0.
    RUNCTL.NOCONV = frimohxConverged() == 1 ? 0 : 1;
    if (RUNCTL.IQUIET == 1) WRCAPA(frimohxConverged() == 1 ? RUNIN.XMSLAB * (r.h2 - h1) : 0.0);
}

// A summary of a run that did not meet its targets says so after its last record, where a
// reader of the page's fixed lines does not meet it.
void notConvergedNote(recio::OutFile& unit) {
    if (RUNCTL.NOCONV != 1) return;
    unit.writeRecord(" ");
    unit.writeRecord("  --- Simulation did NOT converge: the results above are those of the last iteration ---");
}

// The interactive build's files of a completed run.
void writeResults() {
    const int ic = RUNCTL.ICOIL;
    RUNIN.XMCOIL = RUNIN.XMSLAB * COILDAT.NSLAB[ic];
    recio::OutFile unit;
    openForReplace(unit, "results\\SI.RES");
    RUNCTL.IUNITS = 1;
    WRSUMM(unit, ic, RUNIN.XMCOIL);
    notConvergedNote(unit);
    unit.close();
    openForReplace(unit, "results\\BT.RES");
    RUNCTL.IUNITS = 0;
    WRSUMM(unit, ic, RUNIN.XMCOIL);
    notConvergedNote(unit);
    unit.close();
    RUNCTL.IUNITS = 1;
    openForReplace(unit, "results\\FRIMO.RES");
    WRRES(unit, 1, RUNIN.XMSLAB);
    notConvergedNote(unit);
    unit.close();
    DIAGTIDY();
}

[[noreturn]] void notAvailable(int irun) {
    const std::string text = " Run type " + std::to_string(irun) + " is not available in this build.";
    console({text});
    if (RUNCTL.IDIAG == 1) DIAGWRITE(text);
    throw Stop(Ending::InputError, text);
}

}  // namespace

double refrigerantKelvin(double celsius) { return celsius + kZeroCelsiusSingle; }

void RDOPC() {
    recio::InFile in;
    if (!openOld(in, kOpcFile)) opcMissing();
    static const recio::Format runType("(I2)"), value("(A32,E16.8)");
    RUNCTL.IRUN = 0;
    RUNIN.VALUE = {};
    std::array<std::string, 10> typed{};
    const std::string where = std::string(kOpcFile) + ": record ";
    try {
        if (!in.tryRead(runType, {RUNCTL.IRUN})) opcReadError(in, where + "1: end of file");
        std::string first;
        in.backspace();
        in.readRecord(first);
        // Columns 1-2 hold the run type: " 10" would otherwise be run type 1.
        if (first.size() > 2 && std::isdigit(static_cast<unsigned char>(first[2]))) {
            const std::size_t from = first.find_first_not_of(' ');
            opcReadError(in, where + "1: run type " + first.substr(from, first.find_first_of(" \t", 2) - from) +
                                 " does not fit columns 1-2 (1 to 8)");
        }
        const int irun = RUNCTL.IRUN;
        if (irun < kFirstRunType || irun > kLastRunType)
            opcReadError(in, where + "1: run type " + std::to_string(irun) + " is not 1 to 8");
        std::string caption, rec;
        for (int r = 2; r <= lastRecord(irun); ++r) {
            if (!in.tryRead(value, {caption, RUNIN.VALUE[r]}))
                opcReadError(in, where + std::to_string(r) + ": end of file (run type " + std::to_string(irun) +
                                     " reads records 1 to " + std::to_string(lastRecord(irun)) + ")");
            in.backspace();
            in.readRecord(rec);
            typed[static_cast<std::size_t>(r)] = typedValue(rec);
            if (typed[static_cast<std::size_t>(r)].empty()) typed[static_cast<std::size_t>(r)] = "(blank)";
        }
    } catch (const recio::RecordError& e) {
        opcReadError(in, e.what());
    }
    in.close();

    const int irun = RUNCTL.IRUN;
    const auto& v = RUNIN.VALUE;
    RUNIN.TAI = v[2] + kZeroCelsius;
    HXRES.PAIR = v[3];
    RUNIN.RHAI = v[4];
    if (irun <= kRunInletSatFlow) HXRES.p1 = v[5];
    if (irun <= kRunExitSatQuality) HXRES.T1 = v[6];
    RUNIN.TREF5 = recordFiveIsTemperature(irun) ? refrigerantKelvin(v[5]) : 0;
    RUNIN.TREF7 = irun == kRunDistributor ? refrigerantKelvin(v[7]) : 0;
    RUNIN.XMCOIL = v[lastRecord(irun)] / kSecondsPerHour;
    RUNIN.XMSLAB = RUNIN.XMCOIL / COILDAT.NSLAB[RUNCTL.ICOIL];
    CHKOPC(typed);
}

// The integer just read from columns [col, col + width) of the last record: a blank field is
// refused (it reads as 0) unless blank means off, and so is a character right after the field
// (`100` or `1e300` in a one-column field would read as its first digit).
static void checkFixedInt(recio::InFile& in, std::string_view file, int record, const std::string& what,
                          std::size_t col, std::size_t width, bool blankAllowed) {
    std::string rec;
    in.backspace();
    in.readRecord(rec);
    const std::size_t from = col - 1;
    const std::string field = from < rec.size() ? rec.substr(from, width) : std::string();
    const std::string cols = width == 1 ? "column " + std::to_string(col)
                                        : "columns " + std::to_string(col) + " to " + std::to_string(col + width - 1);
    if (!blankAllowed && field.find_first_not_of(" \t") == std::string::npos)
        recordError(file, record, what + " not given (" + cols + (width == 1 ? " is blank)" : " are blank)"));
    if (from + width < rec.size() && rec[from + width] != ' ' && rec[from + width] != '\t')
        recordError(file, record,
                    what + " '" + rec.substr(from, rec.find_first_of(" \t", from) - from) + "' does not fit " + cols);
}

void RDSIMSW() {
    const int ic = RUNCTL.ICOIL;
    SimswArea& s = SIMSW;
    // Without the file, these.
    s.IHTC = 1;
    s.IAFADJ[ic] = 0;
    s.NSECT[ic] = 1;
    s.ISW4 = 0;
    for (int& f : s.IFINC) f = 0;

    recio::InFile in;
    if (!openOld(in, kSimswFile)) return;
    // A file that is there holds all three settings: a short one is as likely cut off as meant
    // to give defaults, and a line too many or too few shifts every value after it.
    struct Setting {
        const char* what;
        std::vector<const char*> anyOf;  // a word of the caption, in any case
        int* value;
        int lo, hi;
    };
    const Setting settings[3] = {
        {"boiling heat-transfer correlation", {"htc", "correlation", "boiling"}, &s.IHTC, 1, 2},
        {"air-flow adjustment switch", {"air"}, &s.IAFADJ[ic], 0, 1},
        {"sections per tube", {"section"}, &s.NSECT[ic], 1, 99},
    };
    static const recio::Format one("(A32,I1)"), two("(A32,I2)");
    std::string caption;
    for (int r = 1; r <= 3; ++r) {
        const Setting& k = settings[r - 1];
        // A malformed record is an input error naming the file and record (recio::RecordError).
        bool present = false;
        try {
            present = in.tryRead(r == 3 ? two : one, {caption, *k.value});
        } catch (const recio::RecordError& e) {
            fieldError(e, k.what);
        }
        if (!present) recordError(kSimswFile, r, std::string(k.what) + " missing");
        checkFixedInt(in, kSimswFile, r, k.what, 33, r == 3 ? 2 : 1, false);
        std::string lower = caption;
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        bool fits = lower.find_first_not_of(' ') == std::string::npos;  // no caption, nothing to tell
        for (const char* w : k.anyOf) fits = fits || lower.find(w) != std::string::npos;
        if (!fits) {
            const std::size_t e = caption.find_last_not_of(' ');
            recordError(kSimswFile, r,
                        "caption \"" + caption.substr(0, e == std::string::npos ? 0 : e + 1) + "\" where the " +
                            k.what + " is expected");
        }
        if (*k.value < k.lo || *k.value > k.hi)
            valueError(kSimswFile, r, k.what, *k.value,
                       "outside " + std::to_string(k.lo) + " to " + std::to_string(k.hi));
    }
    try {
        in.tryRead(one, {caption, s.ISW4});  // not used: may be missing, empty or text
    } catch (const recio::RecordError&) {
        s.ISW4 = 0;
    }
    in.close();
}

void RDDEBUG() {
    RUNCTL.IDEBUG = 0;
    recio::InFile in;
    if (openOld(in, kDebugSwitchFile)) {
        static const recio::Format fmt("(A48,I1)");
        std::string title;
        // Present, the file holds its switch: empty is an input error as malformed is.
        bool present = false;
        try {
            present = in.tryRead(fmt, {title, RUNCTL.IDEBUG});
        } catch (const recio::RecordError& e) {
            fieldError(e, "debug switch");
        }
        if (!present) recordError(kDebugSwitchFile, 1, "debug switch missing");
        checkFixedInt(in, kDebugSwitchFile, 1, "debug switch", 49, 1, true);
        in.close();
        if (RUNCTL.IDEBUG != 0 && RUNCTL.IDEBUG != 1)
            valueError(kDebugSwitchFile, 1, "debug switch", RUNCTL.IDEBUG, "not 0 or 1");
    }
    if (RUNCTL.IDEBUG != 1) return;
    TracefilesArea& t = traceFiles();
    recio::OutFile* units[3] = {&t.unit82, &t.unit95, &t.unit100};
    for (int k = 0; k < 3; ++k) {
        units[k]->close();
        deleteAnyCase(kTraceFiles[k]);
        openForWrite(*units[k], kTraceFiles[k]);
    }
}

void WRPLACE() {
    // A placeholder that cannot be written (a full disk) leaves no file rather than the earlier
    // run's: every one is tried, and the first failure ends the run after.
    std::exception_ptr first;
    auto place = [&first](const char* file, const auto& write) {
        recio::OutFile unit;
        try {
            openForReplace(unit, file);
            write(unit);
            unit.close();
        } catch (const recio::WriteError&) {
            deleteAnyCase(file);
            if (!first) first = std::current_exception();
        } catch (const Stop&) {
            deleteAnyCase(file);
            if (!first) first = std::current_exception();
        }
    };
    for (const char* summary : {"results\\SI.RES", "results\\BT.RES"})
        place(summary, [](recio::OutFile& u) { WRFAIL(u); });
    place("results\\FRIMO.RES", [](recio::OutFile& u) {
        WRRES0(u, 1);
        // Its zeros would otherwise read as a coil that transfers nothing.
        WRFAIL(u);
    });
    if (first) std::rethrow_exception(first);
}

void CLOSERUN() {
    // Every file is closed; the first that fails is reported.
    std::optional<recio::WriteError> first;
    auto closing = [&first](const auto& close) {
        try {
            close();
        } catch (const recio::WriteError& e) {
            if (!first) first = e;
        }
    };
    closing([] { traceFiles().unit82.close(); });
    closing([] { traceFiles().unit95.close(); });
    closing([] { traceFiles().unit100.close(); });
    closing([] { DIAGCLOSE(); });
    if (first) throw *first;
}

void RUNSIM() {
    RUNCTL.NOCONV = 0;
    std::string coilName(kCoilFile);
    coilName.resize(30, ' ');
    RDCOIL(coilName, 1);
    RUNCTL.ICOIL = 1;
    RDOPC();
    RDSIMSW();
    RDDEBUG();

    RUNCTL.NCALL = 0;
    RUNCTL.ICOIL = 1;
    const int ic = RUNCTL.ICOIL;
    CIRSET(ic);
    DISTR4(ic);
    EDGFIN(ic);
    WRPLACE();
    POOLBL();

    if (RUNCTL.IQUIET == 0) {
        static const recio::Format progress("(' ',40(/),' ',1X,'Simulation is in progress.')");
        console(recio::format(progress, {}));
    }
    for (int t = 1; t <= COILDAT.NTOT[ic]; ++t) COILDAT.DPFAC[t] = 1.0;

    // The run drivers of the other run types join here as they are built.
    switch (RUNCTL.IRUN) {
    case kRunExitPressureSuperheat:
        RUNEV1(REFMIX.XMOLE, REFMIX.WMMIX, HXRES.p1, RUNIN.VALUE[7], RUNIN.VALUE[6], RUNIN.XMSLAB, RUNIN.TAI,
               HXRES.PAIR, RUNIN.RHAI, RUNIN.CAPAC);
        break;
    case kRunExitPressureQuality:
        RUNEV2(REFMIX.XMOLE, REFMIX.WMMIX, RUNIN.VALUE[7], RUNIN.VALUE[5], RUNIN.VALUE[6], RUNIN.XMSLAB, RUNIN.TAI,
               HXRES.PAIR, RUNIN.RHAI, RUNIN.CAPAC);
        break;
    case kRunExitSatSuperheat:
        RUNEV3(REFMIX.XMOLE, REFMIX.WMMIX, RUNIN.VALUE[7], RUNIN.TREF5, RUNIN.VALUE[6], RUNIN.XMSLAB, RUNIN.TAI,
               HXRES.PAIR, RUNIN.RHAI, RUNIN.CAPAC);
        break;
    case kRunExitSatQuality:
        RUNEV4(REFMIX.XMOLE, REFMIX.WMMIX, RUNIN.VALUE[7], RUNIN.TREF5, RUNIN.VALUE[6], RUNIN.XMSLAB, RUNIN.TAI,
               HXRES.PAIR, RUNIN.RHAI, RUNIN.CAPAC);
        break;
    case kRunInletPressureFlow: runType5(); break;
    case kRunInletSatFlow:
        RUNCTL.NCALL = 1;
        RUNEV6(RUNCTL.ICOIL, REFMIX.XMOLE, REFMIX.WMMIX, RUNIN.TREF5, RUNIN.VALUE[6], RUNIN.XMSLAB, RUNIN.TAI,
               HXRES.PAIR, RUNIN.RHAI, RUNIN.CAPAC);
        break;
    case kRunDistributor:
        DISTDAT.DDIA = static_cast<double>(0.002794f);
        DISTDAT.DLEN = static_cast<double>(0.508f);
        RUNEV7(RUNCTL.ICOIL, REFMIX.XMOLE, REFMIX.WMMIX, RUNIN.TREF5, RUNIN.VALUE[6], RUNIN.TREF7, RUNIN.VALUE[8],
               RUNIN.XMSLAB, RUNIN.TAI, HXRES.PAIR, RUNIN.RHAI);
        break;
    case kRunExitSatLeastSuperheat:
        RUNEV8(RUNCTL.ICOIL, REFMIX.XMOLE, REFMIX.WMMIX, RUNIN.VALUE[7], RUNIN.TREF5, RUNIN.VALUE[6], RUNIN.XMSLAB,
               RUNIN.TAI, HXRES.PAIR, RUNIN.RHAI, RUNIN.CAPAC);
        break;
    default: notAvailable(RUNCTL.IRUN);
    }
    if (RUNCTL.IQUIET != 0) return;
    writeResults();
}

RuninArea& runin() { return RUNIN; }

}  // namespace frimo
