// One open coil document: the model, its message boxes, its dialogs and the frames that view it
// (the framework's document of the document/view pair).
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "coildoc.h"
#include "dialoghooks.h"

namespace korvex {

class CChildFrame;
class CMainFrame;

class CoilDocument {
public:
    // The frame makes the document's message boxes (CMainFrame::makeMessages).
    CoilDocument(CMainFrame* frame, const fs::path& exeDir, const fs::path& documentsDir);

    CCoilDoc& doc() { return *m_doc; }
    Messages& messages() { return *m_messages; }
    QtDocDialogs& dialogs() { return m_dialogs; }

    // The file the document was read from or saved to; empty for a new document.
    QString path;
    // The name shown in frame titles: the file name, or "CoilN" for a new document.
    QString title() const;
    // Where Save As starts: the document's file, or the new document's name in the coil folder.
    QString saveAsSuggestion() const;
    // The document as the save-modified question names it: its file, or its name and "(not saved)".
    QString savedName() const;
    int untitledNumber = 1;
    std::vector<CChildFrame*> frames;

    void UpdateAllViews();
    // Save: to the document's file, or through Save As when it has none. False when nothing
    // was saved.
    bool Save();
    bool SaveAs();
    // The framework's question before a modified document closes; false for Cancel.
    bool SaveModified();

private:
    CMainFrame* m_frame;
    std::unique_ptr<Messages> m_messages;
    std::unique_ptr<CCoilDoc> m_doc;
    QtDocDialogs m_dialogs;
};

}  // namespace korvex
