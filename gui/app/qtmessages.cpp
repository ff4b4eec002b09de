#include "qtmessages.h"

#include "opcdialog.h"
#include "opcdualdialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFont>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace korvex {

namespace {
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }
}  // namespace

void QtMessages::show(std::string_view text) { QMessageBox::information(m_parent, kMessageTitle, qs(text)); }

bool QtMessages::ask(std::string_view text) {
    return QMessageBox::question(m_parent, kMessageTitle, qs(text), QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

void QtMessages::showDiagnostics(std::string_view text) {
    // The simulator's diagnostics, unchanged, in a read-only text.
    QDialog dlg(m_parent);
    dlg.setWindowTitle("Diagnostics");
    auto* edit = new QPlainTextEdit(qs(text), &dlg);
    edit->setReadOnly(true);
    edit->setFont(QFont("Courier New", 9));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dlg);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dlg);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    dlg.resize(640, 480);
    dlg.exec();
}

std::string QtMessages::chooseSavePath() {
    return QFileDialog::getSaveFileName(m_parent, "Save As", QString(), "Coil files (*.dat);;All files (*.*)")
        .toStdString();
}

bool QtMessages::editConditions(EditOpc& opc) {
    QWidget* parent = m_parent;
    auto message = [parent](const QString& text) { QMessageBox::warning(parent, kMessageTitle, text); };
    if (opc.m_nMode == 7) return opc7 ? EditConditions7Modal(parent, *opc7, message) : false;
    return EditConditionsModal(parent, opc, message);
}

bool QtMessages::editDualConditions(EditOpcDual& dual) {
    QWidget* parent = m_parent;
    return EditDualConditionsModal(parent, dual, [parent](const QString& text) {
        QMessageBox::warning(parent, kMessageTitle, text);
    });
}

}  // namespace korvex
