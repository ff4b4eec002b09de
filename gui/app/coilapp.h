// The application: start-up (welcome, About on request, main frame, first document), the
// Open command's file dialog, About and the circuitry-drawing help.
#pragma once

#include <QDialog>
#include <QFileDialog>
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <memory>

namespace korvex {

class CMainFrame;

class CCoilApp {
public:
    QString m_strAboutText;
    std::unique_ptr<CMainFrame> m_pMainWnd;

    CCoilApp();
    ~CCoilApp();
    // args: the command line after the program name (a coil file opens it; none: a new document).
    bool InitInstance(const QStringList& args);

    static QString AboutText();
    // The Open dialog: title "Open coil file", the coil and all-files filters, the HX folder of
    // the documents data folder.
    static std::unique_ptr<QFileDialog> MakeCoilFileDialog(QWidget* parent, const std::filesystem::path& documentsDir,
                                                           bool open);
    static bool PromptCoilFileName(QWidget* parent, const std::filesystem::path& documentsDir, QString& target,
                                   bool open);
    static void OnFileOpenCoil(CMainFrame& frame);
    static void OnHelpAbout(QWidget* parent);
    static void OnDescribeCircuitry(QWidget* parent);
    static void SetLandscapeDefault(QPrinter& printer);
};

// "Continue" accepts, "Information" rejects.
class CWelcome : public QDialog {
    Q_OBJECT
public:
    explicit CWelcome(QWidget* parent = nullptr);
    // How long the picture stands before it continues by itself, as "Continue" would.
    static constexpr int kShownMs = 3000;
};

class CAbout : public QDialog {
    Q_OBJECT
public:
    CAbout(const QString& text, QWidget* parent = nullptr);
};

class CCircuitryDesign : public QDialog {
    Q_OBJECT
public:
    explicit CCircuitryDesign(QWidget* parent = nullptr);
};

}  // namespace korvex
