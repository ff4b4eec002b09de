/*
 * Starts the program and builds its small dialogs. InitInstance follows a fixed path: the welcome
 * picture, About if asked for, the main frame, the coil files named on the command line or else a
 * new document, and the frame shown last. The dialog functions are static and keep nothing between
 * calls; they take the parent, folder or frame they need as arguments. The main frame is owned
 * here and goes with the application object.
 */
#include "coilapp.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <platform.h>

#include "mainframe.h"

namespace korvex {

namespace fs = std::filesystem;

CCoilApp::CCoilApp() : m_strAboutText(AboutText()) {}

// Defined here and not in the header, where CMainFrame is merely declared: deleting it through the
// unique_ptr needs the complete type.
CCoilApp::~CCoilApp() = default;

QString CCoilApp::AboutText() {
    const char* paragraphs[] = {
        "    This package contains simulation models for predicting performance of air-to-refrigerant "
        "finned-tube evaporators and condensers, Frimo and Torvo.",
        "    The program includes an option to optimize the refrigerant circuitry, the module called Orvik.",
        "    Korvex was built by its development team on the published descriptions of its models; the "
        "refrigerant properties come from the Veltrix library.",
    };
    QString text = "Korvex version 5.0\r\n";
    // A line of four spaces goes before each paragraph, so the plain text shows gaps between them.
    for (const char* p : paragraphs) text += QString("    \r\n") + p + "\r\n";
    return text;
}

// False means that a named file did not open: the frame has been built by then but not shown, and
// names further along the command line are not tried.
bool CCoilApp::InitInstance(const QStringList& args) {
    CWelcome welcome;
    // Escape rejects a QDialog too, so it leads to About as well. About gets no parent because the
    // main frame does not exist yet.
    if (welcome.exec() == QDialog::Rejected) OnHelpAbout(nullptr);
    m_pMainWnd = std::make_unique<CMainFrame>(platform::program_folder(), platform::documents_folder());
    m_pMainWnd->setAcceptDrops(true);
    SetLandscapeDefault(m_pMainWnd->m_printer);
    bool opened = false;
    for (const QString& a : args) {
        // Arguments with a leading dash are passed over and do not count as a document: with
        // nothing but those, a new document is made below.
        if (a.startsWith('-')) continue;
        if (!m_pMainWnd->OpenDocumentFile(a)) return false;
        opened = true;
    }
    if (!opened) m_pMainWnd->NewDocument();
    m_pMainWnd->show();
    return true;
}

std::unique_ptr<QFileDialog> CCoilApp::MakeCoilFileDialog(QWidget* parent, const fs::path& documentsDir, bool open) {
    // Saving is the framework's Save As, under its own title.
    auto dlg = std::make_unique<QFileDialog>(parent, open ? "Open coil file" : "Save As");
    dlg->setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dlg->setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dlg->setNameFilters({"Coil files (*.dat)", "All files (*.*)"});
    dlg->setOption(QFileDialog::DontConfirmOverwrite, false);
    // A name typed without an extension gets one: "coil5" is saved as "coil5.dat".
    if (!open) dlg->setDefaultSuffix("dat");
    // Without a documents folder the path stays empty instead of becoming a relative path made of
    // the three folder names.
    const fs::path hx = documentsDir.empty() ? fs::path() : documentsDir / "Quentara" / "Korvex" / "HX";
    dlg->setDirectory(QString::fromStdString(hx.string()));
    return dlg;
}

// target goes both ways: a name in it is preselected, and the choice replaces it. On Cancel it
// keeps its old value.
bool CCoilApp::PromptCoilFileName(QWidget* parent, const fs::path& documentsDir, QString& target, bool open) {
    auto dlg = MakeCoilFileDialog(parent, documentsDir, open);
    if (!target.isEmpty()) dlg->selectFile(target);
    if (dlg->exec() != QDialog::Accepted || dlg->selectedFiles().isEmpty()) return false;
    target = dlg->selectedFiles().front();
    return true;
}

void CCoilApp::OnFileOpenCoil(CMainFrame& frame) {
    QString path;
    if (!PromptCoilFileName(&frame, frame.m_documentsDir, path, true)) return;
    frame.OpenDocumentFile(path);
}

void CCoilApp::OnHelpAbout(QWidget* parent) {
    CAbout about(AboutText(), parent);
    about.exec();
}

void CCoilApp::OnDescribeCircuitry(QWidget* parent) {
    CCircuitryDesign dlg(parent);
    dlg.exec();
}

void CCoilApp::SetLandscapeDefault(QPrinter& printer) { printer.setPageOrientation(QPageLayout::Landscape); }

// The dialog's result is all that InitInstance looks at. The timer is tied to this dialog, so it
// cannot fire into a destroyed one.
CWelcome::CWelcome(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint) {
    // The welcome picture: 960 x 720, the whole dialog a button that continues.
    QPixmap picture(960, 720);
    picture.fill(QColor(18, 52, 86));
    {
        // The block ends the painter before the pixmap is copied into the button's icon.
        QPainter p(&picture);
        p.setPen(Qt::white);
        QFont big("Arial", 54, QFont::Bold);
        p.setFont(big);
        p.drawText(QRect(0, 200, 960, 120), Qt::AlignCenter, "Korvex 5.0");
        p.setFont(QFont("Arial", 20));
        p.drawText(QRect(0, 330, 960, 60), Qt::AlignCenter, "Air-to-refrigerant finned-tube coils");
        p.setPen(QPen(QColor(255, 90, 90), 4));
        // The centres run from x = 240 to 716 in steps of 68, which puts the row about the middle
        // of the picture; a radius of 22 leaves 24 between neighbours.
        for (int i = 0; i < 8; ++i) p.drawEllipse(QPoint(240 + 68 * i, 480), 22, 22);
    }
    auto* button = new QPushButton(this);
    button->setIcon(QIcon(picture));
    button->setIconSize(picture.size());
    button->setFlat(true);
    connect(button, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton("Continue", QDialogButtonBox::AcceptRole);
    buttons->addButton("Information", QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(button);
    layout->addWidget(buttons);
    // The picture continues by itself too: a start without a display, or a user who does not
    // click, is not held at it.
    QTimer::singleShot(kShownMs, this, &QDialog::accept);
}

CAbout::CAbout(const QString& text, QWidget* parent) : QDialog(parent) {
    setWindowTitle("About Korvex");
    // A read-only text field scrolls, and its text can still be selected and copied.
    auto* edit = new QPlainTextEdit(text, this);
    edit->setReadOnly(true);
    auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(ok, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit);
    layout->addWidget(ok);
    resize(520, 300);
}

CCircuitryDesign::CCircuitryDesign(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Circuitry Design");
    auto* layout = new QVBoxLayout(this);
    for (
        const char* t :
        {"To draw a return bend, point the mouse on a tube, press the left button, drag the mouse to the next tube, and "
         "release. The red (empty) circles indicate the evaporator inlet tubes. The blue (filled) circles indicate the "
         "evaporator outlet tubes.",
         "The opposite color designation is used for the condenser. When specifying a refrigerant circuit, start with "
         "the inlet tube for the evaporator and the outlet tube for the condenser."}) {
        auto* label = new QLabel(t, this);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(ok, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(ok);
    resize(460, 200);
}

}  // namespace korvex
