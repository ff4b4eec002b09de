// The main frame: the documents' area, menus, toolbar with the refrigerant edit, status bar,
// the command table that routes every command and refreshes its state, the refrigerant list
// and its loading dialog, and the recent files.
#pragma once

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMap>
#include <QMdiArea>
#include <QPrinter>
#include <QStringList>
#include <QToolBar>
#include <functional>
#include <memory>
#include <vector>

#include "coildocument.h"
#include "tablelist.h"

class QFileDialog;
class QLabel;
class QProgressBar;

namespace korvex {

class CChildFrame;
class CCoilApp;

class LoadingDlg : public QDialog, public LoadProgress {
    Q_OBJECT
public:
    explicit LoadingDlg(QWidget* parent = nullptr);
    void SetRange(int low, int high);
    void SetStep(int step) { m_step = step; }
    void SetPos(int pos);
    void StepIt() override;
    void SetLabel(const std::string& text) override;
    int steps() const { return m_steps; }

private:
    QProgressBar* m_bar;
    QLabel* m_label;
    int m_step = 1;
    int m_steps = 0;
};

class CMainToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit CMainToolBar(QWidget* parent);
    QLineEdit* m_editRefrigerant = nullptr;
};

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    // exeDir E and the documents folder: the data folder D is chosen from them.
    CMainFrame(const fs::path& exeDir, const fs::path& documentsDir);
    ~CMainFrame() override;

    std::string m_strRefrigerant;
    PropertyTableList m_tables;
    CMainToolBar* m_toolBar = nullptr;
    fs::path m_dataDir, m_exeDir, m_documentsDir;
    int m_nLastLoadSteps = 0;
    QPrinter m_printer;

    void ShowRefrigerant(const std::string& name);
    void OnLoadRefrigerants();

    // --- documents ---
    CoilDocument* NewDocument();
    // Opens the file, or activates it when it is open already; nullptr on failure.
    CoilDocument* OpenDocumentFile(const QString& path);
    CoilDocument* ActiveDocument() const;
    CChildFrame* ActiveFrame() const;
    std::vector<CoilDocument*> Documents() const;
    bool CanCloseFrame(CChildFrame* frame);
    void OnFrameClosed(CChildFrame* frame);
    QString PromptSaveName(const QString& suggested);
    // The frame's caption names the active document as it is now (after Save As, an edit).
    void RefreshTitle();

    // --- commands ---
    // Runs the command when its rule enables it; false when it is disabled or unknown.
    bool OnCommand(int id);
    // The command's state for the active document (disabled without one for document commands).
    CmdUI CommandState(int id);
    // idle: the refresh while idle, which leaves the menu-only rules alone.
    void UpdateCommandStates(bool idle = false);
    QAction* action(int id) const { return m_actions.value(id); }

    // --- recent files (the profile store keeps four) ---
    void AddRecentFile(const QString& path);
    QStringList RecentFiles() const;

    // Where the model's message boxes go; tests give a recorder.
    std::function<std::unique_ptr<Messages>(CoilDocument*)> makeMessages;

protected:
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    QMdiArea* m_mdi;
    QMap<int, QAction*> m_actions;
    QList<QMenu*> m_docMenus;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_recentMenu = nullptr;
    QMenu* m_windowMenu = nullptr;
    QList<QAction*> m_docOnlyFileActions;
    std::vector<std::unique_ptr<CoilDocument>> m_docs;
    int m_nUntitled = 0;

    QAction* makeAction(int id, const QString& text, const QString& status, const QKeySequence& key = {});
    void buildMenus();
    void buildToolBar();
    void readTableSelector();
    void refreshMenus();
    void rebuildRecentMenu();
    void rebuildWindowMenu();
    CChildFrame* addFrame(CoilDocument* doc);
    bool runDocumentCommand(CoilDocument& d, int id);
    bool runViewCommand(CChildFrame& f, int id);
};

}  // namespace korvex
