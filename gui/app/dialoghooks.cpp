/*
 * Opens the dialogs that the document and the view ask for, over m_parent. Most are modal and
 * return their result directly, several of them taking a callback that reports through
 * ShowMessage. The velocity profile can also be edited in a modeless dialog, which m_profile
 * tracks and which is reused while it stays open.
 */
#include "dialoghooks.h"

#include <QMessageBox>

#include "advsimdialog.h"
#include "coildatadialog.h"
#include "qtmessages.h"
#include "settingsdialog.h"
#include "velocitygrid.h"

namespace korvex {

// True lets the caller go on, false stops it. An unmodified document passes without a question.
bool QtDocDialogs::saveModified(CCoilDoc& doc) {
    if (!doc.IsModified()) return true;
    // With several coils open, Exit asks once for each modified one: the question names it.
    QString text = "Save changes to the coil document?";
    if (savedName) text += "\n" + savedName();
    const auto answer = QMessageBox::question(m_parent, kMessageTitle, text,
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel) return false;
    // The result of the save decides: if it returns false, for example because Save As was
    // cancelled, the caller stops as it does for Cancel.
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

// The open dialog's callbacks refer to the document, so it must go first. CoilDocument declares
// m_dialogs after m_doc, which makes this run while the document still exists. If the dialog has
// already been deleted, the pointer is null and nothing happens.
QtDocDialogs::~QtDocDialogs() { delete m_profile; }

bool QtDocDialogs::editRowCol(RowColPrompt& prompt) { return EditRowColModal(m_parent, prompt); }

bool QtDocDialogs::editVelocity2D(VelocityInput2D& grid) {
    QWidget* parent = m_parent;
    return EditVelocity2DModal(parent, grid, [parent](const QString& text) { ShowMessage(parent, text); });
}

bool QtDocDialogs::editProfileModal(VelocityProfile& profile) {
    QWidget* parent = m_parent;
    return EditProfileModal(parent, profile, [parent](const QString& text) { ShowMessage(parent, text); });
}

void QtDocDialogs::openProfileDialog(CCoilDoc& doc) {
    // The dialog deletes itself on closing, which clears the QPointer, so the next call builds a
    // new one. While it is open, a further call only reloads and shows it, and wasModified keeps
    // its value from the first.
    if (!m_profile) {
        QWidget* parent = m_parent;
        m_profile = new VelocityProfileDialog(
            parent, doc.m_dlgProfile, [parent](const QString& text) { ShowMessage(parent, text); },
            [&doc] { doc.messages().updateViews(); });
        m_profile->setAttribute(Qt::WA_DeleteOnClose);
        // Cancel puts the profile back, and with it the coil as it was: a click that added a
        // point is no edit then (any other change still shows in the saved-form check).
        const bool wasModified = doc.IsModified();
        QObject::connect(m_profile, &QDialog::rejected, m_profile, [&doc, wasModified] {
            if (!wasModified) doc.m_bModified = false;
        });
    }
    m_profile->DoDataExchange(false);
    m_profile->show();
}

void QtDocDialogs::refreshProfileDialog(CCoilDoc& doc) {
    // Compared by address: the dialog is reloaded only if it edits this very document's profile.
    if (m_profile && &m_profile->data() == &doc.m_dlgProfile) m_profile->DoDataExchange(false);
}

void ShowMessage(QWidget* parent, const QString& text) { QMessageBox::warning(parent, kMessageTitle, text); }

bool CorrectionDialog(QWidget* parent, CCorrection& correction) {
    return EditCorrectionModal(parent, correction, [parent](const QString& text) { ShowMessage(parent, text); });
}

}  // namespace korvex
