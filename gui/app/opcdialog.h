// The operating-conditions dialog of the evaporator modes 1-6, 8 and the condenser modes 11
// and 12, shown on the document's conditions; the document saves and restores around it.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>

#include "coildatadialog.h"
#include "opcdata.h"

namespace korvex {

class OpcDialog : public QDialog {
    Q_OBJECT
public:
    OpcDialog(QWidget* parent, EditOpc& data, MessageFn message);

    QLineEdit *refCaption[4], *refValue[4], *refUnit[4];  // rows 1..4; refUnit[2] is the mass-flow text
    QLineEdit *airTemp, *airPressure, *airRh, *airFlow;
    QLineEdit *unitTemp, *unitPressure, *unitFraction, *unitVolFlow;
    QCheckBox *siUnits, *britishUnits;
    QRadioButton *iterateSubcooling, *massFlowGiven;  // beside rows 4 and 3

    bool exchange(bool save);

public slots:
    void onUnitsToggle();
    void onIterateSubcooling();
    void onMassFlowGiven();
    void onOk();

private:
    void build();
    void showRowsOfMode();
    EditOpc& m_d;
    MessageFn m_message;
};

// True for OK.
bool EditConditionsModal(QWidget* parent, EditOpc& data, const MessageFn& message);

}  // namespace korvex

namespace korvex {

// Mode 7: condenser bubble point and evaporator saturation, five refrigerant values.
class Opc7Dialog : public QDialog {
    Q_OBJECT
public:
    Opc7Dialog(QWidget* parent, EditOpc7& data, MessageFn message);

    QLineEdit *bubbleTemp, *subcooling, *satTemp, *superheat, *massFlow;
    QLineEdit *unitBubble, *unitSubcool, *unitSat, *unitSuperheat, *unitMass;
    QLineEdit *airTemp, *airPressure, *airRh, *unitTemp, *unitPressure, *unitFraction;
    QCheckBox *siUnits, *britishUnits;

    bool exchange(bool save);

public slots:
    void onUnitsToggle();
    void onOk();

private:
    EditOpc7& m_d;
    MessageFn m_message;
};

// The whole showing: restores on Cancel, keeps the saved copies on OK; true for OK.
bool EditConditions7Modal(QWidget* parent, EditOpc7& data, const MessageFn& message);

}  // namespace korvex
