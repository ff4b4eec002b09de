// The parts the operating-conditions and coil data dialogs build alike: value edits and
// captions, rows of label, value and unit in a grid, the "Units" box with its two checks and
// the OK and Cancel buttons.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <functional>

#include "dataexchange.h"

namespace korvex {

// A value edit, or (readOnly) a caption that shows its member and never takes the focus.
QLineEdit* lineEdit(QWidget* parent, const QString& name, bool readOnly);

// Row r of a grid: label (or caption), value and, where there is one, the unit caption.
void gridRow(QGridLayout* grid, int r, QWidget* label, QWidget* value, QWidget* unit = nullptr);
// The same below the grid's rows, with a new label of the text given.
void appendRow(QGridLayout* grid, const char* label, QWidget* value, QWidget* unit = nullptr);

// The "SI Units" and "British Units" checks; the SI check is "check1013" in every dialog.
void unitChecks(QWidget* parent, const char* britishName, QCheckBox*& si, QCheckBox*& british);
// The "Units" box holding the two checks.
QGroupBox* unitsBox(QCheckBox* si, QCheckBox* british);

// OK (the default button, to the handler given) and Cancel (rejects).
template <class Dialog, class Slot> QDialogButtonBox* okCancelButtons(Dialog* dialog, Slot onOk) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, onOk);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// The end of an exchange pass: true when it went through; otherwise the message shows and the
// control that refused its entry takes the focus.
bool exchangeDone(const DataExchange& dx, const std::function<void(const QString&)>& message);

// A click on either units check: the entries are read first (a refused one shows again as it
// was); the data then toggle from the units held before the click and show converted.
template <class Dialog, class Data> void toggleUnits(Dialog& dialog, Data& data) {
    const int was = data.m_bSiUnits;
    if (!dialog.exchange(true)) {
        dialog.exchange(false);
        return;
    }
    data.m_bSiUnits = was;
    data.ToggleUnits();
    dialog.exchange(false);
}

}  // namespace korvex
