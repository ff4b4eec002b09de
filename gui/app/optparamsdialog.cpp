/*
 * Edits the optimiser's parameters: numeric limits, yes/no design rules and a choice among four
 * hairpin options. build() creates the controls and registers them by number in maps, and the rest
 * of the class reaches them through those numbers. DoDataExchange copies members to controls or
 * back; a save works on a copy, which replaces the caller's parameters only after parsing and
 * Check() have both succeeded. The hairpin choice and the exchanger type decide which design rules
 * are visible, both after an exchange and directly on a click.
 */
#include "optparamsdialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

#include "dataexchange.h"

namespace korvex {

namespace {

// The exchange order of the edits: a parse failure and a failed check are reported in it.
constexpr int kEditOrder[] = {1100, 1101, 1102, 1103, 1104, 1105, 1106, 1107, 1111, 1112, 1113, 1108};

// Position of a control in the exchange order, which must match the order of the edit calls in
// DoDataExchange. A control not in the list gets 12, one past the last position.
int orderOf(const QWidget* control, const std::map<int, QLineEdit*>& edits) {
    for (int k = 0; k < static_cast<int>(std::size(kEditOrder)); ++k)
        if (edits.at(kEditOrder[k]) == control) return k;
    return static_cast<int>(std::size(kEditOrder));
}

// The same position looked up by number: 1100 gives 0, 1111 gives 8, 1108 gives 11, and a number
// not listed gives 12.
int orderOf(int id) {
    const auto* at = std::find(std::begin(kEditOrder), std::end(kEditOrder), id);
    return static_cast<int>(at - std::begin(kEditOrder));
}

// The distance and the dual weight are doubles: a float would change the file's values.
void real(DataExchange& dx, QLineEdit* edit, double& value) {
    // After a first failure nothing more is read, so the reported control remains the earliest
    // one.
    if (dx.failed()) return;
    if (!dx.saving()) {
        // Fifteen significant digits bring a decimal entry of up to that length back unchanged
        // through a double.
        edit->setText(QString::number(value, 'g', 15));
        return;
    }
    bool ok = false;
    const double v = edit->text().trimmed().toDouble(&ok);
    // Empty text fails here too, and value keeps what it had.
    if (!ok) return dx.fail(edit, NotANumber(edit));
    value = v;
}

}  // namespace

OptParamsDialog::OptParamsDialog(QWidget* parent, Orvik_ParamsDlg& params, MessageFn message)
    : QDialog(parent), m_d(params), m_message(std::move(message)) {
    build();
    DoDataExchange(false);
}

// The three maps share one number range without overlap. An unknown number gives nullptr, which
// setShown does not test for, so its lists may name only controls made in build().
QWidget* OptParamsDialog::control(int id) const {
    if (auto e = m_edits.find(id); e != m_edits.end()) return e->second;
    if (auto r = m_radios.find(id); r != m_radios.end()) return r->second;
    if (auto l = m_labels.find(id); l != m_labels.end()) return l->second;
    return nullptr;
}

void OptParamsDialog::build() {
    auto makeEdit = [this](int id, bool readOnly = false) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString("edit%1").arg(id));
        if (readOnly) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
            e->setFrame(false);
        }
        m_edits[id] = e;
        return e;
    };
    auto makeRadio = [this](int id, const char* text) {
        auto* r = new QRadioButton(text, this);
        r->setObjectName(QString("radio%1").arg(id));
        m_radios[id] = r;
        return r;
    };
    auto makeLabel = [this](int id, const char* text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString("label%1").arg(id));
        l->setWordWrap(true);
        m_labels[id] = l;
        return l;
    };
    // The radio buttons must already be registered, since at() throws for a missing number. The
    // group is stored under its first button's number.
    auto group = [this](std::initializer_list<int> ids) {
        auto* g = new QButtonGroup(this);
        for (int id : ids) g->addButton(m_radios.at(id));
        m_groups[*ids.begin()] = g;
    };

    // Hairpin options, one group in the order of the resource.
    auto* hairpins = new QGroupBox("Hairpin Options");
    auto* hl = new QVBoxLayout(hairpins);
    hl->addWidget(makeRadio(1144, "No hairpins"));
    hl->addWidget(makeRadio(1145, "Hairpins with Predefined Pattern"));
    hl->addWidget(makeRadio(1147, "Hairpins with User Defined Pattern"));
    hl->addWidget(makeRadio(1146, "Hairpins without Pattern"));
    // This order fixes the stored index: 0 no hairpins, 1 predefined, 2 user defined, 3 without
    // pattern. 1147 comes before 1146, and DoDataExchange must list them the same way.
    group({1144, 1145, 1147, 1146});

    auto* rules = new QGroupBox("Design Rules");
    auto* rl = new QGridLayout(rules);
    // The "No" button takes the number after "Yes"; checkNo relies on that.
    auto rule = [&](int label, const char* text, int yes) {
        const int r = rl->rowCount();
        rl->addWidget(makeLabel(label, text), r, 0);
        rl->addWidget(makeRadio(yes, "Yes"), r, 1);
        rl->addWidget(makeRadio(yes + 1, "No"), r, 2);
        group({yes, yes + 1});
    };
    rule(1149, "Predecessor to exit tube must be adjacent to exit tube", 1114);
    rule(1151, "Inlet and exit tubes must not be adjacent", 1116);
    rule(1150, "Connections to all inlet tubes and from all exit tubes must be on the same side of the heat exchanger",
         1118);
    rule(1129, "All exit tubes must be in the first depth row", 1124);
    rule(1128, "Successor to inlet tube must be adjacent to inlet tube", 1126);
    rl->setColumnStretch(0, 1);

    // The suggested values are plain labels for the user to read; they are not put into the edits.
    auto table = [&](const char* title, std::initializer_list<std::tuple<QWidget*, const char*, int>> rows) {
        auto* box = new QGroupBox(title);
        auto* g = new QGridLayout(box);
        g->addWidget(new QLabel("Suggested"), 0, 1);
        g->addWidget(new QLabel("Input Value"), 0, 2);
        for (const auto& [label, suggested, id] : rows) {
            const int r = g->rowCount();
            g->addWidget(label, r, 0);
            g->addWidget(new QLabel(suggested), r, 1, Qt::AlignCenter);
            g->addWidget(makeEdit(id), r, 2);
        }
        g->setColumnStretch(0, 1);
        return box;
    };
    // The last three rows use read-only edits as captions because their text comes from the
    // parameters at each exchange.
    auto* constraints = table("Design Constraint Parameters",
                              {{new QLabel("Maximum allowed distance between tubes"), "5", 1100},
                               {makeEdit(1120, true), "\u2014", 1111},
                               {makeEdit(1121, true), "\u2014", 1112},
                               {makeEdit(1122, true), "\u2014", 1113}});
    auto* advanced = table("Advanced Optimization Parameters",
                           {{new QLabel("Number of designs per generation"), "20", 1101},
                            {new QLabel("Number of generations in run"), "300", 1102},
                            {new QLabel("Output level of detail (0-2)"), "1", 1104},
                            {new QLabel("How long to seek an SM operator"), "500", 1107},
                            {new QLabel("Persistence for an SM operator"), "5", 1103},
                            {new QLabel("Termination condition for Learning Mode"), "1", 1105},
                            {new QLabel("Termination condition for Probing Mode"), "2", 1106}});

    // The dual mode is the optimiser's own business here: exchanged, never shown.
    dualGroup = new QGroupBox("Dual Mode", this);
    auto* dl = new QGridLayout(dualGroup);
    dl->addWidget(makeRadio(1130, "Yes"), 0, 0);
    dl->addWidget(makeRadio(1131, "No"), 0, 1);
    group({1130, 1131});
    dl->addWidget(makeLabel(1132, "Dual mode condenser weight"), 1, 0);
    dl->addWidget(makeEdit(1108), 1, 1);
    dualGroup->hide();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &OptParamsDialog::OnOkClicked);
    connect(buttons, &QDialogButtonBox::rejected, this, &OptParamsDialog::OnCancelClicked);
    // The predefined pattern has its own slot because it hides rules, while the other three
    // choices bring them back.
    for (int id : {1144, 1146, 1147})
        connect(m_radios.at(id), &QRadioButton::clicked, this, &OptParamsDialog::OnHairpinOption);
    connect(m_radios.at(1145), &QRadioButton::clicked, this, &OptParamsDialog::OnPredefinedPattern);

    auto* left = new QVBoxLayout;
    left->addWidget(hairpins);
    left->addWidget(rules);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(constraints);
    right->addWidget(advanced);
    right->addWidget(dualGroup);
    right->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto* top = new QVBoxLayout(this);
    top->addLayout(columns);
    top->addWidget(buttons);
}

// On save the value is the position of the checked button, or -1 when none in the list is checked.
// On show, -1 clears them all.
void OptParamsDialog::radioIndex(const std::vector<int>& buttons, int& value, bool save) {
    if (save) {
        value = -1;
        for (std::size_t k = 0; k < buttons.size(); ++k)
            if (m_radios.at(buttons[k])->isChecked()) {
                value = static_cast<int>(k);
                break;
            }
        return;
    }
    for (std::size_t k = 0; k < buttons.size(); ++k) m_radios.at(buttons[k])->setChecked(static_cast<int>(k) == value);
}

bool OptParamsDialog::DoDataExchange(bool save) {
    // Filling a copy keeps m_d whole when a later entry fails; an entry that is not stored leaves
    // the earlier value in v for Check().
    Orvik_ParamsDlg v = m_d;
    DataExchange dx(save);
    // Each button is set on its own, as its members say: an exclusive group would refuse to
    // clear its checked button. The groups are exclusive again for the user's clicks.
    if (!save)
        for (auto& [first, g] : m_groups) g->setExclusive(false);
    real(dx, edit(1100), v.m_dMaxDist);
    dx.integer(edit(1101), v.m_nPopulation);
    dx.integer(edit(1102), v.m_nGenerations);
    dx.integer(edit(1103), v.m_nOpTries);
    dx.integer(edit(1104), v.m_nTrace);
    dx.integer(edit(1105), v.m_nLearnLimit);
    dx.integer(edit(1106), v.m_nProbeLimit);
    dx.integer(edit(1107), v.m_nPersist);
    radioIndex({1114, 1115}, v.m_nPredecessorAdjacent, save);
    radioIndex({1116, 1117}, v.m_nInletExitApart, save);
    radioIndex({1118, 1119}, v.m_nSingleSided, save);
    radioIndex({1124, 1125}, v.m_nExitFront, save);
    radioIndex({1126, 1127}, v.m_nSuccessorAdjacent, save);
    // Four members describe the same hairpin buttons through overlapping lists. With 1147 checked
    // a save gives m_nNoHairpins 2, m_nPredefinedPattern 1, m_nFreeHairpins -1 and m_nUserPattern
    // 0. On show the last call naming a button wins, so 1146 and 1147 follow m_nUserPattern and
    // 1145 follows m_nPredefinedPattern; changing the order of these calls changes what is
    // displayed.
    radioIndex({1144, 1145, 1147, 1146}, v.m_nNoHairpins, save);
    radioIndex({1145, 1147, 1146}, v.m_nPredefinedPattern, save);
    radioIndex({1146}, v.m_nFreeHairpins, save);
    radioIndex({1147, 1146}, v.m_nUserPattern, save);
    dx.integer(edit(1111), v.m_nMinInlets);
    dx.integer(edit(1112), v.m_nMaxInlets);
    dx.integer(edit(1113), v.m_nMaxFed);
    dx.caption(edit(1120), v.m_strMinCaption);
    dx.caption(edit(1121), v.m_strMaxCaption);
    dx.caption(edit(1122), v.m_strFedCaption);
    // The captions are widened to their current text, with 16 pixels to spare, so that they are
    // not cut off.
    for (int id : {1120, 1121, 1122})
        edit(id)->setMinimumWidth(edit(id)->fontMetrics().horizontalAdvance(edit(id)->text()) + 16);
    radioIndex({1130, 1131}, v.m_nDualMode, save);
    real(dx, edit(1108), v.m_dDualWeight);
    if (!save)
        for (auto& [first, g] : m_groups) g->setExclusive(true);

    if (save) {
        // The first failure in exchange order: an entry that does not parse, or a check on a
        // field before it (each check follows its own field).
        QWidget* failing = dx.failed() ? dx.failedControl() : nullptr;
        QString text = dx.message();
        std::string checkText;
        int checkId = 0;
        // Check() runs even after a parse failure, but its result counts only for an earlier
        // field. With bad text in 1111 (position 8), a failed check on 1101 (position 1) is
        // reported instead, while one on 1113 (position 10) is not. On the same field the parse
        // failure wins.
        if (!v.Check(checkText, &checkId) && (!failing || orderOf(checkId) < orderOf(failing, m_edits))) {
            failing = edit(checkId);
            text = QString::fromStdString(checkText);
        }
        if (failing) {
            // A failed check of an exchanger of neither type stops without a message.
            if (!text.isEmpty()) m_message(text);
            failing->setFocus();
            if (auto* e = qobject_cast<QLineEdit*>(failing)) e->selectAll();
            return false;
        }
        // The only place where the caller's parameters change; a failed save has returned before
        // it.
        m_d = v;
    }
    // Runs last because it reads m_d and the state of button 1145, both of which must be settled.
    showVisibility();
    return true;
}

void OptParamsDialog::setShown(std::initializer_list<int> ids, bool shown) {
    for (int id : ids) control(id)->setVisible(shown);
}

// Takes the numbers of the "Yes" buttons. Their groups are exclusive again by now, so checking
// "No" clears "Yes". The members follow at the next save.
void OptParamsDialog::checkNo(std::initializer_list<int> pairs) {
    for (int yes : pairs) m_radios.at(yes + 1)->setChecked(true);
}

void OptParamsDialog::showVisibility() {
    setWindowTitle(QString::fromStdString(m_d.WindowCaption()));
    // Type 3 has no use for the exit row and successor rules, so both are hidden for it.
    const bool condenser = m_d.m_nHxType != 3;
    setShown({1129, 1124, 1125, 1128, 1126, 1127}, condenser);
    // An odd tube count cannot be paired: only "No hairpins" is offered.
    setShown({1145, 1147, 1146}, m_d.m_nTubes % 2 == 0);
    // The predefined pattern chosen: m_nNoHairpins reads 1 then, but a normalised member shown
    // is -1, so the button itself says it in both directions.
    if (m_d.m_nNoHairpins == 1 || m_radios.at(1145)->isChecked()) {
        // Must follow the type test above, which may just have shown 1128 and its buttons.
        setShown({1149, 1114, 1115, 1150, 1118, 1119, 1128, 1126, 1127}, false);
        checkNo({1114, 1118, 1126});
    }
}

// Shows the rules that the predefined pattern hides. Their answers stay at "No" as checkNo left
// them; earlier "Yes" choices do not come back. showVisibility would not do here, since m_d still
// holds the hairpin choice of the last exchange and could hide the rules again.
void OptParamsDialog::OnHairpinOption() {
    setShown({1149, 1114, 1115, 1150, 1118, 1119}, true);
    if (m_d.m_nHxType != 3) setShown({1128, 1126, 1127}, true);
}

// Hidden rules are also set to "No", so that the next save does not store a "Yes" the user can no
// longer see.
void OptParamsDialog::OnPredefinedPattern() {
    setShown({1149, 1114, 1115, 1150, 1118, 1119, 1128, 1126, 1127}, false);
    checkNo({1114, 1118, 1126});
}

void OptParamsDialog::OnOkClicked() {
    // On failure the dialog stays open with the focus on the failing field.
    if (DoDataExchange(true)) accept();
}

// Nothing needs restoring, since clicks change the controls and not m_d.
void OptParamsDialog::OnCancelClicked() { reject(); }

bool EditOptimizerParamsModal(QWidget* parent, Orvik_ParamsDlg& working, const MessageFn& message) {
    OptParamsDialog dlg(parent, working, message);
    return dlg.exec() == QDialog::Accepted;
}

}  // namespace korvex
