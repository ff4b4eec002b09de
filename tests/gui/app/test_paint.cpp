// What the coil view draws, read from the recording painter.
#include <QTest>
#include <algorithm>

#include "painter.h"
#include "qt_fixture.h"

using namespace korvex;
using Op = RecordingPainter::Op;
using Kind = RecordingPainter::Kind;

namespace {

// The colours tell the parts of the drawing apart: red for the tube circles, blue for links and
// the rings at a circuit's end, and black for the chart.
const Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kBlack{0, 0, 0};

// Counts the operations that match in kind, pen colour and pen style. The style defaults to solid,
// so dotted lines are left out unless asked for, and a total of blue lines needs two calls.
int count(const RecordingPainter& rec, Kind kind, Rgb color, PenStyle style = PenStyle::Solid) {
    return static_cast<int>(std::count_if(rec.ops.begin(), rec.ops.end(), [&](const Op& op) {
        return op.kind == kind && op.pen.color == color && op.pen.style == style;
    }));
}

// Results valid with a run in the given mode and a value at every tube's item 7.
void results(Fixture& f, int mode) {
    // The mode and the run mode are set alike, as for a run made with the current settings. Each
    // tube has ten values in one flat array, so item 7 of tube 3 is at 10 x 3 + 7 = 37.
    f.doc->m_bResultsValid = 1;
    f.doc->m_dlgOpc.m_nMode = mode;
    f.doc->m_dlgOpc.m_nRunMode = mode;
    for (int t = 0; t < f.doc->TubeCount(); ++t) f.doc->m_results[10 * t + 7] = 1.23456f;
}

}  // namespace

// Each test builds a coil with the fixture, paints it into a RecordingPainter and looks through
// the recorded operations. Links are given through up(t), which holds the index of the tube
// feeding tube t, or -1 for an inlet. Tube indices count from 0 across the rows, while the numbers
// drawn start at 1.
class PaintTest : public QObject {
    Q_OBJECT
private slots:
    void noCircuitryDrawsTubesOutlineAndChart();
    void singleCircuitRingsAndLinkStyles();
    void sameRowConnectorsRise();
    void condenserLegend();
    void britishResultsColumnMovesRight();
    void capacityFormatFollowsUnits();
    void massFlowCaptionHasItsUnit();
    void loopsAndBadLinksDoNotHangThePaint();
    void paintMessagesOncePerChange();
    void tubeRowAndOnePointProfile();
};

void PaintTest::noCircuitryDrawsTubesOutlineAndChart() {
    Fixture f;
    f.coil(4, 4);
    RecordingPainter rec;
    f.view->OnDraw(rec);
    QCOMPARE(count(rec, Kind::Ellipse, kRed), 8);
    QCOMPARE(count(rec, Kind::Ellipse, kBlue) + count(rec, Kind::Line, kBlue) +
                 count(rec, Kind::Line, kBlue, PenStyle::Dot),
             0);
    QVERIFY(count(rec, Kind::Line, kBlack) > 0);
    QCOMPARE(count(rec, Kind::Ellipse, kBlack), 2);  // the profile points
    QVERIFY(rec.findText("  1") && rec.findText("  8"));
    QVERIFY(rec.findText("L o c a t i o n") && rec.findText("V e l o c i t y"));
    QCOMPARE(rec.findText("V e l o c i t y")->font.escapement, 2700);
    QVERIFY(!rec.findText("Air"));  // no legend without results
    // Tube 1 of row 1 at stored (40, 290): the circle's box and the number under it.
    const Op* n1 = rec.findText("  1");
    QCOMPARE(n1->x1, 40);
    // The y axis is negated on drawing: the stored 290 becomes -290, and the number goes 10 lower,
    // at -300.
    QCOMPARE(n1->y1, -300);
    QCOMPARE(n1->align, Align::Center);
}

void PaintTest::singleCircuitRingsAndLinkStyles() {
    Fixture f;
    f.coil(4, 4);
    f.up(0) = -1;  // I
    f.up(1) = 0;   // a
    f.up(2) = 1;   // b
    RecordingPainter rec;
    f.view->OnDraw(rec);
    // The eight red circles are the tubes themselves and the other three are rings added by the
    // circuit. Without links the same coil gives exactly eight.
    QCOMPARE(count(rec, Kind::Ellipse, kRed), 8 + 3);
    QCOMPARE(count(rec, Kind::Ellipse, kBlue), 4);
    // The two links of the chain differ in style, so one line of each is expected.
    const auto dotted = count(rec, Kind::Line, kBlue, PenStyle::Dot), solid = count(rec, Kind::Line, kBlue);
    QCOMPARE(dotted, 1);
    QCOMPARE(solid, 1);
    for (const Op& op : rec.ops) {
        if (op.kind != Kind::Line || !(op.pen.color == kBlue)) continue;
        // Dotted: into a, from I's centre; solid: into b, from a's centre.
        const Point from = op.pen.style == PenStyle::Dot ? f.centre(1) : f.centre(2);
        // By these comparisons a line starts at the tube being fed and ends at the tube feeding
        // it: the dotted one runs from tube 1 to tube 0, the solid one from tube 2 to tube 1.
        const Point to = op.pen.style == PenStyle::Dot ? f.centre(0) : f.centre(1);
        QCOMPARE(op.x1, from.x);
        QCOMPARE(op.x2, to.x);
        QCOMPARE(op.y2, to.y);
    }
    // The blue rings sit on b.
    for (const Op& op : rec.of(Kind::Ellipse))
        if (op.pen.color == kBlue) QVERIFY(std::abs(op.x1 - f.doc->m_tubePos[2].x) <= 2);
}

void PaintTest::sameRowConnectorsRise() {
    Fixture f;
    // A single row of eight where each link skips one tube, 0 to 2 to 4 to 6. Such a link cannot
    // run straight, as it would cross the tube between, so it has to go around.
    f.coil(8);
    f.up(0) = -1;
    f.up(2) = 0;
    f.up(4) = 2;
    f.up(6) = 4;
    RecordingPainter rec;
    f.view->OnDraw(rec);
    // Collects the heights of the vertical blue strokes that go up. The three links rise 10, 13
    // and 16, each 3 more than the last, which keeps their level parts apart.
    std::vector<int> rises;
    for (const Op& op : rec.ops)
        if (op.kind == Kind::Line && op.pen.color == kBlue && op.x1 == op.x2 && op.y2 > op.y1)
            rises.push_back(op.y2 - op.y1);
    // Sorted because the order in which the connectors are drawn is not part of the test.
    std::sort(rises.begin(), rises.end());
    QCOMPARE(rises, (std::vector<int>{10, 13, 16}));
    // Consecutive tubes of a row and tubes of different rows: straight lines between centres.
    Fixture g;
    g.coil(4, 4);
    g.up(0) = -1;
    g.up(1) = 0;
    // Tube 5 is the second of the second row, so this link crosses rows, while the one before
    // joins neighbours.
    g.up(5) = 1;
    RecordingPainter rec2;
    g.view->OnDraw(rec2);
    int lines = 0;
    for (const Op& op : rec2.ops)
        if (op.kind == Kind::Line && op.pen.color == kBlue) {
            ++lines;
            // A vertical stroke would mean that a raised connector was drawn instead of a straight
            // line.
            QVERIFY(op.x1 != op.x2);
        }
    QCOMPARE(lines, 2);
}

void PaintTest::condenserLegend() {
    Fixture f;
    f.coil(4, 4);
    results(f, 11);
    RecordingPainter rec;
    f.view->OnDraw(rec);
    std::vector<std::string> refLabels, resLabels;
    for (const Op& op : rec.texts()) {
        // Keeps the left-aligned labels in the height band of the legend. The two columns are then
        // told apart by where they start, 300 for the refrigerant and 550 for the results.
        if (op.align != Align::Left || op.y1 > -30 || op.y1 < -110) continue;
        if (op.x1 == 300) refLabels.push_back(op.text);
        if (op.x1 == 550) resLabels.push_back(op.text);
    }
    QCOMPARE(refLabels.size(), std::size_t(5));
    QCOMPARE(refLabels[2], std::string("Outlet quality (-)"));
    QCOMPARE(refLabels[3], std::string("Outlet subcooling (C)"));
    QCOMPARE(refLabels[4], std::string("Mass flow rate (kg/h)"));
    QCOMPARE(resLabels, (std::vector<std::string>{"Total capacity (kW)"}));
    QVERIFY(rec.findText("Air") && rec.findText("Refrigerant") && rec.findText("Results"));
}

void PaintTest::britishResultsColumnMovesRight() {
    for (int wanted : {1, 0}) {
        Fixture f;
        f.coil(4, 4);
        results(f, 3);
        f.doc->m_nUnitsWanted = wanted;
        // Held and wanted units are set alike, so the values already are in the units shown.
        f.doc->m_results.m_nUnitsHeld = wanted;
        RecordingPainter rec;
        f.view->OnDraw(rec);
        // Stays -1 if no text matches, which fails the comparison. The text sought is
        // right-aligned on the first legend line, beyond 600 to leave out the columns further
        // left. British units move it 40 to the right, from 780 to 820, and in print likewise from
        // 640 to 680.
        int x = -1;
        for (const Op& op : rec.texts())
            if (op.align == Align::Right && op.y1 == -30 && op.x1 > 600) x = op.x1;
        QCOMPARE(x, wanted ? 780 : 820);
    }
    // Printing: 640, and 680 in British units.
    Fixture f;
    f.coil(4, 4);
    results(f, 3);
    f.doc->m_nUnitsWanted = 0;
    RecordingPainter rec(0);
    f.view->OnPrint(rec, 1, 1);
    QVERIFY(std::any_of(rec.ops.begin(), rec.ops.end(),
                        [](const Op& op) { return op.kind == Kind::Text && op.x1 == 680 && op.y1 == -30; }));
}

void PaintTest::capacityFormatFollowsUnits() {
    // The stored number is 1.23456 in both cases and no conversion is made. Only the format
    // differs: three decimals for kW give 1.235 and one decimal for Btu/h gives 1.2.
    struct Case {
        int unitsHeld;
        const char* value;
        const char* caption;
    } cases[] = {{1, "1.235", "Simulation Results: Refrigerant Capacity (kW)"},
                 {0, "1.2", "Simulation Results: Refrigerant Capacity (Btu/h)"}};
    for (const Case& c : cases) {
        Fixture f;
        f.coil(4, 4);
        results(f, 3);
        f.doc->m_results.m_nUnitsHeld = c.unitsHeld;
        f.doc->m_nUnitsWanted = c.unitsHeld;
        f.doc->m_nResultItem = 7;
        RecordingPainter rec;
        f.view->OnDraw(rec);
        // The caption is drawn with 21 blanks after it, and they are part of the text looked for.
        QVERIFY(rec.findText(std::string(c.caption) + std::string(21, ' ')));
        int values = 0;
        // The comparison adds 1 for each match, so the sum must reach 8, one value for each tube.
        for (const Op& op : rec.texts()) values += op.text == c.value;
        QCOMPARE(values, 8);
        const Op* v = rec.findText(c.value);
        QCOMPARE(v->x1, f.doc->m_tubePos[0].x + 4);
    }
    Fixture f;
    f.coil(4, 4);
    f.doc->m_nResultItem = 7;  // results not valid: no caption, the numbers stay
    RecordingPainter rec;
    f.view->OnDraw(rec);
    QVERIFY(rec.findText("  1"));
    QVERIFY(!rec.findText("1.235"));
}

void PaintTest::massFlowCaptionHasItsUnit() {
    // Held in SI as the result file gives it, then shown in the chosen units.
    struct Case {
        // 10 kg/h is 10 x 2.20462 = 22.046 lb/h. With SI wanted the value stays 10.000.
        int wanted;
        const char* value;
        const char* caption;
    } cases[] = {{1, "10.000", "Simulation Results: Refrigerant Mass Flow Rate (kg/h)"},
                 {0, "22.046", "Simulation Results: Refrigerant Mass Flow Rate (lb/h)"}};
    for (const Case& c : cases) {
        Fixture f;
        f.coil(4, 4);
        results(f, 3);
        for (int t = 0; t < f.doc->TubeCount(); ++t) f.doc->m_results[10 * t + 9] = 10.0f;
        f.doc->m_results.m_nUnitsHeld = 1;
        f.doc->m_nUnitsWanted = c.wanted;
        // Both unit fields have to be set before this call, which compares what is held with what
        // is wanted.
        f.doc->SwitchResultUnits();
        f.doc->m_nResultItem = 9;
        RecordingPainter rec;
        f.view->OnDraw(rec);
        QVERIFY2(rec.findText(std::string(c.caption) + std::string(21, ' ')), c.caption);
        int values = 0;
        for (const Op& op : rec.texts()) values += op.text == c.value;
        QCOMPARE(values, 8);
    }
}

void PaintTest::loopsAndBadLinksDoNotHangThePaint() {
    Fixture f;
    f.coil(4, 4);
    f.up(0) = 1;  // 0 and 1 feed each other: no inlet
    f.up(1) = 0;
    // With eight tubes the valid indices are 0 to 7, so 999 and 57 lie beyond the end, and -7 is
    // negative without being the inlet mark.
    f.up(2) = 999;
    f.up(3) = 57;
    f.up(4) = -7;
    // The marks start on the loop, so the marking in the paint has to cope with it too, not just
    // the drawing of links.
    f.view->m_nMarkFrom = 0;
    f.view->m_nMarkTo = 4;
    RecordingPainter rec;
    f.view->OnDraw(rec);
    // At most the two links of the loop may be drawn. A line for one of the three bad links would
    // exceed that.
    QVERIFY(count(rec, Kind::Line, kBlue) + count(rec, Kind::Line, kBlue, PenStyle::Dot) <= 2);
    RecordingPainter print(0);
    f.view->OnPrint(print, 1, 1);
    // Marking over the loop ends too.
    QCOMPARE(f.view->MarkPath(0, 5, rec), 0);
}

void PaintTest::paintMessagesOncePerChange() {
    Fixture f;
    f.coil(4, 4);
    f.up(0) = -1;
    f.up(1) = 0;
    f.up(5) = -1;
    f.up(6) = 5;
    f.view->m_nMarkFrom = 1;
    f.view->m_nMarkTo = 6;  // on two chains
    RecordingPainter rec;
    f.view->OnDraw(rec);
    // Taking the messages also empties the list, so the next paint with unchanged marks must leave
    // it empty.
    QCOMPARE(f.view->TakePaintMessages(), (std::vector<std::string>{"Error marking path."}));
    f.view->OnDraw(rec);
    QVERIFY(f.view->TakePaintMessages().empty());
    QVERIFY(f.msgs.shown.empty());  // the paint itself shows nothing
    // Painting once without marks makes the same pair count as a new change, and the message then
    // appears again, once.
    f.view->m_nMarkFrom = f.view->m_nMarkTo = -1;
    f.view->OnDraw(rec);
    f.view->m_nMarkFrom = 1;
    f.view->m_nMarkTo = 6;
    f.view->OnDraw(rec);
    QCOMPARE(f.view->TakePaintMessages().size(), std::size_t(1));

    // A different condition gives its own message. The marking error is not repeated with it,
    // because the marks have not changed since it was reported.
    f.doc->m_nTubeOffsetPx = 1000;
    f.view->OnDraw(rec);
    auto shown = f.view->TakePaintMessages();
    QCOMPARE(shown, (std::vector<std::string>{"Margin too small for BSPACE"}));
}

void PaintTest::tubeRowAndOnePointProfile() {
    Fixture f;
    f.coil(10, 9);
    // TubeRow takes the index from 0 and returns the row from 1. Indices 0 to 9 are the ten tubes
    // of row 1 and 10 to 18 the nine of row 2. Index 19 is past the last tube and gives 5.
    QCOMPARE(f.view->TubeRow(9), 1);
    QCOMPARE(f.view->TubeRow(10), 2);
    QCOMPARE(f.view->TubeRow(18), 2);
    QCOMPARE(f.view->TubeRow(19), 5);
    auto& p = f.doc->m_dlgProfile;
    // With a single point there is no second one to draw a line to, so the profile has to be level
    // across the chart.
    p.m_nProfilePoints = 1;
    RecordingPainter rec;
    f.view->OnDraw(rec);
    const Rect r = f.view->m_rcProfile;
    const int y = p.m_profilePx[0].y;
    // The line runs from the left edge to the right edge at the point's height.
    bool left = false, right = false;
    // The two ends are looked for separately, so one line across passes as well as two that meet
    // at the point.
    for (const Op& op : rec.of(Kind::Line)) {
        if (op.x1 == r.left && op.y1 == y && op.y2 == y) left = true;
        if (op.x2 == r.right && op.y2 == y && op.y1 == y) right = true;
    }
    QVERIFY(left && right);
}

// Runs with a QCoreApplication only, so the tests in this class must not create widgets.
QTEST_GUILESS_MAIN(PaintTest)
#include "test_paint.moc"
