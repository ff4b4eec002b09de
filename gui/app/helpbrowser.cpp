/*
 * Shows the Markdown guide in a single modeless window. ShowHelp finds the folder, creates the
 * window or takes the one still open, loads the chapter and only then looks for the heading, since
 * the search works on the loaded text.
 */
#include "helpbrowser.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "qtmessages.h"

namespace korvex {

namespace fs = std::filesystem;

CHelpBrowser::CHelpBrowser(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Korvex user guide");
    setObjectName("helpBrowser");
    m_browser = new QTextBrowser(this);
    m_browser->setOpenLinks(true);
    m_browser->setOpenExternalLinks(true);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* back = buttons->addButton("Back", QDialogButtonBox::ActionRole);
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    // backwardAvailable reports later changes of the history; the button has to start disabled by
    // hand.
    back->setEnabled(false);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_browser);
    layout->addWidget(buttons);
    resize(820, 640);
}

fs::path GuideFolder(const fs::path& exeDir) {
    std::error_code ec;
    const fs::path docs = exeDir / "docs";
    // README.md marks an installed guide. With the error code passed in, a folder that cannot be
    // read counts as absent and does not throw.
    return fs::is_regular_file(docs / "README.md", ec) ? docs : fs::path();
}

CHelpBrowser* ShowHelp(QWidget* parent, const fs::path& exeDir, const QString& chapter, const QString& heading) {
    const fs::path docs = GuideFolder(exeDir);
    if (docs.empty()) {
        QMessageBox::information(parent, kMessageTitle,
                                 QString("The user guide is not found\n%1")
                                     .arg(QString::fromStdString((exeDir / "docs" / "README.md").string())));
        return nullptr;
    }
    // One guide window per program: a second Help raises it on the asked chapter.
    static QPointer<CHelpBrowser> window;
    // Closing deletes the window and clears the pointer, so the next call makes a new one. A
    // window still open keeps the parent and search path of the call that created it.
    if (!window) {
        window = new CHelpBrowser(parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->browser()->setSearchPaths({QString::fromStdString(docs.string())});
    }
    const fs::path file = docs / chapter.toStdString();
    window->browser()->setSource(QUrl::fromLocalFile(QString::fromStdString(file.string())),
                                 QTextDocument::MarkdownResource);
    if (!heading.isEmpty()) {
        // find() searches forward from the cursor, so starting at the top gives the first match.
        // If there is none, the chapter is shown all the same.
        window->browser()->moveCursor(QTextCursor::Start);
        if (window->browser()->find(heading)) {
            // The heading at the top of the view, not at its bottom edge.
            QScrollBar* bar = window->browser()->verticalScrollBar();
            // cursorRect() is measured from the top of the visible part, so it is added to the
            // current offset: a bar at 400 with the match 350 pixels down moves to 750. Near the
            // end of the chapter the bar stops at its maximum.
            bar->setValue(bar->value() + window->browser()->cursorRect().top());
        }
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

}  // namespace korvex
