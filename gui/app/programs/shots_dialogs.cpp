/*
 * Fills the front end's dialogs from an open coil and saves a picture of each. SaveDialogShots
 * packs the parent, the document and the output folder into a Shot and calls one function per
 * dialog; each prepares its data, builds the dialog without exec() and hands it to saveDialog. The
 * dialogs work on copies, but some preparation runs on the document itself, such as computing the
 * face velocity, so the order of the calls matters to its state. A dialog that does not apply is
 * skipped and counts as success.
 */
#include "shots_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <iostream>

#include "advsimdialog.h"
#include "coildatadialog.h"
#include "diagdialog.h"
#include "guistate.h"
#include "mainframe.h"
#include "opcdialog.h"
#include "opcdualdialog.h"
#include "optparamsdialog.h"
#include "profiledialog.h"
#include "seedsdialog.h"
#include "settingsdialog.h"
#include "velocitygrid.h"

namespace korvex {

namespace {

// Borrows the parent and the document, which must outlive it.
struct Shot {
    QWidget* parent;
    CCoilDoc& doc;
    QString out;
};

// Stands in for the message box, which would wait for a click that never comes in an unattended
// run.
void quiet(const QString& text) { std::cerr << "message: " << text.toStdString() << "\n"; }

bool saveDialog(QDialog& dlg, const Shot& s, const char* name) {
    dlg.show();
    // Without exec() no event loop is running, so the pending layout and paint events are handled
    // here before the picture is taken.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    const QString file = s.out + "/" + name;
    const bool ok = dlg.grab().toImage().save(file);
    dlg.hide();
    if (!ok) {
        std::cerr << "cannot write " << file.toStdString() << "\n";
        return false;
    }
    std::cout << file.toStdString() << "\n";
    return true;
}

// One function per dialog.

bool coilData(const Shot& s) {
    EditData data = s.doc.m_dlgCoilData;
    CoilDataDialog dlg(s.parent, data, quiet);
    return saveDialog(dlg, s, "dialog-coil-data.png");
}

bool correction(const Shot& s) {
    CCorrection data = s.doc.m_dlgCorrection;
    CorrectionDialogBox dlg(s.parent, data, quiet);
    return saveDialog(dlg, s, "dialog-correction.png");
}

bool conditions(const Shot& s) {
    // Mode 7 has its own data and dialog. Both branches write the same file name, so a run gives
    // one conditions picture either way.
    if (s.doc.m_dlgOpc.m_nMode == 7) {
        EditOpc7 data = s.doc.m_dlgOpc7;
        Opc7Dialog dlg(s.parent, data, quiet);
        return saveDialog(dlg, s, "dialog-conditions.png");
    }
    EditOpc data = s.doc.m_dlgOpc;
    OpcDialog dlg(s.parent, data, quiet);
    return saveDialog(dlg, s, "dialog-conditions.png");
}

// The optimiser's pair of modes 3 and 12, the evaporator half from the coil's conditions.
bool dualConditions(const Shot& s) {
    EditOpcDual data = s.doc.m_dlgOpcDual;
    data.m_evap = s.doc.m_dlgOpc;
    // SetMode depends on this global, so mode 3 is set with it at 0 and mode 12 with it at 1. It
    // is back at 0 while the dialog is built and shown, and the value found on entry is restored
    // whether or not the picture was saved.
    const int pass = GUI.g_bDualCondenserPass;
    GUI.g_bDualCondenserPass = 0;
    data.SetMode(3);
    GUI.g_bDualCondenserPass = 1;
    data.SetMode(12);
    GUI.g_bDualCondenserPass = 0;
    OpcDualDialog dlg(s.parent, data, quiet);
    const bool ok = saveDialog(dlg, s, "dialog-dual-conditions.png");
    GUI.g_bDualCondenserPass = pass;
    return ok;
}

bool velocityProfile(const Shot& s) {
    // Both results are computed in the document before the copy is taken, so the dialog shows
    // current values. The flags below are forced on the copy alone, to show the readout and tick
    // the specified flow.
    s.doc.UpdateFaceVelocity();
    s.doc.IntegrateProfile();
    VelocityProfile data = s.doc.m_dlgProfile;
    data.m_bHideValueBoxes = 0;
    data.m_bUseSpecified = 1;
    data.m_bUseIntegrated = 0;
    VelocityProfileDialog dlg(s.parent, data, quiet);
    return saveDialog(dlg, s, "dialog-velocity-profile.png");
}

// A coil without a grid of its own shows 3 rows by 4 columns at its average face velocity.
VelocityInput2D exampleGrid(CCoilDoc& doc) {
    VelocityInput2D g = doc.m_dlgVel2D;
    if (g.AllCellsFilled()) return g;
    const EditData& c = doc.m_dlgCoilData;
    // A height held in millimetres is turned into inches: 508 becomes 20.
    const float h = c.m_nUnitsHeld == 0 ? c.m_fFaceHeight / 25.4f : c.m_fFaceHeight;
    g.SetDivisions(3, 4, h, c.m_fTubeLength);
    g.m_bRowsChanged = g.m_bColsChanged = 1;
    g.FillDefaultDistances();
    // Has to run before the loop, which reads the average it computes. The grid is indexed by
    // column and then row, both from 1.
    doc.UpdateFaceVelocity();
    for (int col = 1; col <= 4; ++col)
        for (int row = 1; row <= 3; ++row)
            g.m_grid[static_cast<std::size_t>(col)][static_cast<std::size_t>(row)] =
                doc.m_dlgProfile.m_fAvgFaceVelSpecified;
    return g;
}

bool rowsColumns(const Shot& s) {
    const VelocityInput2D g = exampleGrid(s.doc);
    // Gives 3 and 4 for a coil that has no filled grid of its own.
    RowColPrompt data{g.m_nGridRows, g.m_nGridCols};
    RowColPromptDialog dlg(s.parent, data);
    return saveDialog(dlg, s, "dialog-rows-columns.png");
}

bool velocityGrid(const Shot& s) {
    VelocityInput2D data = exampleGrid(s.doc);
    VelocityInput2DDialog dlg(s.parent, data, quiet);
    return saveDialog(dlg, s, "dialog-velocity-grid.png");
}

// The advanced options as command 170 shows them: from the simulation-control file of the
// coil's program.
bool advancedOptions(const Shot& s) {
    // ReadSimControlFile writes into the document, so its own options are kept here and put back
    // once the copy for the dialog is taken. Modes 1 to 8 read evset.txt and the others cdset.txt:
    // mode 3 takes the first, mode 12 the second.
    const AdvSimParams kept = s.doc.m_dlgAdvSim;
    const int mode = s.doc.m_dlgOpc.m_nMode;
    const bool evaporator = mode >= 1 && mode <= 8;
    s.doc.m_dlgAdvSim.m_bEvaporatorFile = evaporator ? 1 : 0;
    s.doc.ReadSimControlFile(evaporator ? "evset.txt" : "cdset.txt");
    AdvSimParams data = s.doc.m_dlgAdvSim;
    s.doc.m_dlgAdvSim = kept;
    AdvSimDialog dlg(s.parent, data);
    return saveDialog(dlg, s, "dialog-advanced-options.png");
}

// The main window's refrigerant list with its current refrigerant selected.
bool refrigerant(const Shot& s) {
    auto* frame = qobject_cast<CMainFrame*>(s.parent);
    // With a parent other than the main frame there is no refrigerant list to show, which is not a
    // failure.
    if (!frame) return true;
    SettingsDialog dlg(s.parent, frame->m_tables);
    dlg.m_strRefrigerantName = frame->m_strRefrigerant;
    dlg.DoDataExchange();
    return saveDialog(dlg, s, "dialog-refrigerant.png");
}

// The run's diagnostics file; a run without messages leaves none, and then there is no dialog.
bool diagnostics(const Shot& s) {
    if (!s.doc.FileExists("Diag\\DIAG.res")) {
        std::cout << "no diagnostics from the run: no dialog-diagnostics.png\n";
        return true;
    }
    std::string text;
    s.doc.ReadWholeFile("Diag\\DIAG.res", text);
    CDiag dlg(s.parent);
    dlg.m_strDiagText = QString::fromStdString(text);
    dlg.DoDataExchange();
    return saveDialog(dlg, s, "dialog-diagnostics.png");
}

// The optimiser's parameters prepared as command 154 does for an evaporator.
Orvik_ParamsDlg workingParams(const CCoilDoc& doc) {
    Orvik_ParamsDlg p;
    // CopyFrom comes first because the lines after it replace the tube count, the row count and
    // the type with the coil's own. The last two calls then work on those values.
    p.CopyFrom(doc.m_dlgOptParams);
    p.m_nTubes = doc.m_dlgCoilData.TotalTubes();
    p.m_nRows = doc.m_dlgCoilData.m_nDepthRows;
    p.m_nHxType = doc.m_nOptHxType == 12 ? 12 : 3;
    p.LabelBounds();
    p.NormaliseHairpins();
    return p;
}

bool optimizerParams(const Shot& s) {
    Orvik_ParamsDlg data = workingParams(s.doc);
    OptParamsDialog dlg(s.parent, data, quiet);
    return saveDialog(dlg, s, "dialog-optimizer-parameters.png");
}

// The tree opened at the example coil's folder, that folder selected and its coil chosen.
bool seeds(const Shot& s, const QString& coilPath) {
    const Orvik_ParamsDlg params = workingParams(s.doc);
    if (params.m_nRows <= 0) return true;
    // Made absolute first, since a bare file name has an empty parent path.
    const fs::path folder = fs::absolute(coilPath.toStdString()).parent_path();
    SeedsDialog dlg(s.parent, params, folder, quiet);
    // The path to the folder is the chain of expanded items; the folder's own is the last.
    QTreeWidgetItem* at = dlg.m_tree->topLevelItem(0);
    // Each pass goes down to the first expanded child and ends at an item that has none. An empty
    // tree leaves at null, which the check below covers.
    for (QTreeWidgetItem* next = at; next;) {
        at = next;
        next = nullptr;
        for (int k = 0; k < at->childCount() && !next; ++k)
            if (at->child(k)->isExpanded()) next = at->child(k);
    }
    if (at) at->setSelected(true);
    dlg.m_lbFiles->selectAll();
    dlg.OnAdd();
    // The selection served only OnAdd; clearing it leaves the file list without highlighting in
    // the picture.
    dlg.m_lbFiles->clearSelection();
    return saveDialog(dlg, s, "dialog-seeds.png");
}

}  // namespace

bool SaveDialogShots(QWidget* parent, CoilDocument& doc, const QString& out) {
    const Shot s{parent, doc.doc(), out};
    bool ok = true;
    for (bool (*shot)(const Shot&) : {coilData, correction, conditions, dualConditions, velocityProfile, rowsColumns,
                                      velocityGrid, advancedOptions, refrigerant, diagnostics, optimizerParams})
        ok = shot(s) && ok;
    ok = seeds(s, doc.path) && ok;
    return ok;
}

}  // namespace korvex
