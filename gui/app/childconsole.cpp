#include "childconsole.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <platform.h>

#include "qtmessages.h"

namespace korvex {

namespace {
// Children running in a console window now (calls of Run under way).
int running_children = 0;
}  // namespace

bool CChildConsole::Running() { return running_children > 0; }

CChildConsole::CChildConsole(QWidget* parent, const QString& title) : QDialog(parent), m_title(title) {
    setWindowTitle(title);
    setObjectName("childConsole");
    m_console = new QPlainTextEdit(this);
    m_console->setReadOnly(true);
    m_console->setObjectName("console");
    QFont face("Courier New", 9);
    face.setStyleHint(QFont::TypeWriter);
    m_console->setFont(face);
    m_console->setMaximumBlockCount(20000);  // a long optimisation's output stays bounded
    m_state = new QLabel(title + " is running.", this);
    m_state->setWordWrap(true);
    m_stop = new QPushButton("Stop", this);
    m_close = new QPushButton("Close", this);
    m_close->setEnabled(false);
    connect(m_stop, &QPushButton::clicked, this, &CChildConsole::stop);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addWidget(m_state, 1);
    row->addWidget(m_stop);
    row->addWidget(m_close);
    auto* top = new QVBoxLayout(this);
    top->addWidget(m_console);
    top->addLayout(row);
    resize(720, 420);

    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardInputFile(QProcess::nullDevice());
    // The child leads a process group of its own, which Stop ends: the optimiser's simulator or
    // learner goes with it instead of writing on into the run folder.
    m_process.setChildProcessModifier([] { platform::lead_own_process_group(); });
    connect(&m_process, &QProcess::readyRead, this, &CChildConsole::append);
    connect(&m_process, &QProcess::finished, this, &CChildConsole::ended);
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart) return;
        m_finished = true;
        m_run.started = false;
        done(QDialog::Rejected);
    });
}

void CChildConsole::start(const std::filesystem::path& program, const std::vector<std::string>& args,
                          const std::filesystem::path& folder) {
    QStringList list;
    for (const std::string& a : args) list << QString::fromStdString(a);
    m_process.setWorkingDirectory(QString::fromStdString(folder.string()));
    m_run.started = true;
    m_process.start(QString::fromStdString(program.string()), list);
}

void CChildConsole::append() {
    const QByteArray bytes = m_process.readAll();
    m_run.output.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    QString text = QString::fromLocal8Bit(bytes);
    text.remove('\r');
    QScrollBar* bar = m_console->verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();
    m_console->moveCursor(QTextCursor::End);
    m_console->insertPlainText(text);
    if (atEnd) bar->setValue(bar->maximum());
}

void CChildConsole::ended(int code, QProcess::ExitStatus status) {
    append();
    m_finished = true;
    // After a crash the code is the signal's number; the status tells it as the shells do.
    m_run.status = status == QProcess::CrashExit ? 128 + code : code;
    if (m_run.status == 0 && !m_run.stopped) {
        accept();
        return;
    }
    // A failed child's output stays to be read; the caller says what failed once it is closed.
    m_state->setText(m_run.stopped ? m_title + " was stopped."
                                   : m_title + QString(" ended with exit status %1.").arg(m_run.status));
    m_stop->setEnabled(false);
    m_close->setEnabled(true);
    m_close->setDefault(true);
    m_close->setFocus();
}

void CChildConsole::stop() {
    if (m_finished) return;
    m_run.stopped = true;
    m_state->setText("Stopping " + m_title + "...");
    endChild();
}

void CChildConsole::endChild() {
    platform::end_process_group(m_process.processId());
    m_process.kill();
}

bool CChildConsole::stopAsked() {
    if (m_finished) return false;
    const auto answer = QMessageBox::question(this, kMessageTitle,
                                              "Stop " + m_title + " now? What it has not finished yet is lost.",
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // The child may have ended while the question was open.
    return answer == QMessageBox::Yes && !m_finished;
}

void CChildConsole::closeEvent(QCloseEvent* e) {
    // Closing the window while the child runs is a Stop, not a way to leave it running unseen;
    // a stray Escape or close click does not end an hour of optimisation: it asks first.
    if (!m_finished) {
        e->ignore();
        if (stopAsked()) stop();
        return;
    }
    QDialog::closeEvent(e);
}

void CChildConsole::reject() {
    if (!m_finished) {
        if (stopAsked()) stop();
        return;
    }
    QDialog::reject();
}

ChildRun CChildConsole::Run(QWidget* parent, const std::filesystem::path& program, const std::vector<std::string>& args,
                            const std::filesystem::path& folder, const QString& title) {
    CChildConsole dlg(parent, title);
    dlg.setModal(true);
    ++running_children;
    dlg.start(program, args, folder);
    if (dlg.m_run.started && !dlg.m_finished) dlg.exec();
    if (!dlg.m_finished) {
        // The window went without the child's end (the program is closing): it does not outlive it.
        dlg.endChild();
        dlg.m_process.waitForFinished(5000);
        dlg.m_run.stopped = true;
    }
    --running_children;
    return dlg.m_run;
}

}  // namespace korvex
