#include "program/simmain.h"

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <platform.h>

#include <recio.h>

#include <veltrix.h>

#include "areas/ptable.h"
#include "areas/runctl.h"

#include "support/datafolder.h"
#include "support/diagfile.h"
#include "support/simfiles.h"

#include "properties/libwrap.h"

#include "run/runsim.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace frimo {

namespace {

// Results too small for a normal number become zero, as the coil model was tuned with.
void flushDenormalsToZero() {
#if defined(__SSE__)
    _MM_SET_FLUSH_ZERO_MODE(_MM_FLUSH_ZERO_ON);
#endif
}

// A file the run writes that the system did not take (a full disk, a device): the run cannot
// be trusted to have left its results, so it ends as failed, naming the file and the reason.
void writeFailed(const recio::WriteError& e) {
    const std::string text = " Input/output error: cannot write " + e.file() + ": " + e.reason() + ".";
    console({text});
    try {
        if (RUNCTL.IDIAG == 1) DIAGWRITE(text);
    } catch (const recio::WriteError&) {
        // the diagnostics file is the one that failed
    }
}

}  // namespace

void clearMixture(bool keepMolarMasses) {
    RefmixArea& m = REFMIX;
    m.ICOMP = {};
    m.XMASS = {};
    m.XMOLE = {};
    m.WMCOPY = 0;
    m.XMCOPY = {};
    m.PCCOPY = 0;
    if (keepMolarMasses) return;
    m.WMCOMP = {};
    libwrapState().fixComp = {};
}

bool readTableFiles() {
    PTABLE.ITABLE = -1;
    PTABLE.TABFILE = "table\\TABLE.EVP";
    recio::InFile probe;
    if (!openOld(probe, PTABLE.TABFILE)) {
        console({" Error in opening the look-up table.", " File " + PTABLE.TABFILE + " does not exist.",
                 " Program is terminated."});
        platform::pause();
        return false;
    }
    probe.close();
    RDTABLE(1);

    PTABLE.ITABLE = 1;
    recio::InFile sw;
    if (openOld(sw, "table\\usetable.txt")) {
        // Present, the file holds its switch: empty is an input error as malformed is.
        // A blank first record would let the list read go on past it.
        std::string first;
        bool present = sw.readRecord(first) && first.find_first_not_of(" \t") != std::string::npos;
        if (present) sw.backspace();
        try {
            present = present && sw.tryReadList({PTABLE.ITABLE});
        } catch (const recio::RecordError& e) {
            fieldError(e, "table switch");
        }
        if (!present) recordError("table\\usetable.txt", 1, "table switch missing");
        sw.close();
        // Any other value used to mean the library silently, a run many times as long.
        if (PTABLE.ITABLE != 0 && PTABLE.ITABLE != 1)
            valueError("table\\usetable.txt", 1, "table switch", PTABLE.ITABLE, "not 0 (library) or 1 (table)");
    }
    return true;
}

constexpr int kNoFluidFile = 101;  // the library's set-up error for a fluid file it cannot open

// Component names reach this point only after the table reader has limited them to what a
// file name in the fluids folder may hold.
void setUpFluids() {
    RefmixArea& m = REFMIX;
    std::vector<std::string> files;
    for (int i = 1; i <= m.NCOMP; ++i) {
        m.ICOMP[i] = i;
        m.FLDPATH[i] = veltrix::fixlen("fluids\\" + fluidFileName(m.CNAME[i]), 255);
        files.push_back(m.FLDPATH[i]);
    }
    m.MIXPATH = veltrix::fixlen("fluids\\HMX.bnc", 255);
    m.REFST = "ASH";

    int ierr = 0;
    std::string herr;
    veltrix::SETUP(m.NCOMP, files, m.MIXPATH, m.REFST, ierr, herr);
    if (ierr != 0) DIAGNOTE(herr);
    // A reference-state warning says what the library uses instead; it carries a positive number.
    if (ierr > 0 && !veltrix::rtrim(herr).starts_with("[SETUP warning")) {
        // Nothing after this can be right: every property call would answer from a fluid that
        // was not loaded, and the run would only end, much later, on a consequence, reported as
        // a failed or unconverged run. A warning (negative number) is only noted.
        std::string read;
        for (const std::string& f : files) read += (read.empty() ? "" : ", ") + std::string(veltrix::rtrim(f));
        if (m.NCOMP > 1) read += ", " + std::string(veltrix::rtrim(m.MIXPATH));
        std::vector<std::string> text{" Error in setting up the refrigerant: " + std::string(veltrix::rtrim(herr)),
                                      " Files read: " + read + "."};
        // No such fluid file: the name is the table's, so the mistake may be there. (The pair
        // file's set-up has an error of the same number, its own name in front.)
        if (ierr == kNoFluidFile && veltrix::rtrim(herr).starts_with("[SETUP error") && PTABLE.NAMEREC > 0)
            text.push_back(" The component names are those of " + PTABLE.TABFILE + ", record " +
                           std::to_string(PTABLE.NAMEREC) + ".");
        text.push_back(" Program is terminated.");
        console(text);
        platform::pause();
        throw Stop(Ending::InputError, "fluid set-up: " + std::string(veltrix::rtrim(herr)));
    }

    veltrix::MAS2MOL(m.XMASS.data(), m.XMOLE.data(), m.WMMIX);
    m.WMCOPY = m.WMMIX;
    for (int i = 1; i <= m.NCOMP; ++i) {
        m.XMCOPY[i] = m.XMOLE[i];
        double wmm, ttrp, tnbp, tc, pc, dc, zc, acf, dip, rgas;
        veltrix::CMPINFO(i, wmm, ttrp, tnbp, tc, pc, dc, zc, acf, dip, rgas);
        m.WMCOMP[i] = wmm;
        // Every state divides by these; a file that holds no sensible value is refused here, where
        // it can be named, not many property calls later as a failed run.
        const std::string file(veltrix::rtrim(m.FLDPATH[i]));
        const struct {
            const char* what;
            double v, hi;
        } header[] = {{"molar mass (g/mol)", wmm, 1e4},
                      {"critical temperature (K)", tc, 1e4},
                      {"critical pressure (kPa)", pc, 1e6}};
        for (const auto& h : header)
            if (!(h.v > 0 && h.v < h.hi)) {
                std::ostringstream text;
                text << " Error in setting up the refrigerant: " << h.what << " " << h.v << " of " << file
                     << " is outside above 0 to " << h.hi << ".";
                console({text.str(), " Program is terminated."});
                DIAGWRITE(text.str());
                platform::pause();
                throw Stop(Ending::InputError, text.str());
            }
    }

    double dc = 0;
    veltrix::CRITP(m.XMOLE.data(), m.TCRIT, m.PCRIT, dc, ierr, herr);
    veltrix::ERRTEXT(ierr, herr);  // echoed under the library's own setting; not tested
    // A blend's critical point is an estimate (the library warns so) but always a number: one
    // that is not comes of pair parameters without sense, and every state of the run after it.
    if (!(m.TCRIT > 0 && m.TCRIT < 1e4) || !(m.PCRIT > 0 && m.PCRIT < 1e6)) {
        std::string read;
        for (int i = 1; i <= m.NCOMP; ++i) read += (i > 1 ? ", " : "") + std::string(veltrix::rtrim(m.FLDPATH[i]));
        if (m.NCOMP > 1) read += ", " + std::string(veltrix::rtrim(m.MIXPATH));
        std::ostringstream text;
        text << " Error in setting up the refrigerant: critical point " << m.TCRIT << " K, " << m.PCRIT
             << " kPa is outside above 0 to 10000 K and 1e+06 kPa.";
        console({text.str(), " Files read: " + read + ".", " Program is terminated."});
        DIAGWRITE(text.str());
        platform::pause();
        throw Stop(Ending::InputError, text.str());
    }
    m.VCRIT = 1 / dc;
    m.PCCOPY = m.PCRIT;
}

void STARTUP(int iquiet) {
    deleteAnyCase("FRIMO.RES");
    RUNCTL.IQUIET = iquiet;
    // The optimiser scores the design by this file: an earlier run's capacity must not survive
    // a stop before the new one is known.
    RUNCTL.NCAPA = 0;
    RUNCTL.QCAPA = 0;
    if (iquiet == 1) deleteAnyCase("capa.txt");
    RUNCTL.IDIAG = 1;
    // Before anything can stop the run (a missing diag folder included): a run that stops must
    // not leave an earlier run's results in place. Without a results folder there are none.
    if (platform::resolve_existing("results")) WRPLACE();
    DIAGOPEN();
    clearMixture(false);
    if (!readTableFiles()) throw Stop(Ending::InputError, "look-up table missing");
    setUpFluids();
}

void ENDBANR() {
    static const recio::Format banner(
        "(' ',1X,'Simulation completed.',' ',19X,'FRIMO - Version of September 11, 2020')");
    // An unconverged run must not close like a good one.
    static const recio::Format unconverged(
        "(' ',1X,'Simulation NOT converged: the results are those of the last iteration.')");
    static const recio::Format prompt("(' ',55X,'Press ENTER to continue')");
    console({""});
    console(recio::format(RUNCTL.NOCONV == 1 ? unconverged : banner, {}));
    console({" " + std::string(78, '-')});
    platform::pause(recio::format(prompt, {}).at(0));
}

void SIMMAIN(int iquiet) {
    flushDenormalsToZero();
    STARTUP(iquiet);
    RUNSIM();
    if (RUNCTL.IQUIET == 0) ENDBANR();
    if (RUNCTL.NOCONV == 1) throw Stop(Ending::NotConverged, "end of run, not converged");
    throw Stop(Ending::Completed, "end of run");
}

int runProgram(int iquiet) {
    int status = exitStatus(Ending::Completed);
    try {
        SIMMAIN(iquiet);
    } catch (const Stop& s) {
        status = s.status();
    } catch (const recio::RecordError& e) {
        std::cout.flush();
        std::cerr << " Input error: " << e.what() << '\n';
        DIAGWRITE(std::string(" Input error: ") + e.what());
        status = exitStatus(Ending::InputError);
    } catch (const platform::AmbiguousPath& e) {
        std::cout.flush();
        std::cerr << " Input/output error: " << e.what() << '\n';
        status = exitStatus(Ending::InputError);
    } catch (const recio::WriteError& e) {
        writeFailed(e);
        status = exitStatus(Ending::InputError);
    }
    // Started in the wrong folder, the first message names only the first file missed.
    if (status == exitStatus(Ending::InputError)) console(dataFolderHint());
    try {
        ENDCAPA(status == exitStatus(Ending::Completed));
    } catch (const Stop& s) {
        if (status == exitStatus(Ending::Completed)) status = s.status();
    } catch (const recio::WriteError& e) {
        writeFailed(e);
        status = exitStatus(Ending::InputError);
    }
    try {
        CLOSERUN();
    } catch (const recio::WriteError& e) {
        writeFailed(e);
        status = exitStatus(Ending::InputError);
    }
    // A caller that reads only the status must not take a run whose console was lost for a clean one.
    if (!platform::console_written(iquiet == 1 ? "ifrimo" : "Frimo5.0") && status == exitStatus(Ending::Completed))
        status = exitStatus(Ending::InputError);
    return status;
}

}  // namespace frimo
