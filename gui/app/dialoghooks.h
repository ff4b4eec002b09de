// Where the document's and the view's commands open their dialogs, each on the document's
// member it edits. A hook whose dialog is not built yet answers Cancel (nothing changed).
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <string>

#include "commands.h"
#include "profiledialog.h"
#include "tablelist.h"

namespace korvex {

class QtDocDialogs : public DocDialogs {
public:
    explicit QtDocDialogs(QWidget* parent) : m_parent(parent) {}
    ~QtDocDialogs() override;
    // The framework's save-modified question; false for Cancel.
    bool saveModified(CCoilDoc& doc) override;
    bool editCoilData(EditData& coil) override;
    bool editAdvancedOptions(AdvSimParams& options) override;
    bool editRowCol(RowColPrompt& prompt) override;
    bool editVelocity2D(VelocityInput2D& grid) override;
    bool editProfileModal(VelocityProfile& profile) override;
    void openProfileDialog(CCoilDoc& doc) override;
    void refreshProfileDialog(CCoilDoc& doc) override;
    // The open modeless profile dialog, or nullptr.
    VelocityProfileDialog* profileDialog() const { return m_profile; }
    // Set by the frame: saves the document (Save, or Save As for one never saved).
    std::function<bool()> save;
    // Set by the frame: the document's file as the save-modified question names it.
    std::function<QString()> savedName;

private:
    QPointer<QWidget> m_parent;
    QPointer<VelocityProfileDialog> m_profile;
};

// A message box of the front end over parent.
void ShowMessage(QWidget* parent, const QString& text);

// The refrigerant-selection and correction-parameter dialogs of the view.
bool SelectRefrigerantDialog(QWidget* parent, const PropertyTableList& tables, std::string& name);
bool CorrectionDialog(QWidget* parent, CCorrection& correction);

}  // namespace korvex
