/*
 * Answers the program's requests to the user with Qt's modal boxes and dialogs, all on m_parent.
 * Text arrives as UTF-8 and goes through qs; the editing calls hand the caller's data to a modal
 * dialog and return its result, with a warning box for messages raised inside it.
 */
#include "qtmessages.h"

#include <QFileDialog>
#include <QMessageBox>

#include "childconsole.h"
#include "diagdialog.h"
#include "opcdialog.h"
#include "opcdualdialog.h"
#include "optparamsdialog.h"
#include "seedsdialog.h"

namespace korvex {

namespace {
// A string_view need not end in a null character, so the length is passed along.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }
}  // namespace

void QtMessages::show(std::string_view text) { QMessageBox::information(m_parent, kMessageTitle, qs(text)); }

bool QtMessages::ask(std::string_view text) {
    // Closing the box without choosing counts as No.
    return QMessageBox::question(m_parent, kMessageTitle, qs(text), QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

void QtMessages::showDiagnostics(std::string_view text) {
    CDiag dlg(m_parent);
    dlg.m_strDiagText = qs(text);
    dlg.DoDataExchange();
    dlg.exec();
}

std::string QtMessages::chooseSavePath() {
    // A set hook replaces the file dialog entirely. Cancelling the dialog gives an empty string.
    if (onChooseSavePath) return onChooseSavePath();
    return QFileDialog::getSaveFileName(m_parent, "Save As", QString(), "Coil files (*.dat);;All files (*.*)")
        .toStdString();
}

ChildRun QtMessages::runChild(const std::filesystem::path& program, const std::vector<std::string>& args,
                              const std::filesystem::path& folder, std::string_view title) {
    return CChildConsole::Run(m_parent, program, args, folder, qs(title));
}

bool QtMessages::editConditions(EditOpc& opc) {
    QWidget* parent = m_parent;
    // Captures the parent pointer alone, so the callback does not depend on this object.
    auto message = [parent](const QString& text) { QMessageBox::warning(parent, kMessageTitle, text); };
    // Mode 7 edits *opc7 and leaves opc untouched. With no opc7 set the answer is false, the same
    // as a cancelled dialog.
    if (opc.m_nMode == 7) return opc7 ? EditConditions7Modal(parent, *opc7, message) : false;
    return EditConditionsModal(parent, opc, message);
}

bool QtMessages::editDualConditions(EditOpcDual& dual) {
    QWidget* parent = m_parent;
    return EditDualConditionsModal(
        parent, dual, [parent](const QString& text) { QMessageBox::warning(parent, kMessageTitle, text); });
}

bool QtMessages::editOptimizerParams(Orvik_ParamsDlg& working) {
    QWidget* parent = m_parent;
    return EditOptimizerParamsModal(
        parent, working, [parent](const QString& text) { QMessageBox::warning(parent, kMessageTitle, text); });
}

bool QtMessages::chooseSeeds(const Orvik_ParamsDlg& params, const std::filesystem::path& folder,
                             std::vector<std::string>& seeds) {
    QWidget* parent = m_parent;
    // The chosen seeds come back through the caller's vector, and the return value is the dialog's
    // answer.
    return ChooseSeedsModal(
        parent, params, folder, [parent](const QString& text) { QMessageBox::warning(parent, kMessageTitle, text); },
        seeds);
}

}  // namespace korvex
