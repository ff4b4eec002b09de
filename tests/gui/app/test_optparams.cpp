// The optimiser's control-parameter dialog: the radio indices, the checks in inlet and outlet
// wording, the visibility rules and the command's working copy.
#include <QMessageBox>
#include <QTest>

#include "modal_script.h"
#include "optparamsdialog.h"
#include "qt_fixture.h"
#include "qtmessages.h"

using namespace korvex;

namespace {

// Makes parameters for a coil of the given size and type, where 3 is an evaporator and 12 a
// condenser. LabelBounds runs last so that it works from the values just set. The fields not named
// here keep their defaults, on which several cases below rely.
Orvik_ParamsDlg params(int tubes, int rows, int hx) {
    Orvik_ParamsDlg p;
    p.m_nTubes = tubes;
    p.m_nRows = rows;
    p.m_nHxType = hx;
    p.LabelBounds();
    return p;
}

// The order is no hairpins, predefined, free, user. It differs from the order of the buttons'
// indices, where user comes before free, so expected lists have to be written in this order.
std::vector<int> hairpins(const Orvik_ParamsDlg& p) {
    return {p.m_nNoHairpins, p.m_nPredefinedPattern, p.m_nFreeHairpins, p.m_nUserPattern};
}

}  // namespace

// Controls are addressed by their numeric ids. In a Yes/No pair the No button has the id after the
// Yes button, and the stored member is 0 for Yes and 1 for No. The Recorder collects message texts
// instead of showing them, so a test can compare them or require that there were none.
class OptParamsTest : public QObject {
    Q_OBJECT
private slots:
    void hairpinMembersAreRadioIndices();
    void checksSpeakOfInletsOrOutlets();
    void visibilityFollowsTypeTubesAndHairpins();
    void commandWorksOnACopy();
    void seedsFollowTheHairpinChoice();
};

void OptParamsTest::hairpinMembersAreRadioIndices() {
    // Members as no hairpins, predefined, free, user: each 0 exactly for its own option.
    struct Case {
        // The buttons stand in the order 1144, 1145, 1147, 1146, at positions 0 to 3. Each member
        // counts from its own button, and is -1 when the chosen button lies before it. For 1146 at
        // position 3 that gives 3 - 0 = 3 for no hairpins, 3 - 1 = 2 for predefined, 3 - 2 = 1 for
        // user and 0 for free.
        int button;
        std::vector<int> members;
    } cases[] = {
        {1144, {0, -1, -1, -1}},
        {1145, {1, 0, -1, -1}},
        {1147, {2, 1, -1, 0}},
        {1146, {3, 2, 0, 1}},
    };
    for (const Case& c : cases) {
        // The tube count has to be even here, because an odd one offers only the first of the four
        // choices.
        Orvik_ParamsDlg p = params(48, 3, 3);
        p.NormaliseHairpins();
        Recorder r;
        OptParamsDialog d(nullptr, p, r.fn());
        d.radio(c.button)->click();
        // With true the exchange goes from the controls to the members of p, and the result tells
        // whether the checks passed.
        QVERIFY(d.DoDataExchange(true));
        QCOMPARE(hairpins(p), c.members);
        // Normalised as the command does, the members check exactly that button again.
        p.NormaliseHairpins();
        OptParamsDialog again(nullptr, p, r.fn());
        // Looks at all four buttons, so a second checked button would fail as well as a missing
        // one.
        for (int id : {1144, 1145, 1146, 1147}) QCOMPARE(again.radio(id)->isChecked(), id == c.button);
        QVERIFY(r.shown.isEmpty());
    }
    // The Yes/No pairs: 0 Yes, 1 No.
    Orvik_ParamsDlg p = params(48, 3, 12);
    p.m_nInletExitApart = 1;
    p.m_nExitFront = 0;
    Recorder r;
    OptParamsDialog d(nullptr, p, r.fn());
    QVERIFY(d.radio(1117)->isChecked() && d.radio(1124)->isChecked());
    d.radio(1116)->click();
    d.radio(1125)->click();
    QVERIFY(d.DoDataExchange(true));
    QCOMPARE(p.m_nInletExitApart, 0);
    QCOMPARE(p.m_nExitFront, 1);
}

void OptParamsTest::checksSpeakOfInletsOrOutlets() {
    // One row is one showing of the dialog, with texts typed and pairs answered before OK. Many
    // rows come in pairs around a limit. With 48 tubes in 3 rows there are 16 per row, so a
    // minimum of 17 is refused and 16 passes. One-fourth of 48 is 12, so a maximum of 13 is
    // refused and 12 passes.
    struct Case {
        // For a refusal this is the edit that must have the focus afterwards. It also marks the
        // refusal that has no message, type 5, which an empty message alone would make look like a
        // pass.
        int tubes, rows, hx, focus;                        // focus 0: the dialog closes
        // Edits not listed keep the values from params(). Where two entries are wrong, the message
        // belongs to the one that comes first in the exchange: 1100 before 1102, and 1102 before
        // 1104.
        std::vector<std::pair<int, const char*>> entries;  // edit, text
        // Holds the id of the Yes button. Answering one pair No lifts the one-fourth limit, which
        // is why a maximum of 16 passes with 1114 listed and 13 with 1118.
        std::vector<int> no;                               // Yes/No pairs answered No
        const char* message;                               // "" passes
    } cases[] = {
        {48,
         3,
         3,
         1111,
         {{1111, "17"}, {1112, "17"}},
         {},
         "The minimum number of inlets must be less than or equal to the number of tubes per row."},
        {48,
         3,
         12,
         1111,
         {{1111, "17"}, {1112, "17"}},
         {},
         "The minimum number of outlets must be less than or equal to the number of tubes per row."},
        {48, 3, 3, 0, {{1111, "16"}, {1112, "16"}, {1113, "1"}}, {1114}, ""},
        {48,
         3,
         3,
         1112,
         {{1112, "13"}},
         {},
         "The maximum number of inlets must be less than or equal to one-fourth of the total number of tubes when "
         "all three input restrictions are turned on."},
        {48, 3, 3, 0, {{1112, "12"}}, {}, ""},
        {48, 3, 3, 0, {{1112, "13"}}, {1118}, ""},
        {48,
         3,
         12,
         1112,
         {{1112, "0"}},
         {},
         "The maximum number of outlets must be greater than or equal to the minimum number of outlets."},
        {48,
         3,
         3,
         1113,
         {{1113, "9"}},
         {},
         "The maximum number of tubes fed must be an integer between 1 and 8 (inclusive)."},
        {48,
         3,
         12,
         1113,
         {{1113, "9"}},
         {},
         "The maximum number of tubes merged must be an integer between 1 and 8 (inclusive)."},
        {20,
         2,
         3,
         1113,
         {{1111, "2"}, {1113, "8"}},
         {},
         "The maximum number of tubes fed must be smaller to satisfy the constraint that all exit tubes are in the "
         "first row and inlet and outlet tubes are not adjacent."},
        {20, 2, 3, 0, {{1111, "2"}, {1113, "7"}}, {}, ""},
        {12,
         2,
         12,
         1113,
         {{1113, "1"}},
         {},
         "The maximum number of tubes merged must be smaller to satisfy the constraint that all exit tubes are in "
         "the first row and inlet and outlet tubes are not adjacent."},
        {47,
         1,
         3,
         1113,
         {{1113, "1"}},
         {},
         "With a single-sided manifold and an odd number of tubes, the maximum number of tubes fed must be 2 or "
         "more."},
        {47,
         1,
         12,
         1113,
         {{1113, "1"}},
         {},
         "With a single-sided manifold and an odd number of tubes, the maximum number of tubes merged must be 2 or "
         "more."},
        // No depth rows: refused with a message, never divided by.
        {48, 0, 3, 1112, {}, {}, kNoDepthRows},
        {48, 3, 3, 1102, {{1102, "0"}}, {}, "The number of generations must be an integer greater than 0."},
        {48, 3, 3, 1104, {{1104, "3"}}, {}, "The output level of detail must be 0, 1, or 2."},
        {48, 3, 3, 1102, {{1102, "many"}}, {}, "Please enter an integer."},
        // The first failure in exchange order: the generations' check before a later entry.
        {48,
         3,
         3,
         1102,
         {{1102, "0"}, {1104, "x"}},
         {},
         "The number of generations must be an integer greater than 0."},
        {48, 3, 3, 1100, {{1100, "far"}, {1102, "0"}}, {}, "Please enter a number."},
        {48,
         3,
         3,
         1100,
         {{1100, "1,5"}},
         {},
         "Maximum allowed distance between tubes: write the decimals after a point, as 1.5"},
        // Neither exchanger: refused without a message.
        {48, 3, 5, 1111, {{1111, "0"}}, {}, ""},
    };
    for (const Case& c : cases) {
        Orvik_ParamsDlg p = params(c.tubes, c.rows, c.hx);
        // Keeps the values from before the dialog, to show that a refused entry leaves nothing
        // behind.
        const Orvik_ParamsDlg before = p;
        Recorder r;
        bool accepted = false, open = false;
        QWidget* focus = nullptr;
        QWidget* expected = nullptr;
        // Runs inside the modal call below. It notes the state right after OK in the outer
        // variables, because the dialog is closed by the time the checks are made.
        ModalScript s({[&](QDialog* dlg) {
            auto* d = qobject_cast<OptParamsDialog*>(dlg);
            for (const auto& [id, text] : c.entries) d->edit(id)->setText(text);
            // Adding 1 to the Yes id gives the No button of the same pair.
            for (int yes : c.no) d->radio(yes + 1)->click();
            d->OnOkClicked();
            accepted = d->result() == QDialog::Accepted;
            open = d->isVisible();
            // Read before the dialog closes. Both pointers are later compared only as addresses,
            // never followed.
            focus = d->focusWidget();
            expected = c.focus ? d->edit(c.focus) : nullptr;
            // A refused OK leaves the dialog open, so it has to be closed here or the modal call
            // would not return.
            if (open) d->reject();
        }});
        const bool ok = EditOptimizerParamsModal(nullptr, p, r.fn());
        // A message or a focus target means refusal. Type 5 has only the focus target, 1111.
        const bool refused = *c.message || c.focus;
        const QString what = QString("%1/%2 type %3: %4").arg(c.tubes).arg(c.rows).arg(c.hx).arg(c.message);
        QVERIFY2(ok == !refused && accepted == !refused && open == refused, qPrintable(what));
        // Compares the whole list, so a second message after the first failure would not pass.
        QCOMPARE(r.shown, *c.message ? QStringList{c.message} : QStringList{});
        if (refused) {
            QVERIFY2(focus == expected, qPrintable(what));
            // Refused: the working copy is as it was.
            QCOMPARE(p.m_nMinInlets, before.m_nMinInlets);
            // The generations are checked too, because the exchange stops at the first failure and
            // must not keep values it had already accepted.
            QCOMPARE(p.m_nGenerations, before.m_nGenerations);
        }
    }
}

void OptParamsTest::visibilityFollowsTypeTubesAndHairpins() {
    // Each three ids make up one rule: a control followed by its Yes and No buttons. The
    // condenser's first rule, 1129 with 1124 and 1125, is separate from the second because the
    // predefined pattern hides only the second.
    const std::vector<int> rules = {1149, 1114, 1115, 1150, 1118, 1119};
    const std::vector<int> condenserRules = {1129, 1124, 1125, 1128, 1126, 1127};
    // Uses isHidden because these dialogs are not shown, and isVisible would then be false for
    // every control. A list that is partly hidden satisfies neither this test nor the next, so a
    // rule that is half hidden is caught.
    auto hidden = [](OptParamsDialog& d, const std::vector<int>& ids) {
        return std::all_of(ids.begin(), ids.end(), [&](int id) { return d.control(id)->isHidden(); });
    };
    auto shown = [](OptParamsDialog& d, const std::vector<int>& ids) {
        return std::none_of(ids.begin(), ids.end(), [&](int id) { return d.control(id)->isHidden(); });
    };
    Recorder r;
    {
        Orvik_ParamsDlg p = params(48, 3, 3);
        OptParamsDialog d(nullptr, p, r.fn());
        QCOMPARE(d.windowTitle(), QString("Orvik Control Parameters - Evaporator"));
        QVERIFY(hidden(d, condenserRules) && shown(d, rules));
        QVERIFY(d.dualGroup->isHidden());
        QCOMPARE(d.edit(1120)->text(), QString("Minimum number of inlets (1-10)"));
    }
    {
        Orvik_ParamsDlg p = params(48, 3, 12);
        OptParamsDialog d(nullptr, p, r.fn());
        QCOMPARE(d.windowTitle(), QString("Orvik Control Parameters - Condenser"));
        QVERIFY(shown(d, condenserRules) && shown(d, rules));
        QCOMPARE(d.edit(1122)->text(), QString("Maximum number of tubes merging to a single tube (1-8)"));
        // The predefined pattern hides the adjacency and manifold rules and answers them No.
        d.radio(1114)->click();
        d.radio(1145)->click();
        QVERIFY(hidden(d, rules) && hidden(d, {1128, 1126, 1127}) && shown(d, {1129, 1124, 1125}));
        QVERIFY(d.radio(1115)->isChecked() && d.radio(1119)->isChecked() && d.radio(1127)->isChecked());
        QVERIFY(d.DoDataExchange(true));
        // The hidden rules are stored as 1, which is No, although they can no longer be clicked.
        QCOMPARE(p.m_nPredecessorAdjacent, 1);
        QCOMPARE(p.m_nSingleSided, 1);
        QCOMPARE(p.m_nSuccessorAdjacent, 1);
        // Choosing free hairpins brings the hidden rules back, those for the condenser included.
        d.radio(1146)->click();
        QVERIFY(shown(d, rules) && shown(d, condenserRules));
    }
    {
        // Shown with the predefined pattern chosen: hidden from the start.
        Orvik_ParamsDlg p = params(48, 3, 3);
        // These two members describe the choice of button 1145: index 1 counted from the first
        // button and 0 counted from its own. NormaliseHairpins then brings the four members into
        // line before the dialog reads them.
        p.m_nNoHairpins = 1;
        p.m_nPredefinedPattern = 0;
        p.NormaliseHairpins();
        OptParamsDialog d(nullptr, p, r.fn());
        QVERIFY(hidden(d, rules));
        d.radio(1144)->click();
        // Showing the rules again must not bring out the condenser's for an evaporator.
        QVERIFY(shown(d, rules) && hidden(d, condenserRules));
    }
    {
        // An odd tube count offers only "No hairpins".
        Orvik_ParamsDlg p = params(47, 1, 3);
        OptParamsDialog d(nullptr, p, r.fn());
        QVERIFY(hidden(d, {1145, 1147, 1146}) && shown(d, {1144}));
    }
    QVERIFY(r.shown.isEmpty());
}

// The command edits a copy and takes it over only after OK. The first showing stores 33 and the
// second is cancelled with 44, so 33 must remain. Fields outside the takeover, the caption and the
// pattern path, must stay as the document had them.
void OptParamsTest::commandWorksOnACopy() {
    Fixture f;
    QWidget parent;
    QtMessages qm(&parent);
    const fs::path root = f.data.parent_path().parent_path().parent_path();
    f.doc = std::make_unique<CCoilDoc>(qm, root / "exe", root / "docs");
    f.view.reset();
    // Three rows of 16 give the 48 tubes and 3 rows that the command must bring into the
    // parameters.
    f.coil(16, 16, 16);
    CCoilDoc& doc = *f.doc;
    doc.m_nOptHxType = 12;
    doc.m_dlgOptParams.m_strPatternPath = "pattern.dat";
    // The folders come first, because the result of EnsureOptimizerFolders is passed on to the
    // write.
    QVERIFY(doc.WriteOptimizerParams(*doc.EnsureOptimizerFolders("")));
    QString minCaption;
    auto edit = [&](const char* population, bool ok) {
        // The population and ok are captured by value, since the parameters of edit are gone when
        // the handler runs. The caption is captured by reference, as it outlives the script.
        return [&minCaption, population, ok](QDialog* dlg) {
            auto* d = qobject_cast<OptParamsDialog*>(dlg);
            // An unexpected dialog is logged and closed, so the test fails in the comparisons
            // instead of waiting for input.
            if (!d) {
                auto* box = qobject_cast<QMessageBox*>(dlg);
                qWarning("%s", qPrintable(box ? box->text() : dlg->windowTitle()));
                dlg->reject();
                return;
            }
            minCaption = d->edit(1120)->text();
            d->edit(1101)->setText(population);
            d->radio(1146)->click();
            if (ok)
                d->OnOkClicked();
            else
                d->OnCancelClicked();
        };
    };
    ModalScript s({edit("33", true), edit("44", false)});
    doc.OnOptControlParameters();
    QCOMPARE(minCaption, QString("Minimum number of outlets (1-10)"));
    const Orvik_ParamsDlg& p = doc.m_dlgOptParams;
    // CopyFrom brought back the values and the coil's size, not the captions or the pattern.
    QCOMPARE(p.m_nPopulation, 33);
    QCOMPARE(p.m_nTubes, 48);
    QCOMPARE(p.m_nRows, 3);
    QCOMPARE(p.m_nHxType, 12);
    QCOMPARE(hairpins(p), (std::vector<int>{3, 2, 0, 1}));
    // The dialog spoke of outlets because the working copy was labelled for a condenser. The
    // document's own caption still speaks of inlets.
    QCOMPARE(p.m_strMinCaption, std::string("Minimum number of inlets (1-10)"));
    QCOMPARE(p.m_strPatternPath, std::string("pattern.dat"));
    doc.OnOptControlParameters();
    QCOMPARE(doc.m_dlgOptParams.m_nPopulation, 33);
    QCOMPARE(s.done(), 2);
}

// Seed Designs after OK in Control Parameters: offered with every choice but the user's own
// hairpin pattern, whose layout is the one drawn.
void OptParamsTest::seedsFollowTheHairpinChoice() {
    const struct {
        int button;
        bool seeds;
    } cases[] = {{1144, true}, {1145, true}, {1146, true}, {1147, false}};
    for (const auto& c : cases) {
        // Each choice gets its own fixture and document, so no stored hairpin choice carries over
        // to the next one.
        Fixture f;
        QWidget parent;
        QtMessages qm(&parent);
        const fs::path root = f.data.parent_path().parent_path().parent_path();
        f.doc = std::make_unique<CCoilDoc>(qm, root / "exe", root / "docs");
        f.view.reset();
        f.coil(16, 16, 16);
        CCoilDoc& doc = *f.doc;
        doc.m_nOptHxType = 3;
        QVERIFY(doc.WriteOptimizerParams(*doc.EnsureOptimizerFolders("")));
        // The second handler is for the user pattern's question. The count of handled dialogs is
        // not compared, since it depends on the choice.
        ModalScript s({[&c](QDialog* dlg) {
                           auto* d = qobject_cast<OptParamsDialog*>(dlg);
                           QVERIFY(d);
                           d->radio(c.button)->click();
                           d->OnOkClicked();
                       },
                       // the user pattern's question on the drawn layout
                       [](QDialog* dlg) { dlg->reject(); }});
        doc.OnOptControlParameters();
        QCOMPARE(UpdateCommandUI(doc, cmd::OptSeeds).enabled, c.seeds);
        // Only the seed command depends on the choice. Optimising must be available after all
        // four.
        QVERIFY(UpdateCommandUI(doc, cmd::OptOptimize).enabled);
    }
}

QTEST_MAIN(OptParamsTest)
#include "test_optparams.moc"
