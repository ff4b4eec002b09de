#include "program/simmain.h"

#include "support/diagfile.h"
#include "properties/libwrap.h"
#include "areas/ptable.h"
#include "areas/runctl.h"
#include "run/runsim.h"
#include "support/simfiles.h"

#include <veltrix.h>
#include <platform.h>
#include <recio.h>

#include <iostream>
#include <string>
#include <vector>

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
    LIBWRAP.fixComp = {};
}

bool readTableFiles() {
    PTABLE.ITABLE = -1;
    PTABLE.TABFILE = "table\\TABLE.EVP";
    recio::InFile probe;
    if (!openOld(probe, PTABLE.TABFILE)) {
        console({" Error in opening the look-up table.", " Program is terminated."});
        platform::pause();
        return false;
    }
    probe.close();
    RDTABLE(1);

    PTABLE.ITABLE = 1;
    recio::InFile sw;
    if (openOld(sw, "table\\usetable.txt")) {
        sw.readList({PTABLE.ITABLE});  // empty or not an integer: an input error
        sw.close();
    }
    return true;
}

// Component names reach this point only after the table reader has limited them to what a
// file name in the fluids folder may hold.
void setUpFluids() {
    RefmixArea& m = REFMIX;
    std::vector<std::string> files;
    for (int i = 1; i <= m.NCOMP; ++i) {
        m.ICOMP[i] = i;
        m.FLDPATH[i] = veltrix::fixlen("fluids\\" + std::string(veltrix::rtrim(m.CNAME[i])) + ".fld", 255);
        files.push_back(m.FLDPATH[i]);
    }
    m.MIXPATH = veltrix::fixlen("fluids\\HMX.bnc", 255);
    m.REFST = "ASH";

    int ierr = 0;
    std::string herr;
    veltrix::SETUP(m.NCOMP, files, m.MIXPATH, m.REFST, ierr, herr);
    if (ierr != 0) DIAGNOTE(herr);

    veltrix::MAS2MOL(m.XMASS.data(), m.XMOLE.data(), m.WMMIX);
    m.WMCOPY = m.WMMIX;
    for (int i = 1; i <= m.NCOMP; ++i) {
        m.XMCOPY[i] = m.XMOLE[i];
        double wmm, ttrp, tnbp, tc, pc, dc, zc, acf, dip, rgas;
        veltrix::CMPINFO(i, wmm, ttrp, tnbp, tc, pc, dc, zc, acf, dip, rgas);
        m.WMCOMP[i] = wmm;
    }

    double dc = 0;
    veltrix::CRITP(m.XMOLE.data(), m.TCRIT, m.PCRIT, dc, ierr, herr);
    veltrix::ERRTEXT(ierr, herr);  // echoed under the library's own setting; not tested
    m.VCRIT = 1 / dc;
    m.PCCOPY = m.PCRIT;
}

void STARTUP(int iquiet) {
    deleteAnyCase("FRIMO.RES");
    RUNCTL.IQUIET = iquiet;
    RUNCTL.IDIAG = 1;
    DIAGOPEN();
    clearMixture(false);
    if (!readTableFiles()) throw Stop(kStopStatus, "look-up table missing");
    setUpFluids();
}

void ENDBANR() {
    static const recio::Format banner(
        "(' ',1X,'Simulation completed.',' ',19X,'FRIMO - Version of September 11, 2020')");
    static const recio::Format prompt("(' ',55X,'Press ENTER to continue')");
    console({""});
    console(recio::format(banner, {}));
    console({" " + std::string(78, '-')});
    platform::pause(recio::format(prompt, {}).at(0));
}

void SIMMAIN(int iquiet) {
    flushDenormalsToZero();
    STARTUP(iquiet);
    RUNSIM();
    if (RUNCTL.IQUIET == 0) ENDBANR();
    throw Stop(kStopStatus, "end of run");
}

int runProgram(int iquiet) {
    int status = kStopStatus;
    try {
        SIMMAIN(iquiet);
    } catch (const Stop& s) {
        status = s.status();
    } catch (const recio::RecordError& e) {
        std::cout.flush();
        std::cerr << " Input error: " << e.what() << '\n';
        DIAGWRITE(std::string(" Input error: ") + e.what());
        status = kInputErrorStatus;
    } catch (const platform::AmbiguousPath& e) {
        std::cout.flush();
        std::cerr << " Input/output error: " << e.what() << '\n';
        status = kInputErrorStatus;
    }
    CLOSERUN();
    std::cout.flush();
    return status;
}

}  // namespace frimo
