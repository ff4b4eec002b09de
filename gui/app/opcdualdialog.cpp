/*
 * Builds and runs a dialog that edits two sets of operating conditions at once, an evaporator
 * block above a condenser block, each with refrigerant rows, air rows and its own unit check
 * boxes. The constructor creates the widgets and fills them; after that exchange() moves the
 * values between the widgets and the data, true storing the entries and false showing the members.
 * The slots for units and radio buttons store the entries first, then change a member, then show
 * the result, so typed text is not lost. The data is held by reference, so those clicks write into
 * it before OK is pressed.
 */
#include "opcdualdialog.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cstring>

#include "dataexchange.h"
#include "dialogparts.h"
#include "guistate.h"

namespace korvex {

namespace {

QLineEdit* edit(QWidget* parent, int id, const char* kind, bool readOnly) {
    // The object name is the kind followed by the number: "edit" and 1000 give "edit1000".
    QLineEdit* e = lineEdit(parent, QString("%1%2").arg(kind).arg(id), readOnly);
    if (!readOnly) e->setMinimumWidth(e->fontMetrics().horizontalAdvance("00000.0000"));
    return e;
}

// One half of the data against its widgets, so both halves go through the same calls. Captions and
// unit texts are exchanged as well, which is how a new unit or a new row 3 caption reaches the
// screen.
void exchangeBlock(DataExchange& dx, OpcDualDialog::Block& b, OpcConditions& h) {
    dx.number(b.airTemp, h.m_fAirInletTemp);
    dx.number(b.airPressure, h.m_fAirInletPressure);
    dx.number(b.airRh, h.m_fAirInletRh);
    dx.number(b.airFlow, h.m_fAirFlow);
    dx.caption(b.unitPressure, h.m_strPressureUnit);
    dx.caption(b.refUnit[2], h.m_strMassFlowUnit);
    dx.caption(b.unitTemp, h.m_strTempUnit);
    dx.caption(b.unitVolFlow, h.m_strVolFlowUnit);
    dx.check(b.siUnits, h.m_bSiUnits);
    dx.caption(b.unitFraction, h.m_strFractionUnit);
    dx.check(b.britishUnits, h.m_bBritishUnits);
    dx.caption(b.refCaption[0], h.m_strRefCaption1);
    dx.caption(b.refCaption[1], h.m_strRefCaption2);
    dx.caption(b.refCaption[2], h.m_strRefCaption3);
    dx.caption(b.refCaption[3], h.m_strRefCaption4);
    dx.caption(b.refUnit[0], h.m_strRefUnit1);
    dx.caption(b.refUnit[1], h.m_strRefUnit2);
    dx.caption(b.refUnit[3], h.m_strRefUnit4);
    dx.number(b.refValue[0], h.m_fRef1);
    dx.number(b.refValue[1], h.m_fRef2);
    dx.number(b.refValue[3], h.m_fRef4);
    dx.number(b.refValue[2], h.m_fRef3);
}

}  // namespace

OpcDualDialog::OpcDualDialog(QWidget* parent, EditOpcDual& data, MessageFn message)
    : QDialog(parent), m_d(data), m_message(std::move(message)) {
    // buildBlock sets the widget pointers of evap and cond, so both calls must come before the
    // connects and the first exchange.
    auto* top = new QVBoxLayout(this);
    top->addWidget(buildBlock(evap, false));
    top->addWidget(buildBlock(cond, true));
    top->addWidget(okCancelButtons(this, &OpcDualDialog::onOk));
    // clicked comes from the user and not from setChecked, so exchange(false) can set the boxes
    // without entering the slots again.
    connect(evap.siUnits, &QCheckBox::clicked, this, &OpcDualDialog::onUnitsSi);
    connect(evap.britishUnits, &QCheckBox::clicked, this, &OpcDualDialog::onUnitsSi);
    connect(cond.siUnits, &QCheckBox::clicked, this, &OpcDualDialog::onUnitsBritishCondenser);
    connect(cond.britishUnits, &QCheckBox::clicked, this, &OpcDualDialog::onUnitsBritishCondenser);
    connect(cond.iterate, &QRadioButton::clicked, this, &OpcDualDialog::onIterateSubcooling);
    connect(cond.massFlowGiven, &QRadioButton::clicked, this, &OpcDualDialog::onMassFlowGiven);
    if (m_d.m_bOptSelecting) {
        setWindowTitle("Orvik Operating Conditions");
        evap.group->setTitle("Orvik Evaporator Operating Conditions");
        cond.group->setTitle("Orvik Condenser Operating Conditions");
    } else {
        setWindowTitle("Orvik Evaporator Operating Conditions");
        evap.group->setTitle("Evaporator Operating Conditions");
        cond.group->setTitle("Condenser Operating Conditions");
    }
    exchange(false);
}

// c selects the row of each id table, false being 0 and true 1: refValue[2] is edit1002 for the
// evaporator and edit1006 for the condenser.
QGroupBox* OpcDualDialog::buildBlock(Block& b, bool c) {
    const int captions[2][4] = {{1062, 1063, 1064, 1065}, {1068, 1069, 1071, 1070}};
    const int values[2][4] = {{1000, 1001, 1002, 1045}, {1003, 1004, 1006, 1046}};
    const int units[2][4] = {{1029, 1041, 1032, 1039}, {1030, 1042, 1033, 1047}};
    b.group = new QGroupBox(this);
    b.group->setObjectName(c ? "group1152" : "group1151");
    for (int i = 0; i < 4; ++i) {
        b.refCaption[i] = edit(this, captions[c][i], "caption", true);
        b.refValue[i] = edit(this, values[c][i], "edit", false);
        b.refUnit[i] = edit(this, units[c][i], "unit", true);
    }
    b.airTemp = edit(this, c ? 1007 : 1005, "edit", false);
    b.airPressure = edit(this, c ? 1011 : 1010, "edit", false);
    b.airRh = edit(this, c ? 1014 : 1012, "edit", false);
    b.airFlow = edit(this, c ? 1016 : 1015, "edit", false);
    b.unitTemp = edit(this, c ? 1036 : 1034, "unit", true);
    b.unitPressure = edit(this, c ? 1038 : 1035, "unit", true);
    b.unitFraction = edit(this, c ? 1044 : 1043, "unit", true);
    b.unitVolFlow = edit(this, c ? 1040 : 1037, "unit", true);
    b.siUnits = new QCheckBox("SI Units", this);
    b.britishUnits = new QCheckBox("British Units", this);
    b.iterate = new QRadioButton(this);
    b.iterate->setObjectName(c ? "radio1066" : "radio1060");
    // Without auto-exclusion Qt does not clear one radio button when the other is clicked; the
    // pair is kept opposite by exchange(false), which sets both from m_bIterateSubcooling.
    b.iterate->setAutoExclusive(false);
    b.massFlowGiven = new QRadioButton(this);
    b.massFlowGiven->setObjectName(c ? "radio1067" : "radio1061");
    b.massFlowGiven->setAutoExclusive(false);

    auto* ref = new QGroupBox("Refrigerant");
    auto* rg = new QGridLayout(ref);
    for (int i = 0; i < 4; ++i) gridRow(rg, i, b.refCaption[i], b.refValue[i], b.refUnit[i]);
    rg->addWidget(b.massFlowGiven, 2, 3);
    rg->addWidget(b.iterate, 3, 3);
    auto* air = new QGroupBox("Air");
    auto* ag = new QGridLayout(air);
    const char* labels[3] = {"Inlet temperature", "Inlet pressure", "Inlet relative humidity"};
    QLineEdit* airValues[3] = {b.airTemp, b.airPressure, b.airRh};
    QLineEdit* airUnits[3] = {b.unitTemp, b.unitPressure, b.unitFraction};
    for (int i = 0; i < 3; ++i) gridRow(ag, i, new QLabel(labels[i]), airValues[i], airUnits[i]);
    // Hidden and in no layout, but the widgets must exist because exchangeBlock still passes them.
    b.airFlow->hide();
    b.unitVolFlow->hide();
    auto* unitBox = unitsBox(b.siUnits, b.britishUnits);
    auto* row = new QHBoxLayout(b.group);
    row->addWidget(ref);
    row->addWidget(air);
    row->addWidget(unitBox);
    // textEdited is emitted for typing and not for setText, so filling the dialog does not mark
    // the data as changed.
    for (QLineEdit* e :
         {b.refValue[0], b.refValue[1], b.refValue[2], b.refValue[3], b.airTemp, b.airPressure, b.airRh, b.airFlow})
        connect(e, &QLineEdit::textEdited, this, [this] { m_d.m_bChanged = 1; });
    return b.group;
}

// Besides moving values, both directions reapply the visibility and enabling that follow from the
// current mode.
bool OpcDualDialog::exchange(bool save) {
    DataExchange dx(save);
    exchangeBlock(dx, evap, m_d.m_evap);
    exchangeBlock(dx, cond, m_d.m_cond);
    dx.check(cond.iterate, m_d.m_bIterateSubcooling);
    // This button has no member of its own: it is shown as the opposite of iterate and is not read
    // on save.
    if (!save) cond.massFlowGiven->setChecked(!m_d.m_bIterateSubcooling);
    const ModeRow& row = ModeTableRow(m_d.m_nMode);
    const bool fourth = row.caption4 != nullptr;
    evap.refUnit[3]->setVisible(fourth);
    evap.iterate->hide();
    evap.massFlowGiven->hide();
    // In a mode whose fourth caption is "Subcooling", the condenser's fourth row can be edited
    // only while subcooling is iterated; the evaporator's fourth row is enabled either way.
    if (fourth && std::strcmp(row.caption4, "Subcooling") == 0) {
        for (QLineEdit* e : {evap.refCaption[3], evap.refUnit[3], evap.refValue[3]}) e->setEnabled(true);
        for (QLineEdit* e : {cond.refCaption[3], cond.refUnit[3], cond.refValue[3]})
            e->setEnabled(m_d.m_bIterateSubcooling != 0);
    }
    return exchangeDone(dx, m_message);
}

// Swaps the units of one block. Half() takes no argument, so the mode and the pass flag are set
// before it is called.
void OpcDualDialog::toggle(bool condenser) {
    m_d.m_nMode = condenser ? 12 : 3;
    GUI.g_bDualCondenserPass = condenser ? 1 : 0;
    OpcConditions& h = m_d.Half();
    // Read before the save, because exchange(true) writes the clicked check box into this same
    // member.
    const int was = h.m_bSiUnits;
    if (!exchange(true)) {
        exchange(false);
        return;
    }
    // Both members are derived from the old state, so a click on either box swaps the pair: was 1
    // gives SI 0 and British 1.
    h.m_bSiUnits = !was;
    h.m_bBritishUnits = was;
    // m_nUnitsHeld records the system the numbers are in, 1 for SI and 0 for British. Converting
    // only on a difference keeps values from being converted twice, and the save above makes the
    // conversion act on what was just typed.
    if (h.m_bSiUnits != h.m_nUnitsHeld) {
        if (h.m_bSiUnits)
            m_d.ConvertToSi();
        else
            m_d.ConvertToBritish();
        h.m_nUnitsHeld = h.m_bSiUnits;
    }
    exchange(false);
}

// Serves both check boxes of the evaporator block; the next slot serves both of the condenser
// block.
void OpcDualDialog::onUnitsSi() { toggle(false); }
void OpcDualDialog::onUnitsBritishCondenser() { toggle(true); }

void OpcDualDialog::onIterateSubcooling() {
    if (!exchange(true)) return;
    // Set after the save, which has just read the button's own state into this member; a click on
    // an already checked button would have left 0 there.
    m_d.m_bIterateSubcooling = 1;
    if (IsCondenserMode(m_d.m_nMode)) m_d.m_cond.m_strRefCaption3 = "Mass flow rate (estimate)";
    exchange(false);
}

void OpcDualDialog::onMassFlowGiven() {
    if (!exchange(true)) return;
    // The iterate button is still checked at this point, so the save has stored 1; this line makes
    // the choice take effect and exchange(false) then clears that button.
    m_d.m_bIterateSubcooling = 0;
    if (IsCondenserMode(m_d.m_nMode)) m_d.m_cond.m_strRefCaption3 = "Mass flow rate";
    exchange(false);
}

void OpcDualDialog::onOk() {
    // The dialog stays open when the exchange reports a failure.
    if (exchange(true)) accept();
}

// Cancel does not undo what unit or radio clicks have already stored in data; the caller's saved
// copy is needed for that.
bool EditDualConditionsModal(QWidget* parent, EditOpcDual& data, const MessageFn& message) {
    OpcDualDialog dlg(parent, data, message);
    return dlg.exec() == QDialog::Accepted;
}

}  // namespace korvex
