// The optimiser's dual operating conditions: an evaporator block above a condenser block.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

#include "coildatadialog.h"
#include "opcdata.h"

namespace korvex {

class OpcDualDialog : public QDialog {
    Q_OBJECT
public:
    OpcDualDialog(QWidget* parent, EditOpcDual& data, MessageFn message);

    struct Block {
        QGroupBox* group;
        QLineEdit *refCaption[4], *refValue[4], *refUnit[4];  // refUnit[2]: the mass-flow text
        QLineEdit *airTemp, *airPressure, *airRh, *airFlow, *unitTemp, *unitPressure, *unitFraction, *unitVolFlow;
        QCheckBox *siUnits, *britishUnits;
        QRadioButton *iterate, *massFlowGiven;
    };
    Block evap, cond;

    bool exchange(bool save);

public slots:
    void onUnitsSi();
    void onUnitsBritishCondenser();
    void onIterateSubcooling();
    void onMassFlowGiven();
    void onOk();

private:
    QGroupBox* buildBlock(Block& b, bool condenser);
    void toggle(bool condenser);
    EditOpcDual& m_d;
    MessageFn m_message;
};

// True for OK; the document saves and restores around it.
bool EditDualConditionsModal(QWidget* parent, EditOpcDual& data, const MessageFn& message);

}  // namespace korvex
