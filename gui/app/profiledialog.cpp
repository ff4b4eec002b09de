/*
 * Shows the air-velocity profile and the prompt for the grid's rows and columns, both working
 * directly on data the caller owns and must keep alive. In the profile dialog DoDataExchange
 * carries values between the widgets and the data in either direction; the check box handlers use
 * it both ways around a change, OnOK saves and then lets the data accept or refuse, and reject has
 * the data cancel. The row and column prompt has no such transfer and stores each choice as it is
 * made.
 */
#include "profiledialog.h"

#include <QGridLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "dataexchange.h"
#include "dialogparts.h"

namespace korvex {

namespace {

// The object name gives each box a fixed handle for lookup. Being read-only, these boxes change
// only through DoDataExchange.
QLineEdit* shownText(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setMinimumWidth(140);
    return e;
}

}  // namespace

VelocityProfileDialog::VelocityProfileDialog(QWidget* parent, VelocityProfile& data, MessageFn message,
                                             std::function<void()> updateViews)
    : QDialog(parent), m_d(data), m_message(std::move(message)), m_updateViews(std::move(updateViews)) {
    setWindowTitle("Velocity Profile");
    useSpecified = new QCheckBox("Use specified vol. flow rate. Adjust air velocity profile", this);
    useSpecified->setObjectName("check1030");
    useIntegrated = new QCheckBox("Use integrated vol. flow rate and  associated air velocity profile", this);
    useIntegrated->setObjectName("check1025");
    flowSpecified = shownText(this, "edit1027");
    velSpecified = shownText(this, "edit1014");
    flowIntegrated = shownText(this, "edit1019");
    velIntegrated = shownText(this, "edit1023");
    velocity = shownText(this, "edit1026");
    location = shownText(this, "edit1028");

    auto* upper = new QGridLayout;
    upper->addWidget(useSpecified, 0, 0, 1, 2);
    gridRow(upper, 1, new QLabel("Specified vol. flow rate"), flowSpecified);
    gridRow(upper, 2, new QLabel("Average face velocity"), velSpecified);
    auto* lower = new QGridLayout;
    lower->addWidget(useIntegrated, 0, 0, 1, 2);
    gridRow(lower, 1, new QLabel("Integrated vol. flow rate"), flowIntegrated);
    gridRow(lower, 2, new QLabel("Average face velocity"), velIntegrated);

    readout = new QGroupBox(this);
    readout->setObjectName("group1137");
    velocityLabel = new QLabel("Velocity", readout);
    velocityLabel->setObjectName("static1138");
    locationLabel = new QLabel("Location", readout);
    locationLabel->setObjectName("static1139");
    auto* rg = new QGridLayout(readout);
    rg->addWidget(velocityLabel, 0, 0);
    rg->addWidget(velocity, 0, 1);
    rg->addWidget(locationLabel, 1, 0);
    rg->addWidget(location, 1, 1);

    auto* buttons = okCancelButtons(this, &VelocityProfileDialog::OnOK);
    // clicked is sent for the user's clicks but not for setChecked, so a handler that refreshes
    // the boxes through DoDataExchange does not set off itself or the other one.
    connect(useSpecified, &QCheckBox::clicked, this, &VelocityProfileDialog::OnUseSpecified);
    connect(useIntegrated, &QCheckBox::clicked, this, &VelocityProfileDialog::OnUseIntegrated);

    auto* top = new QVBoxLayout(this);
    top->addLayout(upper);
    top->addSpacing(8);
    top->addLayout(lower);
    top->addWidget(readout);
    top->addWidget(buttons);
    // Comes last because the exchange touches every widget created above.
    DoDataExchange(false);
}

void VelocityProfileDialog::DoDataExchange(bool save) {
    DataExchange dx(save);
    dx.check(useSpecified, m_d.m_bUseSpecified);
    dx.check(useIntegrated, m_d.m_bUseIntegrated);
    dx.text(flowSpecified, m_d.m_strFlowSpecified);
    dx.text(velSpecified, m_d.m_strVelSpecified);
    dx.text(flowIntegrated, m_d.m_strFlowIntegrated);
    dx.text(velIntegrated, m_d.m_strVelIntegrated);
    dx.text(velocity, m_d.m_strVelocity);
    dx.text(location, m_d.m_strLocation);
    // The flag hides the velocity and location readout as a whole. It is read at each exchange, so
    // a change in the data shows after the next DoDataExchange.
    const bool shown = m_d.m_bHideValueBoxes == 0;
    for (QWidget* w : std::initializer_list<QWidget*>{readout, velocityLabel, locationLabel, velocity, location})
        w->setVisible(shown);
}

void VelocityProfileDialog::OnUseIntegrated() {
    // The click has changed only the widget, so its state is saved first, the other flag is set to
    // its opposite, and both are written back. Unticking this box therefore ticks the other: 0
    // here makes m_bUseSpecified 1, and one of the two is set after each click.
    DoDataExchange(true);
    m_d.m_bUseSpecified = !m_d.m_bUseIntegrated;
    DoDataExchange(false);
}

void VelocityProfileDialog::OnUseSpecified() {
    // The mirror of OnUseIntegrated, with the clicked box again deciding the other.
    DoDataExchange(true);
    m_d.m_bUseIntegrated = !m_d.m_bUseSpecified;
    DoDataExchange(false);
}

void VelocityProfileDialog::OnOK() {
    DoDataExchange(true);
    // Accept answers with the reason for a refusal, or an empty string. After a refusal the dialog
    // stays open for another try, and the views are not updated.
    const std::string refused = m_d.Accept();
    if (!refused.empty()) {
        m_message(QString::fromStdString(refused));
        return;
    }
    // The views take the accepted profile at their next paint, which a closing window on top
    // of them does not cause here.
    const auto update = m_d.m_bHideValueBoxes ? std::function<void()>() : m_updateViews;
    done(QDialog::Accepted);
    if (update) update();
}

void VelocityProfileDialog::reject() {
    // The data are cancelled before the views repaint, so the views draw the state that Cancel
    // leaves. The callback is copied out for the same reason as in OnOK.
    m_d.Cancel();
    const auto update = m_d.m_bHideValueBoxes ? std::function<void()>() : m_updateViews;
    QDialog::reject();
    if (update) update();
}

bool EditProfileModal(QWidget* parent, VelocityProfile& data, const MessageFn& message) {
    // No update callback is passed, so closing this dialog repaints no views.
    VelocityProfileDialog dlg(parent, data, message);
    return dlg.exec() == QDialog::Accepted;
}

RowColPromptDialog::RowColPromptDialog(QWidget* parent, RowColPrompt& data) : QDialog(parent), m_d(data) {
    setWindowTitle("Velocity in Two-Dimensions");
    rows = new QComboBox(this);
    rows->setObjectName("list1132");
    cols = new QComboBox(this);
    cols->setObjectName("list1133");
    for (int k = 1; k <= kGridMax; ++k) {
        rows->addItem(QString::number(k));
        cols->addItem(QString::number(k));
    }
    auto* group = new QGroupBox("Velocity Area Division", this);
    auto* g = new QGridLayout(group);
    gridRow(g, 0, new QLabel("Number of Rows:"), rows);
    gridRow(g, 1, new QLabel("Number of Columns:"), cols);
    auto* buttons = okCancelButtons(this, &QDialog::accept);
    auto* top = new QVBoxLayout(this);
    top->addWidget(group);
    top->addWidget(buttons);

    // Open at the stored counts; a count out of 1..10 selects nothing.
    auto at = [](int n) { return n >= 1 && n <= kGridMax ? n - 1 : -1; };
    rows->setCurrentIndex(at(m_d.m_nGridRows));
    cols->setCurrentIndex(at(m_d.m_nGridCols));
    // Connected only after the lists are filled and set: the first addItem selects position 0,
    // which would otherwise store a count of 1 over the caller's value.
    connect(rows, &QComboBox::currentIndexChanged, this, &RowColPromptDialog::OnRowsChanged);
    connect(cols, &QComboBox::currentIndexChanged, this, &RowColPromptDialog::OnColumnsChanged);
}

void RowColPromptDialog::OnRowsChanged(int position) {
    // Position 0 stands for a count of 1. A position of -1 means no selection and leaves the
    // stored count alone.
    if (position >= 0) m_d.m_nGridRows = position + 1;
}

void RowColPromptDialog::OnColumnsChanged(int position) {
    if (position >= 0) m_d.m_nGridCols = position + 1;
}

bool EditRowColModal(QWidget* parent, RowColPrompt& data) {
    // Choices reach data at once, so the counts may have changed even when this returns false.
    RowColPromptDialog dlg(parent, data);
    return dlg.exec() == QDialog::Accepted;
}

}  // namespace korvex
