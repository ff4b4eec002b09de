#include "dialoghooks.h"

#include "advsimdialog.h"
#include "coildatadialog.h"
#include "settingsdialog.h"
#include "qtmessages.h"

#include <QMessageBox>

namespace korvex {

bool QtDocDialogs::saveModified(CCoilDoc& doc) {
    if (!doc.m_bModified) return true;
    const auto answer = QMessageBox::question(m_parent, kMessageTitle, "Save changes to the coil document?",
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel) return false;
    if (answer == QMessageBox::Yes && save) return save();
    return true;
}

bool SelectRefrigerantDialog(QWidget* parent, const PropertyTableList& tables, std::string& name) {
    return SelectRefrigerantModal(parent, tables, name);
}

bool QtDocDialogs::editAdvancedOptions(AdvSimParams& options) { return EditAdvancedOptionsModal(m_parent, options); }

bool QtDocDialogs::editCoilData(EditData& coil) {
    QWidget* parent = m_parent;
    return EditCoilDataModal(parent, coil, [parent](const QString& text) { ShowMessage(parent, text); });
}

void ShowMessage(QWidget* parent, const QString& text) { QMessageBox::warning(parent, kMessageTitle, text); }

bool CorrectionDialog(QWidget* parent, CCorrection& correction) {
    return EditCorrectionModal(parent, correction, [parent](const QString& text) { ShowMessage(parent, text); });
}

}  // namespace korvex
