#include "dataexchange.h"

#include <QGridLayout>

namespace korvex {

namespace {

// The caption a field goes by: the label (or caption field) in the first cell of its grid row.
QString fieldCaption(const QWidget* field) {
    for (const QGridLayout* grid : field->window()->findChildren<QGridLayout*>()) {
        const int at = grid->indexOf(field);
        if (at < 0) continue;
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(at, &row, &column, &rows, &columns);
        const QLayoutItem* first = column > 0 ? grid->itemAtPosition(row, 0) : nullptr;
        const QWidget* w = first ? first->widget() : nullptr;
        QString text;
        if (const auto* label = qobject_cast<const QLabel*>(w))
            text = label->text();
        else if (const auto* caption = qobject_cast<const QLineEdit*>(w))
            text = caption->text();
        text.remove('&');
        return text.trimmed();
    }
    return {};
}

}  // namespace

QString NotANumber(const QLineEdit* edit) {
    // Numbers are read with a decimal point whatever the language: a decimal comma (typed from
    // habit under de_DE or fr_FR) is told as such, by the field it is in.
    QString pointed = edit->text().trimmed();
    pointed.replace(',', '.');
    bool ok = false;
    pointed.toDouble(&ok);
    if (!ok || !edit->text().contains(',')) return "Please enter a number.";
    const QString caption = fieldCaption(edit);
    return (caption.isEmpty() ? QString("Write") : caption + ": write") + " the decimals after a point, as " + pointed;
}

void DataExchange::fail(QWidget* control, const QString& message) {
    if (failed()) return;
    m_failedControl = control;
    m_message = message;
}

void DataExchange::text(QLineEdit* edit, std::string& value) {
    if (failed()) return;
    if (m_save)
        value = edit->text().toStdString();
    else
        edit->setText(QString::fromStdString(value));
}

void DataExchange::caption(QLabel* label, const std::string& value) {
    if (!m_save) label->setText(QString::fromStdString(value));
}

void DataExchange::caption(QLineEdit* edit, const std::string& value) {
    if (m_save) return;
    edit->setText(QString::fromStdString(value));
    // A caption field is as wide as the longest text it has shown, so no caption is clipped
    // when the units switch; the frame and text margins add a few pixels.
    const int wanted = edit->fontMetrics().horizontalAdvance(edit->text()) + 12;
    if (wanted > edit->minimumWidth()) edit->setMinimumWidth(wanted);
}

void DataExchange::integer(QLineEdit* edit, int& value) {
    if (failed()) return;
    if (!m_save) {
        edit->setText(QString::number(value));
        return;
    }
    bool ok = false;
    const int v = edit->text().trimmed().toInt(&ok);
    if (!ok) return fail(edit, "Please enter an integer.");
    value = v;
}

void DataExchange::number(QLineEdit* edit, float& value) {
    if (failed()) return;
    if (!m_save) {
        edit->setText(FormatNumber(value));
        return;
    }
    // A field left as it was shown keeps the value to the digit: the field shows six digits.
    if (edit->text().trimmed() == FormatNumber(value)) return;
    bool ok = false;
    const double v = edit->text().trimmed().toDouble(&ok);
    if (!ok) return fail(edit, NotANumber(edit));
    value = static_cast<float>(v);
}

void DataExchange::check(QAbstractButton* box, int& value) {
    if (failed()) return;
    if (m_save)
        value = box->isChecked() ? 1 : 0;
    else
        box->setChecked(value != 0);
}

void DataExchange::listText(QComboBox* list, std::string& value) {
    if (failed()) return;
    if (m_save)
        value = list->currentIndex() < 0 ? std::string() : list->currentText().toStdString();
    else
        list->setCurrentIndex(list->findText(QString::fromStdString(value)));
}

QString FormatNumber(float value) { return QString::number(static_cast<double>(value), 'g', 6); }

}  // namespace korvex
