// The coil document's commands: their numbers, the rules that enable and check them, and the
// handlers that are not the model's own. Dialogs come through DocDialogs; each hook answers
// Cancel until its dialog is built.
#pragma once

#include <string>

#include "coildoc.h"

namespace korvex {

namespace cmd {
constexpr int New = 57600, Open = 57601, Close = 57602, Save = 57603, SaveAs = 57604, PrintSetup = 57606, Print = 57607,
              PrintDirect = 57608, PrintPreview = 57609, About = 57664, HelpContents = 57667;
constexpr int Execute = 32842, CoilDesign = 32795, TubeInlet = 32882, TubeOutlet = 32883, TubeClear = 32884,
              ClearCircuitry = 32797, ShiftTubes = 32806, VelocityProfile = 32807, Summary = 32823, OpcCommon = 32796,
              Refrigerant = 32833, Correction = 32821, OptEvaporator = 152, OptCondenser = 153, OptControl = 154,
              OptDual = 32885, OptSeeds = 155, OptOptimize = 156, Velocity2D = 165, AdvancedOptions = 170,
              UserInOut = 32886, DescribeCircuitry = 32805, HelpOptimizer = 32881, UnitsToggle = 32772;
// The mode entries 1..8, 11, 12 and their commands.
constexpr int kModes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 11, 12};
constexpr int kModeCommands[10] = {32808, 32809, 32810, 32811, 32817, 32812, 32813, 32822, 32814, 32816};
// The result items 0..11 and their commands.
constexpr int kResultCommands[12] = {32778, 32800, 32801, 32802, 32780, 32787,
                                     32784, 32803, 32804, 32789, 32798, 32792};
}  // namespace cmd

// The mode of a mode command (0: not one); the mode entry of a mode: its index 1..10 in the
// menu, 0 for -1 or any mode out of range.
int ModeOfCommand(int id);
int ModeEntry(int mode);
// The result item of a result command, -1 when it is not one.
int ResultItemOfCommand(int id);

struct CmdUI {
    bool enabled = true;
    bool checked = false;
};

// Runs the command's update rule (with its side effects: unit synchronisation, m_nLastMode).
// Commands the document has no rule for stay enabled.
CmdUI UpdateCommandUI(CCoilDoc& doc, int id);

// The shift rule on its own: each of rows 2..5 empty or as full as the row before.
bool ShiftAllowed(const EditData& coil);

void UnitSynchronisation(CCoilDoc& doc);
// After a confirmed dialog whose SI check box is si.
void UnitPropagation(CCoilDoc& doc, int si);
void ProfileRefresh(CCoilDoc& doc);

class DocDialogs {
public:
    virtual ~DocDialogs() = default;
    virtual bool editCoilData(EditData& coil) {
        (void)coil;
        return false;
    }
    virtual bool editRowCol(RowColPrompt& prompt) {
        (void)prompt;
        return false;
    }
    virtual bool editVelocity2D(VelocityInput2D& grid) {
        (void)grid;
        return false;
    }
    virtual bool editProfileModal(VelocityProfile& profile) {
        (void)profile;
        return false;
    }
    // The modeless profile dialog (template 134).
    virtual void openProfileDialog(CCoilDoc& doc) { (void)doc; }
    virtual void refreshProfileDialog(CCoilDoc& doc) { (void)doc; }
    virtual bool editAdvancedOptions(AdvSimParams& options) {
        (void)options;
        return false;
    }
    // The framework's question on a modified document; false when the user cancels.
    virtual bool saveModified(CCoilDoc& doc) {
        (void)doc;
        return true;
    }
};

void OnEditCoilDesign(CCoilDoc& doc, DocDialogs& dialogs);
void OnEditClearCircuitry(CCoilDoc& doc);
void OnEditShiftTubes(CCoilDoc& doc);
void OnEditVelocityProfile(CCoilDoc& doc, DocDialogs& dialogs);
void OnEditVelocity2D(CCoilDoc& doc, DocDialogs& dialogs);
void OnEditAdvancedOptions(CCoilDoc& doc, DocDialogs& dialogs);
void OnOpcMode(CCoilDoc& doc, int mode);
void OnOptUserInOut(CCoilDoc& doc);
void OnTubeInlet(CCoilDoc& doc);
void OnTubeOutlet(CCoilDoc& doc);
void OnTubeClear(CCoilDoc& doc);

}  // namespace korvex
