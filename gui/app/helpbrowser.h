// The user guide inside the program: the Markdown chapters of the installation's docs folder in
// a text browser, their links followed.
#pragma once

#include <QDialog>
#include <filesystem>

class QTextBrowser;

namespace korvex {

class CHelpBrowser : public QDialog {
    Q_OBJECT
public:
    explicit CHelpBrowser(QWidget* parent);
    QTextBrowser* browser() const { return m_browser; }

private:
    QTextBrowser* m_browser;
};

// The guide's folder: the program folder's "docs". Empty when it is not there.
std::filesystem::path GuideFolder(const std::filesystem::path& exeDir);

// Opens (or raises) the guide window on chapter, scrolled to the first place that shows heading
// when one is given; a message naming the folder searched when the guide is not installed.
CHelpBrowser* ShowHelp(QWidget* parent, const std::filesystem::path& exeDir, const QString& chapter,
                       const QString& heading = {});

}  // namespace korvex
