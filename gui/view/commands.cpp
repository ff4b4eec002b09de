// Command states and the document's own command handlers.
#include "commands.h"

#include <cmath>

#include "coilview.h"
#include "guistate.h"
#include "viewstate.h"

namespace korvex {

// The two tables pair up by position, and the ids do not rise with the modes: 32817 at index 4
// gives mode 5, while 32812 at index 5 gives mode 6. No listed mode is 0, so UpdateCommandUI can
// use the result directly as a condition.
int ModeOfCommand(int id) {
    for (int k = 0; k < 10; ++k)
        if (cmd::kModeCommands[k] == id) return cmd::kModes[k];
    return 0;
}

// The list skips 9 and 10, so mode 11 is entry 9 and mode 12 is entry 10. Adding 1 to the index
// leaves 0 free to mean no entry.
int ModeEntry(int mode) {
    for (int k = 0; k < 10; ++k)
        if (cmd::kModes[k] == mode) return k + 1;
    return 0;
}

// Item 0 is a real result item, so a miss has to be -1 and callers test for >= 0.
int ResultItemOfCommand(int id) {
    for (int k = 0; k < 12; ++k)
        if (cmd::kResultCommands[k] == id) return k;
    return -1;
}

// Rows of 10, 10, 0, 0, 0 pass; 10, 8 fails. A gap fails as well: in 10, 0, 10 the third row is
// compared with the empty second one.
bool ShiftAllowed(const EditData& c) {
    for (int row = 2; row <= 5; ++row)
        if (c.TubesInRow(row) != 0 && c.TubesInRow(row) != c.TubesInRow(row - 1)) return false;
    return true;
}

void UnitSynchronisation(CCoilDoc& d) {
    d.m_dlgCoilData.ApplyUnitChoice();
    d.m_dlgOpc.ApplyUnitChoice();
    d.m_dlgOpc7.ApplyUnitChoice();
    d.SwitchResultUnits();
}

// Both unit flags are written as opposites in all three dialogs before any of them applies its
// choice. UnitSynchronisation, by contrast, applies the flags as they already stand.
void UnitPropagation(CCoilDoc& d, int si) {
    auto set = [si](auto& g) {
        g.m_bSiUnits = si;
        g.m_bBritishUnits = !si;
    };
    set(d.m_dlgCoilData);
    set(d.m_dlgOpc);
    set(d.m_dlgOpc7);
    d.m_dlgCoilData.ApplyUnitChoice();
    d.m_dlgOpc.ApplyUnitChoice();
    d.m_dlgOpc7.ApplyUnitChoice();
    d.m_nUnitsWanted = si;
    d.SwitchResultUnits();
}

CmdUI UpdateCommandUI(CCoilDoc& d, int id) {
    CmdUI ui;
    const int mode = d.m_dlgOpc.m_nMode;
    // Asking for the state of a mode command is not a pure query: it records the current mode and,
    // with a coil defined, brings the units into step.
    auto modeCommon = [&] {
        d.m_nLastMode = mode;
        ui.enabled = d.m_bCoilDefined != 0;
        if (d.m_bCoilDefined) UnitSynchronisation(d);
    };
    if (const int m = ModeOfCommand(id)) {
        modeCommon();
        // A mode of -1 or out of range checks no entry.
        ui.checked = ModeEntry(mode) != 0 && ModeEntry(mode) == ModeEntry(m);
        return ui;
    }
    if (ResultItemOfCommand(id) >= 0) {
        ui.enabled = d.m_bResultsValid != 0;
        return ui;
    }
    switch (id) {
    case cmd::Execute:
    case cmd::AdvancedOptions: ui.enabled = mode >= 1 && mode <= 12; break;
    // Stays enabled without a coil, since this command is also the way to create one.
    case cmd::CoilDesign:
        if (d.m_bCoilDefined) UnitSynchronisation(d);
        break;
    case cmd::ClearCircuitry:
    case cmd::VelocityProfile:
    case cmd::SaveAs:
    case cmd::Save:
    case cmd::Velocity2D: ui.enabled = d.m_bCoilDefined != 0; break;
    case cmd::ShiftTubes: ui.enabled = d.m_bCoilDefined && ShiftAllowed(d.m_dlgCoilData); break;
    case cmd::Summary: ui.enabled = d.m_bRunDone == 1; break;
    case cmd::OpcCommon: modeCommon(); break;
    case cmd::OptControl: ui.enabled = d.m_nOptHxType != -1; break;
    case cmd::OptOptimize: ui.enabled = d.m_nOptHxType != -1 && d.m_bOptParamsSet; break;
    case cmd::OptSeeds:
        // Seeds go with every choice but the user's own hairpin pattern (member 0). The radio
        // exchange leaves -1 in the member when neither of its buttons is chosen ("No
        // hairpins"), which is as much "not chosen" as 1.
        ui.enabled = d.m_nOptHxType != -1 && d.m_bOptParamsSet && d.m_dlgOptParams.m_nUserPattern != 0;
        break;
    case cmd::UserInOut: ui.checked = d.m_bUserInOut != 0; break;
    default: break;
    }
    return ui;
}

void ProfileRefresh(CCoilDoc& d) {
    (void)d;
    // The open profile dialog's fields follow the data at its next refresh, which the window
    // layer runs on every update of the views.
    if (d.m_dlgProfile.m_bProfileEditing) d.UpdateFaceVelocity();
}

namespace {

// SizeArrays comes first because slot 0 is written straight after. A single point makes
// drawProfile show a level line, as it extends the first and last points to the edges of the
// chart.
void resetProfile(CCoilDoc& d) {
    VelocityProfile& p = d.m_dlgProfile;
    p.SizeArrays();
    p.m_nProfilePoints = 1;
    p.m_profileLoc[0] = 0.1f;
    p.m_profileVel[0] = 1.0f;
}

void clearLayout(CCoilDoc& d) {
    d.m_tubePos.clear();
    d.m_upstream.clear();
    d.m_upstreamAux.clear();
}

}  // namespace

// Tubes in row 1 mean that a coil exists and is being edited; with none, a confirmed dialog sets
// up a new one.
void OnEditCoilDesign(CCoilDoc& d, DocDialogs& dialogs) {
    EditData& c = d.m_dlgCoilData;
    if (c.m_nTubesRow1 > 0) {
        // The dialog edits c in place, so the values needed for comparison are copied before it
        // opens.
        const float od = c.m_fOuterDiameter, pitch = c.m_fTubePitch;
        const int si = c.m_bSiUnits;
        int rows[5];
        for (int r = 0; r < 5; ++r) rows[r] = c.TubesInRow(r + 1);
        if (dialogs.editCoilData(c)) {
            UnitPropagation(d, c.m_bSiUnits);
            d.UpdateFaceGeometry();
            bool rowsChanged = false;
            for (int r = 0; r < 5; ++r) rowsChanged = rowsChanged || rows[r] != c.TubesInRow(r + 1);
            bool reset = false;
            // Links are tube indexes counted row after row, so a changed row count would make them
            // point at other tubes. Positions and links are therefore dropped together and the
            // layout is built anew.
            if (rowsChanged) {
                clearLayout(d);
                d.InitTubeLayout();
                d.UpdateFaceGeometry();
                reset = true;
            }
            // Compared in the kept unit system: lengths held in inches are a 25.4th of millimetres.
            auto inKept = [&](float v) {
                // With SI before and British after, a new 0.375 becomes 9.525 and equals an old
                // 9.525, so a mere unit switch does not reset the profile.
                if (si == c.m_bSiUnits) return v;
                return si ? v * 25.4f : v / 25.4f;
            };
            if (std::fabs(inKept(c.m_fOuterDiameter) - od) > 0.01f || std::fabs(inKept(c.m_fTubePitch) - pitch) > 0.1f)
                reset = true;
            if (reset) resetProfile(d);
            // The conditions file is written with the coil, at Save. The coil counts as modified
            // when what a save would write differs (IsModified): an OK after only a unit switch
            // is no edit.
            d.ResetDocument();
            d.m_bCoilDefined = 1;
        }
        ProfileRefresh(d);
        d.messages().updateViews();
        return;
    }
    if (dialogs.editCoilData(c)) {
        UnitPropagation(d, c.m_bSiUnits);
        EditOpc& o = d.m_dlgOpc;
        o.m_fRef1 = o.m_fRef2 = o.m_fRef3 = o.m_fRef4 = 0;
        // A new coil starts with its reference values and air inlet conditions at zero, so none
        // carry over from earlier data.
        o.m_fAirInletTemp = o.m_fAirInletPressure = o.m_fAirInletRh = 0;
        clearLayout(d);
        d.m_bModified = true;
        d.ResetDocument();
        resetProfile(d);
        d.m_bCoilDefined = 1;
        d.InitTubeLayout();
        d.UpdateFaceGeometry();
    }
    d.m_bShifted = 0;
    d.messages().updateViews();
    dialogs.saveModified(d);
}

// Tube positions stay, unlike in clearLayout; the links alone are refilled with kNotConnected.
// Clearing m_bResultsValid also disables the result commands.
void OnEditClearCircuitry(CCoilDoc& d) {
    d.m_upstream.assign(kTubeSlots, kNotConnected);
    d.m_upstreamAux.assign(kTubeSlots, kNotConnected);
    d.m_bResultsValid = 0;
    d.messages().updateViews();
    d.m_bModified = true;
}

// The handler does not test ShiftAllowed itself; UpdateCommandUI applies that rule, so a caller
// that goes round the menu must check it first.
void OnEditShiftTubes(CCoilDoc& d) {
    d.ShiftTubes();
    d.m_bModified = true;
    d.messages().updateViews();
}

void OnEditVelocityProfile(CCoilDoc& d, DocDialogs& dialogs) {
    VelocityProfile& p = d.m_dlgProfile;
    p.m_bHideValueBoxes = 0;
    // The dialog is modeless, so the command can arrive again while it is open. Leaving here keeps
    // the copy made by SaveForCancel from being replaced by half-edited values.
    if (p.m_bProfileEditing) return;
    p.m_bProfileEditing = 1;
    p.SaveForCancel();
    d.UpdateFaceVelocity();
    dialogs.openProfileDialog(d);
    d.messages().updateViews();
}

// Three dialogs follow one another, and a cancel in either of the first two skips the rest. The
// hide flag also keeps afterProfile from calling IntegrateProfile during a repaint.
void OnEditVelocity2D(CCoilDoc& d, DocDialogs& dialogs) {
    d.m_dlgProfile.m_bHideValueBoxes = 1;
    if (dialogs.editRowCol(d.m_dlgRowCol)) {
        const EditData& c = d.m_dlgCoilData;
        // With m_nUnitsHeld at 0, a face height of 508 is handed over as 20.
        const float h = c.m_nUnitsHeld == 0 ? c.m_fFaceHeight / 25.4f : c.m_fFaceHeight;
        d.m_dlgVel2D.SetDivisions(d.m_dlgRowCol.m_nGridRows, d.m_dlgRowCol.m_nGridCols, h, c.m_fTubeLength);
        if (dialogs.editVelocity2D(d.m_dlgVel2D)) {
            d.UpdateFaceVelocity();
            d.IntegrateVelocity2D();
            if (dialogs.editProfileModal(d.m_dlgProfile) && d.m_dlgProfile.m_bUseSpecified)
                d.ScaleGridToSpecifiedFlow();
        }
    }
    d.messages().updateViews();
}

// Modes 1 to 8 use one control file and any other mode the second. The file is read before the
// dialog opens so that it shows the stored values, and the same file is written back on OK.
void OnEditAdvancedOptions(CCoilDoc& d, DocDialogs& dialogs) {
    const int mode = d.m_dlgOpc.m_nMode;
    const bool evap = mode >= 1 && mode <= 8;
    const char* file = evap ? "evset.txt" : "cdset.txt";
    d.m_dlgAdvSim.m_bEvaporatorFile = evap ? 1 : 0;
    d.ReadSimControlFile(file);
    d.messages().updateViews();
    if (dialogs.editAdvancedOptions(d.m_dlgAdvSim)) d.WriteSimControlFile(file);
}

void OnOpcMode(CCoilDoc& d, int mode) {
    d.m_dlgOpc.m_bOptSelecting = 0;
    d.SetOpcMode(mode);
}

void OnOptUserInOut(CCoilDoc& d) {
    d.m_bUserInOut = !d.m_bUserInOut;
    if (d.m_bUserInOut) d.messages().show("User inlet and outlet selection is enabled.");
}

namespace {
// Clearing stores 0 instead of erasing the entry; OnDraw skips marks other than 1 and 2. With no
// view registered the mark is still kept, just not repainted.
void markTube(CCoilDoc& d, int mark) {
    d.m_userInOut[GUI.g_nContextTube] = mark;
    if (VIEWS.g_pCoilView) VIEWS.g_pCoilView->RepaintNow();
}
}  // namespace

void OnTubeInlet(CCoilDoc& d) { markTube(d, 1); }
void OnTubeOutlet(CCoilDoc& d) { markTube(d, 2); }
void OnTubeClear(CCoilDoc& d) { markTube(d, 0); }

}  // namespace korvex
