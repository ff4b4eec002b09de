/*
 * Reports how the exit-state iteration went and settles what it hands back. The banner states the
 * targets, the notes on abandoned attempts go to the diagnostics alone, and finish closes the run:
 * it disposes of the buffered pass messages, sets RUNCTL.NOCONV, fixes flow and capacity, then
 * prints the remaining differences. The wording follows variant_.kind, and Run3D stays nearly
 * silent because another run continues from its result. RUNCTL.IQUIET and RUNCTL.IDIAG decide
 * which of the console and diagnostic records appear.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <recio.h>

#include "areas/hxareas.h"
#include "areas/runctl.h"
#include "areas/runin.h"

#include "support/constants.h"
#include "support/diagfile.h"
#include "support/iterstep.h"
#include "support/simfiles.h"
#include "support/stops.h"

#include "properties/libwrap.h"
#include "properties/lookuphp.h"
#include "properties/lookupsat.h"

#include "coil/frimohx.h"

#include "run/exitsolver.h"
#include "run/runev2.h"
#include "run/runev3.h"

namespace frimo::exitstate {

void toConsole(const std::vector<std::string>& records) { console(records); }

void toDiag(const std::vector<std::string>& records) {
    if (RUNCTL.IDIAG != 1) return;
    for (const std::string& r : records) DIAGWRITE(r);
}

// Discards the buffered messages of a pass whose result is not kept, leaving one note in their
// place. An empty buffer leaves no note, and the note gives the message count only if the pass
// settled.
void ExitStateSolver::dropPassRecords() {
    if (!passRecords_.empty())
        abandoned(passSettled_ ? "a pass with " + std::to_string(passRecords_.size()) + " messages"
                               : std::string("a pass that did not settle"),
                  "its messages with it");
    passRecords_.clear();
}

// Emptying the buffer after writing keeps a later call from repeating these messages or counting
// them as dropped.
void ExitStateSolver::writePassRecords() {
    for (const std::string& r : passRecords_) DIAGWRITE(r);
    passRecords_.clear();
}

// An attempt the iteration gives up and goes on from is no failure of the run: a note in the
// diagnostics, not a "did not converge".
void ExitStateSolver::abandoned(const std::string& what, const char* next) const {
    // The flow quoted is passFlow_, that of the pass being given up, converted from kg/s: 0.02
    // kg/s prints as 72.000 kg/h.
    static const recio::Format fmt("(1X,A,': ',A,' at',F9.3,' kg/h, abandoned; ',A)");
    toDiag(recio::format(fmt, {std::string(variant_.name), what, passFlow_ * kSecondsPerHour, std::string(next)}));
}

// The unwanted exit depends on the target: a run holding quality is spoiled by a dry exit, one
// holding superheat by a wet one. X2_ is printed so the reader sees how far off it was.
void ExitStateSolver::wetExitNote(const char* next) const {
    static const recio::Format fmt("(F7.4)");
    abandoned(std::string(holdsQuality() ? "dry" : "wet") + " exit (X2 =" + recio::format(fmt, {X2_}).at(0) +
                  ") after " + std::to_string(kWetExitPasses) + " passes",
              next);
}

// The difference is reached minus target, so a positive number means the exit pressure is still
// too high.
void ExitStateSolver::pressureNote(const char* next) const {
    static const recio::Format fmt("(F9.4)");
    abandoned("exit pressure off its target by" + recio::format(fmt, {p2_ - targetP2_}).at(0) + " kPa after " +
                  std::to_string(kPressurePasses) + " passes",
              next);
}

// The console gets just the one-line message, and only when IQUIET is 0. The diagnostics also get
// the reached and target pressures, whatever IQUIET says.
void ExitStateSolver::pressureLoopMessage() const {
    const std::string named = recio::formatFree(
        {std::string(variant_.family) + " did not converge in the pressure loop"});
    static const recio::Format fmt(
        "('Reached p2  (kPa) = ',F5.1,4X,'Target p2x (kPa) = ',F5.1,/,"
        "'Difference (reached - target) (kPa) =',F5.1,/)");
    if (RUNCTL.IQUIET == 0) toConsole({named});
    toDiag({named});
    toDiag(recio::format(fmt, {p2_, targetP2_, p2_ - targetP2_}));
}

// Run3D and any nonzero IQUIET print nothing. The default case serves every remaining kind, with
// isRun3() choosing whether saturation temperature or pressure is named as the target.
void ExitStateSolver::banner() const {
    if (variant_.kind == Kind::Run3D || RUNCTL.IQUIET != 0) return;
    std::vector<std::string> lines;
    switch (variant_.kind) {
    case Kind::Run8:
        lines = {"  (Evaporator simulation runs iterate refrigerant mass flow rate and inlet",
                 "  pressure to converge on target exit sat. temperature and minimum superheat",
                 "  in any of the circuitry branches.)"};
        break;
    case Kind::Run2:
        lines = {"  (Evaporator simulation runs iterate refrigerant mass flow rate and inlet",
                 std::string("  pressure to converge on ") + (in_.fromTemperature
                                                                  ? "target exit saturation temperature and quality)"
                                                                  : "target exit pressure and quality)")};
        break;
    default:
        lines = {std::string(" ") + " (Evaporator simulation runs iterate refrigerant" + " mass flow rate and inlet",
                 std::string("  pressure to converge on ") + (isRun3() ? "target exit sat. temperature and superheat)"
                                                                       : "target exit pressure and superheat)")};
    }
    lines.emplace_back("");
    toConsole(lines);
}

// The remaining differences from the targets.
void ExitStateSolver::closingRecords(bool toConsoleToo, bool toDiagToo) const {
    std::vector<std::string> r;
    if (variant_.kind == Kind::Run2) {
        // Run type 4 states its target as a saturation temperature: the exit temperature reached
        // against the temperature of the target exit state.
        static const recio::Format pressure(
            "(/,'  ''Target exit pressure'' - ''Obtained exit pressure'' =',F7.1,' (kPa)')");
        static const recio::Format temperature(
            "(/,'  ''Target exit sat. temperature'' - ''Obtained exit sat. temperature'' =',F5.1,' (C)')");
        static const recio::Format quality(
            "('  ''Target exit quality'' - '' - ''Obtained exit quality'' =',F5.1,' (fraction)')");
        r = in_.fromTemperature ? recio::format(temperature, {in_.exitTsat - T2_})
                                : recio::format(pressure, {targetP2_ - p2_});
        const std::vector<std::string> q = recio::format(quality, {in_.target - X2_});
        r.insert(r.end(), q.begin(), q.end());
    } else {
        const double tsup = HXRES.Tsup;
        if (variant_.kind == Kind::Run3X) {
            static const recio::Format fmt(
                "(/,2X,\"'Target exit pressure' - 'Obtained exit pressure' =\",F7.1,' (kPa)')");
            r = recio::format(fmt, {targetP2_ - p2_});
        } else {
            static const recio::Format fmt("(/,2X,\"'Target Tsat,exit' - 'Obtained Tsat,exit' =\",F5.1,' (C)')");
            // The saturation temperature reached is the exit temperature less its superheat: T2_ =
            // 12 and tsup = 5 give 7, so a target of 7.5 prints 0.5.
            r = recio::format(fmt, {in_.exitTsat - (T2_ - tsup)});
        }
        static const recio::Format sh("(2X,\"'Target exit superheat' - 'Obtained exit superheat' =\",F5.1,' (C)')");
        // The superheat line compares the target with heldValue_, not with the HXRES.Tsup used for
        // the saturation temperature above.
        const std::vector<std::string> s = recio::format(sh, {in_.target - heldValue_});
        r.insert(r.end(), s.begin(), s.end());
    }
    if (toConsoleToo) toConsole(r);
    if (toDiagToo) toDiag(r);
}

// Run3D leaves a single diagnostic note and returns before any "did not converge" text. For the
// other kinds the pressure message, if due, comes first and the message on superheat or quality
// follows it.
void ExitStateSolver::failureRecords() const {
    if (variant_.kind == Kind::Run3D) {
        // Only the first solution of run type 7, which goes on from it.
        static const recio::Format fmt("(F8.3)");
        abandoned("superheat off its target by" + recio::format(fmt, {superheatMiss_}).at(0) + " K, exit pressure by" +
                      recio::format(fmt, {-p2Miss_}).at(0) + " kPa",
                  "the distributor run goes on from it");
        return;
    }
    if (!pressureMet()) pressureLoopMessage();
    // The quiet build says so too: the optimiser's log is all that shows a design that failed.
    switch (variant_.kind) {
    case Kind::Run8: {
        static const recio::Format fmt("('RUNEV8 did not converge on superheat. Tdiff=',F5.1)");
        const std::vector<std::string> r = recio::format(fmt, {in_.target - heldValue_});
        toConsole(r);
        toDiag(r);
        return;
    }
    case Kind::Run2: {
        const std::string r = recio::formatFree({"RUNEV2 did not converge in the superheat loop"});
        toConsole({r});
        toDiag({r});
        static const recio::Format fmt(
            "('Target X2 = ',F7.4,4X,'Reached X2 = ',F7.4,/,'Difference (reached - target) =',F7.4,/)");
        toDiag(recio::format(fmt, {in_.target, X2_, X2_ - in_.target}));
        return;
    }
    default: break;
    }
    const std::string text = isRun3() ? " RUNEV3 did not converge in the superheat loop"
                                      : std::string(variant_.family) + " did not converge in the superheat loop";
    const std::string rec = recio::formatFree({text});
    toConsole({rec});
    toDiag({rec});
    // Run 3 kinds send their closing differences to the diagnostics only; finish decides
    // separately whether the console gets them too.
    if (isRun3()) {
        closingRecords(false, true);
    } else {
        static const recio::Format fmt(
            "('Target Tsup (K) = ',F5.1,4X,'Reached Tsup (K) = ',F5.1,/,"
            "'Difference (reached - target) (K) =',F5.1,/)");
        toDiag(recio::format(fmt, {in_.target, HXRES.Tsup, HXRES.Tsup - in_.target}));
    }
}

// Call once the iteration has ended, with converged telling whether the targets were met. The pass
// messages are dealt with first, so in the diagnostics they stand ahead of the verdict. Capacity
// must be set before the last block, which prints it.
void ExitStateSolver::finish(bool converged) {
    const bool quiet = RUNCTL.IQUIET == 1;
    // RUNEV3D's answer is only the start of run type 7, which goes on from it.
    if (variant_.kind == Kind::Run3D)
        dropPassRecords();
    else
        writePassRecords();
    // Checked ahead of the normal ending because met targets would otherwise clear NOCONV. Run3D
    // is exempt, its result being only a starting point.
    if (converged && frimohxConverged() != 1 && variant_.kind != Kind::Run3D) {
        // Targets met by a pass that did not settle are no answer: the coil model has said by
        // how much in the diagnostics.
        const std::string rec = recio::formatFree(
            {std::string(variant_.name) + " did not converge: its last coil-model pass did not settle"});
        toConsole({rec});
        toDiag({rec});
        RUNCTL.NOCONV = 1;
        // Flow in kg/s times the enthalpy rise in kJ/kg gives kW: 0.02 * 170 = 3.4. A quiet run
        // reports 0 instead, so an unsettled design shows no capacity.
        capacity_ = quiet ? 0.0 : flow_ * (h2_ - h1_);
        if (quiet)
            WRCAPA(capacity_);
        else if (variant_.kind != Kind::Run3D)
            closingRecords(true, false);
        return;
    }
    RUNCTL.NOCONV = converged ? 0 : 1;  // the last driver to finish decides
    if (converged) {
        capacity_ = flow_ * (h2_ - h1_);
    } else {
        failureRecords();
        // The flow and capacity handed back are those of the pass HXRES holds, not a step
        // that was never tried.
        flow_ = passFlow_;
        // Uses the flow just restored, so capacity, flow and h2_ are meant to describe the same
        // pass. Quiet runs and the Run8 and Run2 kinds report 0 on failure.
        capacity_ = quiet || variant_.kind == Kind::Run8 || variant_.kind == Kind::Run2 ? 0.0 : flow_ * (h2_ - h1_);
    }
    // A quiet run writes its capacity whether or not it converged, and run 3 kinds add a console
    // line for the design. Otherwise the closing differences appear on convergence, or after a
    // failure only when joint3() holds.
    if (quiet) {
        WRCAPA(capacity_);
        if (isRun3()) {
            static const recio::Format fmt("(1X,' Another evaporator circuitry design; ','capacity =',F8.2,' kW')");
            toConsole(recio::format(fmt, {capacity_}));
        }
    } else if (variant_.kind != Kind::Run3D && (converged || joint3())) {
        closingRecords(true, false);
    }
}

}  // namespace frimo::exitstate
