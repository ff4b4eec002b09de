/*
 * Joins a coil document to its child windows, its file name and its messages. Save falls back to
 * SaveAs while there is no path; after a successful write both clear the modified flag and then
 * refresh the views, whose titles show it.
 */
#include "coildocument.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "coilviewwidget.h"
#include "mainframe.h"
#include "qtmessages.h"

namespace korvex {

CoilDocument::CoilDocument(CMainFrame* frame, const fs::path& exeDir, const fs::path& documentsDir)
    : m_frame(frame), m_dialogs(frame) {
    // The messages must exist before the CCoilDoc that takes them by reference; the link to its
    // m_dlgOpc7 can be set once the document is there.
    m_messages = frame->makeMessages(this);
    m_doc = std::make_unique<CCoilDoc>(*m_messages, exeDir, documentsDir);
    if (auto* q = dynamic_cast<QtMessages*>(m_messages.get())) q->opc7 = &m_doc->m_dlgOpc7;
    m_dialogs.save = [this] { return Save(); };
    m_dialogs.savedName = [this] { return savedName(); };
}

QString CoilDocument::title() const {
    if (path.isEmpty()) return QString("Coil%1").arg(untitledNumber);
    return QFileInfo(path).fileName();
}

void CoilDocument::UpdateAllViews() {
    for (CChildFrame* f : frames) {
        f->viewWidget()->updateSize();
        f->viewWidget()->update();
        f->setWindowTitle(title() + (m_doc->IsModified() ? " *" : ""));
    }
    m_frame->RefreshTitle();
}

QString CoilDocument::savedName() const {
    return path.isEmpty() ? title() + " (not saved)" : QDir::toNativeSeparators(path);
}

bool CoilDocument::Save() {
    if (path.isEmpty()) return SaveAs();
    if (!m_doc->OnSaveDocument(path.toStdString())) return false;
    m_doc->m_bModified = false;
    UpdateAllViews();
    return true;
}

QString CoilDocument::saveAsSuggestion() const { return path.isEmpty() ? title() : path; }

bool CoilDocument::SaveAs() {
    QString chosen = m_frame->PromptSaveName(saveAsSuggestion());
    if (chosen.isEmpty()) return false;
    if (!m_doc->OnSaveDocument(chosen.toStdString())) return false;
    // The path changes after the write has succeeded, so a cancelled or failed Save As leaves the
    // document under its old name.
    path = chosen;
    m_doc->m_bModified = false;
    m_frame->AddRecentFile(path);
    UpdateAllViews();
    return true;
}

bool CoilDocument::SaveModified() { return m_dialogs.saveModified(*m_doc); }

}  // namespace korvex
