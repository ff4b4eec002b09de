// The air-velocity profile dialog ("Velocity Profile"), modeless while the coil view edits the
// profile and modal at the end of the two-dimensional input, and the prompt for the grid's rows
// and columns ("Velocity in Two-Dimensions").
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <functional>

#include "coildatadialog.h"
#include "velocity.h"

namespace korvex {

class VelocityProfileDialog : public QDialog {
    Q_OBJECT
public:
    // updateViews repaints the document's views after a Cancel of the profile's editing.
    VelocityProfileDialog(QWidget* parent, VelocityProfile& data, MessageFn message,
                          std::function<void()> updateViews = {});

    QCheckBox *useSpecified, *useIntegrated;
    QLineEdit *flowSpecified, *velSpecified, *flowIntegrated, *velIntegrated, *velocity, *location;
    QGroupBox* readout;
    QLabel *velocityLabel, *locationLabel;

    void DoDataExchange(bool save);
    VelocityProfile& data() { return m_d; }

public slots:
    void OnUseIntegrated();
    void OnUseSpecified();
    void OnOK();
    // Cancel, Escape and the close box.
    void reject() override;

private:
    VelocityProfile& m_d;
    MessageFn m_message;
    std::function<void()> m_updateViews;
};

// The modal showing at the end of the two-dimensional input; true for OK.
bool EditProfileModal(QWidget* parent, VelocityProfile& data, const MessageFn& message);

class RowColPromptDialog : public QDialog {
    Q_OBJECT
public:
    RowColPromptDialog(QWidget* parent, RowColPrompt& data);
    QComboBox *rows, *cols;

public slots:
    void OnRowsChanged(int position);
    void OnColumnsChanged(int position);

private:
    RowColPrompt& m_d;
};

bool EditRowColModal(QWidget* parent, RowColPrompt& data);

}  // namespace korvex
