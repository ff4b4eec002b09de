#include "dialoghooks.h"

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

bool SelectRefrigerantDialog(QWidget*, std::string&) { return false; }

bool CorrectionDialog(QWidget*, CCorrection&) { return false; }

}  // namespace korvex
