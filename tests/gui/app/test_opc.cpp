// The operating-conditions dialog of the single-block modes.
#include <QTest>

#include "modal_script.h"
#include "opcdialog.h"

using namespace korvex;

namespace {

// Makes conditions in SI units that look as if they had been confirmed before: the saved copies
// equal the current values and the previous mode equals the mode.
EditOpc conditions(int mode) {
    EditOpc o;
    o.m_fAirInletTemp = 27.0f;
    o.m_fAirInletPressure = 101.325f;
    o.m_fAirInletRh = 0.5f;
    o.SetMode(mode);
    // Assigned after SetMode, so the test's numbers stand whatever the change of mode does to
    // them, and before SaveCopies, so the copies hold them too.
    o.m_fRef1 = 500.0f;
    o.m_fRef2 = 10.0f;
    o.m_fRef3 = 100.0f;
    o.m_fRef4 = 0.2f;
    o.SaveCopies();
    o.m_nPrevMode = mode;
    return o;
}

void quiet(const QString&) {}

// Gives null for any other kind of dialog.
OpcDialog* asOpc(QDialog* d) { return qobject_cast<OpcDialog*>(d); }

}  // namespace

// The dialog works on the caller's conditions by reference, so unit switches and radio clicks show
// up in them before OK. Undoing an edit therefore depends on the saved copies.
class OpcDialogTest : public QObject {
    Q_OBJECT
private slots:
    void modeFiveHasNoFourthRow();
    void modeElevenFollowsTheRadios();
    void modeOneSwitchesToBritish();
    void okKeepsAndCancelRestores();
    void modeSevenStartsAtZeroAndConverts();
};

void OpcDialogTest::modeFiveHasNoFourthRow() {
    EditOpc o = conditions(5);
    OpcDialog d(nullptr, o, quiet);
    // isVisible is false for the children of a window that was never shown, so the checks below
    // need this call.
    d.show();
    // The fourth caption stays visible but empty, while its value and unit are hidden.
    QCOMPARE(d.refCaption[3]->text(), QString());
    QVERIFY(d.refCaption[3]->isVisible());
    QVERIFY(!d.refValue[3]->isVisible());
    QVERIFY(!d.refUnit[3]->isVisible());
    QVERIFY(!d.iterateSubcooling->isVisible() && !d.massFlowGiven->isVisible());
    QCOMPARE(d.refCaption[2]->text(), QString("Mass flow rate"));
    QCOMPARE(d.windowTitle(), QString("Evaporator Operating Conditions"));
}

void OpcDialogTest::modeElevenFollowsTheRadios() {
    EditOpc o = conditions(11);
    o.m_bIterateSubcooling = 0;
    // The flag was changed directly, so the labels are set again before the dialog is built from
    // them.
    o.SetLabels();
    OpcDialog d(nullptr, o, quiet);
    d.show();
    QCOMPARE(d.windowTitle(), QString("Condenser Operating Conditions"));
    QVERIFY(d.iterateSubcooling->isVisible() && d.massFlowGiven->isVisible());
    QVERIFY(!d.iterateSubcooling->isChecked() && d.massFlowGiven->isChecked());
    QCOMPARE(d.refCaption[3]->text(), QString("Subcooling"));
    QVERIFY(!d.refValue[3]->isEnabled() && !d.refCaption[3]->isEnabled() && !d.refUnit[3]->isEnabled());
    QCOMPARE(d.refCaption[2]->text(), QString("Mass flow rate"));
    // click acts as a user's click does and sends the clicked signal, which setChecked would not.
    // Iterating the subcooling opens the fourth row and turns the mass flow into an estimate.
    d.iterateSubcooling->click();
    QVERIFY(d.refValue[3]->isEnabled() && d.refCaption[3]->isEnabled());
    QCOMPARE(d.refCaption[2]->text(), QString("Mass flow rate (estimate)"));
    QVERIFY(d.iterateSubcooling->isChecked() && !d.massFlowGiven->isChecked());
    d.massFlowGiven->click();
    QVERIFY(!d.refValue[3]->isEnabled());
    QCOMPARE(d.refCaption[2]->text(), QString("Mass flow rate"));
    QCOMPARE(o.m_bIterateSubcooling, 0);
}

void OpcDialogTest::modeOneSwitchesToBritish() {
    EditOpc o = conditions(1);
    OpcDialog d(nullptr, o, quiet);
    d.britishUnits->click();
    // A temperature difference has no offset: 10 * 1.8 = 18, where a temperature would give 50.
    // The pressure is 500 kPa * 0.145038 = 72.519 psia, and the fraction 0.2 has no unit to
    // convert.
    QCOMPARE(d.refValue[1]->text(), QString("18"));
    QCOMPARE(d.refUnit[1]->text(), QString(" (F)"));
    QCOMPARE(d.refValue[0]->text(), QString("72.519"));
    QCOMPARE(d.refUnit[0]->text(), QString(" (psia)"));
    QCOMPARE(d.refValue[3]->text(), QString("0.2"));
    QVERIFY(d.britishUnits->isChecked() && !d.siUnits->isChecked());
    // Zero stands for British units here, and the click has already stored it in the conditions
    // without OK.
    QCOMPARE(o.m_nUnitsHeld, 0);
    // Switching back is the other box, and brings the SI texts back.
    d.siUnits->click();
    QCOMPARE(d.refUnit[0]->text(), QString(" (kPa)"));
    QCOMPARE(d.refValue[1]->text(), QString("10"));
    // An entry that is not a number is refused and leaves the dialog open.
    QStringList shown;
    OpcDialog bad(nullptr, o, [&](const QString& m) { shown << m; });
    bad.refValue[0]->setText("abc");
    bad.onOk();
    QCOMPARE(shown, QStringList{"Please enter a number."});
    QVERIFY(bad.result() != QDialog::Accepted);
}

void OpcDialogTest::okKeepsAndCancelRestores() {
    // OK: the typed values become the saved copies and the mode is confirmed.
    {
        EditOpc o = conditions(1);
        // conditions(1) left the previous mode at 1, so finding 3 there after Accept shows that
        // the new mode was confirmed.
        o.SetMode(3);
        o.BeginModal();
        // The script must exist before the modal call, which does not return until the script has
        // closed the dialog.
        ModalScript s({[](QDialog* d) {
            asOpc(d)->refValue[1]->setText("7");
            // QLineEdit sends textEdited for typing but not for setText, so the test sends it
            // itself.
            asOpc(d)->refValue[1]->textEdited("7");
            asOpc(d)->onOk();
        }});
        QVERIFY(EditConditionsModal(nullptr, o, quiet));
        o.Accept();
        QCOMPARE(o.m_nPrevMode, 3);
        QCOMPARE(o.m_fRef2, 7.0f);
        QCOMPARE(o.m_fSavedRef2, 7.0f);
        QCOMPARE(o.m_bChanged, 1);
    }
    // Cancel after a unit switch: British units stay, the values are those from before, converted.
    EditOpc o = conditions(1);
    o.BeginModal();
    ModalScript s({[](QDialog* d) {
        asOpc(d)->refValue[0]->setText("600");
        // The switch comes after 600 was typed, so Cancel has to drop the entry yet keep the
        // units. The old 500 kPa becomes 72.519 psia; the typed 600 would have given about 87.
        asOpc(d)->britishUnits->click();
        d->reject();
    }});
    QVERIFY(!EditConditionsModal(nullptr, o, quiet));
    o.Cancel();
    QCOMPARE(o.m_nUnitsHeld, 0);
    QCOMPARE(o.m_nMode, 1);
    QVERIFY(qAbs(o.m_fRef1 - 72.519f) < 1e-3f);
    QVERIFY(qAbs(o.m_fRef2 - 18.0f) < 1e-4f);
    // An air temperature does take the offset: 27 * 1.8 + 32 = 80.6.
    QVERIFY(qAbs(o.m_fAirInletTemp - 80.6f) < 1e-3f);
    QCOMPARE(o.m_bChanged, 0);
}

void OpcDialogTest::modeSevenStartsAtZeroAndConverts() {
    // First showing in a new document (previous mode 0): the five values read 0.
    EditOpc7 o;
    // Values other than zero, so the zeros read from the dialog come from the first showing and
    // not from empty conditions.
    o.m_fCondBubbleTemp = 45.0f;
    o.m_fMassFlowEstimate = 60.0f;
    QString first;
    {
        ModalScript s({[&](QDialog* d) {
            auto* w = qobject_cast<Opc7Dialog*>(d);
            first = w->bubbleTemp->text() + "," + w->massFlow->text();
            w->bubbleTemp->setText("40");
            w->subcooling->setText("5");
            w->massFlow->setText("100");
            w->onOk();
        }});
        QVERIFY(EditConditions7Modal(nullptr, o, quiet));
    }
    QCOMPARE(first, QString("0,0"));
    QCOMPARE(o.m_fCondBubbleTemp, 40.0f);
    // No Accept is called here, unlike with EditOpc: the modal function has updated the saved
    // copies by the time it returns.
    QCOMPARE(o.m_fSavedMassFlowEstimate, 100.0f);
    // British: temperatures, differences and the mass flow by their class; Cancel restores.
    QString bubble, subcool, mass, unit;
    ModalScript s({[&](QDialog* d) {
        auto* w = qobject_cast<Opc7Dialog*>(d);
        // From the values just accepted: 40 * 1.8 + 32 = 104, 5 * 1.8 = 9 for the difference, and
        // 100 * 2.20462 = 220.462 lb/h.
        w->britishUnits->click();
        bubble = w->bubbleTemp->text();
        subcool = w->subcooling->text();
        mass = w->massFlow->text();
        unit = w->unitMass->text();
        w->bubbleTemp->setText("1");
        d->reject();
    }});
    QVERIFY(!EditConditions7Modal(nullptr, o, quiet));
    QCOMPARE(bubble, QString("104"));
    QCOMPARE(subcool, QString("9"));
    QCOMPARE(mass, QString("220.462"));
    QCOMPARE(unit, QString(" (lb/h)"));
    QCOMPARE(o.m_nUnitsHeld, 0);
    // The typed 1 is gone and the accepted 40 is back, shown as 104 because the units stay British
    // after Cancel.
    QVERIFY(qAbs(o.m_fCondBubbleTemp - 104.0f) < 1e-3f);
}

QTEST_MAIN(OpcDialogTest)
#include "test_opc.moc"
