#include "shots_dialogs.h"

#include "coildatadialog.h"
#include "guistate.h"
#include "opcdialog.h"
#include "opcdualdialog.h"
#include "profiledialog.h"
#include "velocitygrid.h"

#include <QApplication>
#include <QDialog>

#include <iostream>

namespace korvex {

namespace {

struct Shot {
    QWidget* parent;
    CCoilDoc& doc;
    QString out;
};

void quiet(const QString& text) { std::cerr << "message: " << text.toStdString() << "\n"; }

bool saveDialog(QDialog& dlg, const Shot& s, const char* name) {
    dlg.show();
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
    const float h = c.m_nUnitsHeld == 0 ? c.m_fFaceHeight / 25.4f : c.m_fFaceHeight;
    g.SetDivisions(3, 4, h, c.m_fTubeLength);
    g.m_bRowsChanged = g.m_bColsChanged = 1;
    g.FillDefaultDistances();
    doc.UpdateFaceVelocity();
    for (int col = 1; col <= 4; ++col)
        for (int row = 1; row <= 3; ++row)
            g.m_grid[static_cast<std::size_t>(col)][static_cast<std::size_t>(row)] =
                doc.m_dlgProfile.m_fAvgFaceVelSpecified;
    return g;
}

bool rowsColumns(const Shot& s) {
    const VelocityInput2D g = exampleGrid(s.doc);
    RowColPrompt data{g.m_nGridRows, g.m_nGridCols};
    RowColPromptDialog dlg(s.parent, data);
    return saveDialog(dlg, s, "dialog-rows-columns.png");
}

bool velocityGrid(const Shot& s) {
    VelocityInput2D data = exampleGrid(s.doc);
    VelocityInput2DDialog dlg(s.parent, data, quiet);
    return saveDialog(dlg, s, "dialog-velocity-grid.png");
}

}  // namespace

bool SaveDialogShots(QWidget* parent, CoilDocument& doc, const QString& out) {
    const Shot s{parent, doc.doc(), out};
    bool ok = true;
    for (bool (*shot)(const Shot&) :
         {coilData, correction, conditions, dualConditions, velocityProfile, rowsColumns, velocityGrid})
        ok = shot(s) && ok;
    return ok;
}

}  // namespace korvex
