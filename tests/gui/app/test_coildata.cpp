// The coil design data and correction dialogs on their members.
#include <QTest>

#include "coildatadialog.h"
#include "modal_script.h"

using namespace korvex;

namespace {

// A coil in SI units that passes the dialog's checks as it stands: the inner diameter 9 is below
// the outer 10, which is below the row pitch 22. Tests spoil one or two entries of it at a time.
EditData sampleCoil() {
    EditData c;
    c.m_nTubesRow1 = 8;
    c.m_nTubesRow2 = 8;
    c.m_fInnerDiameter = 9.0f;
    c.m_fOuterDiameter = 10.0f;
    c.m_fTubePitch = 25.0f;
    c.m_fRowPitch = 22.0f;
    c.m_fTubeLength = 500.0f;
    c.m_fTubeConductivity = 0.386f;
    c.m_fFinConductivity = 0.237f;
    c.m_fFinThickness = 0.1f;
    c.m_fFinPitch = 2.0f;
    c.m_fAirFlow = 30.0f;
    c.m_strSurface = "Smooth";
    c.m_strFinType = "Wavy";
    c.m_strTitle = "Test coil";
    c.m_strLengthUnit = "mm";
    c.m_strFlowUnit = "m\u00b3/min";
    c.m_strVelUnit = "m/s";
    return c;
}

// Gives null for another kind of dialog. The steps use the result without a check, so they rely on
// the coil dialog being the one that opened.
CoilDataDialog* asCoil(QDialog* d) { return qobject_cast<CoilDataDialog*>(d); }

// Needs five entries, one for each row. It only fills the edits; the values are judged when
// onOkClicked runs.
void setRows(CoilDataDialog* d, const std::vector<int>& rows) {
    for (int i = 0; i < 5; ++i) d->tubesRow[i]->setText(QString::number(rows[static_cast<std::size_t>(i)]));
}

}  // namespace

class CoilDataTest : public QObject {
    Q_OBJECT
private slots:
    void totalTubesCheckReopensAndCancelRestores();
    void rangeChecksKeepTheDialogOpen();
    void crossChecksComeOneAfterTheOther();
    void unitToggleThenCancelRestoresSi();
    void materialsFollowTheConductivity();
    void titleTakesAtMostEightyCharacters();
    void correctionFactors();
};

void CoilDataTest::totalTubesCheckReopensAndCancelRestores() {
    {
        // Five rows of 26 make exactly 130 tubes, the largest total accepted. The enclosing block
        // ends this script and its timer before the next one starts, as two live scripts would
        // compete for the same dialog.
        EditData c = sampleCoil();
        Recorder r;
        ModalScript s({[](QDialog* d) {
            setRows(asCoil(d), {26, 26, 26, 26, 26});
            asCoil(d)->onOkClicked();
        }});
        QVERIFY(EditCoilDataModal(nullptr, c, r.fn()));
        QVERIFY(r.shown.isEmpty());
        QCOMPARE(c.TotalTubes(), 130);
    }
    EditData c = sampleCoil();
    Recorder r;
    QString reopenedRow5;
    ModalScript s({[](QDialog* d) {
                       // One tube more, 4 x 26 + 27 = 131, is refused. ModalScript runs one step
                       // per dialog object, so the second step being reached shows that the check
                       // closed this dialog and opened a new one.
                       setRows(asCoil(d), {26, 26, 26, 26, 27});
                       asCoil(d)->onOkClicked();
                   },
                   [&](QDialog* d) {
                       reopenedRow5 = asCoil(d)->tubesRow[4]->text();
                       d->reject();
                   }});
    QVERIFY(!EditCoilDataModal(nullptr, c, r.fn()));
    QCOMPARE(r.shown, QStringList{"Total number of tubes exceeds 130.\nPlease correct data for the section"});
    // The reopened dialog still shows the refused entry, so the user can correct it, while
    // cancelling there puts back the 8, 8 and 0 that the coil had before the first dialog.
    QCOMPARE(reopenedRow5, QString("27"));
    QCOMPARE(c.m_nTubesRow1, 8);
    QCOMPARE(c.m_nTubesRow2, 8);
    QCOMPARE(c.m_nTubesRow5, 0);
}

void CoilDataTest::rangeChecksKeepTheDialogOpen() {
    using Field = QLineEdit* CoilDataDialog::*;
    // The rows are entered first and then one further field is overwritten with the text, so a
    // case can spoil either. The member pointer lets the table name that field.
    struct Case {
        const char* what;
        std::vector<int> rows;
        Field field;
        const char* text;
        bool refused;
        const char* says = nullptr;  // the message, where it matters
    } cases[] = {
        {"row 1 empty", {0, 8, 0, 0, 0}, &CoilDataDialog::outerDia, "10", true},
        {"row 2 over 50", {8, 51, 0, 0, 0}, &CoilDataDialog::outerDia, "10", true},
        {"rows 2 to 5 empty", {8, 0, 0, 0, 0}, &CoilDataDialog::outerDia, "10", false},
        {"outer diameter 0", {8, 8, 0, 0, 0}, &CoilDataDialog::outerDia, "0", true},
        {"not a number", {8, 8, 0, 0, 0}, &CoilDataDialog::outerDia, "ten", true, "Please enter a number."},
        // A decimal comma, as typed under de_DE: the field is named and the point asked for.
        {"decimal comma",
         {8, 8, 0, 0, 0},
         &CoilDataDialog::fanPower,
         "45,5",
         true,
         "Fan power: write the decimals after a point, as 45.5"},
        {"decimal comma, units after it",
         {8, 8, 0, 0, 0},
         &CoilDataDialog::outerDia,
         " 9,52 ",
         true,
         "Outer diameter: write the decimals after a point, as 9.52"},
        {"a comma in no number", {8, 8, 0, 0, 0}, &CoilDataDialog::fanPower, "4,5,5", true, "Please enter a number."},
    };
    for (const Case& k : cases) {
        EditData c = sampleCoil();
        Recorder r;
        bool stillOpen = false;
        ModalScript s({[&](QDialog* d) {
            setRows(asCoil(d), k.rows);
            (asCoil(d)->*k.field)->setText(k.text);
            asCoil(d)->onOkClicked();
            // A refused OK leaves the dialog visible and not accepted. The step must then close it
            // itself: the script has marked this dialog as handled and will not touch it again, so
            // the modal call would never return.
            stillOpen = d->result() != QDialog::Accepted && d->isVisible();
            if (stillOpen) d->reject();
        }});
        const bool ok = EditCoilDataModal(nullptr, c, r.fn());
        // The modal call has to return true exactly for the cases that are not refused.
        QVERIFY2(ok != k.refused, k.what);
        QVERIFY2(stillOpen == k.refused, k.what);
        QCOMPARE(r.shown.size(), k.refused ? 1 : 0);
        if (k.says) QCOMPARE(r.shown.front(), QString(k.says));
    }
    // All five rows are zero, yet one message is expected. Only row 1 needs at least one tube;
    // zero in rows 2 to 5 is accepted, as the case with those rows empty shows.
    EditData c = sampleCoil();
    Recorder r;
    ModalScript s({[](QDialog* d) {
        setRows(asCoil(d), {0, 0, 0, 0, 0});
        asCoil(d)->onOkClicked();
        d->reject();
    }});
    EditCoilDataModal(nullptr, c, r.fn());
    QCOMPARE(r.shown, QStringList{"Please enter an integer between 1 and 50."});
}

void CoilDataTest::crossChecksComeOneAfterTheOther() {
    EditData c = sampleCoil();
    Recorder r;
    ModalScript s({[](QDialog* d) {
                       // Equal values probe both limits at once: 22 is not smaller than 22, so the
                       // inner diameter fails against the outer, and the outer fails against the
                       // row pitch of 22. Both messages must come from this single OK, in this
                       // order, since the second step merely cancels.
                       asCoil(d)->innerDia->setText("22");
                       asCoil(d)->outerDia->setText("22");
                       asCoil(d)->onOkClicked();
                   },
                   [](QDialog* d) { d->reject(); }});
    QVERIFY(!EditCoilDataModal(nullptr, c, r.fn()));
    QCOMPARE(r.shown,
             (QStringList{"The inner diameter must be smaller than the outer diameter.\nPlease correct data for "
                          "this section.",
                          "The outer diameter must be smaller than the depth row pitch.\nPlease correct data "
                          "for this section."}));
    QCOMPARE(c.m_fOuterDiameter, 10.0f);
}

void CoilDataTest::unitToggleThenCancelRestoresSi() {
    EditData c = sampleCoil();
    Recorder r;
    QString unit, outer;
    bool si = true, british = false;
    ModalScript s({[&](QDialog* d) {
        auto* w = asCoil(d);
        // The click converts the shown values at once, without OK: 10 mm / 25.4 = 0.393701 in. The
        // texts are copied out here because the dialog is closed by the time they are compared.
        w->britishUnits->click();
        unit = w->unitOuterDia->text();
        outer = w->outerDia->text();
        si = w->siUnits->isChecked();
        british = w->britishUnits->isChecked();
        d->reject();
    }});
    QVERIFY(!EditCoilDataModal(nullptr, c, r.fn()));
    QCOMPARE(unit, QString(" in"));
    QCOMPARE(outer, QString("0.393701"));
    QVERIFY(!si && british);
    // Cancelling has to undo the whole switch: the unit flags, the values and the unit labels.
    // Restoring only some of them would leave numbers in one system labelled in the other.
    QCOMPARE(c.m_nUnitsHeld, 1);
    QCOMPARE(c.m_bSiUnits, 1);
    QCOMPARE(c.m_fOuterDiameter, 10.0f);
    QCOMPARE(c.m_strUnitOuterDia, std::string(" mm"));
    QCOMPARE(c.m_strUnitTubeK, std::string(" kW/(m.C)"));
    QCOMPARE(c.m_strLengthUnit, std::string("mm"));
    QCOMPARE(c.m_strVelUnit, std::string("m/s"));
}

void CoilDataTest::materialsFollowTheConductivity() {
    struct Case {
        float k;
        int index;
    } cases[] = {{0.386f, kCopper}, {0.3861f, kCustom}, {0.237f, kAluminum}};
    // The material is not stored but found from the conductivity, and a near miss does not count:
    // 0.386 is copper, while 0.3861 is already custom. The dialog is only constructed, not run, so
    // no script is needed.
    for (const Case& k : cases) {
        EditData c = sampleCoil();
        c.m_fTubeConductivity = k.k;
        CoilDataDialog d(nullptr, c, [](const QString&) {});
        QCOMPARE(d.tubeMaterial->currentIndex(), k.index);
    }
    // Aluminium chosen in British units stores the British preset; the next opening shows it.
    EditData c = sampleCoil();
    // The conversion changes the numbers; the two flags are set beside it so that the dialog opens
    // in British units.
    c.ConvertToBritish();
    c.m_bSiUnits = 0;
    c.m_bBritishUnits = 1;
    {
        CoilDataDialog d(nullptr, c, [](const QString&) {});
        d.tubeMaterial->setCurrentIndex(kAluminum);
        // Qt sends activated only when a user picks an entry, not for setCurrentIndex, so the test
        // emits it to reach the dialog's handler.
        emit d.tubeMaterial->activated(kAluminum);
        // The preset goes straight into the coil data without an OK. The edit shows it to six
        // significant digits, so 136.93599 reads 136.936.
        QCOMPARE(c.m_fTubeConductivity, 136.93599f);
        QCOMPARE(d.tubeK->text(), QString("136.936"));
        // Custom stores nothing.
        const float fin = c.m_fFinConductivity;
        d.finMaterial->setCurrentIndex(kCustom);
        emit d.finMaterial->activated(kCustom);
        QCOMPARE(c.m_fFinConductivity, fin);
    }
    // A second dialog over the same data must recognise the British preset, which it can do only
    // from the stored conductivity.
    CoilDataDialog again(nullptr, c, [](const QString&) {});
    QCOMPARE(again.tubeMaterial->currentIndex(), int(kAluminum));
}

void CoilDataTest::titleTakesAtMostEightyCharacters() {
    EditData c = sampleCoil();
    CoilDataDialog d(nullptr, c, [](const QString&) {});
    d.title->clear();
    QTest::keyClicks(d.title, QString(81, 'x'));
    QCOMPARE(d.title->text().size(), 80);
    // The limit also applies to a title that was already stored too long: 81 characters are cut to
    // 80 in the edit.
    c.m_strTitle = std::string(81, 'y');
    CoilDataDialog shown(nullptr, c, [](const QString&) {});
    QCOMPARE(shown.title->text().size(), 80);
}

void CoilDataTest::correctionFactors() {
    CCorrection k;
    Recorder r;
    {
        ModalScript s({[](QDialog* d) {
            auto* w = qobject_cast<CorrectionDialogBox*>(d);
            w->refHtc->setText("1.2");
            w->refDp->setText("0.8");
            w->airHtc->setText("1.1");
            w->onOk();
        }});
        QVERIFY(EditCorrectionModal(nullptr, k, r.fn()));
    }
    QCOMPARE(k.m_fRefHtcFactor, 1.2f);
    QCOMPARE(k.m_fRefDpFactor, 0.8f);
    QCOMPARE(k.m_fAirHtcFactor, 1.1f);
    ModalScript s({[](QDialog* d) {
        auto* w = qobject_cast<CorrectionDialogBox*>(d);
        // The first field is valid and the second is not. The factor must still be 1.2 at the end,
        // so a refused OK followed by a cancel may not leave the valid part behind.
        w->refHtc->setText("2");
        w->refDp->setText("x");
        w->onOk();
        // The refused OK leaves the dialog open, so the step cancels it to let the modal call
        // return.
        d->reject();
    }});
    QVERIFY(!EditCorrectionModal(nullptr, k, r.fn()));
    QCOMPARE(r.shown, QStringList{"Please enter a number."});
    QCOMPARE(k.m_fRefHtcFactor, 1.2f);
}

// Supplies a main with the QApplication that widgets need. The moc include after it is required
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(CoilDataTest)
#include "test_coildata.moc"
