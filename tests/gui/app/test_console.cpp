// The window a child program runs in, the user guide in Help and the diagnostics dialog, on the
// offscreen platform.
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "childconsole.h"
#include "commands.h"
#include "diagdialog.h"
#include "helpbrowser.h"
#include "mainframe.h"
#include "modal_script.h"

using namespace korvex;
namespace fs = std::filesystem;

namespace {

// Every 20 ms while the console is open: act(console) until it answers true.
void whileOpen(QDialog* dlg, std::function<bool(CChildConsole*)> act) {
    auto* console = qobject_cast<CChildConsole*>(dlg);
    QVERIFY(console);
    // The console owns the timer, so polling ends with the window even if act never answers true.
    // The slot keeps its own copy of act, but whatever act captures by reference must outlive the
    // console.
    auto* timer = new QTimer(console);
    QObject::connect(timer, &QTimer::timeout, console, [console, timer, act] {
        if (act(console)) timer->stop();
    });
    timer->start(20);
}

// The process has ended (a zombie its adopter has not reaped yet counts as ended).
bool processEnded(long long pid) {
    // Linux drops a process's /proc entry once it is reaped, so a file that cannot be read counts
    // as ended.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    // The program name stands in parentheses and may itself hold spaces or a closing parenthesis,
    // so the search runs from the end. In "12 (sh) Z" the last one is at index 6 and the state
    // letter at 8.
    const std::size_t name_end = line.rfind(')');
    return name_end != std::string::npos && name_end + 2 < line.size() && line[name_end + 2] == 'Z';
}

}  // namespace

// Runs real shell children through CChildConsole::Run, which returns only when the run is over.
// The dialogs that open meanwhile are therefore handled by ModalScript steps, one per dialog in
// order, and a step usually hands the console to whileOpen to watch it and press its buttons. The
// locals a step fills in are checked after Run has returned.
class ConsoleTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void outputShowsAsItComes();
    void stopEndsAChild();
    void escapeAndCloseAskFirst();
    void failureStaysToBeRead();
    void aMissingProgram();
    void helpShowsTheGuide();
    void diagnosticsWrap();
};

void ConsoleTest::outputShowsAsItComes() {
    QTemporaryDir tmp;
    QWidget parent;
    fs::create_directories(fs::path(tmp.path().toStdString()) / "exe");
    // The frame takes no part in the run; it is here to show that its commands are disabled while
    // a child runs and enabled again afterwards.
    CMainFrame frame(fs::path(tmp.path().toStdString()) / "exe", fs::path(tmp.path().toStdString()) / "docs");
    QVERIFY(frame.CommandState(cmd::New).enabled);
    QStringList seen;
    // commandsWait would stay true if no poll ever ran; runningSeen, which starts false, rules
    // that out.
    bool runningSeen = false, commandsWait = true;
    ModalScript script({[&](QDialog* dlg) {
        whileOpen(dlg, [&](CChildConsole* c) {
            runningSeen = runningSeen || CChildConsole::Running();
            commandsWait = commandsWait && !frame.CommandState(cmd::New).enabled;
            const QString text = c->console()->toPlainText();
            // The first line is on show while the child still runs.
            if (text.contains("first") && !text.contains("second")) seen << text;
            return false;
        });
    }});
    // The half second between the two lines leaves room for some 25 polls of 20 ms to find the
    // first line alone. pwd shows that the child starts in the folder passed to Run.
    const ChildRun run = CChildConsole::Run(&parent, "/bin/sh", {"-c", "pwd; echo first; sleep 0.5; echo second"},
                                            tmp.path().toStdString(), "Frimo5.0");
    QVERIFY(run.started);
    QVERIFY(!run.stopped);
    QCOMPARE(run.status, 0);
    // The canonical path is compared because the temporary folder may be reached through a
    // symbolic link, which pwd can print resolved.
    QCOMPARE(QString::fromStdString(run.output), QDir(tmp.path()).canonicalPath() + "\nfirst\nsecond\n");
    QVERIFY(!seen.isEmpty());
    QVERIFY(runningSeen);
    QVERIFY(commandsWait);
    QVERIFY(frame.CommandState(cmd::New).enabled);
    QVERIFY(!CChildConsole::Running());
    QCOMPARE(script.done(), 1);  // it closed by itself
}

void ConsoleTest::stopEndsAChild() {
    QTemporaryDir tmp;
    QWidget parent;
    ModalScript script({[&](QDialog* dlg) {
        whileOpen(dlg, [](CChildConsole* c) {
            // "go" is printed after the grandchild's process id has been written to its file, so
            // stopping any earlier could leave nothing to check below.
            if (c->stopButton()->isEnabled() && c->console()->toPlainText().contains("go")) c->stopButton()->click();
            if (!c->closeButton()->isEnabled()) return false;
            c->closeButton()->click();
            return true;
        });
    }});
    const auto start = std::chrono::steady_clock::now();
    // A child with a child of its own, as the optimiser runs its simulator: both go.
    const ChildRun run = CChildConsole::Run(&parent, "/bin/sh",
                                            {"-c", "sleep 30 & echo $! > grandchild; echo go; wait"},
                                            tmp.path().toStdString(), "Orvik");
    QVERIFY(run.started);
    QVERIFY(run.stopped);
    // The shell waits for a sleep of 30 seconds, so ending within 20 shows that the stop ended it
    // and not the sleep running out.
    QVERIFY(std::chrono::steady_clock::now() - start < std::chrono::seconds(20));
    QVERIFY(ChildFailure("Orvik", run).starts_with("Orvik was stopped before it ended."));
    long long grandchild = 0;
    std::ifstream(tmp.filePath("grandchild").toStdString()) >> grandchild;
    QVERIFY(grandchild > 0);
    bool gone = processEnded(grandchild);
    // The grandchild is no direct child of the test and may vanish slightly after Run returns, so
    // it gets up to 500 waits of 10 ms, about 5 seconds.
    for (int wait = 0; wait < 500 && !gone; ++wait) {
        QTest::qWait(10);
        gone = processEnded(grandchild);
    }
    QVERIFY(gone);
}

// Escape or the window's close box while the child runs asks before it stops it; No leaves it
// running, Yes stops it.
void ConsoleTest::escapeAndCloseAskFirst() {
    QTemporaryDir tmp;
    QWidget parent;
    for (const bool byEscape : {true, false}) {
        QStringList asked;
        // left makes the poll ask to leave once only; the second attempt comes from the step that
        // answered No.
        bool runningAfterNo = false, left = false;
        CChildConsole* console = nullptr;
        auto leave = [&] {
            // From the event loop: the question the console opens is the script's next step.
            QTimer::singleShot(0, console, [&] {
                if (byEscape)
                    QTest::keyClick(console, Qt::Key_Escape);
                else
                    console->close();
            });
        };
        auto answer = [&](QDialog* dlg, QMessageBox::StandardButton which) {
            auto* box = qobject_cast<QMessageBox*>(dlg);
            QVERIFY(box);
            asked << box->text();
            box->button(which)->click();
        };
        ModalScript script({[&](QDialog* dlg) {
                                console = qobject_cast<CChildConsole*>(dlg);
                                whileOpen(dlg, [&](CChildConsole* c) {
                                    if (!left && c->console()->toPlainText().contains("go")) {
                                        left = true;
                                        leave();
                                    }
                                    // Stopped, the window stays to be read; Close then asks nothing.
                                    if (!c->closeButton()->isEnabled()) return false;
                                    c->closeButton()->click();
                                    return true;
                                });
                            },
                            [&](QDialog* dlg) {
                                answer(dlg, QMessageBox::No);
                                // Stop still being enabled after No is the sign that the child was
                                // left running.
                                runningAfterNo = console->stopButton()->isEnabled();
                                leave();
                            },
                            [&](QDialog* dlg) { answer(dlg, QMessageBox::Yes); }});
        // exec replaces the shell with sleep, so there is a single process to stop, and it would
        // outlast the test if neither question were answered Yes.
        const ChildRun run = CChildConsole::Run(&parent, "/bin/sh", {"-c", "echo go; exec sleep 30"},
                                                tmp.path().toStdString(), "Orvik");
        QVERIFY(run.stopped);
        QVERIFY(runningAfterNo);
        // Three dialogs: the console and two questions. Pressing Close after the stop added no
        // fourth.
        QCOMPARE(script.done(), 3);
        QCOMPARE(asked, QStringList(2, "Stop Orvik now? What it has not finished yet is lost."));
    }
}

void ConsoleTest::failureStaysToBeRead() {
    QTemporaryDir tmp;
    QWidget parent;
    struct Case {
        const char* script;
        int status;
    };
    // A plain exit gives its own code, 3. A child ended by a signal gives 128 plus the signal
    // number, as a shell reports it: SIGABRT is 6, so 134.
    for (const Case& k : {Case{"echo bad; exit 3", 3}, Case{"echo bad; kill -ABRT $$", 128 + 6}}) {
        bool closeOffered = false;
        ModalScript script({[&](QDialog* dlg) {
            whileOpen(dlg, [&](CChildConsole* c) {
                if (!c->closeButton()->isEnabled()) return false;
                // Read before the click, while the window is still open: Stop is off, Close is on
                // and the child's output is still there.
                closeOffered = !c->stopButton()->isEnabled() && c->console()->toPlainText().contains("bad");
                c->closeButton()->click();
                return true;
            });
        }});
        const ChildRun run = CChildConsole::Run(&parent, "/bin/sh", {"-c", k.script}, tmp.path().toStdString(),
                                                "Frimo5.0");
        QVERIFY(run.started);
        QCOMPARE(run.status, k.status);
        QVERIFY(closeOffered);
    }
}

void ConsoleTest::aMissingProgram() {
    QTemporaryDir tmp;
    QWidget parent;
    ModalScript script({});
    // The path lies in a fresh, empty folder, so the start itself fails. Running must then be
    // false, or the frame's commands would stay disabled.
    const ChildRun run = CChildConsole::Run(&parent, tmp.filePath("nothing").toStdString(), {},
                                            tmp.path().toStdString(), "Orvik");
    QVERIFY(!run.started);
    QVERIFY(!CChildConsole::Running());
}

void ConsoleTest::helpShowsTheGuide() {
    QTemporaryDir tmp;
    const fs::path exe = tmp.path().toStdString();
    QWidget parent;
    // Not installed: the message names where the guide was looked for.
    QString message;
    ModalScript script({[&](QDialog* dlg) {
        if (auto* box = qobject_cast<QMessageBox*>(dlg)) message = box->text();
        dlg->reject();
    }});
    // The program folder has no docs folder yet, so this call takes the message path, and the step
    // above closes the box.
    QVERIFY(!ShowHelp(&parent, exe, "frontend.md"));
    QCOMPARE(message, "The user guide is not found\n" + QString::fromStdString((exe / "docs" / "README.md").string()));

    // The link puts the source tree's docs folder where the guide is looked for, so the real guide
    // is tested without copying it.
    fs::create_directory_symlink(fs::path(KORVEX_DATA_DIR).parent_path() / "docs", exe / "docs");
    CHelpBrowser* help = ShowHelp(&parent, exe, "frontend.md", "Hairpin patterns");
    QVERIFY(help);
    QVERIFY(help->isVisible());
    const QString text = help->browser()->toPlainText();
    QVERIFY(text.contains("Hairpin patterns"));
    QVERIFY(text.contains("Optimize Circuitry"));
    QVERIFY(!text.contains("##"));  // shown as Markdown, not as its source
    // The heading passed to ShowHelp is found in the page and left selected.
    QVERIFY(help->browser()->textCursor().selectedText() == "Hairpin patterns");
    // A second Help raises the same window.
    QCOMPARE(ShowHelp(&parent, exe, "README.md"), help);
    // The window is reused but its page is not: it now shows the README.
    QVERIFY(help->browser()->toPlainText().contains("user guide"));
    help->close();
}

void ConsoleTest::diagnosticsWrap() {
    CDiag dlg;
    // Long lines must break at the edge of the field. The edit is looked up by object name, so
    // renaming it in the dialog makes the lookup return null here.
    QCOMPARE(dlg.findChild<QPlainTextEdit*>("edit1000")->lineWrapMode(), QPlainTextEdit::WidgetWidth);
}

QTEST_MAIN(ConsoleTest)
#include "test_console.moc"
