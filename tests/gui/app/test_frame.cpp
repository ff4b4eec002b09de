// The main frame on the offscreen platform: the Open dialog, the refrigerant list's loading,
// command states and routing, and message boxes kept out of the paint.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "coilapp.h"
#include "coilviewwidget.h"
#include "commands.h"
#include "guistate.h"
#include "mainframe.h"
#include "messages.h"

using namespace korvex;
namespace fs = std::filesystem;

namespace {

// Member order matters. root is built from tmp and data from root, and frame comes last, so it is
// destroyed first, while the temporary directory it works in still exists.
struct FrameFixture {
    QTemporaryDir tmp;
    fs::path root{tmp.path().toStdString()}, data = root / "docs" / "Quentara" / "Korvex";
    // Observes the newest recorder without owning it. It stays null until makeMessages has run, so
    // tests read it only after they have made or opened a document.
    RecordedMessages* last = nullptr;
    std::unique_ptr<CMainFrame> frame;

    explicit FrameFixture(bool tables = false) {
        // GUI is shared by all tests in the process, so it goes back to its defaults before the
        // frame is built. Otherwise one test's state would leak into the next.
        GUI = {};
        // The folders are in place before the frame is constructed, so it finds an existing data
        // folder. The start without one is tested separately in firstStartMakesTheDataFolder.
        for (const char* sub : {"HX", "Table", "Results", "Diag"}) fs::create_directories(data / sub);
        fs::create_directories(root / "exe");
        if (tables) {
            for (const char* t : {"R134A", "R22", "R32"})
                fs::copy_file(fs::path(KORVEX_DATA_DIR) / "table" / (std::string(t) + ".ev"),
                              data / "Table" / (std::string(t) + ".ev"));
            // The list names R22, which is not the first table by name, so a frame that simply
            // took the first file would fail the test. The temporary stream closes at the end of
            // the statement, so the file is complete before the frame reads it.
            std::ofstream(data / "Table" / "Table.evp") << "R22.ev\r\nR22\r\n 1\r\n";
        }
        // Built only after the folders and tables exist, because the refrigerant name is expected
        // right after construction, with no further call.
        frame = std::make_unique<CMainFrame>(root / "exe", root / "docs");
        // Swaps the message boxes for a recorder, so nothing waits for a click and tests can read
        // what was said. The lambda holds this, so a fixture must stay where it was built. The
        // caller gets ownership of the recorder, and last merely points at it.
        frame->makeMessages = [this](CoilDocument*) {
            auto m = std::make_unique<RecordedMessages>();
            last = m.get();
            return m;
        };
    }
};

}  // namespace

// Qt Test runs the private slots in the order of their declaration, with initTestCase before the
// others. Each test builds its own frame or dialog, so none relies on what an earlier one left
// behind.
class FrameTest : public QObject {
    Q_OBJECT
private slots:
    // Sends QStandardPaths to its test locations, so a run does not touch the user's own settings
    // and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void openDialogFiltersAndFolder();
    void loadingStepsOncePerTable();
    void commandStatesFollowTheActiveDocument();
    void executeOnAModifiedDocument();
    void paintMessagesShownAfterThePaint();
    void exampleCoilOpensAndDraws();
    void firstStartMakesTheDataFolder();
    void savedAsMovesTheWindowToTheFile();
    void commandsAreWhereTheMenusKeysAndToolbarSay();
    void welcomeContinuesByItself();
};

// The dialog is built and inspected but never executed, so no event loop starts. The caller passes
// the documents folder, and the dialog is expected to find the HX folder below it by itself.
void FrameTest::openDialogFiltersAndFolder() {
    FrameFixture f;
    auto dlg = CCoilApp::MakeCoilFileDialog(f.frame.get(), f.root / "docs", true);
    QCOMPARE(dlg->windowTitle(), QString("Open coil file"));
    QCOMPARE(dlg->nameFilters(), (QStringList{"Coil files (*.dat)", "All files (*.*)"}));
    QCOMPARE(QDir(dlg->directory()).absolutePath(),
             QDir(QString::fromStdString((f.data / "HX").string())).absolutePath());
    QCOMPARE(dlg->fileMode(), QFileDialog::ExistingFile);
}

void FrameTest::loadingStepsOncePerTable() {
    FrameFixture f(true);
    // The current refrigerant is known before OnLoadRefrigerants runs, and the toolbar already
    // shows it. Loading the tables is a separate, later step.
    QCOMPARE(f.frame->m_strRefrigerant, std::string("R22"));
    QCOMPARE(f.frame->m_toolBar->m_editRefrigerant->text(), QString("R22"));
    f.frame->OnLoadRefrigerants();
    // Three .ev files give three steps. Table.evp lies in the same folder and is not counted, and
    // each table adds one entry to the names and one to m_condPoints.
    QCOMPARE(f.frame->m_nLastLoadSteps, 3);
    QCOMPARE(f.frame->m_tables.m_names, (std::vector<std::string>{"R134A", "R22", "R32"}));
    QCOMPARE(f.frame->m_tables.m_condPoints.size(), std::size_t(3));
    // No tables: nothing loaded, the list stays empty.
    FrameFixture g;
    g.frame->OnLoadRefrigerants();
    QCOMPARE(g.frame->m_nLastLoadSteps, 0);
    QVERIFY(g.frame->m_tables.m_names.empty());
    QVERIFY(g.frame->m_strRefrigerant.empty());
}

void FrameTest::commandStatesFollowTheActiveDocument() {
    FrameFixture f;
    // Without a document, commands that edit one are off while New stays on. OnCommand answers
    // false for a command that is off, which is how a key press is kept from running it.
    QVERIFY(!f.frame->CommandState(cmd::CoilDesign).enabled);
    QVERIFY(f.frame->CommandState(cmd::New).enabled);
    QVERIFY(!f.frame->OnCommand(cmd::ClearCircuitry));
    CoilDocument* doc = f.frame->NewDocument();
    QVERIFY(doc);
    QCOMPARE(f.frame->ActiveDocument(), doc);
    QVERIFY(f.frame->CommandState(cmd::CoilDesign).enabled);
    QVERIFY(f.frame->CommandState(cmd::Refrigerant).enabled);
    // A new document has no coil yet and no changes, so editing is possible while Execute and Save
    // are still off.
    QVERIFY(!f.frame->CommandState(cmd::Execute).enabled);
    QVERIFY(!f.frame->CommandState(cmd::Save).enabled);
    // CommandState works out the answer when asked, whereas the QAction objects hold a copy. That
    // copy is compared only after UpdateCommandStates has brought it up to date.
    f.frame->UpdateCommandStates();
    QVERIFY(!f.frame->action(cmd::Save)->isEnabled());
    QVERIFY(f.frame->action(cmd::CoilDesign)->isEnabled());
    // A disabled command does not run from its key either.
    QVERIFY(!f.frame->OnCommand(cmd::ClearCircuitry));
}

void FrameTest::executeOnAModifiedDocument() {
    FrameFixture f;
    CoilDocument* doc = f.frame->NewDocument();
    CCoilDoc& d = doc->doc();
    // The tube count and the defined flag are set before InitTubeLayout, so the layout is made for
    // a coil that exists. The mode and the modified flag then bring the document to the point
    // where Execute is allowed but the file is unsaved.
    d.m_dlgCoilData.m_nTubesRow1 = 4;
    d.m_bCoilDefined = 1;
    d.InitTubeLayout();
    d.m_dlgOpc.m_nMode = 3;
    d.m_bModified = true;
    // True means that the command was enabled and handled, not that a simulation ran. The one
    // recorded message shows that handling ended with the request to save.
    QVERIFY(f.frame->OnCommand(cmd::Execute));
    QCOMPARE(f.last->shown, (std::vector<std::string>{"Please save the file first."}));
}

void FrameTest::paintMessagesShownAfterThePaint() {
    FrameFixture f;
    CoilDocument* doc = f.frame->NewDocument();
    CCoilDoc& d = doc->doc();
    d.m_dlgCoilData.m_nTubesRow1 = 4;
    d.m_bCoilDefined = 1;
    d.InitTubeLayout();
    // An offset this large provokes the margin message during drawing, which gives the test
    // something to hold back.
    d.m_nTubeOffsetPx = 500;
    CoilViewWidget* w = f.frame->ActiveFrame()->viewWidget();
    // render draws at once, without the event loop, so a message shown during the paint would
    // already be in the list. A modal box opened there could start another paint inside the
    // current one.
    w->render();
    QVERIFY(f.last->shown.empty());  // not from inside the paint
    QCoreApplication::processEvents();
    QCOMPARE(f.last->shown, (std::vector<std::string>{"Margin too small for BSPACE"}));
    // Drawing the unchanged coil twice more must not queue the message again. If it did, each
    // repaint after closing the box would bring up a new one.
    w->render();
    w->render();
    QCoreApplication::processEvents();
    QCOMPARE(f.last->shown.size(), std::size_t(1));
}

void FrameTest::exampleCoilOpensAndDraws() {
    FrameFixture f;
    const QString example = QString::fromStdString((fs::path(KORVEX_DATA_DIR) / "examples" / "FRIMO.DAT").string());
    CoilDocument* doc = f.frame->OpenDocumentFile(example);
    QVERIFY(doc);
    QCOMPARE(doc->doc().TubeCount(), 36);
    // The same pointer comes back and the document count stays at one, so a file has one document
    // however often it is opened.
    QCOMPARE(f.frame->OpenDocumentFile(example), doc);  // open already: activated
    QCOMPARE(f.frame->Documents().size(), std::size_t(1));
    QVERIFY(f.frame->CommandState(cmd::Execute).enabled);
    QVERIFY(f.frame->CommandState(cmd::ShiftTubes).enabled);
    QImage img = f.frame->ActiveFrame()->viewWidget()->render();
    // The picture is judged by its strong red and blue pixels rather than compared with a stored
    // image, so small differences in line smoothing do not matter.
    int red = 0, blue = 0;
    for (int y = 0; y < img.height(); y += 1)
        for (int x = 0; x < std::min(img.width(), 700); x += 1) {
            const QColor c = img.pixelColor(x, y);
            // A true condition adds 1. A pixel of (210, 60, 60) counts as red, while (210, 100,
            // 60) does not because its green is 80 or more.
            red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
            blue += c.blue() > 200 && c.red() < 80 && c.green() < 80;
        }
    QVERIFY(red > 100);
    QVERIFY(blue > 100);
    QVERIFY(f.last->shown.empty());
}

void FrameTest::firstStartMakesTheDataFolder() {
    // FrameFixture is not used here because it creates the data folder, and this test needs a
    // start where only the template next to the program exists.
    QTemporaryDir tmp;
    const fs::path root = tmp.path().toStdString(), exe = root / "exe", docs = root / "docs";
    fs::create_directories(exe / "datafolder" / "HX");
    fs::create_directories(docs);
    std::ofstream(exe / "datafolder" / "HX" / "example.dat") << "Example\r\n";
    CMainFrame frame(exe, docs);
    QCOMPARE(QString::fromStdString(frame.m_dataDir.string()),
             QString::fromStdString((docs / "Quentara" / "Korvex").string()));
    QVERIFY(fs::exists(frame.m_dataDir / "HX" / "example.dat"));
    // A data folder that is there is the user's: a later start copies nothing over it.
    std::ofstream(frame.m_dataDir / "HX" / "example.dat") << "Changed\r\n";
    CMainFrame again(exe, docs);
    std::ifstream in(again.m_dataDir / "HX" / "example.dat");
    std::string line;
    std::getline(in, line);
    // getline removes the newline but keeps the carriage return, so the expected text ends in \r.
    QCOMPARE(QString::fromStdString(line), QString("Changed\r"));
}

void FrameTest::savedAsMovesTheWindowToTheFile() {
    QTemporaryDir tmp;
    const fs::path root = tmp.path().toStdString();
    fs::create_directories(root / "exe");
    CMainFrame frame(root / "exe", root / "docs");
    CoilDocument* doc = frame.NewDocument();
    const QString hp = QString::fromStdString((root / "hp.dat").string());
    // Reports the save directly, with no dialog and no file written. Path, title, recent files and
    // caption must all follow from this one call.
    doc->messages().documentSavedAs(hp.toStdString());
    QCOMPARE(doc->path, hp);
    QCOMPARE(doc->title(), QString("hp.dat"));
    QVERIFY(frame.RecentFiles().contains(hp));
    // The frame's caption names the file the window now shows.
    QCOMPARE(frame.windowTitle(), QString("Korvex 5.0 - hp.dat"));
    // Saving asks under the framework's own title.
    QCOMPARE(CCoilApp::MakeCoilFileDialog(&frame, root / "docs", false)->windowTitle(), QString("Save As"));
    QCOMPARE(CCoilApp::MakeCoilFileDialog(&frame, root / "docs", true)->windowTitle(), QString("Open coil file"));

    // The Window menu lists the open windows, the active one checked; new windows lie inside
    // the frame's client area, their title bar and close button in view.
    frame.resize(846, 600);
    frame.show();
    CoilDocument* second = frame.NewDocument();
    auto* mdi = qobject_cast<QMdiArea*>(frame.centralWidget());
    QVERIFY(mdi);
    QCoreApplication::processEvents();  // the window made before the frame was shown is fitted now
    // Subwindow geometry is relative to the viewport of the MDI area, so the rectangle to compare
    // with starts at (0, 0).
    const QRect room(QPoint(0, 0), mdi->viewport()->size());
    for (QMdiSubWindow* w : mdi->subWindowList()) QVERIFY(room.contains(w->geometry()));
    QMenu* window = nullptr;
    for (QAction* a : frame.menuBar()->actions())
        if (a->text() == "&Window") window = a->menu();
    QVERIFY(window);
    // The menu is filled as it opens, so the signal is sent by hand before its entries are read.
    emit window->aboutToShow();
    QStringList listed, checked;
    for (QAction* a : window->actions()) {
        // Keeps just the numbered window entries, since the menu may hold others. The document
        // made last is the active one and so carries the check mark.
        if (a->text().startsWith("&1 ") || a->text().startsWith("&2 ")) listed << a->text();
        if (a->isChecked()) checked << a->text();
    }
    QCOMPARE(listed, (QStringList{"&1 hp.dat", "&2 " + second->title()}));
    QCOMPARE(checked, QStringList{"&2 " + second->title()});
}

namespace {

// Every action of the menu bar with its menu path ("Edit", "Operating Conditions/Evaporator").
void collect(QMenu* menu, const QString& path, std::map<int, QString>& where) {
    for (QAction* a : menu->actions()) {
        // A submenu adds its title to the path and is searched in turn, but its own action is not
        // recorded. title() returns a copy, so removing the ampersand leaves the menu as it is.
        if (a->menu()) {
            collect(a->menu(), path + "/" + a->menu()->title().remove('&'), where);
            continue;
        }
        // Entries without data, such as separators, carry no command number and are skipped.
        if (a->data().isValid()) where[a->data().toInt()] = path;
    }
}

}  // namespace

void FrameTest::commandsAreWhereTheMenusKeysAndToolbarSay() {
    FrameFixture f;
    f.frame->NewDocument();
    std::map<int, QString> where;
    for (QAction* top : f.frame->menuBar()->actions())
        if (top->menu()) collect(top->menu(), top->menu()->title().remove('&'), where);
    std::set<int> onToolbar;
    for (QAction* a : f.frame->findChild<CMainToolBar*>()->actions())
        if (a->data().isValid()) onToolbar.insert(a->data().toInt());

    // One expected command: its menu path without ampersands, its key and its place on the
    // toolbar. An empty key text gives an empty QKeySequence, which equals the shortcut of an
    // action that has none.
    struct Entry {
        int id;
        const char* menu;  // nullptr: in no menu
        const char* key;
        bool toolbar;
    };
    // Paths are compared character by character, so the double space has to match the menu title.
    const char* type = "Circuitry Optimization/Select Type of HX  and Operating Conditions";
    const Entry table[] = {
        {cmd::New, "File", "Ctrl+N", true},
        {cmd::Open, "File", "Ctrl+O", true},
        {cmd::Save, "File", "Ctrl+S", true},
        {cmd::SaveAs, "File", "", false},
        {cmd::Print, "File", "Ctrl+P", true},
        {cmd::Refrigerant, "Edit", "R", true},
        {cmd::CoilDesign, "Edit", "D", true},
        {cmd::Correction, "Edit", "C", true},
        {cmd::AdvancedOptions, "Edit", "A", false},
        {cmd::VelocityProfile, "Edit", "V", true},
        {cmd::ShiftTubes, "Edit", "Ctrl+Alt+S", false},
        {cmd::ClearCircuitry, "Edit", "Ctrl+Alt+L", false},
        {cmd::kModeCommands[2], "Operating Conditions/Evaporator", "", false},
        {cmd::kModeCommands[9], "Operating Conditions/Condenser", "", false},
        {cmd::Execute, "Run Simulation", "X", true},
        {cmd::Summary, "Simulation Results", "S", true},
        {cmd::kResultCommands[7], "Simulation Results/Refrigerant", "", false},
        {cmd::OptEvaporator, type, "", false},
        {cmd::OptCondenser, type, "", false},
        {cmd::OptControl, "Circuitry Optimization", "", false},
        {cmd::OptSeeds, "Circuitry Optimization", "", false},
        {cmd::OptOptimize, "Circuitry Optimization", "", false},
        {cmd::HelpOptimizer, "Help", "", false},
        {cmd::About, "Help", "", true},
        // The two-dimensional velocity input has its key only; the optimiser's dual conditions,
        // user inlet and outlet selection and the drawing help have no way in.
        {cmd::Velocity2D, nullptr, "I", false},
        {cmd::OptDual, nullptr, "", false},
        {cmd::UserInOut, nullptr, "", false},
        {cmd::DescribeCircuitry, nullptr, "", false},
    };
    for (const Entry& e : table) {
        const QString id = QString::number(e.id);
        QAction* a = f.frame->action(e.id);
        QVERIFY2(a, qPrintable(id));
        // count is asked first because operator[] would add a missing id. A command in no menu
        // yields an empty string, as a null menu entry does.
        QCOMPARE(where.count(e.id) ? where[e.id] : QString(), QString(e.menu ? e.menu : ""));
        QCOMPARE(a->shortcut(), QKeySequence(e.key));
        QVERIFY2(onToolbar.count(e.id) == (e.toolbar ? 1u : 0u), qPrintable(id));
    }
    QCOMPARE(f.frame->action(cmd::About)->text(), QString("&About..."));
    // Each menu of the bar opens with its own Alt letter.
    QStringList titles;
    std::set<QChar> letters;
    for (QAction* top : f.frame->menuBar()->actions()) {
        if (!top->menu()) continue;
        const QString t = top->menu()->title();
        titles << t;
        const qsizetype amp = t.indexOf('&');
        QVERIFY2(amp >= 0 && amp + 1 < t.size(), qPrintable(t));
        // insert reports false when the letter is taken, so two menus sharing an Alt letter fail
        // here. Lower case makes &F and &f the same letter.
        QVERIFY2(letters.insert(t.at(amp + 1).toLower()).second, qPrintable(t));
    }
    QCOMPARE(titles, (QStringList{"&File", "&Edit", "&Operating Conditions", "&Run Simulation", "&Simulation Results",
                                  "&Circuitry Optimization", "&View", "&Window", "&Help"}));
    // Inside each menu and submenu too: a letter two entries share only cycles between them.
    std::function<void(QMenu*)> distinctLetters = [&](QMenu* menu) {
        emit menu->aboutToShow();  // the View and Window menus fill themselves as they open
        // A fresh map for each call, so a submenu may reuse the letters of its parent.
        std::map<QKeySequence, QString> taken;
        for (QAction* a : menu->actions()) {
            if (a->menu()) distinctLetters(a->menu());
            // For "&About..." this is Alt+A. Text without an ampersand gives an empty sequence and
            // cannot clash.
            const QKeySequence letter = QKeySequence::mnemonic(a->text());
            if (letter.isEmpty()) continue;
            const auto [at, fresh] = taken.emplace(letter, a->text());
            // A failed check returns from the lambda only, so the remaining menus are still
            // searched. emplace keeps the earlier entry, which lets the message name both texts.
            QVERIFY2(fresh, qPrintable(menu->title() + ": " + at->second + " and " + a->text()));
        }
    };
    for (QAction* top : f.frame->menuBar()->actions())
        if (top->menu()) distinctLetters(top->menu());
}

void FrameTest::welcomeContinuesByItself() {
    // Nothing clicks: the picture goes as "Continue" would, so a start without a display runs on.
    CWelcome welcome;
    // exec returns only when the dialog closes, so a picture that waited for a click would hang
    // the test here.
    QCOMPARE(welcome.exec(), int(QDialog::Accepted));
}

QTEST_MAIN(FrameTest)
#include "test_frame.moc"
