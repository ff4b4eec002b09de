// Where the document's and the view's commands open their dialogs. Each hook answers Cancel
// (nothing changed) until its dialog is built on the document's member it edits.
#pragma once

#include "commands.h"

#include <QPointer>
#include <QWidget>

#include <string>

namespace korvex {

class QtDocDialogs : public DocDialogs {
public:
    explicit QtDocDialogs(QWidget* parent) : m_parent(parent) {}
    // The framework's save-modified question; false for Cancel.
    bool saveModified(CCoilDoc& doc) override;
    // Set by the frame: saves the document (Save, or Save As for one never saved).
    std::function<bool()> save;

private:
    QPointer<QWidget> m_parent;
};

// The refrigerant-selection and correction-parameter dialogs of the view.
bool SelectRefrigerantDialog(QWidget* parent, std::string& name);
bool CorrectionDialog(QWidget* parent, CCorrection& correction);

}  // namespace korvex
