/*
 * Runs start-up and simulation as one call that can return to its caller, and prints an opening
 * banner from the loaded property table. The order of the start-up steps matters, because each
 * leaves its result in the shared areas RUNCTL, PTABLE and REFMIX for the next. The banner reads
 * PTABLE, so the table must be loaded before it is shown.
 */
#include "program/simstart.h"

#include <string>
#include <vector>

#include <platform.h>

#include <recio.h>

#include <veltrix.h>

#include "areas/ptable.h"
#include "areas/runctl.h"

#include "support/diagfile.h"
#include "support/simfiles.h"

#include "run/runsim.h"

#include "program/simmain.h"

namespace frimo {

void SIMSTART(int iquiet) {
    RUNCTL.IQUIET = iquiet;
    RUNCTL.IDIAG = 1;
    DIAGOPEN();
    // This has to come before setUpFluids, which converts XMASS to mole fractions and would
    // otherwise find the mass fractions zeroed.
    clearMixture(true);
    if (!readTableFiles()) return;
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

    // The banner is gathered in r, starting with four blank lines, and goes to the console in one
    // call. The prompt is left out of it and handed to the pause instead.
    std::vector<std::string> r(4, "");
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
