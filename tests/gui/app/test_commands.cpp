// Command states of the coil document and the mode commands.
#include <QTest>

#include "qt_fixture.h"

using namespace korvex;

// Checks which commands the coil document enables or checks, and what the mode, execute, clear and
// inlet/outlet commands do to its state. Each test builds its own Fixture, sets the document's
// fields directly or through the fixture's helpers, then asks UpdateCommandUI for a command's
// state or calls a handler and reads back the fields and the recorded messages. No window is
// shown, so a main without a GUI application is enough.
class CommandsTest : public QObject {
    Q_OBJECT
private slots:
    void newDocumentEnablesOnlyItsFirstCommands();
    void shiftTubesFollowsTheRows();
    void modeSevenCancelKeepsModeAndCheck();
    void confirmingAModeKeepsOrClearsResults();
    void modeOutOfRangeChecksNoEntry();
    void executeWithAModifiedDocumentAsksForASave();
    void clearCircuitryAndUserInOut();
};

void CommandsTest::newDocumentEnablesOnlyItsFirstCommands() {
    Fixture f;
    f.doc->OnNewDocument();
    const int enabled[] = {cmd::CoilDesign, cmd::OptEvaporator, cmd::OptCondenser,
                           cmd::OptDual,    cmd::Refrigerant,   cmd::Correction};
    for (int id : enabled) QVERIFY2(UpdateCommandUI(*f.doc, id).enabled, qPrintable(QString::number(id)));
    // The mode and result commands are appended from their own tables, so an id added to either
    // table is covered here too.
    std::vector<int> disabled = {cmd::Execute,  cmd::ClearCircuitry, cmd::ShiftTubes, cmd::VelocityProfile,
                                 cmd::SaveAs,   cmd::Save,           cmd::Summary,    cmd::OptControl,
                                 cmd::OptSeeds, cmd::OptOptimize,    cmd::Velocity2D, cmd::AdvancedOptions};
    for (int id : cmd::kModeCommands) disabled.push_back(id);
    for (int id : cmd::kResultCommands) disabled.push_back(id);
    for (int id : disabled) QVERIFY2(!UpdateCommandUI(*f.doc, id).enabled, qPrintable(QString::number(id)));
}

void CommandsTest::shiftTubesFollowsTheRows() {
    struct Case {
        // Tubes per row, first row first. The used rows must hold the same number of tubes with no
        // empty row between them: 8,7 and 8,0,8 are refused, five rows of 6 pass.
        int rows[5];
        bool allowed;
    } cases[] = {{{8, 8, 0, 0, 0}, true}, {{8, 7, 0, 0, 0}, false}, {{8, 0, 8, 0, 0}, false}, {{6, 6, 6, 6, 6}, true}};
    for (const Case& c : cases) {
        Fixture f;
        f.coil(c.rows[0], c.rows[1], c.rows[2], c.rows[3], c.rows[4]);
        QCOMPARE(UpdateCommandUI(*f.doc, cmd::ShiftTubes).enabled, c.allowed);
    }
    Fixture f;
    f.doc->m_dlgCoilData.m_nTubesRow1 = 8;
    QVERIFY(!UpdateCommandUI(*f.doc, cmd::ShiftTubes).enabled);  // no coil defined yet
}

void CommandsTest::modeSevenCancelKeepsModeAndCheck() {
    Fixture f;
    f.coil(4, 4);
    f.doc->m_dlgOpc.m_nMode = 3;
    f.doc->m_dlgOpc.m_nPrevMode = 3;
    // The conditions are not confirmed, so mode 7 must not stick: the mode stays 3 and the check
    // stays on 32810.
    f.msgs.opcOk = false;
    OnOpcMode(*f.doc, 7);
    QCOMPARE(f.doc->m_dlgOpc.m_nMode, 3);
    QVERIFY(UpdateCommandUI(*f.doc, 32810).checked);
    QVERIFY(!UpdateCommandUI(*f.doc, 32813).checked);
}

void CommandsTest::confirmingAModeKeepsOrClearsResults() {
    Fixture f;
    f.coil(4, 4);
    f.doc->m_dlgOpc.m_nMode = 3;
    f.doc->m_dlgOpc.m_nPrevMode = 3;
    f.doc->m_bResultsValid = 1;
    UpdateCommandUI(*f.doc, 32810);  // the menu opens: the last mode is 3
    OnOpcMode(*f.doc, 3);
    QCOMPARE(f.doc->m_bResultsValid, 1);
    // Confirming mode 3 again kept the results; a mode other than the last one makes them invalid.
    OnOpcMode(*f.doc, 4);
    QCOMPARE(f.doc->m_bResultsValid, 0);
    QVERIFY(UpdateCommandUI(*f.doc, 32811).checked);
}

void CommandsTest::modeOutOfRangeChecksNoEntry() {
    for (int mode : {-1, 0, 9, 13, 998}) {
        Fixture f;
        f.coil(4);
        f.doc->m_dlgOpc.m_nMode = mode;
        QCOMPARE(ModeEntry(mode), 0);
        for (int id : cmd::kModeCommands) QVERIFY(!UpdateCommandUI(*f.doc, id).checked);
        // Mode 9 lies within 1 to 12, so Execute is enabled although no entry is checked; -1, 0,
        // 13 and 998 get neither.
        QCOMPARE(UpdateCommandUI(*f.doc, cmd::Execute).enabled, mode >= 1 && mode <= 12);
    }
    // Entry numbers are not mode numbers throughout: mode 12 is entry 10.
    QCOMPARE(ModeEntry(12), 10);
}

void CommandsTest::executeWithAModifiedDocumentAsksForASave() {
    Fixture f;
    f.coil(4, 4);
    f.doc->m_dlgOpc.m_nMode = 3;
    f.doc->m_bModified = true;
    f.doc->OnRunExecute("R134A");
    QCOMPARE(f.msgs.shown.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(f.msgs.shown[0]), QString("Please save the file first."));
    QCOMPARE(f.doc->m_bRunDone, 0);
}

void CommandsTest::clearCircuitryAndUserInOut() {
    Fixture f;
    f.coil(4, 4);
    // The two links start with different values, so finding kNotConnected in both proves that
    // clearing wrote to them.
    f.up(0) = -1;
    f.up(1) = 0;
    f.doc->m_bResultsValid = 1;
    OnEditClearCircuitry(*f.doc);
    QCOMPARE(f.up(0), kNotConnected);
    QCOMPARE(f.up(1), kNotConnected);
    QCOMPARE(f.doc->m_bResultsValid, 0);
    QVERIFY(f.doc->m_bModified);

    OnOptUserInOut(*f.doc);
    QVERIFY(UpdateCommandUI(*f.doc, cmd::UserInOut).checked);
    QCOMPARE(f.msgs.shown.back(), std::string("User inlet and outlet selection is enabled."));
    OnOptUserInOut(*f.doc);
    QVERIFY(!UpdateCommandUI(*f.doc, cmd::UserInOut).checked);
    // Still one message: neither clearing nor switching the selection off adds another.
    QCOMPARE(f.msgs.shown.size(), std::size_t(1));
}

QTEST_GUILESS_MAIN(CommandsTest)
#include "test_commands.moc"
