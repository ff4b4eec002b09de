// Editing the circuitry and the profile with the mouse.
#include <QTest>

#include "qt_fixture.h"

using namespace korvex;

namespace {

void drag(Fixture& f, int from, Point to) {
    f.view->OnLButtonDown(f.at(from));
    QVERIFY(f.host.captured);
    f.view->OnLButtonUp(to);
    QVERIFY(!f.host.captured);
}

void drag(Fixture& f, int from, int to) { drag(f, from, f.at(to)); }

// The logical point of a chart position (location in the profile's unit, velocity).
Point chartPoint(Fixture& f, float location, float velocity) {
    const Rect& r = f.view->m_rcProfile;
    const float x = static_cast<float>(r.left) +
                    location / f.doc->m_dlgCoilData.m_fFaceHeight * static_cast<float>(r.right - r.left);
    const float y = static_cast<float>(r.bottom) +
                    velocity / f.doc->m_dlgProfile.m_fProfileVelMax * static_cast<float>(r.top - r.bottom);
    return {static_cast<int>(x + 0.5f), static_cast<int>(y + 0.5f)};
}

// I -> A -> B -> C on tubes 0..3.
void chain(Fixture& f) {
    f.up(0) = -1;
    f.up(1) = 0;
    f.up(2) = 1;
    f.up(3) = 2;
}

}  // namespace

class MouseTest : public QObject {
    Q_OBJECT
private slots:
    void dragMakesLinksAndSplits();
    void dragsThatChangeNothing();
    void dragThatWouldMakeALoopIsRefused();
    void markingRemovesAStretch();
    void markingTheSameTubeTwiceUnmarks();
    void profileClicksRemoveInsertAndMove();
    void profileLimitAndReadOut();
    void rightButtonNeedsUserSelection();
};

void MouseTest::dragMakesLinksAndSplits() {
    Fixture f;
    f.coil(6, 6);
    drag(f, 3, 7);
    QCOMPARE(f.up(7), 3);
    QCOMPARE(f.up(3), -1);
    QVERIFY(f.doc->m_bModified);
    Fixture g;
    g.coil(6, 6);
    drag(g, 3, 5);
    drag(g, 3, 6);
    QCOMPARE(g.up(5), 3);
    QCOMPARE(g.up(6), 3);
    QCOMPARE(g.up(3), -1);
    // A target inlet that feeds tubes is joined behind the start tube with its successors.
    Fixture h;
    h.coil(6, 6);
    h.up(8) = -1;
    h.up(9) = 8;
    drag(h, 2, 8);
    QCOMPARE(h.up(8), 2);
    QCOMPARE(h.up(9), 8);
    QCOMPARE(h.up(2), -1);
}

void MouseTest::dragsThatChangeNothing() {
    Fixture f;
    f.coil(6, 6);
    f.up(4) = -1;
    f.up(5) = 4;
    f.up(6) = 5;  // 5 has a feeder and feeds 6
    const auto before = f.doc->m_upstream;
    drag(f, 3, 5);                   // refused
    drag(f, 3, 3);                   // released over the start tube
    drag(f, 3, Point{5000, -5000});  // over empty space
    QVERIFY(f.doc->m_upstream == before);
    QVERIFY(!f.doc->m_bModified);
    QCOMPARE(f.msgs.shown.size(), std::size_t(0));
    // A release without a press on a tube does nothing either.
    f.view->OnLButtonUp(f.at(7));
    QVERIFY(f.doc->m_upstream == before);
    // No coil: a press does not start a drag.
    Fixture g;
    g.doc->m_bCoilDefined = 0;
    g.view->OnLButtonDown({44, -294});
    QVERIFY(!g.host.captured);
}

void MouseTest::dragThatWouldMakeALoopIsRefused() {
    Fixture f;
    f.coil(6, 6);
    chain(f);
    const auto before = f.doc->m_upstream;
    drag(f, 3, 0);  // 0 is an inlet feeding 1, upstream of 3
    QVERIFY(f.doc->m_upstream == before);
    QVERIFY(!f.doc->m_bModified);
}

void MouseTest::markingRemovesAStretch() {
    for (bool reversed : {false, true}) {
        Fixture f;
        f.coil(6, 6);
        chain(f);
        f.msgs.reply = true;
        f.view->OnLButtonDblClk(f.at(reversed ? 1 : 3));
        f.view->OnLButtonDblClk(f.at(reversed ? 3 : 1));
        QCOMPARE(f.msgs.asked, (std::vector<std::string>{"Remove red-marked path ?"}));
        QCOMPARE(f.up(0), -1);
        QCOMPARE(f.up(1), 0);
        QCOMPARE(f.up(2), kNotConnected);
        QCOMPARE(f.up(3), kNotConnected);
        QCOMPARE(f.view->m_nMarkFrom, -1);
        QCOMPARE(f.view->m_nMarkTo, -1);
        QVERIFY(f.doc->m_bModified);
        QVERIFY(f.msgs.shown.empty());
    }
    // I -> A: marks A then I; the inlet that feeds nothing goes too.
    Fixture f;
    f.coil(6, 6);
    f.up(0) = -1;
    f.up(1) = 0;
    f.msgs.reply = true;
    f.view->OnLButtonDblClk(f.at(1));
    f.view->OnLButtonDblClk(f.at(0));
    QCOMPARE(f.up(0), kNotConnected);
    QCOMPARE(f.up(1), kNotConnected);
    // Two chains: the message, and the clean-up still runs.
    Fixture g;
    g.coil(6, 6);
    g.up(0) = -1;
    g.up(1) = 0;
    g.up(4) = -1;
    g.up(5) = 4;
    g.msgs.reply = true;
    g.view->OnLButtonDblClk(g.at(1));
    g.view->OnLButtonDblClk(g.at(5));
    QCOMPARE(g.msgs.shown, (std::vector<std::string>{"Error deleting path."}));
    QVERIFY(g.doc->m_bModified);
    // No: nothing removed, marks cleared.
    Fixture h;
    h.coil(6, 6);
    chain(h);
    h.view->OnLButtonDblClk(h.at(3));
    h.view->OnLButtonDblClk(h.at(1));
    QCOMPARE(h.up(3), 2);
    QVERIFY(!h.doc->m_bModified);
    QCOMPARE(h.view->m_nMarkFrom, -1);
}

void MouseTest::markingTheSameTubeTwiceUnmarks() {
    Fixture f;
    f.coil(6, 6);
    chain(f);
    f.view->OnLButtonDblClk(f.at(5));  // unconnected: no mark
    QCOMPARE(f.view->m_nMarkFrom, -1);
    f.view->OnLButtonDblClk(f.at(2));
    QCOMPARE(f.view->m_nMarkFrom, 2);
    f.view->OnLButtonDblClk(f.at(2));
    QCOMPARE(f.view->m_nMarkFrom, -1);
    QVERIFY(f.msgs.asked.empty());
}

void MouseTest::profileClicksRemoveInsertAndMove() {
    Fixture f;
    f.coil(12, 12);
    auto& p = f.doc->m_dlgProfile;
    p.m_bProfileEditing = 1;
    RecordingPainter rec;
    f.view->OnDraw(rec);
    // 5 units right of the point at 100: removed.
    f.view->OnLButtonDown(chartPoint(f, 105, 2));
    QCOMPARE(p.m_nProfilePoints, 1);
    QCOMPARE(p.m_profileLoc[0], 200.0f);
    QVERIFY(f.doc->m_bModified);
    // 15 units right of 100 again (the points 100 and 200 back): inserted between them.
    p.m_nProfilePoints = 2;
    p.m_profileLoc[0] = 100;
    p.m_profileLoc[1] = 200;
    f.view->OnLButtonDown(chartPoint(f, 115, 2.5f));
    QCOMPARE(p.m_nProfilePoints, 3);
    QVERIFY(std::abs(p.m_profileLoc[1] - 115.0f) < 2.0f);
    QVERIFY(std::abs(p.m_profileVel[1] - 2.5f) < 0.1f);
    QCOMPARE(p.m_profileLoc[2], 200.0f);
    // One point: a click near it moves it.
    p.m_nProfilePoints = 1;
    p.m_profileLoc[0] = 100;
    p.m_profileVel[0] = 2;
    f.view->OnLButtonDown(chartPoint(f, 104, 4));
    QCOMPARE(p.m_nProfilePoints, 1);
    QVERIFY(std::abs(p.m_profileVel[0] - 4.0f) < 0.1f);
    QVERIFY(!f.host.captured);  // a chart click is no drag
}

void MouseTest::profileLimitAndReadOut() {
    Fixture f;
    f.coil(12, 12);
    auto& p = f.doc->m_dlgProfile;
    p.m_bProfileEditing = 1;
    p.m_nProfilePoints = 16;
    for (int i = 0; i < 16; ++i) p.m_profileLoc[static_cast<std::size_t>(i)] = 10.0f + 15.0f * static_cast<float>(i);
    RecordingPainter rec;
    f.view->OnDraw(rec);
    f.view->OnLButtonDown(chartPoint(f, 280, 2));
    QCOMPARE(f.msgs.shown, (std::vector<std::string>{"You have reached 16 measuring points limit"}));
    QCOMPARE(p.m_nProfilePoints, 16);
    QVERIFY(f.doc->m_bModified);

    f.view->OnMouseMove(chartPoint(f, 150, 3), false, 100);
    QVERIFY(QString::fromStdString(p.m_strLocation).endsWith(" mm"));
    QVERIFY(QString::fromStdString(p.m_strVelocity).endsWith(" m/s"));
    f.view->OnMouseMove({5000, 100}, false, 100);
    QVERIFY(p.m_strLocation.empty() && p.m_strVelocity.empty());
}

void MouseTest::rightButtonNeedsUserSelection() {
    Fixture f;
    f.coil(6, 6);
    auto& p = f.doc->m_dlgProfile;
    p.m_bProfileEditing = 1;
    RecordingPainter rec;
    f.view->OnDraw(rec);
    f.host.menuAnswer = cmd::TubeInlet;
    f.view->OnRButtonDown(f.at(2));
    f.view->OnRButtonDown(chartPoint(f, 150, 2));
    QCOMPARE(f.host.menus, 0);
    QCOMPARE(p.m_nProfilePoints, 2);
    QVERIFY(!f.doc->m_bModified);

    f.doc->m_bUserInOut = 1;
    f.view->OnRButtonDown(f.at(2));
    QCOMPARE(f.host.menus, 1);
    QCOMPARE(f.host.checked, cmd::TubeClear);
    QCOMPARE(f.doc->m_userInOut[2], 1);
    QCOMPARE(f.host.repaints, 1);
    QVERIFY(!f.host.captured);
    QVERIFY(!f.doc->m_bModified);
    f.host.menuAnswer = cmd::TubeOutlet;
    f.view->OnRButtonDown(f.at(2));
    QCOMPARE(f.host.checked, cmd::TubeInlet);
    QCOMPARE(f.doc->m_userInOut[2], 2);
}

QTEST_GUILESS_MAIN(MouseTest)
#include "test_mouse.moc"
