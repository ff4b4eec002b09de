/*
 * Shows two modal dialogs that edit operating conditions held in an EditOpc or EditOpc7 object. In
 * each, exchange is the path between fields and object: exchange(false) fills the fields,
 * exchange(true) reads them, and a false result stops the handler and leaves the dialog open. A
 * handler that lets the object change its values reads first, then changes, then writes back, so
 * that text just typed is not lost. The two EditConditions functions run the dialogs and return
 * whether the user accepted.
 */
#include "opcdialog.h"

#include <QVBoxLayout>
#include <cstring>

#include "dataexchange.h"
#include "dialogparts.h"

namespace korvex {

OpcDialog::OpcDialog(QWidget* parent, EditOpc& data, MessageFn message)
    : QDialog(parent), m_d(data), m_message(std::move(message)) {
    // build creates the widgets that exchange fills, so it comes first. m_d is a reference to the
    // caller's object, which must outlive the dialog.
    build();
    setWindowTitle(QString::fromStdString(m_d.WindowCaption()));
    exchange(false);
}

void OpcDialog::build() {
    // The three lists run in parallel: row 2, for instance, takes caption1064, edit1002 and
    // unit1032. The same index is used for the refrigerant rows everywhere in this class.
    const int captions[4] = {1062, 1063, 1064, 1065}, values[4] = {1000, 1001, 1002, 1045},
              unitIds[4] = {1029, 1041, 1032, 1039};
    for (int i = 0; i < 4; ++i) {
        refCaption[i] = lineEdit(this, QString("caption%1").arg(captions[i]), true);
        refValue[i] = lineEdit(this, QString("edit%1").arg(values[i]), false);
        refUnit[i] = lineEdit(this, QString("unit%1").arg(unitIds[i]), true);
    }
    airTemp = lineEdit(this, "edit1005", false);
    airPressure = lineEdit(this, "edit1010", false);
    airRh = lineEdit(this, "edit1012", false);
    airFlow = lineEdit(this, "edit1015", false);
    unitTemp = lineEdit(this, "unit1034", true);
    unitPressure = lineEdit(this, "unit1035", true);
    unitFraction = lineEdit(this, "unit1043", true);
    unitVolFlow = lineEdit(this, "unit1037", true);
    unitChecks(this, "check1018", siUnits, britishUnits);
    // Each radio shows its own member; the handlers keep the two complementary.
    iterateSubcooling = new QRadioButton(this);
    iterateSubcooling->setObjectName("radio1060");
    // Auto-exclusive radio buttons with one parent uncheck each other, and Qt ignores
    // setChecked(false) on the checked one. Either would keep exchange from showing the two
    // members as they are.
    iterateSubcooling->setAutoExclusive(false);
    massFlowGiven = new QRadioButton(this);
    massFlowGiven->setObjectName("radio1061");
    massFlowGiven->setAutoExclusive(false);

    auto* ref = new QGroupBox("Refrigerant");
    auto* rg = new QGridLayout(ref);
    for (int i = 0; i < 4; ++i) gridRow(rg, i, refCaption[i], refValue[i], refUnit[i]);
    // Each radio sits in the fourth column beside the row it governs: the mass flow in row 2, the
    // subcooling in row 3.
    rg->addWidget(massFlowGiven, 2, 3);
    rg->addWidget(iterateSubcooling, 3, 3);
    auto* air = new QGroupBox("Air");
    auto* ag = new QGridLayout(air);
    QLineEdit* airValues[4] = {airTemp, airPressure, airRh, airFlow};
    QLineEdit* airUnits[4] = {unitTemp, unitPressure, unitFraction, unitVolFlow};
    const char* airLabels[4] = {"Inlet temperature", "Inlet pressure", "Inlet relative humidity",
                                "Volumetric flow rate"};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(airLabels[i]);
        gridRow(ag, i, label, airValues[i], airUnits[i]);
        if (i == 3) label->hide();
    }
    // The air flow row is hidden but remains part of exchange, so m_fAirFlow still makes the round
    // trip through its field and must stay readable as a number.
    airFlow->hide();
    unitVolFlow->hide();
    auto* units = unitsBox(siUnits, britishUnits);
    auto* buttons = okCancelButtons(this, &OpcDialog::onOk);
    auto* top = new QVBoxLayout(this);
    top->addWidget(ref);
    top->addWidget(air);
    top->addWidget(units);
    top->addWidget(buttons);

    // clicked comes from the user and not from setChecked, so exchange(false) can set the boxes
    // and radios without starting these handlers again.
    connect(siUnits, &QCheckBox::clicked, this, &OpcDialog::onUnitsToggle);
    connect(britishUnits, &QCheckBox::clicked, this, &OpcDialog::onUnitsToggle);
    connect(iterateSubcooling, &QRadioButton::clicked, this, &OpcDialog::onIterateSubcooling);
    connect(massFlowGiven, &QRadioButton::clicked, this, &OpcDialog::onMassFlowGiven);
    // Only what the user types counts as a change, not the dialog's own rewriting of the values.
    for (QLineEdit* e : {refValue[0], refValue[1], refValue[2], refValue[3], airTemp, airPressure, airRh, airFlow})
        connect(e, &QLineEdit::textEdited, this, [this] { m_d.m_bChanged = 1; });
}

bool OpcDialog::exchange(bool save) {
    // One list serves both directions: save true moves fields into d, false moves d into the
    // fields. A member left out would be neither shown nor stored.
    DataExchange dx(save);
    EditOpc& d = m_d;
    dx.number(airTemp, d.m_fAirInletTemp);
    dx.number(airPressure, d.m_fAirInletPressure);
    dx.number(airRh, d.m_fAirInletRh);
    dx.number(airFlow, d.m_fAirFlow);
    dx.caption(unitPressure, d.m_strPressureUnit);
    dx.caption(refUnit[2], d.m_strMassFlowUnit);
    dx.caption(unitTemp, d.m_strTempUnit);
    dx.caption(unitVolFlow, d.m_strVolFlowUnit);
    dx.check(siUnits, d.m_bSiUnits);
    dx.caption(unitFraction, d.m_strFractionUnit);
    dx.check(britishUnits, d.m_bBritishUnits);
    dx.caption(refCaption[0], d.m_strRefCaption1);
    dx.caption(refCaption[1], d.m_strRefCaption2);
    dx.caption(refCaption[2], d.m_strRefCaption3);
    dx.caption(refCaption[3], d.m_strRefCaption4);
    dx.caption(refUnit[0], d.m_strRefUnit1);
    dx.caption(refUnit[1], d.m_strRefUnit2);
    dx.caption(refUnit[3], d.m_strRefUnit4);
    dx.number(refValue[0], d.m_fRef1);
    dx.number(refValue[1], d.m_fRef2);
    dx.number(refValue[3], d.m_fRef4);
    dx.number(refValue[2], d.m_fRef3);
    dx.check(iterateSubcooling, d.m_bIterateSubcooling);
    dx.check(massFlowGiven, d.m_bMassFlowGiven);
    // The visible rows depend on m_bIterateSubcooling, so they are worked out after the checks
    // above have been exchanged.
    showRowsOfMode();
    return exchangeDone(dx, m_message);
}

void OpcDialog::showRowsOfMode() {
    const ModeRow& row = ModeTableRow(m_d.m_nMode);
    // A mode without a fourth caption has only three refrigerant values. The test of fourth also
    // comes before strcmp, which must not be given a null pointer.
    const bool fourth = row.caption4 != nullptr;
    refUnit[3]->setVisible(fourth);
    refValue[3]->setVisible(fourth);
    const bool subcooling = fourth && std::strcmp(row.caption4, "Subcooling") == 0;
    iterateSubcooling->setVisible(subcooling);
    massFlowGiven->setVisible(subcooling);
    // A fourth row with another caption can be edited whatever the radios say. With "Subcooling"
    // it is enabled only while m_bIterateSubcooling is set, and otherwise greyed out.
    const bool rowInUse = !subcooling || m_d.m_bIterateSubcooling;
    for (QLineEdit* e : {refCaption[3], refUnit[3], refValue[3]}) e->setEnabled(rowInUse);
}

void OpcDialog::onUnitsToggle() { toggleUnits(*this, m_d); }

void OpcDialog::onIterateSubcooling() {
    // Input that cannot be read ends the handler before the model changes anything. After a good
    // read, the model sets its members and exchange(false) shows them, including which row is
    // enabled.
    if (!exchange(true)) return;
    m_d.OnIterateSubcooling();
    exchange(false);
}

void OpcDialog::onMassFlowGiven() {
    if (!exchange(true)) return;
    m_d.OnMassFlowGiven();
    exchange(false);
}

void OpcDialog::onOk() {
    if (!exchange(true)) return;
    // A fraction the simulator would refuse is refused here, on its own field.
    const auto [row, refused] = m_d.FractionCheck();
    if (row >= 0) {
        m_message(QString::fromStdString(refused));
        // Row 0 is the air humidity and the refrigerant rows count from 1, so row 2 leads to
        // refValue[1]. The field is focused with its text selected, ready to be typed over.
        QLineEdit* field = row == 0 ? airRh : refValue[row - 1];
        field->setFocus();
        field->selectAll();
        return;
    }
    accept();
}

bool EditConditionsModal(QWidget* parent, EditOpc& data, const MessageFn& message) {
    // The dialog writes straight into data, and a radio click already stores the fields. This
    // function restores nothing on cancel, so a caller that needs the old values must keep them.
    OpcDialog dlg(parent, data, message);
    return dlg.exec() == QDialog::Accepted;
}

}  // namespace korvex

namespace korvex {

Opc7Dialog::Opc7Dialog(QWidget* parent, EditOpc7& data, MessageFn message)
    : QDialog(parent), m_d(data), m_message(std::move(message)) {
    setWindowTitle("Evaporator Operating Conditions");
    bubbleTemp = lineEdit(this, "edit1069", false);
    subcooling = lineEdit(this, "edit1077", false);
    satTemp = lineEdit(this, "edit1078", false);
    superheat = lineEdit(this, "edit1079", false);
    massFlow = lineEdit(this, "edit1080", false);
    unitBubble = lineEdit(this, "unit1068", true);
    unitSubcool = lineEdit(this, "unit1070", true);
    unitSat = lineEdit(this, "unit1072", true);
    unitSuperheat = lineEdit(this, "unit1074", true);
    unitMass = lineEdit(this, "unit1076", true);
    airTemp = lineEdit(this, "edit1005", false);
    airPressure = lineEdit(this, "edit1010", false);
    airRh = lineEdit(this, "edit1012", false);
    unitTemp = lineEdit(this, "unit1034", true);
    unitPressure = lineEdit(this, "unit1035", true);
    unitFraction = lineEdit(this, "unit1043", true);
    unitChecks(this, "check1018", siUnits, britishUnits);

    auto* ref = new QGroupBox("Refrigerant");
    auto* rg = new QGridLayout(ref);
    const char* labels[5] = {"Cond. bubble p-t", "Cond. subcooling", "Evap. sat. temp.", "Evap. superheat",
                             "Mass flow rate (estimate)"};
    QLineEdit* values[5] = {bubbleTemp, subcooling, satTemp, superheat, massFlow};
    QLineEdit* units[5] = {unitBubble, unitSubcool, unitSat, unitSuperheat, unitMass};
    // labels, values and units are matched by position, so a new row needs an entry at the same
    // place in all three lists.
    for (int i = 0; i < 5; ++i) gridRow(rg, i, new QLabel(labels[i]), values[i], units[i]);
    auto* air = new QGroupBox("Air");
    auto* ag = new QGridLayout(air);
    const char* airLabels[3] = {"Inlet temperature", "Inlet pressure", "Inlet relative humidity"};
    QLineEdit* airValues[3] = {airTemp, airPressure, airRh};
    QLineEdit* airUnits[3] = {unitTemp, unitPressure, unitFraction};
    for (int i = 0; i < 3; ++i) gridRow(ag, i, new QLabel(airLabels[i]), airValues[i], airUnits[i]);
    auto* unitBox = unitsBox(siUnits, britishUnits);
    auto* buttons = okCancelButtons(this, &Opc7Dialog::onOk);
    auto* top = new QVBoxLayout(this);
    top->addWidget(ref);
    top->addWidget(air);
    top->addWidget(unitBox);
    top->addWidget(buttons);
    connect(siUnits, &QCheckBox::clicked, this, &Opc7Dialog::onUnitsToggle);
    connect(britishUnits, &QCheckBox::clicked, this, &Opc7Dialog::onUnitsToggle);
    for (QLineEdit* e : {bubbleTemp, subcooling, satTemp, superheat, massFlow, airTemp, airPressure, airRh})
        connect(e, &QLineEdit::textEdited, this, [this] { m_d.m_bChanged = 1; });
    // Comes last because it writes into the widgets created above; setText does not emit
    // textEdited, so this first fill leaves m_bChanged alone.
    exchange(false);
}

bool Opc7Dialog::exchange(bool save) {
    DataExchange dx(save);
    EditOpc7& d = m_d;
    dx.number(airTemp, d.m_fAirInletTemp);
    dx.number(airPressure, d.m_fAirInletPressure);
    dx.number(airRh, d.m_fAirInletRh);
    dx.number(bubbleTemp, d.m_fCondBubbleTemp);
    dx.number(subcooling, d.m_fCondSubcooling);
    dx.number(satTemp, d.m_fEvapSatTemp);
    dx.number(superheat, d.m_fEvapSuperheat);
    dx.number(massFlow, d.m_fMassFlowEstimate);
    // The unit texts belong to the exchange because a change of the unit system alters them
    // together with the numbers.
    dx.caption(unitPressure, d.m_strPressureUnit);
    dx.caption(unitTemp, d.m_strTempUnit);
    dx.caption(unitFraction, d.m_strFractionUnit);
    dx.caption(unitBubble, d.m_strBubbleUnit);
    dx.caption(unitSubcool, d.m_strSubcoolUnit);
    dx.caption(unitSat, d.m_strSatUnit);
    dx.caption(unitSuperheat, d.m_strSuperheatUnit);
    dx.caption(unitMass, d.m_strMassUnit);
    dx.check(siUnits, d.m_bSiUnits);
    dx.check(britishUnits, d.m_bBritishUnits);
    return exchangeDone(dx, m_message);
}

void Opc7Dialog::onUnitsToggle() { toggleUnits(*this, m_d); }

void Opc7Dialog::onOk() {
    // Unreadable input keeps the dialog open, with the conditions still on screen to be corrected.
    if (exchange(true)) accept();
}

bool EditConditions7Modal(QWidget* parent, EditOpc7& data, const MessageFn& message) {
    // BeginModal comes before the dialog is built, since the constructor already reads data and
    // later exchanges write into it. Each run then ends in exactly one of Cancel or Accept, and a
    // new way out of this function must keep that pairing.
    data.BeginModal();
    Opc7Dialog dlg(parent, data, message);
    if (dlg.exec() != QDialog::Accepted) {
        data.Cancel();
        return false;
    }
    data.Accept();
    return true;
}

}  // namespace korvex
