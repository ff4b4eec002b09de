// The window a child program (a simulator, the optimiser) runs in: its console output as it
// comes, a Stop that ends it, and its end. The rest of the program waits, still painting.
#pragma once

#include <QDialog>
#include <QProcess>
#include <filesystem>
#include <string>
#include <vector>

#include "messages.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace korvex {

class CChildConsole : public QDialog {
    Q_OBJECT
public:
    CChildConsole(QWidget* parent, const QString& title);

    // Runs program in folder with standard input at its end, shown in a new console window that
    // closes by itself when the child ends well and stays for reading when it fails.
    static ChildRun Run(QWidget* parent, const std::filesystem::path& program, const std::vector<std::string>& args,
                        const std::filesystem::path& folder, const QString& title);
    // A child is running: the commands wait for it.
    static bool Running();

    QPlainTextEdit* console() const { return m_console; }
    QPushButton* stopButton() const { return m_stop; }
    QPushButton* closeButton() const { return m_close; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void start(const std::filesystem::path& program, const std::vector<std::string>& args,
               const std::filesystem::path& folder);
    void append();
    void ended(int code, QProcess::ExitStatus status);
    void stop();
    // Kills the child and all it started (its process group).
    void endChild();
    // Asks whether to stop the running child; true on Yes while it still runs.
    bool stopAsked();

    QString m_title;
    QProcess m_process;
    QPlainTextEdit* m_console;
    QLabel* m_state;
    QPushButton* m_stop;
    QPushButton* m_close;
    ChildRun m_run;
    bool m_finished = false;
};

}  // namespace korvex
