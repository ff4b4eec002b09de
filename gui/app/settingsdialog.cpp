/*
 * Shows the refrigerants of a PropertyTableList by name, with the table values of the selected one
 * in read-only fields. A selection makes valuesOf copy the values into the members, and
 * DoDataExchange writes them to the fields. The current name must be set before the first
 * DoDataExchange, which fills the list and preselects that name; SelectRefrigerantModal keeps this
 * order. The table list is held by reference and must outlive the dialog.
 */
#include "settingsdialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "dialogparts.h"

namespace korvex {

namespace {

QLineEdit* shown(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    return e;
}

// The form moves the fields from the dialog into the box. The box itself gets its parent from the
// layout the caller adds it to.
QGroupBox* tableBox(const char* title, QLineEdit* points, QLineEdit* lower, QLineEdit* upper) {
    auto* box = new QGroupBox(title);
    auto* form = new QFormLayout(box);
    form->addRow("Number of pressure points", points);
    form->addRow("Lower-limit pressure (kPa)", lower);
    form->addRow("Upper-limit pressure (kPa)", upper);
    return box;
}

// Fifteen significant digits hide the binary rounding of a decimal value: 0.1 shows as "0.1".
QString number(double v) { return QString::number(v, 'g', 15); }

}  // namespace

SettingsDialog::SettingsDialog(QWidget* parent, const PropertyTableList& tables) : QDialog(parent), m_tables(tables) {
    setWindowTitle("Refrigerant Selection");
    m_lbRefrigerants = new QListWidget(this);
    m_lbRefrigerants->setObjectName("list1057");
    evapPoints = shown(this, "edit32864");
    evapLower = shown(this, "edit32865");
    evapUpper = shown(this, "edit32866");
    condPoints = shown(this, "edit1003");
    condLower = shown(this, "edit32867");
    condUpper = shown(this, "edit32868");

    auto* select = new QGroupBox("Select Refrigerant");
    (new QVBoxLayout(select))->addWidget(m_lbRefrigerants);
    auto* tablesBox = new QGroupBox("Refrigerant Property Tables");
    auto* tl = new QVBoxLayout(tablesBox);
    tl->addWidget(tableBox("Evaporator", evapPoints, evapLower, evapUpper));
    tl->addWidget(tableBox("Condenser", condPoints, condLower, condUpper));
    auto* columns = new QHBoxLayout;
    columns->addWidget(select);
    columns->addWidget(tablesBox);
    auto* buttons = okCancelButtons(this, &SettingsDialog::OnOK);
    auto* top = new QVBoxLayout(this);
    top->addLayout(columns);
    top->addWidget(buttons);
}

void SettingsDialog::valuesOf(const QString& name) {
    // The entry of the name in the load order: the sorted list does not say where it came from.
    const auto& names = m_tables.m_names;
    // The value vectors run parallel to the names, so the position found here indexes all six. Of
    // equal names the first one counts.
    const auto it = std::find(names.begin(), names.end(), name.toStdString());
    const std::size_t k = static_cast<std::size_t>(it - names.begin());
    // A name not found leaves k at names.size(), past the end of vectors of that length, so its
    // values become 0. A vector shorter than the names gives 0 as well.
    auto at = [k](const auto& values) { return k < values.size() ? values[k] : 0; };
    m_nEvapPoints = at(m_tables.m_evapPoints);
    m_dEvapLower = at(m_tables.m_evapLower);
    m_dEvapUpper = at(m_tables.m_evapUpper);
    m_nCondPoints = at(m_tables.m_condPoints);
    m_dCondLower = at(m_tables.m_condLower);
    m_dCondUpper = at(m_tables.m_condUpper);
}

void SettingsDialog::DoDataExchange() {
    // Runs once. Later calls come from OnSelectRefrigerant, and the list and its selection must
    // stay as they are then.
    if (!m_bListFilled) {
        // A sorted list box: without regard to case, as the system's list boxes sort.
        QStringList names;
        for (const std::string& n : m_tables.m_names) names << QString::fromStdString(n);
        // Names equal but for case count as equal here, and the stable sort keeps them in load
        // order.
        std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        });
        m_lbRefrigerants->addItems(names);
        const QString current = QString::fromStdString(m_strRefrigerantName);
        // A name the list does not hold selects nothing; the values then stay 0.
        const auto found = m_lbRefrigerants->findItems(current, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (!found.isEmpty()) {
            m_lbRefrigerants->setCurrentItem(found.front());
            valuesOf(current);
        }
        m_bListFilled = true;
        // Connected only after the preselection. Otherwise setCurrentItem would call back into
        // this branch with m_bListFilled still false and add the names a second time; valuesOf is
        // called directly instead.
        connect(m_lbRefrigerants, &QListWidget::itemSelectionChanged, this, &SettingsDialog::OnSelectRefrigerant);
    }
    evapPoints->setText(QString::number(m_nEvapPoints));
    evapLower->setText(number(m_dEvapLower));
    evapUpper->setText(number(m_dEvapUpper));
    condPoints->setText(QString::number(m_nCondPoints));
    condLower->setText(number(m_dCondLower));
    condUpper->setText(number(m_dCondUpper));
}

void SettingsDialog::OnSelectRefrigerant() {
    const auto selected = m_lbRefrigerants->selectedItems();
    // When the selection is cleared, the last values stay on show.
    if (selected.isEmpty()) return;
    valuesOf(selected.front()->text());
    DoDataExchange();
}

void SettingsDialog::OnOK() {
    // Without a selection the name received stands: nothing else was chosen.
    const auto selected = m_lbRefrigerants->selectedItems();
    if (!selected.isEmpty()) m_strRefrigerantName = selected.front()->text().toStdString();
    accept();
}

// The name goes in as the current refrigerant. Only OnOK changes the dialog's copy, so clicking
// through the list and cancelling leaves the caller's name alone.
bool SelectRefrigerantModal(QWidget* parent, const PropertyTableList& tables, std::string& name) {
    SettingsDialog dlg(parent, tables);
    dlg.m_strRefrigerantName = name;
    dlg.DoDataExchange();
    if (dlg.exec() != QDialog::Accepted) return false;
    name = dlg.m_strRefrigerantName;
    return true;
}

}  // namespace korvex
