// The optimiser's dual operating-conditions dialog.
#include <QTest>

#include "guistate.h"
#include "opcdualdialog.h"

using namespace korvex;

namespace {

// Builds the dialog's data in SI units. The global pass flag is set before each SetMode, 0 with
// mode 3 for the evaporator and 1 with mode 12 for the condenser. The condenser pass comes last,
// so flag 1 and mode 12 are what the units test expects to find unchanged.
EditOpcDual dual() {
    EditOpcDual d;
    GUI.g_bDualCondenserPass = 0;
    d.SetMode(3);
    d.m_evap.m_fRef1 = 5.0f;
    d.m_evap.m_fRef2 = 10.0f;
    d.m_evap.m_fAirInletTemp = 27.0f;
    GUI.g_bDualCondenserPass = 1;
    d.SetMode(12);
    d.m_cond.m_fRef1 = 45.0f;
    d.m_cond.m_fRef2 = 20.0f;
    d.m_cond.m_fAirInletTemp = 35.0f;
    return d;
}

void quiet(const QString&) {}

}  // namespace

class OpcDualTest : public QObject {
    Q_OBJECT
private slots:
    void captionsAndRadios();
    void condenserUnitsConvertTheCondenserOnly();
};

void OpcDualTest::captionsAndRadios() {
    EditOpcDual d = dual();
    d.m_bOptSelecting = 1;
    d.m_bIterateSubcooling = 0;
    OpcDualDialog w(nullptr, d, quiet);
    // Needed before the checks below, since isVisible is false for a child of a window that has
    // not been shown.
    w.show();
    QCOMPARE(w.windowTitle(), QString("Orvik Operating Conditions"));
    QCOMPARE(w.cond.group->title(), QString("Orvik Condenser Operating Conditions"));
    QVERIFY(!w.evap.iterate->isVisible() && !w.evap.massFlowGiven->isVisible());
    QVERIFY(w.cond.iterate->isVisible() && w.cond.massFlowGiven->isChecked());
    QVERIFY(!w.cond.refValue[3]->isEnabled());
    // The click writes the flag straight into d, with no OK in between.
    w.cond.iterate->click();
    QVERIFY(w.cond.refValue[3]->isEnabled());
    QCOMPARE(w.cond.refCaption[2]->text(), QString("Mass flow rate (estimate)"));
    QCOMPARE(d.m_bIterateSubcooling, 1);
}

void OpcDualTest::condenserUnitsConvertTheCondenserOnly() {
    EditOpcDual d = dual();
    OpcDualDialog w(nullptr, d, quiet);
    w.cond.britishUnits->click();
    // 45 C gives 45 x 1.8 + 32 = 113. The second value converts as a difference, without the 32:
    // 20 x 1.8 = 36.
    QCOMPARE(w.cond.refValue[0]->text(), QString("113"));
    QCOMPARE(w.cond.refValue[1]->text(), QString("36"));
    QCOMPARE(w.cond.airTemp->text(), QString("95"));
    QCOMPARE(w.evap.refValue[0]->text(), QString("5"));
    QCOMPARE(w.evap.airTemp->text(), QString("27"));
    // Units held are 0 for British and 1 for SI, kept separately for each exchanger.
    QCOMPARE(d.m_cond.m_nUnitsHeld, 0);
    QCOMPARE(d.m_evap.m_nUnitsHeld, 1);
    QVERIFY(w.evap.siUnits->isChecked() && w.cond.britishUnits->isChecked() && !w.cond.siUnits->isChecked());
    QCOMPARE(GUI.g_bDualCondenserPass, 1);
    QCOMPARE(d.m_nMode, 12);
}

QTEST_MAIN(OpcDualTest)
#include "test_opcdual.moc"
