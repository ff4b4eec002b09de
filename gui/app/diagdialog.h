// The simulator's diagnostics ("Diagnostic message"): the file's text unchanged, in a
// fixed-pitch face, with an OK button in a proportional one.
#pragma once

#include <QDialog>
#include <QFont>
#include <QPlainTextEdit>
#include <QPushButton>

namespace korvex {

class CDiag : public QDialog {
    Q_OBJECT
public:
    explicit CDiag(QWidget* parent = nullptr);

    QString m_strDiagText;
    QFont m_fontButton;
    int m_bFontMade = 0;
    QPlainTextEdit* edit;
    QPushButton *okButton, *cancelButton;

    // The first call makes the OK button's font; every call shows the text.
    void DoDataExchange();
    void MakeButtonFont();
};

}  // namespace korvex
