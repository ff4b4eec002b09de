// The optimiser's control parameters ("Orvik Control Parameters - Evaporator" / "- Condenser"),
// shown on the caller's working copy with the checks against the coil's tubes and depth rows.
#pragma once

#include <QButtonGroup>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <map>

#include "coildatadialog.h"
#include "optparams.h"

namespace korvex {

class OptParamsDialog : public QDialog {
    Q_OBJECT
public:
    OptParamsDialog(QWidget* parent, Orvik_ParamsDlg& params, MessageFn message);

    // Controls by their resource number (edits 1100-1113, 1108, captions 1120-1122, radios
    // 1114-1147, labels 1128, 1129, 1132, 1149, 1150, 1151), for the exchange and for tests.
    QLineEdit* edit(int id) const { return m_edits.at(id); }
    QRadioButton* radio(int id) const { return m_radios.at(id); }
    QWidget* control(int id) const;
    QGroupBox* dualGroup;

    // One pass; on save the members change only when every entry parses and every check passes
    // (after the message, the focus is on the failing field).
    bool DoDataExchange(bool save);

public slots:
    void OnHairpinOption();
    void OnPredefinedPattern();
    void OnOkClicked();
    void OnCancelClicked();

private:
    void build();
    void showVisibility();
    // A member exchanged as the position of the checked button among buttons (its own first).
    void radioIndex(const std::vector<int>& buttons, int& value, bool save);
    void setShown(std::initializer_list<int> ids, bool shown);
    void checkNo(std::initializer_list<int> pairs);
    Orvik_ParamsDlg& m_d;
    MessageFn m_message;
    std::map<int, QLineEdit*> m_edits;
    std::map<int, QRadioButton*> m_radios;
    std::map<int, QLabel*> m_labels;
    std::map<int, QButtonGroup*> m_groups;  // by the group's first button
};

// True for OK, the working copy then holding the parameters that passed the checks.
bool EditOptimizerParamsModal(QWidget* parent, Orvik_ParamsDlg& working, const MessageFn& message);

}  // namespace korvex
