/*
 * Takes a simulation from a bare start to its end: diagnostics opened, mixture data cleared,
 * property table and fluids set up, and only then the run itself. The steps pass their results on
 * through the shared areas REFMIX, PTABLE and RUNCTL, so their order matters. A missing table
 * selector ends the sequence before the fluids are set up. The opening banner stands apart and
 * prints table data that must already be in PTABLE.
 */
#include "simstart.h"

#include "diagfile.h"
#include "ptable.h"
#include "runctl.h"
#include "runsim.h"
#include "simfiles.h"
#include "simmain.h"

#include <composition.h>
#include <critp.h>
#include <errors.h>
#include <platform.h>
#include <recio.h>
#include <setup.h>
#include <vxtypes.h>

#include <string>
#include <vector>

namespace frimo {

namespace {

// WMCOMP is deliberately not cleared: a caller may set up the fluids before the run.
void clearMixtureKeepingMolarMasses() {
    RefmixArea& m = REFMIX;
    m.ICOMP = {};
    m.XMASS = {};
    m.XMOLE = {};
    m.WMCOPY = 0;
    m.XMCOPY = {};
    m.PCCOPY = 0;
}

// False when the table selector file is missing (message and pause given).
bool readTable() {
    // Stays at -1 when the selector is missing; the working value is set below, after RDTABLE has
    // returned.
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

    // The default when there is no switch file; a value read from that file replaces it, so a 0
    // there leaves ITABLE at 0.
    PTABLE.ITABLE = 1;
    recio::InFile sw;
    if (openOld(sw, "table\\usetable.txt")) {
        sw.readList({PTABLE.ITABLE});
        sw.close();
    }
    return true;
}

// NCOMP, CNAME and XMASS must be filled before this call: SIMSTART zeroes XMASS, and the
// conversion to mole fractions below starts from it.
void setUpFluids() {
    RefmixArea& m = REFMIX;
    std::vector<std::string> files;
    for (int i = 1; i <= m.NCOMP; ++i) {
        m.ICOMP[i] = i;
        // Trailing blanks are cut before the extension goes on, or they would end up inside the
        // path: "R32" padded with blanks still gives "fluids\R32.fld".
        m.FLDPATH[i] = veltrix::fixlen("fluids\\" + std::string(veltrix::rtrim(m.CNAME[i])) + ".fld", 255);
        files.push_back(m.FLDPATH[i]);
    }
    m.MIXPATH = veltrix::fixlen("fluids\\HMX.bnc", 255);
    m.REFST = "ASH";

    int ierr = 0;
    std::string herr;
    veltrix::SETUP(m.NCOMP, files, m.MIXPATH, m.REFST, ierr, herr);
    if (ierr != 0) DIAGNOTE(herr);

    // Has to precede CRITP, which takes the mole fractions this call fills.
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
    veltrix::ERRTEXT(ierr, herr);
    // CRITP returns a density, and the volume is its reciprocal: 8 becomes 0.125.
    m.VCRIT = 1 / dc;
    m.PCCOPY = m.PCRIT;
}

}  // namespace

void SIMSTART(int iquiet) {
    RUNCTL.IQUIET = iquiet;
    RUNCTL.IDIAG = 1;
    // Must come before any step that can write a note: DIAGOPEN deletes the earlier file, so a
    // SETUP message written ahead of it would be lost.
    DIAGOPEN();
    clearMixtureKeepingMolarMasses();
    if (!readTable()) return;
    setUpFluids();
    RUNSIM();
    if (RUNCTL.IQUIET == 0) ENDBANR();
}

void OPENBANR() {
    static const recio::Format frameRow("(14X,51('*'))");
    static const recio::Format frameSide("(14X,'*',49X,'*')");
    static const recio::Format rule("(14X,51('-'))");
    static const recio::Format name("(14X,'FRIMO',1X,'(September 14, 2020)')");
    static const recio::Format what("(14X,'model of a finned-tube evaporator')");
    static const recio::Format maker("(14X,A)");
    static const recio::Format title("(' ',10X,'REFRIGERANT:',1X,A80,/)");
    static const recio::Format config("(' ',/,11X,'Configuration of Refrigerant Property Table')");
    static const recio::Format levels("(1X,T15,'Number of pressure points...........:  ','   ',I3)");
    static const recio::Format lower("(1X,T15,'Lower-limit pressure................:',F10.1,1X,A)");
    static const recio::Format upper("(1X,T15,'Upper-limit pressure................:',F10.1,1X,A)");
    static const recio::Format prompt("(50X,'Press ENTER to continue')");

    std::vector<std::string> r(4, "");
    // One format can give several records, as the slash at the end of the title format does, so
    // whole lists are appended.
    auto add = [&r](const std::vector<std::string>& more) { r.insert(r.end(), more.begin(), more.end()); };
    add(recio::format(frameRow, {}));
    add(recio::format(frameSide, {}));
    add(recio::format(frameRow, {}));
    r.insert(r.end(), 2, "");
    add(recio::format(rule, {}));
    add(recio::format(name, {}));
    add(recio::format(what, {}));
    add(recio::format(maker, {std::string(kBannerMaker)}));
    add(recio::format(rule, {}));
    r.push_back("");
    add(recio::format(title, {veltrix::fixlen(PTABLE.TABTITLE, 80)}));
    add(recio::format(config, {}));
    add(recio::format(levels, {PTABLE.NPRES}));
    add(recio::format(lower, {PTABLE.PLOWER, std::string("[kPa] ")}));
    add(recio::format(upper, {PTABLE.PUPPER, std::string("[kPa] ")}));
    r.push_back("");
    r.insert(r.end(), 2, "");
    console(r);
    platform::pause(recio::format(prompt, {}).at(0));
}

}  // namespace frimo
