// Moves values between a dialog's controls and the members they edit, in one direction per
// pass: load writes the members into the controls, save reads the controls back. The first
// entry that does not parse stops the pass with the message and control to report.
#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <string>

namespace korvex {

class DataExchange {
public:
    explicit DataExchange(bool save) : m_save(save) {}

    bool saving() const { return m_save; }
    bool failed() const { return m_failedControl != nullptr; }
    QWidget* failedControl() const { return m_failedControl; }
    const QString& message() const { return m_message; }
    // A check of the caller's own (a range) failing on a control.
    void fail(QWidget* control, const QString& message);

    void text(QLineEdit* edit, std::string& value);
    // Captions only show their member.
    void caption(QLabel* label, const std::string& value);
    void caption(QLineEdit* edit, const std::string& value);
    void integer(QLineEdit* edit, int& value);
    void number(QLineEdit* edit, float& value);
    void check(QAbstractButton* box, int& value);
    // A drop-down list exchanged by the text of its item ("" selects none).
    void listText(QComboBox* list, std::string& value);

private:
    bool m_save;
    QWidget* m_failedControl = nullptr;
    QString m_message;
};

// The refusal of an entry that is not a number.
QString NotANumber(const QLineEdit* edit);

// A number as the dialogs show it: six significant digits.
QString FormatNumber(float value);

}  // namespace korvex
