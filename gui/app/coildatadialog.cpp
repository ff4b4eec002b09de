/*
 * Edits the coil's design data and its correction factors in two modal dialogs. Data moves through
 * one exchange function per dialog: with save false it fills the controls from the data, with save
 * true it reads them back, and a failed pass keeps the dialog open. The coil dialog writes
 * straight into the caller's EditData, so EditCoilDataModal keeps a copy for Cancel and shows the
 * dialog again until the cross checks pass. The correction dialog reads into a copy of its own and
 * needs no such restore.
 */
#include "coildatadialog.h"

#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "dataexchange.h"
#include "dialogparts.h"

namespace korvex {

namespace {

QLineEdit* valueEdit(QWidget* parent, const char* name) { return lineEdit(parent, name, false); }

QLineEdit* unitCaption(QWidget* parent, const char* name) {
    QLineEdit* e = lineEdit(parent, name, true);
    e->setMaximumWidth(110);
    return e;
}

}  // namespace

// build must come first: it creates the controls that the lines after it fill, and their pointers
// hold nothing usable before.
CoilDataDialog::CoilDataDialog(QWidget* parent, EditData& data, MessageFn message)
    : QDialog(parent), m_d(data), m_message(std::move(message)) {
    setWindowTitle("Coil Design Data");
    build();
    // The material is not stored: the conductivities pick it each time the dialog opens.
    tubeMaterial->setCurrentIndex(MaterialFor(m_d.m_fTubeConductivity, m_d.m_nUnitsHeld));
    // setCurrentIndex does not emit activated, so choosing the entry here does not run onMaterial,
    // and the stored conductivity is not replaced by a preset.
    finMaterial->setCurrentIndex(MaterialFor(m_d.m_fFinConductivity, m_d.m_nUnitsHeld));
    exchange(false);
}

void CoilDataDialog::build() {
    // Digits alone keep a minus sign or a decimal point out of the counts. An empty field passes
    // this pattern, so it is left to the exchange.
    auto* digits = new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this);
    const char* rowNames[5] = {"edit1000", "edit1001", "edit1002", "edit1004", "edit1005"};
    for (int i = 0; i < 5; ++i) {
        tubesRow[i] = valueEdit(this, rowNames[i]);
        tubesRow[i]->setValidator(digits);
    }
    slabs = valueEdit(this, "edit1052");
    slabs->setValidator(digits);
    innerDia = valueEdit(this, "edit1006");
    outerDia = valueEdit(this, "edit1007");
    tubePitch = valueEdit(this, "edit1008");
    rowPitch = valueEdit(this, "edit1009");
    tubeK = valueEdit(this, "edit1011");
    finThickness = valueEdit(this, "edit1031");
    finPitch = valueEdit(this, "edit1033");
    finK = valueEdit(this, "edit1038");
    fanPower = valueEdit(this, "edit32863");
    tubeLength = valueEdit(this, "edit1012");
    airFlow = valueEdit(this, "edit1022");
    title = valueEdit(this, "edit1010");
    // The same limit of 80 characters as in exchange, so what is typed is not cut when it is
    // saved.
    title->setMaxLength(80);
    title->setAlignment(Qt::AlignCenter);
    unitInnerDia = unitCaption(this, "unit1029");
    unitOuterDia = unitCaption(this, "unit1036");
    unitTubePitch = unitCaption(this, "unit1044");
    unitRowPitch = unitCaption(this, "unit1046");
    unitTubeK = unitCaption(this, "unit1047");
    unitFinThickness = unitCaption(this, "unit1048");
    unitFinPitch = unitCaption(this, "unit1049");
    unitFinK = unitCaption(this, "unit1050");
    unitFanPower = unitCaption(this, "unit1053");
    unitTubeLength = unitCaption(this, "unit1035");
    unitAirFlow = unitCaption(this, "unit1051");
    surface = new QComboBox(this);
    surface->setObjectName("list1003");
    surface->addItems({"Smooth", "Rifled"});
    finType = new QComboBox(this);
    finType->setObjectName("list1040");
    finType->addItems({"Flat", "Wavy", "Lanced", "Louver"});
    // The sorted order of "Custom", "Copper", "Aluminum".
    tubeMaterial = new QComboBox(this);
    tubeMaterial->setObjectName("list1140");
    // The position in this list is cast to Material in onMaterial and comes from MaterialFor in
    // the constructor, so the order of the entries must agree with that enum. The fin list below
    // needs the same order.
    tubeMaterial->addItems({"Aluminum", "Copper", "Custom"});
    finMaterial = new QComboBox(this);
    finMaterial->setObjectName("list1141");
    finMaterial->addItems({"Aluminum", "Copper", "Custom"});
    // Sets both check box pointers, so it has to run before unitsBox and the connections below use
    // them.
    unitChecks(this, "check1016", siUnits, britishUnits);

    // The group boxes start without a parent; they become children of the dialog, and are deleted
    // with it, once their layouts are joined to the top layout at the end.
    auto* section = new QGroupBox("Data for a section");
    auto* sg = new QGridLayout(section);
    appendRow(sg, "No. of tubes in depth row #1:", tubesRow[0]);
    appendRow(sg, "No. of tubes in depth row #2:", tubesRow[1]);
    appendRow(sg, "No. of tubes in depth row #3:", tubesRow[2]);
    appendRow(sg, "No. of tubes in depth row #4:", tubesRow[3]);
    appendRow(sg, "No. of tubes in depth row #5:", tubesRow[4]);
    appendRow(sg, "Number of slabs", slabs);
    auto* tube = new QGroupBox("Tube data");
    auto* tg = new QGridLayout(tube);
    appendRow(tg, "Inner surface", surface);
    appendRow(tg, "Inner diameter ", innerDia, unitInnerDia);
    appendRow(tg, "Outer diameter ", outerDia, unitOuterDia);
    appendRow(tg, "Tube pitch ", tubePitch, unitTubePitch);
    appendRow(tg, "Depth row pitch  ", rowPitch, unitRowPitch);
    appendRow(tg, "Tube length", tubeLength, unitTubeLength);
    appendRow(tg, "Material", tubeMaterial);
    appendRow(tg, "Thermal conductivity ", tubeK, unitTubeK);
    auto* fin = new QGroupBox("Fin data");
    auto* fg = new QGridLayout(fin);
    appendRow(fg, "Type", finType);
    appendRow(fg, "Thickness ", finThickness, unitFinThickness);
    appendRow(fg, "Pitch ", finPitch, unitFinPitch);
    appendRow(fg, "Material", finMaterial);
    appendRow(fg, "Thermal conductivity ", finK, unitFinK);
    auto* air = new QGridLayout;
    appendRow(air, "Volumetric flow rate", airFlow, unitAirFlow);
    appendRow(air, "Fan power", fanPower, unitFanPower);
    auto* units = unitsBox(siUnits, britishUnits);

    auto* buttons = okCancelButtons(this, &CoilDataDialog::onOkClicked);
    // clicked and activated come from the user's action and not from setChecked or
    // setCurrentIndex, so an exchange that fills the controls does not set off these slots again.
    connect(siUnits, &QCheckBox::clicked, this, &CoilDataDialog::onUnitsToggle);
    connect(britishUnits, &QCheckBox::clicked, this, &CoilDataDialog::onUnitsToggle);
    connect(tubeMaterial, &QComboBox::activated, this, &CoilDataDialog::onTubeMaterial);
    connect(finMaterial, &QComboBox::activated, this, &CoilDataDialog::onFinMaterial);

    auto* left = new QVBoxLayout;
    left->addWidget(section);
    left->addLayout(air);
    left->addWidget(units);
    auto* right = new QVBoxLayout;
    right->addWidget(tube);
    right->addWidget(fin);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    auto* top = new QVBoxLayout(this);
    top->addWidget(title);
    top->addLayout(columns);
    top->addWidget(buttons);
}

// validate adds the range check to a saving pass. OK asks for it; a change of material does not,
// so a value still out of range does not hold that up. Numbers go straight into the caller's data,
// before the range check sees them.
bool CoilDataDialog::exchange(bool save, bool validate) {
    DataExchange dx(save);
    EditData& d = m_d;
    dx.listText(surface, d.m_strSurface);
    // Pointers to the five separate members let the loop here and the search for the faulty row
    // below go by the same index as tubesRow.
    int* rows[5] = {&d.m_nTubesRow1, &d.m_nTubesRow2, &d.m_nTubesRow3, &d.m_nTubesRow4, &d.m_nTubesRow5};
    for (int i = 0; i < 5; ++i) dx.integer(tubesRow[i], *rows[i]);
    dx.integer(slabs, d.m_nSlabs);
    dx.number(innerDia, d.m_fInnerDiameter);
    dx.number(outerDia, d.m_fOuterDiameter);
    dx.number(tubePitch, d.m_fTubePitch);
    dx.number(rowPitch, d.m_fRowPitch);
    dx.number(tubeK, d.m_fTubeConductivity);
    dx.number(finThickness, d.m_fFinThickness);
    dx.number(finPitch, d.m_fFinPitch);
    dx.number(finK, d.m_fFinConductivity);
    dx.number(fanPower, d.m_fFanPower);
    dx.listText(finType, d.m_strFinType);
    // After a failed field the stored title is left as it was.
    if (save && !dx.failed()) {
        // An 80-character title is the most the field takes, in every exchange.
        d.m_strTitle = title->text().left(80).toStdString();
    } else if (!save) {
        title->setText(QString::fromStdString(d.m_strTitle).left(80));
    }
    dx.check(siUnits, d.m_bSiUnits);
    dx.number(tubeLength, d.m_fTubeLength);
    dx.check(britishUnits, d.m_bBritishUnits);
    dx.number(airFlow, d.m_fAirFlow);
    dx.caption(unitInnerDia, d.m_strUnitInnerDia);
    dx.caption(unitOuterDia, d.m_strUnitOuterDia);
    dx.caption(unitTubePitch, d.m_strUnitTubePitch);
    dx.caption(unitRowPitch, d.m_strUnitRowPitch);
    dx.caption(unitTubeK, d.m_strUnitTubeK);
    dx.caption(unitFinThickness, d.m_strUnitFinThickness);
    dx.caption(unitFinPitch, d.m_strUnitFinPitch);
    dx.caption(unitFinK, d.m_strUnitFinK);
    dx.caption(unitFanPower, d.m_strUnitFanPower);
    dx.caption(unitTubeLength, d.m_strUnitTubeLength);
    dx.caption(unitAirFlow, d.m_strUnitAirFlow);
    // The check reads the members just stored, so it makes sense after a pass in which every field
    // was read without failure.
    if (save && validate && !dx.failed()) {
        const std::string range = d.RangeCheck();
        if (!range.empty()) {
            // The control of the first member out of its range takes the focus.
            auto outOfRange = [](float v) { return !(v >= 0.000001f && v <= 1000000.0f); };
            // Row 1 needs 1 to 50 tubes, the others 0 to 50: a 0 in the first row picks
            // tubesRow[0], while 0 in the second is accepted and 51 there picks tubesRow[1].
            QWidget* at = nullptr;
            for (int i = 0; i < 5 && !at; ++i)
                if (*rows[i] < (i == 0 ? 1 : 0) || *rows[i] > 50) at = tubesRow[i];
            // With the rows in range, the outer diameter is tried, then the tube pitch; if neither
            // is out, the tube length takes the focus. The negated comparison in outOfRange also
            // counts a NaN as out.
            if (!at)
                at = outOfRange(d.m_fOuterDiameter) ? outerDia : outOfRange(d.m_fTubePitch) ? tubePitch : tubeLength;
            dx.fail(at, QString::fromStdString(range));
        }
    }
    if (!exchangeDone(dx, m_message)) {
        // The refused entry is selected so that typing replaces it. The cast gives null for a
        // control that is not a line edit, and nothing is selected then.
        if (auto* e = qobject_cast<QLineEdit*>(dx.failedControl())) e->selectAll();
        return false;
    }
    return true;
}

void CoilDataDialog::onUnitsToggle() { toggleUnits(*this, m_d); }

// Custom changes nothing, so the conductivity typed by the user stands. For a preset the fields
// are saved first, or the refill at the end would overwrite what was typed elsewhere; a field that
// cannot be read stops the change.
void CoilDataDialog::onMaterial(int index, float& conductivity) {
    if (index != kAluminum && index != kCopper) return;
    if (!exchange(true)) return;
    // conductivity refers to a member of m_d that the saving pass has just written, so the preset
    // must be set after that pass and before the refill shows it.
    conductivity = MaterialPreset(static_cast<Material>(index), m_d.m_nUnitsHeld);
    exchange(false);
}

void CoilDataDialog::onTubeMaterial(int index) { onMaterial(index, m_d.m_fTubeConductivity); }
void CoilDataDialog::onFinMaterial(int index) { onMaterial(index, m_d.m_fFinConductivity); }

void CoilDataDialog::onOkClicked() {
    if (exchange(true, true)) accept();
}

bool EditCoilDataModal(QWidget* parent, EditData& data, const MessageFn& message) {
    // Taken once, before the loop: Cancel in a later round goes back to the data as first passed
    // in, not to the entries refused in between.
    const EditData kept = data;
    for (;;) {
        // Each round builds a new dialog on the current data, so the user finds the refused
        // entries again and can correct them.
        CoilDataDialog dlg(parent, data, message);
        if (dlg.exec() != QDialog::Accepted) {
            data = kept;
            return false;
        }
        const auto failures = data.CheckData();
        if (failures.empty()) return true;
        for (const std::string& m : failures) message(QString::fromStdString(m));
    }
}

CorrectionDialogBox::CorrectionDialogBox(QWidget* parent, CCorrection& data, MessageFn message)
    : QDialog(parent), m_d(data), m_message(std::move(message)) {
    setWindowTitle("Correction Parameters");
    refHtc = valueEdit(this, "edit1000");
    refDp = valueEdit(this, "edit1001");
    airHtc = valueEdit(this, "edit1002");
    auto* grid = new QGridLayout;
    appendRow(grid, "Refrigerant heat transfer coefficient", refHtc);
    appendRow(grid, "Refrigerant pressure drop", refDp);
    appendRow(grid, "Air-side heat transfer coefficient", airHtc);
    auto* buttons = okCancelButtons(this, &CorrectionDialogBox::onOk);
    auto* top = new QVBoxLayout(this);
    top->addLayout(grid);
    top->addWidget(buttons);
    // Comes last, when the three fields exist.
    exchange(false);
}

bool CorrectionDialogBox::exchange(bool save) {
    // Parsed into a copy so that Cancel after a refused entry leaves the factors untouched.
    CCorrection v = m_d;
    DataExchange dx(save);
    dx.number(refHtc, v.m_fRefHtcFactor);
    dx.number(refDp, v.m_fRefDpFactor);
    dx.number(airHtc, v.m_fAirHtcFactor);
    if (!exchangeDone(dx, m_message)) return false;
    // The three factors are stored together: if the third is refused, the first two keep their old
    // values too.
    if (save) m_d = v;
    return true;
}

void CorrectionDialogBox::onOk() {
    if (exchange(true)) accept();
}

// No copy or loop is needed here: the factors are written just before the dialog accepts, and
// there are no cross checks after it.
bool EditCorrectionModal(QWidget* parent, CCorrection& data, const MessageFn& message) {
    CorrectionDialogBox dlg(parent, data, message);
    return dlg.exec() == QDialog::Accepted;
}

}  // namespace korvex
