// The advanced options, refrigerant selection and diagnostics dialogs.
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>

#include "advsimdialog.h"
#include "diagdialog.h"
#include "dialoghooks.h"
#include "mainframe.h"
#include "modal_script.h"
#include "qt_fixture.h"
#include "qtmessages.h"
#include "settingsdialog.h"

using namespace korvex;

namespace {

QStringList items(const QComboBox* list) {
    QStringList out;
    for (int k = 0; k < list->count(); ++k) out << list->itemText(k);
    return out;
}

QStringList items(const QListWidget* list) {
    QStringList out;
    for (int k = 0; k < list->count(); ++k) out << list->item(k)->text();
    return out;
}

// Loaded in the order R410A, R134A, R22; each refrigerant's values differ from the others'.
PropertyTableList tables() {
    PropertyTableList t;
    t.m_names = {"R410A", "R134A", "R22"};
    t.m_evapPoints = {41, 134, 22};
    t.m_evapLower = {410.5, 134.5, 22.5};
    t.m_evapUpper = {4100, 1340, 2200};
    t.m_condPoints = {42, 135, 23};
    t.m_condLower = {411.25, 135.25, 23.25};
    t.m_condUpper = {4200, 1350, 2300};
    return t;
}

// Lists the six values in a fixed order, evaporator before condenser and points, lower, upper
// within each, so one comparison covers a whole refrigerant.
QStringList shownValues(const SettingsDialog& d) {
    return {d.evapPoints->text(), d.evapLower->text(), d.evapUpper->text(),
            d.condPoints->text(), d.condLower->text(), d.condUpper->text()};
}

// The cast gives null for a dialog that is not a message box. The callers use the result at once,
// so a script step that calls this has to meet a message box.
QMessageBox* asBox(QDialog* d) { return qobject_cast<QMessageBox*>(d); }

}  // namespace

// Two kinds of test stand here. Some build a dialog directly and look at its controls without
// running it. The others go through the command or the modal function, with a ModalScript holding
// one handler for each dialog they expect, in order of appearance.
class OptionsTest : public QObject {
    Q_OBJECT
private slots:
    // Test mode moves the standard paths to separate test folders, so a run does not touch the
    // user's own settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void advancedOptionsFollowTheProgram();
    void advancedOptionsStoreTheSelection();
    void advancedOptionsWrittenOnlyAfterOk();
    void refrigerantListSortedWithMatchingValues();
    void refrigerantOkReturnsTheName();
    void refrigerantCommandReachesTheFrame();
    void diagnosticsShownOnlyWhenTheFileExists();
};

void OptionsTest::advancedOptionsFollowTheProgram() {
    // The stored correlation counts from 1 and the list index from 0, so 3 selects index 2 in the
    // three-entry list and 2 selects index 1. In the two-entry evaporator list a stored 3 would
    // need index 2, which gives -1.
    struct Case {
        int evaporator, correlation;
        const char *caption, *label;
        QStringList correlations;
        int selected;
    } cases[] = {
        {0,
         3,
         "Torvo Advanced Simulation Options",
         "HTC condensation correlation",
         {"Travis et al. (1973)", "Shah (1979)", "Hajal et al. (2003b)"},
         2},
        {1,
         2,
         "Frimo Advanced Simulation Options",
         "HTC evaporation correlation",
         {"Jung and Didion (1983)", "Thome (2005)"},
         1},
        // Outside the evaporator's list: nothing selected, the member keeps its value.
        {1,
         3,
         "Frimo Advanced Simulation Options",
         "HTC evaporation correlation",
         {"Jung and Didion (1983)", "Thome (2005)"},
         -1},
    };
    for (const Case& c : cases) {
        AdvSimParams a;
        a.m_bEvaporatorFile = c.evaporator;
        a.m_nCorrelation = c.correlation;
        a.m_nAirflowAdjust = 1;
        a.m_nSections = 4;
        AdvSimDialog d(nullptr, a);
        QCOMPARE(d.windowTitle(), QString(c.caption));
        QCOMPARE(d.m_stCorrelationLabel->text(), QString(c.label));
        QCOMPARE(items(d.m_cbCorrelation), c.correlations);
        QCOMPARE(d.m_cbCorrelation->currentIndex(), c.selected);
        QCOMPARE(d.m_cbAirflow->currentText(), QString("Yes"));
        QCOMPARE(d.m_cbSections->currentText(), QString("4"));
        // Building the dialog must not write back, or an out-of-range number would be lost just by
        // opening it.
        QCOMPARE(a.m_nCorrelation, c.correlation);
    }
}

void OptionsTest::advancedOptionsStoreTheSelection() {
    AdvSimParams a;
    a.m_bEvaporatorFile = 0;
    // Each of the three members starts at a value other than the one selected below, so a
    // selection that failed to store would show.
    a.m_nCorrelation = 1;
    a.m_nAirflowAdjust = 1;
    a.m_nSections = 1;
    AdvSimDialog d(nullptr, a);
    QCOMPARE(items(d.m_cbAirflow), (QStringList{"No", "Yes"}));
    QCOMPARE(d.m_cbSections->count(), 10);
    // Found by text, so this part of the test does not depend on where "10" stands in the list.
    d.m_cbSections->setCurrentIndex(d.m_cbSections->findText("10"));
    d.m_cbAirflow->setCurrentIndex(d.m_cbAirflow->findText("No"));
    // Index 2 is stored as 3, the reverse of the mapping used when the list is first selected.
    d.m_cbCorrelation->setCurrentIndex(2);
    // At the moment of the selection, before any OK.
    QCOMPARE(a.m_nSections, 10);
    QCOMPARE(a.m_nAirflowAdjust, 0);
    QCOMPARE(a.m_nCorrelation, 3);
}

// Separates the member from the file. A selection reaches the member at once, even when the dialog
// is then cancelled, while the file changes only through OK. Reading the file back after each
// showing tells the two apart.
void OptionsTest::advancedOptionsWrittenOnlyAfterOk() {
    Fixture f;
    f.doc->m_dlgOpc.m_nMode = 11;
    QWidget parent;
    QtDocDialogs dialogs(&parent);
    const fs::path file = f.data / "HX" / "cdset.txt";
    // Makes a handler that selects n sections and closes the dialog. The number also decides how
    // it closes: 10 ends with OK and other numbers with Cancel. The list starts at 1, so n stands
    // at index n - 1.
    auto sections = [](int n) {
        return [n](QDialog* dlg) {
            auto* d = qobject_cast<AdvSimDialog*>(dlg);
            d->m_cbSections->setCurrentIndex(n - 1);
            if (n == 10)
                d->accept();
            else
                d->reject();
        };
    };
    // The script has to be in place before the command, which returns only after its dialog has
    // closed.
    ModalScript s({sections(10), sections(3)});
    OnEditAdvancedOptions(*f.doc, dialogs);
    QVERIFY(fs::exists(file));
    // Overwrites the member, so the 10 compared next can come only from the file.
    f.doc->m_dlgAdvSim.m_nSections = 1;
    QVERIFY(f.doc->ReadSimControlFile("cdset.txt"));
    QCOMPARE(f.doc->m_dlgAdvSim.m_nSections, 10);
    // Cancelled: the file keeps 10 and the next showing reads it again.
    OnEditAdvancedOptions(*f.doc, dialogs);
    // The cancelled selection stays in the member until the file is read again on the next lines.
    QCOMPARE(f.doc->m_dlgAdvSim.m_nSections, 3);
    QVERIFY(f.doc->ReadSimControlFile("cdset.txt"));
    QCOMPARE(f.doc->m_dlgAdvSim.m_nSections, 10);
    QCOMPARE(f.doc->m_dlgAdvSim.m_bEvaporatorFile, 0);
    QCOMPARE(s.done(), 2);
}

void OptionsTest::refrigerantListSortedWithMatchingValues() {
    const PropertyTableList t = tables();
    SettingsDialog d(nullptr, t);
    // The name is set first because DoDataExchange selects the list entry that matches it.
    d.m_strRefrigerantName = "R410A";
    d.DoDataExchange();
    QCOMPARE(d.windowTitle(), QString("Refrigerant Selection"));
    QCOMPARE(items(d.m_lbRefrigerants), (QStringList{"R134A", "R22", "R410A"}));
    QCOMPARE(d.m_lbRefrigerants->currentItem()->text(), QString("R410A"));
    QCOMPARE(shownValues(d), (QStringList{"41", "410.5", "4100", "42", "411.25", "4200"}));
    // Rows count in the sorted list, not in load order. Row 1 is R22, loaded third, and row 0 is
    // R134A, loaded second. Using the row number directly as an index into the tables would show
    // another refrigerant's values.
    d.m_lbRefrigerants->setCurrentRow(1);
    QCOMPARE(shownValues(d), (QStringList{"22", "22.5", "2200", "23", "23.25", "2300"}));
    d.m_lbRefrigerants->setCurrentRow(0);
    QCOMPARE(shownValues(d), (QStringList{"134", "134.5", "1340", "135", "135.25", "1350"}));
    QVERIFY(d.evapPoints->isReadOnly() && d.condUpper->isReadOnly());
    d.OnOK();
    QCOMPARE(d.m_strRefrigerantName, std::string("R134A"));
    // Sorted without regard to case, as a sorted list box sorts.
    PropertyTableList mixed;
    // With regard to case the order would be R404A, R41, r407c, because capital letters sort
    // before small ones. Without it, r407c comes before R41, as 0 precedes 1 in the third
    // character.
    mixed.m_names = {"r407c", "R41", "R404A"};
    SettingsDialog m(nullptr, mixed);
    m.DoDataExchange();
    QCOMPARE(items(m.m_lbRefrigerants), (QStringList{"R404A", "r407c", "R41"}));
}

void OptionsTest::refrigerantOkReturnsTheName() {
    // OK returns the selected name, or the received name when nothing is selected. That also holds
    // for a name missing from the list and for an empty list, so OK alone must not blank the
    // refrigerant.
    struct Case {
        bool loaded;
        const char *received, *chosen;  // chosen "": OK without touching the list
        const char* returned;
    } cases[] = {
        {true, "R22", "", "R22"},  {true, "R22", "R410A", "R410A"},
        {true, "R12", "", "R12"},  // not in the list: nothing selected
        {true, "r22", "", "r22"},  // the names compare with regard to case
        {false, "R22", "", "R22"},
    };
    for (const Case& c : cases) {
        const PropertyTableList t = c.loaded ? tables() : PropertyTableList();
        std::string name = c.received;
        ModalScript s({[&](QDialog* dlg) {
            auto* d = qobject_cast<SettingsDialog*>(dlg);
            // An empty choice leaves the list alone. Otherwise the name must be in the tables,
            // since front() needs at least one match.
            if (*c.chosen)
                d->m_lbRefrigerants->setCurrentItem(d->m_lbRefrigerants->findItems(c.chosen, Qt::MatchExactly).front());
            d->OnOK();
        }});
        QVERIFY(SelectRefrigerantModal(nullptr, t, name));
        QCOMPARE(name, std::string(c.returned));
    }
    std::string name = "R22";
    const PropertyTableList t = tables();
    // Row 0 is R134A, so the selection really changes before the Cancel, and the name must still
    // be R22.
    ModalScript s({[](QDialog* d) {
        qobject_cast<SettingsDialog*>(d)->m_lbRefrigerants->setCurrentRow(0);
        d->reject();
    }});
    QVERIFY(!SelectRefrigerantModal(nullptr, t, name));
    QCOMPARE(name, std::string("R22"));
}

void OptionsTest::refrigerantCommandReachesTheFrame() {
    Fixture f;
    // The fixture's data folder lies three levels below the root that holds exe and docs.
    const fs::path root = f.data.parent_path().parent_path().parent_path();
    CMainFrame frame(root / "exe", root / "docs");
    frame.makeMessages = [](CoilDocument*) { return std::make_unique<RecordedMessages>(); };
    // Has to come before the tables are assigned, so that the frame's own loading is over when the
    // test data goes in.
    QCoreApplication::processEvents();  // the frame's own loading of the (empty) table folder
    frame.m_tables = tables();
    frame.m_strRefrigerant = "R22";
    QVERIFY(frame.NewDocument());
    QString selected;
    ModalScript s({[&](QDialog* dlg) {
                       auto* d = qobject_cast<SettingsDialog*>(dlg);
                       selected = d->m_lbRefrigerants->currentItem()->text();
                       // Row 2 of the sorted list is R410A. The tool bar must show the new name as
                       // well as the frame holding it.
                       d->m_lbRefrigerants->setCurrentRow(2);
                       d->OnOK();
                   },
                   [](QDialog* d) { d->reject(); }});
    QVERIFY(frame.OnCommand(cmd::Refrigerant));
    QCOMPARE(selected, QString("R22"));
    QCOMPARE(frame.m_strRefrigerant, std::string("R410A"));
    QCOMPARE(frame.m_toolBar->m_editRefrigerant->text(), QString("R410A"));
    // Cancel keeps the refrigerant.
    QVERIFY(frame.OnCommand(cmd::Refrigerant));
    QCOMPARE(frame.m_strRefrigerant, std::string("R410A"));
    QCOMPARE(s.done(), 2);
}

void OptionsTest::diagnosticsShownOnlyWhenTheFileExists() {
    Fixture f;
    QWidget parent;
    QtMessages qm(&parent);
    CCoilDoc doc(qm, f.data.parent_path().parent_path().parent_path() / "exe", f.data.parent_path().parent_path());
    QCOMPARE(doc.m_szDataDir, f.data);
    {
        // An empty script: without the file no dialog is expected, and the count of handled
        // dialogs stays 0.
        ModalScript s({});
        doc.OfferDiagnostics();
        QCOMPARE(s.done(), 0);
    }
    std::string text;
    // Four hundred lines are more than the edit can show at once, which gives its scroll bar a
    // range above 0.
    for (int k = 1; k <= 400; ++k) text += "line " + std::to_string(k) + " of the messages\r\n";
    f.write(f.data / "Diag" / "DIAG.res", text);
    QString question, title, shown, face;
    bool scrolls = false, cancelHidden = false;
    // Yes in the question leads to the message window, so the handlers follow that order. What the
    // window shows is copied into locals while it is open and compared after the call has
    // returned.
    ModalScript s({[&](QDialog* d) {
                       question = asBox(d)->text();
                       asBox(d)->button(QMessageBox::Yes)->click();
                   },
                   [&](QDialog* d) {
                       auto* diag = qobject_cast<CDiag*>(d);
                       title = diag->windowTitle();
                       shown = diag->edit->toPlainText();
                       face = diag->okButton->font().family();
                       scrolls = diag->edit->verticalScrollBar()->maximum() > 0;
                       // isHidden tells whether the button itself was hidden, whatever the state
                       // of its parents.
                       cancelHidden = diag->cancelButton->isHidden();
                       diag->okButton->click();
                   }});
    doc.OfferDiagnostics();
    QCOMPARE(s.done(), 2);
    QCOMPARE(question, QString("The simulation program generated diagnostic messages.\nDo you want to read them?"));
    QCOMPARE(title, QString("Diagnostic message"));
    // The file has CR LF line ends, while the edit returns its text with plain line feeds.
    QCOMPARE(shown, QString::fromStdString(text).replace("\r\n", "\n"));
    QCOMPARE(face, QString("MS Sans Serif"));
    QVERIFY(scrolls);
    QVERIFY(cancelHidden);
}

QTEST_MAIN(OptionsTest)
#include "test_options.moc"
