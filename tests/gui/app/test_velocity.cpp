// The velocity profile dialog, the rows-and-columns prompt and the two-dimensional grid, on
// their own and through the document's commands.
#include <QMessageBox>
#include <QStandardPaths>
#include <QTest>

#include "coilviewwidget.h"
#include "dialoghooks.h"
#include "mainframe.h"
#include "modal_script.h"
#include "profiledialog.h"
#include "qt_fixture.h"
#include "velocitygrid.h"

using namespace korvex;

namespace {

// A grid of R rows and C columns with its default distances on a face H high, tubes T long.
VelocityInput2D gridOf(int rows, int cols, float faceHeight = 400.0f, float tubeLength = 600.0f) {
    // Distances split the lengths evenly with a gap at both ends: 2 columns on a height of 400 lie
    // at 400/3 and 800/3. Both changed flags are raised here, and the setup test expects them
    // lowered once the dialog has been shown.
    VelocityInput2D g;
    g.SetDivisions(rows, cols, faceHeight, tubeLength);
    g.m_bRowsChanged = g.m_bColsChanged = 1;
    return g;
}

// The cell editor is a child of the viewport, not of the grid itself. Only a visible one counts as
// open, and null means that no cell is being edited.
QLineEdit* openEditor(MyCug* grid) {
    for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) return e;
    return nullptr;
}

// Starts at 1 because row 0 holds the X distances and column 0 the Y distances. The grid's own
// calls take the column first, while Qt's item() takes the row first.
void fillVelocities(MyCug* grid, const QString& text) {
    for (int c = 1; c <= grid->lastCol(); ++c)
        for (int r = 1; r <= grid->lastRow(); ++r) grid->setCellText(c, r, text);
}

// A profile edited in the modeless dialog: one point, velocity 2.0, full scale 6.0.
VelocityProfile editedProfile(float specified, float integrated) {
    VelocityProfile p;
    // The arrays need their size before the elements below are written.
    p.SizeArrays();
    p.m_nProfilePoints = 1;
    p.m_profileLoc[0] = 100.0f;
    p.m_profileVel[0] = 2.0f;
    p.m_fFlowPerSlab = specified;
    p.m_fFlowIntegrated = integrated;
    p.m_bProfileEditing = 1;
    // Must come after the point is set, because this is the state that a cancel brings back. The
    // full scale is not set here; it comes with the profile itself.
    p.SaveForCancel();
    return p;
}

}  // namespace

class VelocityTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before the first test and points Qt's standard locations at test folders, so the user's
    // own settings and data are left alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void typedCharactersAreVerified();
    void cornerCellIsNotEditable();
    void okNeedsEveryCell();
    void setupShowsDistancesAndKeepsTheData();
    void editingWrapsAtTheEdges();
    void profileChoiceAndScaling();
    void cancelRestoresTheProfile();
    void hiddenValueBoxesInTheModalShowing();
    void rowColPromptOpensAtTheCounts();
    void twoDimensionalCommandScalesTheGrid();
    void profileCommandOpensTheModelessDialog();
    void frameCommandsReachTheDialogs();
};

void VelocityTest::typedCharactersAreVerified() {
    struct Case {
        char16_t ch;
        bool kept;
    } cases[] = {{'-', false}, {',', false}, {'+', false}, {'/', false}, {'e', false}, {':', false}, {'~', false},
                 {'!', false}, {'0', true},  {'9', true},  {'.', true},  {' ', true},  {'\b', true}, {'\t', true}};
    // Signs and exponents are refused, so a typed number is a plain decimal. Blank, backspace and
    // tab pass as well.
    for (const Case& k : cases) QVERIFY2(MyCug::OnEditVerify(QChar(k.ch)) == k.kept, QString(QChar(k.ch)).toUtf8());

    VelocityInput2D g = gridOf(2, 2);
    VelocityInput2DDialog d(nullptr, g, [](const QString&) {});
    d.show();
    d.grid->startEditing(1, 1);
    QLineEdit* e = openEditor(d.grid);
    QVERIFY(e);
    e->clear();
    // The minus and the comma are dropped one by one while the other keys go in, so "-1,2.5"
    // becomes "12.5".
    QTest::keyClicks(e, "-1,2.5");
    QCOMPARE(e->text(), QString("12.5"));
    d.grid->finishEditing();
    QCOMPARE(d.grid->cellText(1, 1), QString("12.5"));
    // A character typed on a cell not being edited opens it with that character.
    d.grid->setCurrentCell(2, 2);
    // The key is sent to the grid, not to an editor. It has to open one and also become its first
    // character, or the first digit typed would be lost.
    QTest::keyClick(d.grid, '7');
    e = openEditor(d.grid);
    QVERIFY(e);
    QCOMPARE(e->text(), QString("7"));
}

void VelocityTest::cornerCellIsNotEditable() {
    VelocityInput2D g = gridOf(2, 2);
    VelocityInput2DDialog d(nullptr, g, [](const QString&) {});
    d.show();
    // The corner is closed in two ways: the start of an edit is refused, and its item lacks the
    // editable flag. The distance cells next to it stay open.
    QVERIFY(!d.grid->OnEditStart(0, 0));
    QVERIFY(d.grid->OnEditStart(0, 1) && d.grid->OnEditStart(1, 0));
    QVERIFY(!(d.grid->item(0, 0)->flags() & Qt::ItemIsEditable));
    d.grid->startEditing(0, 0);
    QVERIFY(!openEditor(d.grid));
    // A click opens a cell on release, but not the corner.
    auto centre = [&](int c, int r) { return d.grid->visualItemRect(d.grid->item(r, c)).center(); };
    QTest::mouseClick(d.grid->viewport(), Qt::LeftButton, {}, centre(0, 0));
    QVERIFY(!openEditor(d.grid));
    QTest::mouseClick(d.grid->viewport(), Qt::LeftButton, {}, centre(2, 1));
    QVERIFY(openEditor(d.grid));
    // centre(2, 1) means column 2, row 1, so these two checks would catch swapped indices.
    QCOMPARE(d.grid->currentColumn(), 2);
    QCOMPARE(d.grid->currentRow(), 1);
    // The corner need not be filled.
    d.grid->finishEditing();
    // The distances were filled in when the dialog was set up, so with the velocities written the
    // corner is the only empty cell left.
    fillVelocities(d.grid, "1.5");
    QVERIFY(d.grid->cellText(0, 0).isEmpty());
    QCOMPARE(d.AllCellsFilled(), 1);
}

void VelocityTest::okNeedsEveryCell() {
    struct Case {
        const char* what;
        int col, row;  // the cell left empty (-1: none)
        QString text;
    } cases[] = {{"a velocity", 2, 1, ""},
                 {"an X distance", 1, 0, ""},
                 {"a Y distance", 0, 2, ""},
                 {"blanks only", 1, 2, "  "},
                 {"all filled", -1, -1, ""}};
    for (const Case& k : cases) {
        // Each case gets a new grid, because an accepted OK writes into it.
        VelocityInput2D g = gridOf(2, 2);
        const auto before = g.m_grid;
        Recorder r;
        VelocityInput2DDialog d(nullptr, g, r.fn());
        d.show();
        fillVelocities(d.grid, "1.25");
        // Everything else is filled first, so a refusal can only be due to this one cell. Blanks
        // alone count as empty.
        if (k.col >= 0) d.grid->setCellText(k.col, k.row, k.text);
        d.OnOkClicked();
        const bool refused = k.col >= 0;
        // The dialog must be accepted exactly when no cell was left empty, and it must stay open
        // otherwise so that the user can go on.
        QVERIFY2((d.result() == QDialog::Accepted) != refused, k.what);
        QVERIFY2(d.isVisible() == refused, k.what);
        QCOMPARE(r.shown, refused ? QStringList{"Please populate all the cells."} : QStringList{});
        if (refused) {
            // A refused OK stores nothing, not even the cells that were filled.
            QVERIFY2(g.m_grid == before, k.what);
        } else {
            // m_grid is indexed by column, then row. The first X distance is 400/3 = 133.333...,
            // shown as 133.33, and that rounded text is what gets stored. The second Y distance is
            // 600 * 2/3 = 400.
            QCOMPARE(g.m_grid[1][0], 133.33f);  // the "%.2f" shown is what is read back
            QCOMPARE(g.m_grid[0][2], 400.0f);
            QCOMPARE(g.m_grid[2][2], 1.25f);
        }
    }
    // An edit still open when OK is pressed counts.
    VelocityInput2D g = gridOf(1, 1);
    VelocityInput2DDialog d(nullptr, g, [](const QString&) {});
    d.show();
    d.grid->setCellText(1, 1, "");
    d.grid->startEditing(1, 1);
    QTest::keyClicks(openEditor(d.grid), "4.5");
    // The cell itself is still empty at this point and "4.5" stands only in the open editor. OK
    // has to commit the editor before it checks the cells, or it would refuse.
    d.OnOkClicked();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(g.m_grid[1][1], 4.5f);
}

void VelocityTest::setupShowsDistancesAndKeepsTheData() {
    VelocityInput2D g = gridOf(3, 4);
    // Column 2, row 3: a value set beforehand, to show that setting up the dialog keeps existing
    // data.
    g.m_grid[2][3] = 1.5f;
    const auto before = g.m_grid;
    bool closed = false;
    {
        // The modal call below blocks until its dialog closes, so the checks on the open dialog
        // run inside this step.
        ModalScript s({[&](QDialog* dlg) {
            auto* d = qobject_cast<VelocityInput2DDialog*>(dlg);
            MyCug* grid = d->grid;
            QCOMPARE(grid->columnCount(), 5);
            QCOMPARE(grid->rowCount(), 4);
            QCOMPARE(grid->horizontalHeaderItem(0)->text(), QString("Y Dist"));
            QCOMPARE(grid->horizontalHeaderItem(4)->text(), QString("4"));
            QCOMPARE(grid->verticalHeaderItem(0)->text(), QString("X Dist"));
            QCOMPARE(grid->verticalHeaderItem(3)->text(), QString("3"));
            QStringList xs, ys;
            for (int c = 1; c <= 4; ++c) xs << grid->cellText(c, 0);
            for (int r = 1; r <= 3; ++r) ys << grid->cellText(0, r);
            // Four columns cut the height of 400 into five parts of 80, and three rows cut the
            // length of 600 into four parts of 150.
            QCOMPARE(xs, (QStringList{"80.00", "160.00", "240.00", "320.00"}));
            QCOMPARE(ys, (QStringList{"150.00", "300.00", "450.00"}));
            // Velocities show three decimals and distances two. A velocity that has not been set
            // shows as an empty cell, so it still has to be filled in.
            QCOMPARE(grid->cellText(2, 3), QString("1.500"));
            QCOMPARE(grid->cellText(1, 1), QString());
            QCOMPARE(grid->item(0, 0)->background().color(), QColor(238, 235, 215));
            QCOMPARE(grid->item(0, 2)->background().color(), QColor(255, 212, 187));
            QCOMPARE(grid->item(2, 0)->background().color(), QColor(200, 255, 255));
            QCOMPARE(grid->item(1, 1)->background().color(), QColor(204, 236, 211));
            QCOMPARE(grid->item(1, 2)->toolTip(), QString("Col:2 Row:1"));
            // The cells are changed just before closing, to prove that the close box throws the
            // changes away.
            fillVelocities(grid, "2");
            dlg->close();  // the close box
            closed = true;
        }});
        QVERIFY(!EditVelocity2DModal(nullptr, g, [](const QString&) {}));
    }
    // Set as the step's last action, so it shows that the step ran to its end and did not stop at
    // a failed check.
    QVERIFY(closed);
    QVERIFY(g.m_grid == before);
    // The flag drops even though the dialog was cancelled.
    QCOMPARE(g.m_bRowsChanged, 0);
    // Sorting (no command asks for it): numbers by value, empty cells last either way.
    const QTableWidgetItem two("2"), ten("10"), none("");
    // Compared as text, "10" would come before "2". A negative result puts the first item in
    // front, and the last argument turns the order round for filled cells only.
    QVERIFY(MyCug::OnSortEvaluate(&two, &ten, false) < 0);
    QVERIFY(MyCug::OnSortEvaluate(&two, &ten, true) > 0);
    QVERIFY(MyCug::OnSortEvaluate(&none, &two, false) > 0 && MyCug::OnSortEvaluate(&none, &two, true) > 0);
    QCOMPARE(g.m_bColsChanged, 0);
}

void VelocityTest::editingWrapsAtTheEdges() {
    VelocityInput2D g = gridOf(3, 4);  // C = 4, R = 3
    VelocityInput2DDialog d(nullptr, g, [](const QString&) {});
    d.show();
    // Each case gives the cell being left, the cell the grid proposes and the cell editing must go
    // to, as column and row. Leaving the last column goes on at column 1 of the next row, {4, 2}
    // to {1, 3}; leaving the last row goes on at row 1 of the next column, {2, 3} to {3, 1}. The
    // distance cells are worked through along their own line: {0, 1} goes down to {0, 2} and {1,
    // 0} right to {2, 0}. The end of any such run returns to {1, 1}.
    struct Case {
        const char* rule;
        GridCell from, proposed, to;
    } cases[] = {
        {"last column, wrapped", {4, 2}, {0, 2}, {1, 3}},     {"last column of the last row", {4, 3}, {0, 3}, {1, 1}},
        {"column 0 toward column 1", {0, 1}, {1, 1}, {0, 2}}, {"column 0 of the last row", {0, 3}, {1, 3}, {1, 1}},
        {"last row, wrapped", {2, 3}, {2, 0}, {3, 1}},        {"last row of the last column", {4, 3}, {4, 0}, {1, 1}},
        {"row 0 toward row 1", {1, 0}, {1, 1}, {2, 0}},       {"row 0 of the last column", {4, 0}, {4, 1}, {1, 1}},
        {"inside: the proposal", {2, 2}, {3, 2}, {3, 2}},     {"inside, downward", {2, 1}, {2, 2}, {2, 2}},
    };
    for (const Case& k : cases)
        QVERIFY2(d.grid->OnEditContinue(k.from.col, k.from.row, k.proposed.col, k.proposed.row) == k.to, k.rule);

    // The keys that move editing on: Tab rightward, Enter downward; editing goes on.
    struct Key {
        GridCell from;
        int key;
        GridCell to;
    } keys[] = {{{4, 2}, Qt::Key_Tab, {1, 3}},    {{0, 1}, Qt::Key_Tab, {0, 2}}, {{2, 3}, Qt::Key_Return, {3, 1}},
                {{1, 0}, Qt::Key_Return, {2, 0}}, {{2, 2}, Qt::Key_Tab, {3, 2}}, {{3, 2}, Qt::Key_Backtab, {2, 2}}};
    // Repeats some of the rules with real key presses, so that the step from key to proposed cell
    // is covered as well.
    for (const Key& k : keys) {
        d.grid->startEditing(k.from.col, k.from.row);
        QLineEdit* e = openEditor(d.grid);
        QVERIFY(e);
        e->setText("5");
        // A keyboard sends Backtab together with Shift, so the test does the same.
        QTest::keyClick(e, static_cast<Qt::Key>(k.key), k.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        // The text must be stored in the cell being left before editing moves on.
        QCOMPARE(d.grid->cellText(k.from.col, k.from.row), QString("5"));
        QCOMPARE((GridCell{d.grid->currentColumn(), d.grid->currentRow()}), k.to);
        QVERIFY(openEditor(d.grid));
        // Closes the editor that moved on, so that the next case finds only its own.
        d.grid->finishEditing();
    }
}

void VelocityTest::profileChoiceAndScaling() {
    // Specified 30, integrated 20: velocity 2.0 becomes 3.0 and the full scale grows by 1.5.
    {
        VelocityProfile p = editedProfile(30.0f, 20.0f);
        Recorder r;
        VelocityProfileDialog d(nullptr, p, r.fn());
        d.show();
        d.OnOK();
        // Nothing is chosen at first, and OK must ask for a choice instead of picking one.
        QCOMPARE(r.shown, QStringList{"Select profile (specified or integrated) to use"});
        QVERIFY(d.isVisible());
        d.useSpecified->click();
        QVERIFY(d.useSpecified->isChecked() && !d.useIntegrated->isChecked());
        d.useIntegrated->click();
        QVERIFY(!d.useSpecified->isChecked() && d.useIntegrated->isChecked());
        // The two boxes exclude each other in both directions. The sequence ends on the specified
        // flow, which is the case that scales.
        d.useSpecified->click();
        // This flag is global, so it is cleared first; the 1 checked below can then only come from
        // this OK.
        GUI.g_bProfileAccepted = 0;
        d.OnOK();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // The factor is specified over integrated, 30 / 20 = 1.5: the velocity goes from 2 to 3
        // and the full scale from 6 to 9, so the profile keeps its look against the scale.
        QCOMPARE(p.m_profileVel[0], 3.0f);
        QCOMPARE(p.m_fProfileVelMax, 9.0f);
        QCOMPARE(GUI.g_bProfileAccepted, 1);
        QCOMPARE(p.m_bProfileEditing, 0);
    }
    // A profile that integrates to no flow is refused, never divided by.
    {
        // The integrated flow is the divisor of the scaling factor, so 0 leaves no factor to work
        // out.
        VelocityProfile p = editedProfile(30.0f, 0.0f);
        Recorder r;
        VelocityProfileDialog d(nullptr, p, r.fn());
        d.show();
        d.useSpecified->click();
        d.OnOK();
        QCOMPARE(r.shown.size(), 1);
        QVERIFY(r.shown[0].contains("zero"));
        QVERIFY(d.isVisible() && d.result() != QDialog::Accepted);
        QCOMPARE(p.m_profileVel[0], 2.0f);
        QCOMPARE(p.m_fProfileVelMax, 6.0f);
        // After the refusal the profile is still being edited and its numbers are untouched, so
        // the user can correct it or choose the other flow.
        QCOMPARE(p.m_bProfileEditing, 1);
        // The integrated flow needs no scaling.
        d.useIntegrated->click();
        // Choosing the integrated flow in the same dialog gets through and leaves the velocity at
        // 2.
        d.OnOK();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(p.m_profileVel[0], 2.0f);
    }
}

void VelocityTest::cancelRestoresTheProfile() {
    VelocityProfile p = editedProfile(30.0f, 20.0f);
    int updates = 0;
    VelocityProfileDialog d(
        nullptr, p, [](const QString&) {}, [&] { ++updates; });
    d.show();
    // These changes stand for edits made while the dialog is open. They touch the count, an
    // existing point and a new one, and the cancel has to go back to the state saved in
    // editedProfile().
    p.m_nProfilePoints = 2;
    p.m_profileLoc[0] = 150.0f;
    p.m_profileVel[1] = 4.0f;
    d.reject();
    QCOMPARE(p.m_nProfilePoints, 1);
    QCOMPARE(p.m_profileLoc[0], 100.0f);
    QCOMPARE(p.m_bProfileEditing, 0);
    // The cancel reports one change through the callback, so that whoever draws the profile can
    // show the restored one.
    QCOMPARE(updates, 1);
    QVERIFY(!d.isVisible());
}

void VelocityTest::hiddenValueBoxesInTheModalShowing() {
    VelocityProfile p = editedProfile(30.0f, 20.0f);
    p.m_bHideValueBoxes = 1;
    p.m_strFlowSpecified = " 30.00 m\u00b3/min";
    bool hidden = false;
    QString flow;
    // The values are copied out during the step, because the dialog can be looked at only while
    // the modal call is running.
    ModalScript s({[&](QDialog* dlg) {
        auto* d = qobject_cast<VelocityProfileDialog*>(dlg);
        hidden = !d->readout->isVisible() && !d->velocity->isVisible() && !d->location->isVisible();
        flow = d->flowSpecified->text();
        d->useSpecified->click();
        d->OnOK();
    }});
    QVERIFY(EditProfileModal(nullptr, p, [](const QString&) {}));
    QVERIFY(hidden);
    QCOMPARE(flow, QString(" 30.00 m\u00b3/min"));
    QCOMPARE(p.m_bUseSpecified, 1);
    // In the modeless dialog the same 30 over 20 would turn the velocity into 3.
    QCOMPARE(p.m_profileVel[0], 2.0f);  // the grid, not the profile, takes the factor

    // The same profile without the hide flag, to show that the boxes are visible unless hiding is
    // asked for.
    VelocityProfile shown = editedProfile(30.0f, 20.0f);
    VelocityProfileDialog d(nullptr, shown, [](const QString&) {});
    d.show();
    QVERIFY(d.readout->isVisible() && d.velocityLabel->isVisible() && d.location->isVisible());
}

void VelocityTest::rowColPromptOpensAtTheCounts() {
    RowColPrompt p;
    p.m_nGridRows = 3;
    p.m_nGridCols = 4;
    {
        RowColPromptDialog d(nullptr, p);
        QCOMPARE(d.rows->count(), 10);
        QCOMPARE(d.rows->itemText(0), QString("1"));
        QCOMPARE(d.cols->itemText(9), QString("10"));
        QCOMPARE(d.rows->currentText(), QString("3"));
        QCOMPARE(d.cols->currentText(), QString("4"));
        // A selection goes into the prompt's data at once, with no OK needed, and leaves the other
        // count alone.
        d.rows->setCurrentIndex(d.rows->findText("7"));
        QCOMPARE(p.m_nGridRows, 7);
        QCOMPARE(p.m_nGridCols, 4);
    }
    p.m_nGridCols = 0;  // out of range: nothing selected, nothing stored
    RowColPromptDialog d(nullptr, p);
    // The lists run from 1 to 10, so 0 has no entry. Opening the dialog must not replace it with a
    // valid count.
    QCOMPARE(d.cols->currentIndex(), -1);
    QCOMPARE(p.m_nGridCols, 0);
}

void VelocityTest::twoDimensionalCommandScalesTheGrid() {
    // Velocities of 2 scale to the specified flow; velocities of 0 integrate to no flow, and
    // the scaling is refused with a message.
    for (const char* velocity : {"2", "0"}) {
        Fixture f;
        f.coil(4, 4);
        QtDocDialogs dialogs(nullptr);
        CCoilDoc& d = *f.doc;
        // Prompt and grid both start at 1 by 1, so the 2 by 2 checked later can only come from the
        // choice made in the prompt.
        d.m_dlgRowCol.m_nGridRows = 1;
        d.m_dlgRowCol.m_nGridCols = 1;
        d.m_dlgVel2D.m_nGridRows = d.m_dlgVel2D.m_nGridCols = 1;
        // Starts at -1, so that the 0 expected in the second case must have been read from the
        // document and cannot be a leftover.
        float integrated = -1, perSlab = 0;
        // The command opens three dialogs in turn: the counts, the grid and the choice of flow.
        // List index 1 is the entry "2".
        ModalScript s({[](QDialog* dlg) {
                           auto* p = qobject_cast<RowColPromptDialog*>(dlg);
                           p->rows->setCurrentIndex(1);
                           p->cols->setCurrentIndex(1);
                           dlg->accept();
                       },
                       [&](QDialog* dlg) {
                           auto* g = qobject_cast<VelocityInput2DDialog*>(dlg);
                           // Two rows of velocities plus row 0 with the X distances.
                           QCOMPARE(g->grid->rowCount(), 3);
                           fillVelocities(g->grid, velocity);
                           g->OnOkClicked();
                       },
                       [&](QDialog* dlg) {
                           auto* p = qobject_cast<VelocityProfileDialog*>(dlg);
                           QVERIFY(!p->readout->isVisible());
                           // Both flows are read before OK is pressed, while they are the figures
                           // the user has in front of them.
                           integrated = d.m_dlgProfile.m_fFlowIntegrated;
                           perSlab = d.m_dlgProfile.m_fFlowPerSlab;
                           p->useSpecified->click();
                           p->OnOK();
                       }});
        OnEditVelocity2D(d, dialogs);
        // All three dialogs appear for zero velocities too; the refusal comes only when the
        // scaling is due.
        QCOMPARE(s.done(), 3);
        QCOMPARE(d.m_dlgVel2D.m_nGridRows, 2);
        const float v = d.m_dlgVel2D.m_grid[2][2];
        if (velocity == std::string("2")) {
            QVERIFY(integrated > 0);
            // Every velocity was 2, so the scaled one must be 2 times the specified flow over the
            // integrated flow. The small tolerance allows for float rounding.
            QVERIFY(qAbs(v - 2.0f * perSlab / integrated) < 1e-5f);
            QVERIFY(f.msgs.shown.empty());
        } else {
            QCOMPARE(integrated, 0.0f);
            QCOMPARE(v, 0.0f);
            // The refusal arrives as one message through the document, and the grid keeps its
            // zeros.
            QCOMPARE(f.msgs.shown.size(), std::size_t(1));
        }
    }
}

void VelocityTest::profileCommandOpensTheModelessDialog() {
    Fixture f;
    f.coil(4, 4);
    QtDocDialogs dialogs(nullptr);
    CCoilDoc& d = *f.doc;
    const int views = f.msgs.views;
    OnEditVelocityProfile(d, dialogs);
    // QPointer turns null when the dialog is deleted, which the last check of this test relies on.
    QPointer<VelocityProfileDialog> dlg = dialogs.profileDialog();
    QVERIFY(dlg && dlg->isVisible() && !dlg->isModal());
    QVERIFY(d.m_dlgProfile.m_bProfileEditing);
    QCOMPARE(dlg->flowSpecified->text(), QString::fromStdString(d.m_dlgProfile.m_strFlowSpecified));
    // The view's read-out reaches the open dialog at its refresh.
    d.m_dlgProfile.m_strVelocity = " 2.50 m/s";
    // Changing the document's string does not touch the open dialog by itself; this call carries
    // it over.
    dialogs.refreshProfileDialog(d);
    QCOMPARE(dlg->velocity->text(), QString(" 2.50 m/s"));
    // A second command while it is open opens nothing new.
    OnEditVelocityProfile(d, dialogs);
    // The same dialog object comes back, so the edit in progress and its saved state are not
    // replaced.
    QCOMPARE(dialogs.profileDialog(), dlg.data());
    // An edit made behind the open dialog. Closing must bring back the 2.0 that was there when the
    // command started.
    d.m_dlgProfile.m_profileVel[0] = 9.0f;
    dlg->close();  // the close box cancels
    QCOMPARE(d.m_dlgProfile.m_profileVel[0], 2.0f);
    QCOMPARE(d.m_dlgProfile.m_bProfileEditing, 0);
    QVERIFY(f.msgs.views > views + 1);
    QTest::qWait(0);
    // Deferred deletions wait for the event loop and are not handled by ordinary event processing
    // here, so they are sent by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!dlg);
}

void VelocityTest::frameCommandsReachTheDialogs() {
    QTemporaryDir tmp;
    const fs::path root = tmp.path().toStdString();
    // The folders have to exist before the frame is built on these roots.
    for (const char* sub : {"HX", "Table", "Results", "Diag"})
        fs::create_directories(root / "docs" / "Quentara" / "Korvex" / sub);
    fs::create_directories(root / "exe");
    CMainFrame frame(root / "exe", root / "docs");
    RecordedMessages* msgs = nullptr;
    // Must be set before a document is opened. The frame is handed ownership of the recorder, and
    // msgs only looks at it, so it may be used only while its owner lives.
    frame.makeMessages = [&](CoilDocument*) {
        auto m = std::make_unique<RecordedMessages>();
        msgs = m.get();
        return m;
    };
    CoilDocument* doc = frame.OpenDocumentFile(
        QString::fromStdString((fs::path(KORVEX_DATA_DIR) / "examples" / "FRIMO.DAT").string()));
    QVERIFY(doc);
    QVERIFY(frame.OnCommand(cmd::VelocityProfile));
    VelocityProfileDialog* dlg = doc->dialogs().profileDialog();
    QVERIFY(dlg && dlg->isVisible());
    // The view's paint refreshes the open dialog.
    doc->doc().m_dlgProfile.m_strLocation = " 120 mm";
    // Painting is the only trigger here: nothing else is called between changing the string and
    // reading the dialog.
    frame.ActiveFrame()->viewWidget()->render();
    QCOMPARE(dlg->location->text(), QString(" 120 mm"));
    QVERIFY(!dlg->flowIntegrated->text().isEmpty());
    // The profile dialog is closed first, so that the next command starts with no edit open.
    dlg->reject();

    ModalScript s({[](QDialog* d) {
        QVERIFY(qobject_cast<RowColPromptDialog*>(d));
        d->reject();
    }});
    QVERIFY(frame.OnCommand(cmd::Velocity2D));
    // Cancelling the prompt ends the whole command: neither the grid nor the profile dialog
    // follows, and no message is shown.
    QCOMPARE(s.done(), 1);
    QVERIFY(msgs && msgs->shown.empty());
}

QTEST_MAIN(VelocityTest)
#include "test_velocity.moc"
