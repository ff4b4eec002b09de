/*
 * Builds controls that several dialogs share and finishes their exchange passes. unitChecks makes
 * the two checks that unitsBox then frames, while exchangeDone turns a failed DataExchange into a
 * message and a move of the focus.
 */
#include "dialogparts.h"

#include <QVBoxLayout>

namespace korvex {

QLineEdit* lineEdit(QWidget* parent, const QString& name, bool readOnly) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    if (readOnly) {
        e->setReadOnly(true);
        // Tab and clicks pass the field by, so the focus stays among the entries that can be
        // edited.
        e->setFocusPolicy(Qt::NoFocus);
        e->setFrame(false);
    }
    return e;
}

void gridRow(QGridLayout* grid, int r, QWidget* label, QWidget* value, QWidget* unit) {
    grid->addWidget(label, r, 0);
    grid->addWidget(value, r, 1);
    if (unit) grid->addWidget(unit, r, 2);
}

void appendRow(QGridLayout* grid, const char* label, QWidget* value, QWidget* unit) {
    // rowCount() is one past the last row, but already 1 for an empty grid, so a first row
    // appended there lands in row 1.
    gridRow(grid, grid->rowCount(), new QLabel(label), value, unit);
}

void unitChecks(QWidget* parent, const char* britishName, QCheckBox*& si, QCheckBox*& british) {
    si = new QCheckBox("SI Units", parent);
    si->setObjectName("check1013");
    british = new QCheckBox("British Units", parent);
    british->setObjectName(britishName);
}

QGroupBox* unitsBox(QCheckBox* si, QCheckBox* british) {
    auto* box = new QGroupBox("Units");
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(si);
    layout->addWidget(british);
    return box;
}

bool exchangeDone(const DataExchange& dx, const std::function<void(const QString&)>& message) {
    if (!dx.failed()) return true;
    message(dx.message());
    // failed() is true only when a control is recorded, so there is one to focus. It comes after
    // the message, which could otherwise take the focus away again.
    dx.failedControl()->setFocus();
    return false;
}

}  // namespace korvex
