/*
 * Draws the coil view and the summary text on paper. Printer, preview and PDF output all end in
 * PrintCoilView, which asks the view for its page count through OnPreparePrinting and then has
 * printPage draw the header and the view's part of each page. RenderPrintPage runs the same
 * printPage on an image, but takes the page count from its caller. The summary dialog bypasses the
 * view: its text is cut up by SummaryPages and drawn line by line in PrintSummaryText.
 */
#include "printing.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "qtpainter.h"

namespace korvex {

namespace {

// The page is 1038 units wide from x 40 on: the drawing is laid on the paper at 100 units an
// inch (the screen's scale), made smaller only when the printable width cannot hold it. The
// header line takes the top 30 units of the margin, so a sheet says which coil it shows.
void printPage(CCoilView& view, QPainter& p, const QRectF& printable, double dpi, int page, int pages) {
    // At 150 dpi on the 11 inch sheet of RenderPrintPage the printable width is 1575, so the
    // limits are 1.5 and 1575 / 1090 = 1.445, and the width decides.
    const double scale = std::min(dpi / 100.0, printable.width() / 1090.0);
    QFont face("Arial");
    face.setPixelSize(std::max(1, static_cast<int>(14 * scale)));
    p.save();
    p.setFont(face);
    p.setPen(Qt::black);
    p.drawText(QRectF(printable.left(), printable.top(), printable.width(), 24 * scale),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, PrintHeader(view, page, pages));
    p.restore();
    // The drawing's origin is 40 units down, clear of the 24 unit header band. The restore above
    // keeps the header's font and pen out of the view's drawing.
    QtPainter qp(p, scale, printable.topLeft() + QPointF(0, 40 * scale), 0, static_cast<int>(dpi));
    view.OnPrint(qp, page, pages);
}

}  // namespace

QString PrintHeader(const CCoilView& view, int page, int pages) {
    const CCoilDoc& d = view.document();
    const QString title = QString::fromStdString(d.m_dlgCoilData.m_strTitle).trimmed();
    const QString file = d.m_strDocPath.empty() ? QString("(not saved)")
                                                : QString::fromStdString(d.m_strDocPath.filename().string());
    // Only the page text goes through arg(), so a percent sign in a title or file name stays as it
    // is.
    return (title.isEmpty() ? QString("(no title)") : title) + "    " + file +
           QString("    Page %1 of %2").arg(page).arg(pages);
}

bool PrintCoilView(CCoilView& view, QPrinter& printer) {
    const int pages = view.OnPreparePrinting();
    printer.setFromTo(1, pages);
    QPainter p;
    if (!p.begin(&printer)) return false;
    // A painter on a printer has its origin at the corner of the printable area, so only the size
    // of pageRect is used; its position would add the margin a second time.
    const QRectF printable(QPointF(0, 0), printer.pageRect(QPrinter::DevicePixel).size());
    for (int page = 1; page <= pages; ++page) {
        // begin() has already opened the first sheet.
        if (page > 1) printer.newPage();
        printPage(view, p, printable, printer.resolution(), page, pages);
    }
    p.end();
    return true;
}

void OnFilePrint(CCoilView& view, QPrinter& printer, QWidget* parent) {
    // The range is set before the dialog is built so that it opens with the view's real page
    // count.
    printer.setFromTo(1, view.OnPreparePrinting());
    QPrintDialog dlg(&printer, parent);
    if (dlg.exec() != QDialog::Accepted) return;
    PrintCoilView(view, printer);
}

void OnFilePrintPreview(CCoilView& view, QPrinter& printer, QWidget* parent) {
    QPrintPreviewDialog dlg(&printer, parent);
    // Two pages side by side unless there is only one.
    if (view.OnPreparePrinting() > 1)
        if (auto* w = dlg.findChild<QPrintPreviewWidget*>()) w->setViewMode(QPrintPreviewWidget::FacingPagesView);
    // The preview asks for a repaint whenever its paper or layout changes, and each request draws
    // all the pages again. Capturing the view by reference holds because exec() returns before
    // this function does.
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, [&view](QPrinter* pr) { PrintCoilView(view, *pr); });
    dlg.exec();
}

bool PrintCoilViewToPdf(CCoilView& view, const QString& file) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageOrientation(QPageLayout::Landscape);
    return PrintCoilView(view, printer);
}

QImage RenderPrintPage(CCoilView& view, int page, int pages, int dpi) {
    // Letter paper, landscape, a quarter inch of margin.
    QImage img(11 * dpi, dpi * 17 / 2, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the paper has to be painted white first.
    img.fill(Qt::white);
    QPainter p(&img);
    const double m = dpi / 4.0;
    printPage(view, p, QRectF(m, m, img.width() - 2 * m, img.height() - 2 * m), dpi, page, pages);
    return img;
}

int PrintSummaryText(const QString& text, QPrinter& printer) {
    const auto pages = SummaryPages(text.toStdString());
    QPainter p;
    if (!p.begin(&printer)) return 0;
    QFont f("Courier New");
    f.setStyleHint(QFont::Monospace);
    // Ten points in device pixels: at 1200 dpi, 12000 / 72 gives 166. The metrics below are taken
    // for the printer, not the screen, to match.
    f.setPixelSize(std::max(1, 10 * printer.resolution() / 72));
    p.setFont(f);
    const QFontMetrics fm(f, &printer);
    for (std::size_t k = 0; k < pages.size(); ++k) {
        if (k > 0) printer.newPage();
        int y = 100;
        for (const std::string& line : pages[k]) {
            const QString s = QString::fromUtf8(line.c_str());
            QRect drawn;
            p.drawText(QRect(100, y, 1 << 20, fm.height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs, s,
                       &drawn);
            // An empty line may draw nothing, so the font's height is the least step and blank
            // lines keep their place.
            y += std::max(drawn.height(), fm.height());
        }
    }
    p.end();
    return static_cast<int>(pages.size());
}

CSimSummary::CSimSummary(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Simulation Results Summary");
    m_edit = new QPlainTextEdit(this);
    m_edit->setReadOnly(true);
    QFont mono("Courier New", 8);
    mono.setStyleHint(QFont::Monospace);
    m_edit->setFont(mono);
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* close = new QPushButton("Close", this);
    auto* print = new QPushButton("Print", this);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(print, &QPushButton::clicked, this, &CSimSummary::OnPrint);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    buttons->addWidget(print);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_edit);
    layout->addLayout(buttons);
    resize(760, 560);
}

void CSimSummary::showEvent(QShowEvent* e) {
    // The text is copied into the edit at each showing, so m_strText has to be set before show().
    // OnPrint reads m_strText too, not the edit.
    m_edit->setPlainText(m_strText);
    QDialog::showEvent(e);
}

void CSimSummary::OnPrint() {
    QPrinter printer;
    QPrintDialog dlg(&printer, this);
    if (dlg.exec() != QDialog::Accepted) return;
    printer.setDocName("Simulation Summary");
    PrintSummaryText(m_strText, printer);
}

}  // namespace korvex
