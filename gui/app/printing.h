// Printing: the coil view by pages on Qt's printer (and to PDF), the print preview, and the
// summary dialog with its own print.
#pragma once

#include <QDialog>
#include <QImage>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QString>

#include "coilview.h"

namespace korvex {

// Every page of the view onto the printer; false when the painter cannot start.
bool PrintCoilView(CCoilView& view, QPrinter& printer);
// The print dialog, then the pages.
void OnFilePrint(CCoilView& view, QPrinter& printer, QWidget* parent);
void OnFilePrintPreview(CCoilView& view, QPrinter& printer, QWidget* parent);
bool PrintCoilViewToPdf(CCoilView& view, const QString& file);
// The line above the drawing on every page: the coil's title, its file and the page.
QString PrintHeader(const CCoilView& view, int page, int pages);
// One printed page drawn into an image of the paper at dpi.
QImage RenderPrintPage(CCoilView& view, int page, int pages, int dpi);

// The summary text onto the printer, 74 lines a page; the number of pages (0: not started).
int PrintSummaryText(const QString& text, QPrinter& printer);

class CSimSummary : public QDialog {
    Q_OBJECT
public:
    explicit CSimSummary(QWidget* parent);
    QString m_strText;
    QPlainTextEdit* edit() const { return m_edit; }
    void OnPrint();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QPlainTextEdit* m_edit;
};

}  // namespace korvex
