#include "diagdialog.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace korvex {

CDiag::CDiag(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Diagnostic message");
    QFont face("Courier New", 8);
    face.setStyleHint(QFont::TypeWriter);  // a fixed pitch also where the face is not installed
    setFont(face);
    edit = new QPlainTextEdit(this);
    edit->setObjectName("edit1000");
    edit->setReadOnly(true);
    // Wrapped: the decisive end of a long message stays in view.
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    okButton = new QPushButton("OK", this);
    okButton->setDefault(true);
    cancelButton = new QPushButton("Cancel", this);
    cancelButton->hide();
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(okButton);
    row->addWidget(cancelButton);
    row->addStretch();
    auto* top = new QVBoxLayout(this);
    top->addWidget(edit);
    top->addLayout(row);
    resize(640, 480);
}

void CDiag::MakeButtonFont() {
    m_fontButton = okButton->font();
    m_fontButton.setFamily("MS Sans Serif");
    m_fontButton.setStyleHint(QFont::SansSerif);
    okButton->setFont(m_fontButton);
    okButton->update();
    m_bFontMade = 1;
}

void CDiag::DoDataExchange() {
    if (!m_bFontMade) MakeButtonFont();
    // Line ends of either kind show as line breaks; the text itself is not changed.
    QString shown = m_strDiagText;
    shown.replace("\r\n", "\n");
    edit->setPlainText(shown);
}

}  // namespace korvex
