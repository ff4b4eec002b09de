/*
 * Edits the correlation, airflow adjustment and section count of an AdvSimParams in a modal
 * dialog. The constructor builds three lists, OnInitDialog selects the stored values in them, and
 * the handlers connected afterwards write each later choice to m_d.
 */
#include "advsimdialog.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "dialogparts.h"

namespace korvex {

namespace {

QComboBox* dropDown(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    return c;
}

}  // namespace

AdvSimDialog::AdvSimDialog(QWidget* parent, AdvSimParams& options) : QDialog(parent), m_d(options) {
    m_stCorrelationLabel = new QLabel("HTC evaporation correlation", this);
    m_stCorrelationLabel->setObjectName("label1148");
    m_cbCorrelation = dropDown(this, "list1136");
    m_cbAirflow = dropDown(this, "list1135");
    m_cbAirflow->addItems({"No", "Yes"});
    m_cbSections = dropDown(this, "list1134");
    for (int n = 1; n <= 10; ++n) m_cbSections->addItem(QString::number(n));

    auto* form = new QFormLayout;
    form->addRow(m_stCorrelationLabel, m_cbCorrelation);
    form->addRow("Airflow adjustment", m_cbAirflow);
    form->addRow("Number of sections in a tube", m_cbSections);
    auto* buttons = okCancelButtons(this, &QDialog::accept);
    auto* top = new QVBoxLayout(this);
    top->addLayout(form);
    top->addWidget(buttons);

    // Needs all three lists to exist, since it fills the first and selects in each.
    OnInitDialog();
    // Connected after the initial selection: only later choices change the members.
    connect(m_cbCorrelation, &QComboBox::currentIndexChanged, this, &AdvSimDialog::OnCorrelationChanged);
    connect(m_cbAirflow, &QComboBox::currentIndexChanged, this, &AdvSimDialog::OnAirflowChanged);
    connect(m_cbSections, &QComboBox::currentIndexChanged, this, &AdvSimDialog::OnSectionsChanged);
}

// The evaporator flag picks the correlation list, so one stored number has two meanings; 3 is the
// last condensation entry but selects nothing among the two evaporation ones.
void AdvSimDialog::OnInitDialog() {
    if (m_d.m_bEvaporatorFile) {
        m_cbCorrelation->addItems({"Jung and Didion (1983)", "Thome (2005)"});
        setWindowTitle("Frimo Advanced Simulation Options");
        m_stCorrelationLabel->setText("HTC evaporation correlation");
    } else {
        m_cbCorrelation->addItems({"Travis et al. (1973)", "Shah (1979)", "Hajal et al. (2003b)"});
        setWindowTitle("Torvo Advanced Simulation Options");
        m_stCorrelationLabel->setText("HTC condensation correlation");
    }
    // A stored value outside its list leaves the list without a selection.
    auto select = [](QComboBox* list, int position) {
        list->setCurrentIndex(position >= 0 && position < list->count() ? position : -1);
    };
    // List positions start at 0, stored correlation and section numbers at 1: 3 sections selects
    // position 2, and a stored 0 gives -1, no selection. Airflow is stored as the position itself.
    select(m_cbCorrelation, m_d.m_nCorrelation - 1);
    select(m_cbAirflow, m_d.m_nAirflowAdjust);
    select(m_cbSections, m_d.m_nSections - 1);
}

// Index -1 means no selection and is skipped; storing it would set the number to 0.
void AdvSimDialog::OnCorrelationChanged(int index) {
    if (index >= 0) m_d.m_nCorrelation = index + 1;
}

void AdvSimDialog::OnAirflowChanged(int index) {
    if (index >= 0) m_d.m_nAirflowAdjust = index;
}

void AdvSimDialog::OnSectionsChanged(int index) {
    if (index >= 0) m_d.m_nSections = index + 1;
}

// Blocks until the dialog closes and returns true only when it ended through accept.
bool EditAdvancedOptionsModal(QWidget* parent, AdvSimParams& options) {
    AdvSimDialog dlg(parent, options);
    return dlg.exec() == QDialog::Accepted;
}

}  // namespace korvex
