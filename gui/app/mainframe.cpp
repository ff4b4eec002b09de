/*
 * Builds the MDI main window and routes the user's commands to the coil documents open in it.
 * makeAction registers its actions in m_actions by command id, and a menu entry, shortcut or
 * toolbar button then ends in OnCommand, which asks CommandState and passes the id to the frame,
 * the active view or the active document. A timer and the opening of menus carry the same states
 * back into the actions. m_docs owns the documents, the MDI area holds their windows, and a
 * document leaves m_docs when its last window is destroyed. Menus must be built before the
 * toolbar, which reuses their actions.
 */
#include "mainframe.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QProgressBar>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <platform.h>

#include "childconsole.h"
#include "coilapp.h"
#include "coilviewwidget.h"
#include "helpbrowser.h"
#include "printing.h"
#include "qtmessages.h"
#include "textfile.h"

namespace korvex {

// ---------------------------------------------------------------- loading dialog

LoadingDlg::LoadingDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Loading Refrigerant Fluids");
    m_bar = new QProgressBar(this);
    m_bar->setTextVisible(false);
    m_label = new QLabel("R32", this);
    m_label->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    resize(260, 70);
}

void LoadingDlg::SetRange(int low, int high) {
    // A maximum below low is raised to low, so SetRange(0, -1) gives 0 to 0. Qt draws a bar with
    // both ends at 0 as a busy indicator. repaint draws at once instead of waiting for the event
    // loop, so progress shows during a load that runs inside one call.
    m_bar->setRange(low, std::max(low, high));
    repaint();
}

void LoadingDlg::SetPos(int pos) {
    m_bar->setValue(pos);
    repaint();
}

// The bar stops at its maximum but m_steps counts on: with a maximum of 3 and a step of 1, five
// calls from position 0 leave the bar at 3 and steps() at 5.
void LoadingDlg::StepIt() {
    ++m_steps;
    m_bar->setValue(std::min(m_bar->maximum(), m_bar->value() + m_step));
    repaint();
}

void LoadingDlg::SetLabel(const std::string& text) {
    m_label->setText(QString::fromStdString(text));
    repaint();
}

// saveState and restoreState recognise a toolbar by its object name, so a changed name loses the
// position stored under the old one.
CMainToolBar::CMainToolBar(QWidget* parent) : QToolBar("Toolbar", parent) { setObjectName("toolbar"); }

// ---------------------------------------------------------------- frame

CMainFrame::CMainFrame(const fs::path& exeDir, const fs::path& documentsDir)
    : m_exeDir(exeDir), m_documentsDir(documentsDir), m_printer(QPrinter::HighResolution) {
    // A first start makes the data folder from what the installation ships for it.
    m_dataDir = SetUpDataFolder(exeDir, documentsDir);
    // An empty path from the set-up hands the choice to ChooseDataFolder. m_dataDir has to be
    // settled here, since readTableSelector and OnLoadRefrigerants look for their files under it.
    if (m_dataDir.empty()) m_dataDir = ChooseDataFolder(exeDir, documentsDir);
    // Each call makes a new message sink tied to one document. The callbacks hold doc as a plain
    // pointer, so the sink must not be used after its document is gone.
    makeMessages = [this](CoilDocument* doc) {
        auto m = std::make_unique<QtMessages>(this);
        m->onUpdateViews = [doc] { doc->UpdateAllViews(); };
        m->onSavedAs = [this, doc](const std::string& path) {
            // The new path is what OpenDocumentFile later compares to find a document that is open
            // already, so it is set before anything else is refreshed.
            doc->path = QString::fromStdString(path);
            AddRecentFile(doc->path);
            doc->UpdateAllViews();
        };
        // An empty string here means that the user cancelled the file dialog.
        m->onChooseSavePath = [this, doc] { return PromptSaveName(doc->saveAsSuggestion()).toStdString(); };
        m->onRefrigerant = [this](const std::string& name) { ShowRefrigerant(name); };
        return m;
    };
    setWindowTitle("Korvex 5.0");
    m_mdi = new QMdiArea(this);
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    // The order matters. buildMenus needs m_mdi for the Window menu and fills m_actions,
    // buildToolBar looks up those actions, readTableSelector writes into the toolbar's edit, and
    // refreshMenus touches all of them.
    buildMenus();
    buildToolBar();
    statusBar()->showMessage("Ready");
    for (const char* ind : {"CAP", "NUM", "SCRL"}) statusBar()->addPermanentWidget(new QLabel(ind, this));
    readTableSelector();
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this] { refreshMenus(); });
    refreshMenus();

    QSettings settings("Quentara", "Korvex");
    // restoreState can only place toolbars that exist by now, so it follows buildToolBar. On a
    // first start both values are empty arrays, which Qt rejects, and the default layout stays.
    restoreGeometry(settings.value("Settings/geometry").toByteArray());
    restoreState(settings.value("Settings/state").toByteArray());

    // The toolbar follows the command states while the program is idle.
    auto* idle = new QTimer(this);
    connect(idle, &QTimer::timeout, this, [this] { UpdateCommandStates(true); });
    idle->start(300);
    // The list is loaded once the message loop runs, after the first document exists.
    QTimer::singleShot(0, this, &CMainFrame::OnLoadRefrigerants);
}

// Left to Qt, the frames would be deleted as children by the base class destructor, which runs
// after the member m_docs has already destroyed the documents that the frames refer to.
CMainFrame::~CMainFrame() {
    // The frames go before the documents they view.
    for (QMdiSubWindow* w : m_mdi->subWindowList()) delete w;
}

void CMainFrame::closeEvent(QCloseEvent* e) {
    // The first window that refuses to close keeps the program open, while those closed before it
    // stay closed. subWindowList returns a list by value, so closing windows does not disturb the
    // loop. The layout is stored only when no window has refused.
    for (QMdiSubWindow* w : m_mdi->subWindowList()) {
        if (!w->close()) {
            e->ignore();
            return;
        }
    }
    QSettings settings("Quentara", "Korvex");
    settings.setValue("Settings/geometry", saveGeometry());
    settings.setValue("Settings/state", saveState());
    e->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* e) {
    for (const QUrl& url : e->mimeData()->urls())
        if (url.isLocalFile()) OpenDocumentFile(url.toLocalFile());
    e->acceptProposedAction();
}

// A missing file or one with fewer than two lines leaves the name empty, which also empties the
// toolbar's edit. Trailing spaces and carriage returns are cut, so a line "R32  \r" becomes "R32".
void CMainFrame::readTableSelector() {
    // The second line of the table selector is the first line of the table the last run used.
    std::string name;
    if (auto file = findPath("Table\\Table.evp", m_dataDir)) {
        if (auto lines = readLines(*file); lines && lines->size() >= 2) name = (*lines)[1];
    }
    while (!name.empty() && (name.back() == ' ' || name.back() == '\r')) name.pop_back();
    m_strRefrigerant = name;
    ShowRefrigerant(name);
}

void CMainFrame::ShowRefrigerant(const std::string& name) {
    // Only the display changes here; m_strRefrigerant, which the run commands pass on, keeps its
    // value.
    if (m_toolBar && m_toolBar->m_editRefrigerant) m_toolBar->m_editRefrigerant->setText(QString::fromStdString(name));
}

void CMainFrame::OnLoadRefrigerants() {
    LoadingDlg dlg;
    // The table count sets the length of the bar, and Load receives the dialog through its
    // LoadProgress interface. The dialog lives on the stack and disappears when this method
    // returns.
    dlg.SetRange(0, PropertyTableList::CountTables(m_dataDir));
    dlg.SetStep(1);
    // A QProgressBar without a value reports one below its minimum, here -1, so without this line
    // the first step would only bring it to 0.
    dlg.SetPos(0);
    // On the offscreen platform the dialog stays hidden but still counts its steps, so
    // m_nLastLoadSteps is filled either way.
    if (!QApplication::platformName().startsWith("offscreen")) dlg.show();
    QtMessages messages(this);
    m_tables.Load(m_dataDir, messages, &dlg);
    m_nLastLoadSteps = dlg.steps();
}

// ---------------------------------------------------------------- commands

QAction* CMainFrame::makeAction(int id, const QString& text, const QString& status, const QKeySequence& key) {
    auto* a = new QAction(text, this);
    // status carries two texts split by a line break: "Create a new document\nNew" gives the first
    // part as status tip and "New" as tooltip. Without a second part Qt derives the tooltip from
    // the action's text.
    const QStringList parts = status.split('\n');
    a->setStatusTip(parts.value(0));
    if (parts.size() > 1) a->setToolTip(parts.value(1));
    if (!key.isEmpty()) a->setShortcut(key);
    a->setData(id);
    connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
    // A shortcut works only while its action belongs to a widget. Adding the action to the frame
    // keeps the key alive for commands that are in no menu, such as Velocity2D with the key I.
    addAction(a);
    m_actions.insert(id, a);
    return a;
}

void CMainFrame::buildMenus() {
    QMenuBar* bar = menuBar();
    // Opening a watched menu runs the full refresh, idle being false. For the operating-mode
    // entries this matters most, because the timer's refresh skips them.
    auto watch = [this](QMenu* m) { connect(m, &QMenu::aboutToShow, this, [this] { UpdateCommandStates(); }); };

    // action() returns nullptr for an id that is not registered yet, so the File commands are made
    // before the menu takes them.
    makeAction(cmd::New, "&New\tCtrl+N", "Create a new document\nNew", QKeySequence("Ctrl+N"));
    makeAction(cmd::Open, "&Open...\tCtrl+O", "Open an existing document\nOpen", QKeySequence("Ctrl+O"));
    makeAction(cmd::Close, "&Close", "Close the active document\nClose");
    makeAction(cmd::Save, "&Save\tCtrl+S", "Save the active document\nSave", QKeySequence("Ctrl+S"));
    makeAction(cmd::SaveAs, "Save &As...", "Save the active document with a new name\nSave As");
    makeAction(cmd::Print, "&Print...\tCtrl+P", "Print the active document\nPrint", QKeySequence("Ctrl+P"));
    makeAction(cmd::PrintPreview, "Print Pre&view", "Display full pages\nPrint Preview");
    makeAction(cmd::PrintSetup, "P&rint Setup...", "Change the printer and printing options\nPrint Setup");
    // Exit is not entered in m_actions, so no command state disables it. It goes to close() and
    // from there to closeEvent, where a window can still refuse.
    QAction* exitAction = new QAction("E&xit", this);
    connect(exitAction, &QAction::triggered, this, &QWidget::close);

    m_fileMenu = bar->addMenu("&File");
    watch(m_fileMenu);
    m_fileMenu->addAction(action(cmd::New));
    m_fileMenu->addAction(action(cmd::Open));
    m_fileMenu->addAction(action(cmd::Close));
    m_fileMenu->addAction(action(cmd::Save));
    m_fileMenu->addAction(action(cmd::SaveAs));
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(action(cmd::Print));
    m_fileMenu->addAction(action(cmd::PrintPreview));
    m_fileMenu->addAction(action(cmd::PrintSetup));
    m_fileMenu->addSeparator();
    m_recentMenu = m_fileMenu->addMenu("Recent Files");
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(exitAction);
    // refreshMenus hides these entries while no document is active; New, Open, Print Setup, the
    // recent files and Exit remain.
    m_docOnlyFileActions = {action(cmd::Close), action(cmd::Save), action(cmd::SaveAs), action(cmd::Print),
                            action(cmd::PrintPreview)};
    rebuildRecentMenu();

    QMenu* edit = bar->addMenu("&Edit");
    edit->addAction(makeAction(cmd::Refrigerant, "&Refrigerant Selection\tR", "Select refrigerant\nSelect Refrigerant",
                               QKeySequence("R")));
    edit->addAction(makeAction(cmd::CoilDesign, "Coil &Design\tD", "Design the layout for circuitry\nCoil Design",
                               QKeySequence("D")));
    edit->addAction(makeAction(cmd::Correction, "&Correction Parameters\tC",
                               "Set correction parameters\nCorrection Parameters", QKeySequence("C")));
    edit->addAction(makeAction(cmd::AdvancedOptions, "&Advanced Simulation Options\tA", "", QKeySequence("A")));
    edit->addAction(makeAction(cmd::VelocityProfile, "&Velocity Profile\tV", "Edit velocity profile\nVelocity Profile",
                               QKeySequence("V")));
    edit->addSeparator();
    edit->addAction(makeAction(cmd::ShiftTubes, "&Shift Tubes\tCtrl+Alt+S",
                               "Allowed for circuitry with equal numbers of tubes in all rows\nShift Tubes",
                               QKeySequence("Ctrl+Alt+S")));
    edit->addAction(makeAction(cmd::ClearCircuitry, "C&lear Circuitry\tCtrl+Alt+L",
                               "Clears all connections\nClear Circuitry", QKeySequence("Ctrl+Alt+L")));
    // These four are registered without being put in a menu by buildMenus. They still get their
    // state from UpdateCommandStates and can be found through action().
    makeAction(cmd::Velocity2D, "Velocity Input 2D", "Input velocity profile in two-dimensions\nVelocity Input 2D",
               QKeySequence("I"));
    makeAction(cmd::UserInOut, "User inlet and outlet selection", "")->setCheckable(true);
    makeAction(cmd::OptDual, "Dual operating conditions", "");
    makeAction(cmd::DescribeCircuitry, "Circuitry Design", "Describe how to draw the circuitry");

    QMenu* opc = bar->addMenu("&Operating Conditions");
    QMenu* evap = opc->addMenu("Evaporator");
    QMenu* cond = opc->addMenu("Condenser");
    for (int k = 0; k < 10; ++k) {
        // kModes and kModeCommands are read with the same index, so entry k of one must belong to
        // entry k of the other. Modes from 11 up go to the Condenser submenu, lower ones to
        // Evaporator.
        const int mode = cmd::kModes[k];
        const bool condenser = mode >= 11;
        QAction* a = makeAction(cmd::kModeCommands[k], ModeMenuText(mode),
                                condenser ? "Edit condenser operating conditions"
                                          : "Edit evaporator operating conditions");
        // Qt flips the mark of a checkable action on every click by itself. The next refresh sets
        // it again from the state that CommandState reports.
        a->setCheckable(true);
        (condenser ? cond : evap)->addAction(a);
        if (mode == 2 || mode == 4 || mode == 6) evap->addSeparator();
    }

    // Each menu of the bar has its own Alt letter: a shared one only cycles between the menus.
    QMenu* run = bar->addMenu("&Run Simulation");
    run->addAction(makeAction(cmd::Execute, "E&xecute\tX", "Run simulation\nRun Simulation", QKeySequence("X")));

    QMenu* results = bar->addMenu("&Simulation Results");
    QMenu* ref = results->addMenu("Refrigerant");
    QMenu* air = results->addMenu("Air");
    static const char* texts[12] = {"&Inlet Temperature", "&Outlet Temperature", "Inlet &Quality",
                                    "Outlet Q&uality",    "Inlet Pre&ssure",     "Pressure &Drop",
                                    "Inlet &Enthalpy",    "&Capacity",           "Ent&ropy",
                                    "&Mass Flow Rate",    "Inlet temperature",   "Outlet temperature"};
    // texts and kResultCommands share the index k. Entries 0 to 9 go to the Refrigerant submenu,
    // 10 and 11 to Air, and separators after 1, 3 and 5 group the first six in pairs.
    for (int k = 0; k < 12; ++k) {
        QAction* a = makeAction(cmd::kResultCommands[k], texts[k], "Select result to display");
        (k < 10 ? ref : air)->addAction(a);
        if (k == 1 || k == 3 || k == 5) ref->addSeparator();
    }
    results->addSeparator();
    results->addAction(
        makeAction(cmd::Summary, "&Summary\tS", "View simulation results\nSimulation Results", QKeySequence("S")));

    QMenu* opt = bar->addMenu("&Circuitry Optimization");
    QMenu* type = opt->addMenu("Select Type of HX  and Operating Conditions");
    type->addAction(makeAction(cmd::OptEvaporator, "Evaporator", "Specify evaporator operating conditions."));
    type->addAction(makeAction(cmd::OptCondenser, "Condenser", "Specify condenser operating conditions."));
    opt->addAction(makeAction(cmd::OptControl, "Orvik Control Parameters", "Specify control parameters."));
    opt->addAction(makeAction(cmd::OptSeeds, "Seed Designs", "Choose circuitry design seed designs."));
    opt->addAction(makeAction(cmd::OptOptimize, "Optimize Circuitry", "Run the Orvik simulation."));

    QMenu* view = bar->addMenu("&View");
    QMenu* window = bar->addMenu("&Window");
    m_windowMenu = window;
    connect(window, &QMenu::aboutToShow, this, &CMainFrame::rebuildWindowMenu);
    rebuildWindowMenu();

    QMenu* help = bar->addMenu("&Help");
    help->addAction(makeAction(cmd::HelpContents, "&Korvex", "List Help topics\nHelp Topics"));
    help->addAction(makeAction(cmd::HelpOptimizer, "Circuitry Optimization (&Orvik)", ""));
    help->addAction(makeAction(cmd::About, "&About Korvex 5.0...", "Display program information\nAbout"));

    for (QMenu* m : {edit, opc, evap, cond, run, results, ref, air, opt, type, window}) watch(m);
    // refreshMenus shows these menus only while a document is active. Submenus need no entry
    // because they vanish with their parent, but they are watched above, as each sends its own
    // aboutToShow.
    m_docMenus = {edit, opc, run, results, opt, window};
    // View: Toolbar and Status Bar, filled once both exist.
    connect(view, &QMenu::aboutToShow, this, [this, view] {
        // clear() deletes the actions the menu owns, here the old Status Bar entry, while the
        // toggle action belongs to the toolbar and survives. The check mark is set before toggled
        // is connected, so filling the menu does not itself switch the status bar.
        view->clear();
        view->addAction(m_toolBar->toggleViewAction());
        QAction* s = view->addAction("&Status Bar");
        s->setCheckable(true);
        s->setChecked(statusBar()->isVisible());
        connect(s, &QAction::toggled, statusBar(), &QWidget::setVisible);
    });
}

void CMainFrame::buildToolBar() {
    m_toolBar = new CMainToolBar(this);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    QStyle* st = style();
    action(cmd::New)->setIcon(st->standardIcon(QStyle::SP_FileIcon));
    action(cmd::Open)->setIcon(st->standardIcon(QStyle::SP_DialogOpenButton));
    action(cmd::Save)->setIcon(st->standardIcon(QStyle::SP_DialogSaveButton));
    action(cmd::About)->setIcon(st->standardIcon(QStyle::SP_MessageBoxInformation));
    // Makes a second action for a command, so the button can have a short label while the menu
    // keeps its own text with mnemonic and key. It is stored under the negative id, which needs
    // command ids to be positive. New, Open, Save and About use the menu's action directly.
    auto add = [this](int id, const char* label) {
        QAction* a = m_toolBar->addAction(action(id)->icon(), label);
        a->setToolTip(action(id)->toolTip());
        a->setStatusTip(action(id)->statusTip());
        a->setData(id);
        connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
        m_actions.insert(-id, a);  // the toolbar's twin of the menu command
    };
    m_toolBar->addAction(action(cmd::New));
    m_toolBar->addAction(action(cmd::Open));
    m_toolBar->addAction(action(cmd::Save));
    add(cmd::Print, "Print");
    m_toolBar->addAction(action(cmd::About));
    m_toolBar->addSeparator();
    add(cmd::Refrigerant, "Refrigerant");
    add(cmd::CoilDesign, "Coil");
    add(cmd::Correction, "Correction");
    add(cmd::VelocityProfile, "Profile");
    m_toolBar->addSeparator();
    add(cmd::Execute, "Execute");
    m_toolBar->addSeparator();
    add(cmd::Summary, "Summary");
    m_toolBar->addSeparator();
    m_toolBar->m_editRefrigerant = new QLineEdit(m_toolBar);
    // The user cannot type here; the text comes from ShowRefrigerant.
    m_toolBar->m_editRefrigerant->setReadOnly(true);
    m_toolBar->m_editRefrigerant->setFixedWidth(80);
    m_toolBar->m_editRefrigerant->setFont(QFont("Arial", 9));
    m_toolBar->addWidget(m_toolBar->m_editRefrigerant);
}

namespace {

// Commands that act on a document: without one the framework has no handler and disables them.
bool documentCommand(int id) {
    // An id not listed here counts as a document command. A new command that must work without a
    // document has to be added to this list and be handled in OnCommand before the active frame is
    // looked up.
    switch (id) {
    case cmd::New:
    case cmd::Open:
    case cmd::PrintSetup:
    case cmd::About:
    case cmd::HelpContents:
    case cmd::HelpOptimizer:
    case cmd::DescribeCircuitry: return false;
    default: return true;
    }
}

}  // namespace

CmdUI CMainFrame::CommandState(int id) {
    // While a child program runs every command waits, as when the program blocked in it.
    if (CChildConsole::Running()) return {false, false};
    // Commands that need no document get the default CmdUI without a look at the model. For the
    // rest, UpdateCommandUI decides from the active document, so the answer can change with the
    // active window.
    if (!documentCommand(id)) return {};
    CoilDocument* d = ActiveDocument();
    if (!d) return {false, false};
    return UpdateCommandUI(d->doc(), id);
}

void CMainFrame::UpdateCommandStates(bool idle) {
    for (auto it = m_actions.begin(); it != m_actions.end(); ++it) {
        // A toolbar twin has the negative id as key, so abs gives button and menu entry the same
        // rule. The rule is evaluated once for each of the two.
        const int id = std::abs(it.key());
        // The mode entries' rules run when their menu opens (their m_nLastMode follows the menu).
        if (idle && (ModeOfCommand(id) || id == cmd::OpcCommon)) continue;
        const CmdUI ui = CommandState(id);
        it.value()->setEnabled(ui.enabled);
        // setChecked emits toggled but not triggered, so a refresh never runs the command through
        // OnCommand.
        if (it.value()->isCheckable()) it.value()->setChecked(ui.checked);
    }
}

void CMainFrame::rebuildWindowMenu() {
    QMenu* window = m_windowMenu;
    // The menu is filled anew at each opening, so the entries and the window pointers they capture
    // match the windows that exist at that moment.
    window->clear();
    window->addAction("&New Window", this, [this] {
        // A second frame on the same document is added, not a copy of the document, so both
        // windows show one coil.
        if (CoilDocument* d = ActiveDocument()) addFrame(d);
    });
    window->addAction("&Cascade", m_mdi, &QMdiArea::cascadeSubWindows);
    window->addAction("&Tile", m_mdi, &QMdiArea::tileSubWindows);
    window->addAction("&Arrange Icons", m_mdi, &QMdiArea::tileSubWindows);
    // The open windows, the active one checked, as the framework's Window menu lists them.
    const QList<QMdiSubWindow*> windows = m_mdi->subWindowList();
    if (!windows.isEmpty()) window->addSeparator();
    int k = 1;
    for (QMdiSubWindow* w : windows) {
        // The number becomes the mnemonic, as in "&1 title". The title is inserted last, so a "%1"
        // within it is not taken for a placeholder.
        QAction* a = window->addAction(QString("&%1 %2").arg(k++).arg(w->windowTitle()));
        a->setCheckable(true);
        a->setChecked(w == m_mdi->currentSubWindow());
        connect(a, &QAction::triggered, this, [this, w] { m_mdi->setActiveSubWindow(w); });
    }
}

void CMainFrame::RefreshTitle() {
    CoilDocument* active = ActiveDocument();
    setWindowTitle(active ? "Korvex 5.0 - " + active->title() : QString("Korvex 5.0"));
}

void CMainFrame::refreshMenus() {
    CoilDocument* active = ActiveDocument();
    const bool open = active != nullptr;
    RefreshTitle();
    // A menu of the menu bar is shown or hidden through its menuAction, not through the QMenu
    // widget, whose visibility means being popped up.
    for (QMenu* m : m_docMenus) m->menuAction()->setVisible(open);
    for (QAction* a : m_docOnlyFileActions) a->setVisible(open);
    // The About entry as each menu names it: the program's menu without a coil, the coil's menu.
    action(cmd::About)->setText(open ? "&About..." : "&About Korvex 5.0...");
    UpdateCommandStates();
}

bool CMainFrame::OnCommand(int id) {
    // The state is asked afresh because the action may lag behind the model: the timer runs every
    // 300 ms, and mode entries are refreshed only by a full update. The check also covers callers
    // that use no action at all.
    if (!CommandState(id).enabled) return false;
    switch (id) {
    case cmd::New: NewDocument(); return true;
    case cmd::Open: CCoilApp::OnFileOpenCoil(*this); return true;
    // The braces are needed because a case label may not jump past the initialisation of dlg.
    // m_printer is the same object that printing and preview receive, so the page setup chosen
    // here carries over to them.
    case cmd::PrintSetup: {
        QPageSetupDialog dlg(&m_printer, this);
        dlg.exec();
        return true;
    }
    case cmd::About: CCoilApp::OnHelpAbout(this); return true;
    case cmd::DescribeCircuitry: CCoilApp::OnDescribeCircuitry(this); return true;
    case cmd::HelpContents: ShowHelp(this, m_exeDir, "frontend.md"); return true;
    case cmd::HelpOptimizer: ShowHelp(this, m_exeDir, "frontend.md", "The optimiser from the front end"); return true;
    default: break;
    }
    CChildFrame* f = ActiveFrame();
    if (!f) return false;
    // The view gets the id first and the document only when the view does not know it. An id that
    // neither handles makes OnCommand return false.
    if (runViewCommand(*f, id)) return true;
    return runDocumentCommand(f->document(), id);
}

bool CMainFrame::runViewCommand(CChildFrame& f, int id) {
    CCoilView& v = f.viewWidget()->view();
    // Item 0 is a valid result, so only a negative number means that the id is no result command.
    if (const int item = ResultItemOfCommand(id); item >= 0) {
        v.OnResultItem(item);
        return true;
    }
    switch (id) {
    case cmd::Summary: v.OnResultsSummary(); return true;
    // What the dialogs change shows at once: the modified mark in every window of the coil.
    case cmd::Refrigerant:
        v.OnEditRefrigerant();
        f.document().UpdateAllViews();
        return true;
    case cmd::Correction:
        v.OnEditCorrection();
        f.document().UpdateAllViews();
        return true;
    case cmd::Print:
    case cmd::PrintDirect: OnFilePrint(v, m_printer, this); return true;
    case cmd::PrintPreview: OnFilePrintPreview(v, m_printer, this); return true;
    // close() sends the frame the same close event as its title bar button. Nothing may use f
    // afterwards.
    case cmd::Close: f.close(); return true;
    default: return false;
    }
}

bool CMainFrame::runDocumentCommand(CoilDocument& doc, int id) {
    CCoilDoc& d = doc.doc();
    // Unlike the result items, 0 here means that the id is no operating-mode command.
    if (const int mode = ModeOfCommand(id)) {
        OnOpcMode(d, mode);
        return true;
    }
    switch (id) {
    case cmd::Execute: d.OnRunExecute(m_strRefrigerant); break;
    case cmd::CoilDesign: OnEditCoilDesign(d, doc.dialogs()); break;
    case cmd::ClearCircuitry: OnEditClearCircuitry(d); break;
    case cmd::ShiftTubes: OnEditShiftTubes(d); break;
    case cmd::VelocityProfile: OnEditVelocityProfile(d, doc.dialogs()); break;
    case cmd::Velocity2D: OnEditVelocity2D(d, doc.dialogs()); break;
    case cmd::AdvancedOptions: OnEditAdvancedOptions(d, doc.dialogs()); break;
    case cmd::UserInOut: OnOptUserInOut(d); break;
    case cmd::TubeInlet: OnTubeInlet(d); break;
    case cmd::TubeOutlet: OnTubeOutlet(d); break;
    case cmd::TubeClear: OnTubeClear(d); break;
    case cmd::OptEvaporator: d.OnOptSelectEvaporator(); break;
    case cmd::OptCondenser: d.OnOptSelectCondenser(); break;
    case cmd::OptDual: d.OnOptDualConditions(); break;
    case cmd::OptControl: d.OnOptControlParameters(); break;
    case cmd::OptSeeds: d.OnOptSeedDesigns(); break;
    case cmd::OptOptimize: d.OnOptOptimize(m_strRefrigerant); break;
    case cmd::Save: doc.Save(); break;
    case cmd::SaveAs: doc.SaveAs(); break;
    default: return false;
    }
    // The commands in the switch report no outcome to this method, so the views are refreshed in
    // any case, even after a cancelled Save As.
    doc.UpdateAllViews();
    return true;
}

// ---------------------------------------------------------------- documents

CoilDocument* CMainFrame::NewDocument() {
    auto owned = std::make_unique<CoilDocument>(this, m_exeDir, m_documentsDir);
    // The plain pointer is taken before the move, which leaves owned empty. The untitled number is
    // raised first, so the first new coil gets 1, and numbers are not reused when a coil closes.
    CoilDocument* doc = owned.get();
    m_docs.push_back(std::move(owned));
    doc->untitledNumber = ++m_nUntitled;
    doc->doc().OnNewDocument();
    addFrame(doc);
    return doc;
}

CoilDocument* CMainFrame::OpenDocumentFile(const QString& path) {
    // This is the absolute path, with symbolic links unresolved, so one file reached through a
    // link and directly counts as two.
    const QString canonical = QFileInfo(path).absoluteFilePath();
    // An untitled document has an empty path and is passed over. A match brings the document's
    // first window to the front instead of loading the file twice.
    for (auto& d : m_docs)
        if (!d->path.isEmpty() && QFileInfo(d->path).absoluteFilePath() == canonical) {
            if (!d->frames.empty()) m_mdi->setActiveSubWindow(d->frames.front());
            return d.get();
        }
    auto owned = std::make_unique<CoilDocument>(this, m_exeDir, m_documentsDir);
    // The document joins m_docs only after it has loaded. On failure owned deletes it, and neither
    // a window nor a recent-file entry is left behind.
    if (!owned->doc().OnOpenDocument(path.toStdString())) return nullptr;
    owned->path = canonical;
    CoilDocument* doc = owned.get();
    m_docs.push_back(std::move(owned));
    addFrame(doc);
    AddRecentFile(canonical);
    return doc;
}

CChildFrame* CMainFrame::addFrame(CoilDocument* doc) {
    auto* f = new CChildFrame(*doc, this);
    m_mdi->addSubWindow(f);
    // Inside the frame's client area, its title bar and close button in view, cascaded.
    const int step = 24 * (static_cast<int>(m_mdi->subWindowList().size() - 1) % 6);
    auto fit = [this, f, step] {
        const QSize room = m_mdi->viewport()->size();
        // With a step of 48, a room 700 wide gives a width of 652 at x = 48. A room 300 wide gives
        // the minimum of 320, and x = 0 keeps the left edge in view because 300 - 320 is negative.
        const int w = std::min(900, std::max(320, room.width() - step));
        const int h = std::min(560, std::max(240, room.height() - step));
        f->resize(w, h);
        f->move(std::max(0, std::min(step, room.width() - w)), std::max(0, std::min(step, room.height() - h)));
    };
    // These values hold until fit has run. The delayed call uses f as its context object, so Qt
    // drops it if the frame is deleted first.
    f->resize(900, 560);
    f->move(step, step);
    // Before the frame is first shown its client area has no size yet: fitted once it has.
    if (isVisible())
        fit();
    else
        QTimer::singleShot(0, f, fit);
    f->show();
    m_mdi->setActiveSubWindow(f);
    refreshMenus();
    return f;
}

// Without a current window the cast yields nullptr, which ActiveDocument passes on as no document.
CChildFrame* CMainFrame::ActiveFrame() const {
    // The current window also when the frame itself is not the active window (no display).
    return qobject_cast<CChildFrame*>(m_mdi->currentSubWindow());
}

CoilDocument* CMainFrame::ActiveDocument() const {
    CChildFrame* f = ActiveFrame();
    return f ? &f->document() : nullptr;
}

// The pointers do not own anything; each is valid only until the last window of its document is
// destroyed.
std::vector<CoilDocument*> CMainFrame::Documents() const {
    std::vector<CoilDocument*> out;
    for (auto& d : m_docs) out.push_back(d.get());
    return out;
}

// With two windows on one modified coil, the first closes without a question and the second asks.
// A false result means that the window must stay.
bool CMainFrame::CanCloseFrame(CChildFrame* frame) {
    CoilDocument& doc = frame->document();
    // The last view of a modified document asks before the document goes.
    if (doc.frames.size() == 1 && doc.doc().IsModified()) return doc.SaveModified();
    return true;
}

void CMainFrame::OnFrameClosed(CChildFrame* frame) {
    CoilDocument* doc = &frame->document();
    // The caller must have taken the frame out of doc->frames already, or the list is never empty
    // here and the document stays in m_docs.
    if (!doc->frames.empty()) return;
    // The document goes once its last frame is destroyed.
    connect(frame, &QObject::destroyed, this, [this, doc] {
        // destroyed is emitted after the frame's own destructor has run, so its reference to the
        // document is no longer used when the erase deletes the document.
        m_docs.erase(std::remove_if(m_docs.begin(), m_docs.end(), [doc](auto& d) { return d.get() == doc; }),
                     m_docs.end());
        refreshMenus();
    });
}

QString CMainFrame::PromptSaveName(const QString& suggested) {
    auto dlg = CCoilApp::MakeCoilFileDialog(this, m_documentsDir, false);
    // A coil that has a file is saved anew beside it, under its own name.
    if (const QFileInfo file(suggested); file.isAbsolute()) dlg->setDirectory(file.absolutePath());
    dlg->selectFile(QFileInfo(suggested).fileName());
    if (dlg->exec() != QDialog::Accepted || dlg->selectedFiles().isEmpty()) return {};
    return dlg->selectedFiles().front();
}

void CMainFrame::AddRecentFile(const QString& path) {
    QStringList list = RecentFiles();
    // Removing the path before putting it in front avoids duplicates: with A, B, C, D stored,
    // opening C gives C, A, B, D, and opening E instead gives E, A, B, C.
    list.removeAll(path);
    list.prepend(path);
    while (list.size() > 4) list.removeLast();
    QSettings settings("Quentara", "Korvex");
    settings.setValue("Recent File List", list);
    rebuildRecentMenu();
}

QStringList CMainFrame::RecentFiles() const {
    QSettings settings("Quentara", "Korvex");
    return settings.value("Recent File List").toStringList();
}

void CMainFrame::rebuildRecentMenu() {
    m_recentMenu->clear();
    const QStringList list = RecentFiles();
    int k = 1;
    for (const QString& p : list) {
        // The label shows just the file name, so two files of the same name in different folders
        // look alike; the captured p holds the full path.
        QAction* a = m_recentMenu->addAction(QString("&%1 %2").arg(k++).arg(QFileInfo(p).fileName()));
        connect(a, &QAction::triggered, this, [this, p] { OpenDocumentFile(p); });
    }
    m_recentMenu->setEnabled(!list.isEmpty());
}

}  // namespace korvex
