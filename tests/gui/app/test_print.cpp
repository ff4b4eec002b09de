// Printing by pages, the summary command and the summary's print.
#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QTest>

#include "printing.h"
#include "qt_fixture.h"

using namespace korvex;
using Op = RecordingPainter::Op;
using Kind = RecordingPainter::Kind;

namespace {

// Each line gets the same line end, the last one too, so the text closes with a line end that must
// not count as an extra empty line when it is split into pages.
std::string lines(int n, const char* end = "\r\n") {
    std::string s;
    for (int i = 1; i <= n; ++i) s += "line " + std::to_string(i) + end;
    return s;
}

// Two tubes in two rows at x 1000 and 1080, the second fed by the first, on a face 1500 wide.
void wideLink(Fixture& f) {
    // The positions set next are chosen by hand, so the link's end points can be worked out on
    // paper. They must follow this call, which sets up the tubes.
    f.coil(1, 1);
    f.doc->m_tubePos = {{1000, 290}, {1080, 250}};
    f.doc->m_nFaceHeightPx = 1500;
    f.doc->m_nTubeOffsetPx = 980;
    f.up(0) = -1;
    f.up(1) = 0;
}

// Picks out the links by their pure blue pen. The callers check the count first, so a stray blue
// line from anything else would show up there.
std::vector<Op> blueLines(const RecordingPainter& rec) {
    std::vector<Op> out;
    for (const Op& op : rec.of(Kind::Line))
        if (op.pen.color == Rgb{0, 0, 255}) out.push_back(op);
    return out;
}

}  // namespace

// QtTest runs the private slots in the order of declaration. Those that need a document build
// their own Fixture, so no state passes from one to the next.
class PrintTest : public QObject {
    Q_OBJECT
private slots:
    void pagesFollowTheFaceWidth();
    void tubesOfLaterPagesMoveToTheirBand();
    void linkAcrossThePageEdge();
    void legendOnFirstPageOnly();
    void summaryPages();
    void summaryCommandFindsItsFile();
    void printsToPdf();
};

void PrintTest::pagesFollowTheFaceWidth() {
    Fixture f;
    f.coil(4);
    // Only the first entry names its type, and the others convert to it. 1038 is the widest face
    // that fits on one page; 1039 already needs a second.
    for (auto [width, pages] : {std::pair{900, 1}, {1038, 1}, {1039, 2}, {1500, 2}, {3000, 3}}) {
        f.doc->m_nFaceHeightPx = width;
        QCOMPARE(f.view->OnPreparePrinting(), pages);
    }
}

void PrintTest::tubesOfLaterPagesMoveToTheirBand() {
    Fixture f;
    f.coil(30);
    f.doc->m_nFaceHeightPx = 1500;
    // Pins the position the checks below rest on: index 25, labelled 26, lies at x 1040. It is
    // expected at 42 on page 2, a shift of 998.
    QCOMPARE(f.doc->m_tubePos[25].x, 1040);
    RecordingPainter page2(0);
    f.view->OnPrint(page2, 2, 2);
    const Op* number = page2.findText(" 26");
    QVERIFY(number);
    QCOMPARE(number->x1, 42);
    QVERIFY(!page2.findText(" 25"));  // x 1000 is page 1's
    QCOMPARE(number->font.height, 12);
    RecordingPainter page1(0);
    f.view->OnPrint(page1, 1, 2);
    QVERIFY(page1.findText(" 25") && !page1.findText(" 26"));
    // Page 1 of 2: the outline's top and bottom run to the page edge, no right side.
    bool rightSide = false;
    // Only a vertical line standing on x 1038 counts as a right side. The top and bottom lines may
    // end there, but they don't also start there.
    for (const Op& op : page1.of(Kind::Line))
        if (op.pen.color == Rgb{0, 0, 0} && op.x1 == 1038 && op.x2 == 1038) rightSide = true;
    QVERIFY(!rightSide);
    // Marks and user squares never print.
    f.doc->m_userInOut[0] = 1;
    f.view->m_nMarkFrom = 0;
    RecordingPainter marked(0);
    f.view->OnPrint(marked, 1, 2);
    // The same page is printed again with the marks set and must give as many painter operations
    // as the plain print above.
    QCOMPARE(marked.ops.size(), page1.ops.size());
}

void PrintTest::linkAcrossThePageEdge() {
    Fixture f;
    wideLink(f);
    RecordingPainter page1(0), page2(0);
    f.view->OnPrint(page1, 1, 2);
    f.view->OnPrint(page2, 2, 2);
    auto l1 = blueLines(page1), l2 = blueLines(page2);
    // The one link is cut in two, with one piece on each page.
    QCOMPARE(l1.size(), std::size_t(1));
    QCOMPARE(l2.size(), std::size_t(1));
    // Page 1: from the first centre toward the second, up to x 1038.
    QCOMPARE(l1[0].x1, 1004);
    QCOMPARE(l1[0].y1, -294);
    QCOMPARE(l1[0].x2, 1038);
    // Centres lie 4 px inside the tube positions and y is negated, so the link runs from (1004,
    // -294) to (1084, -254), rising 1 for every 2 across. At x 1038 it has gone 34 across and 17
    // up: -294 + 17 = -277.
    QCOMPARE(l1[0].y2, -277);
    // Page 2: from the second centre (moved to x 86) toward the first, to the chart's left edge.
    QCOMPARE(l2[0].x1, 86);
    QCOMPARE(l2[0].y1, -254);
    QCOMPARE(l2[0].x2, f.view->m_rcProfile.left);
    QCOMPARE(l2[0].x2, 20);
    // The second centre moves from 1084 to 86. Going back 66 to x 20 drops the line by 33: -254 -
    // 33 = -287.
    QCOMPARE(l2[0].y2, -287);
}

void PrintTest::legendOnFirstPageOnly() {
    Fixture f;
    wideLink(f);
    f.doc->m_bResultsValid = 1;
    f.doc->m_dlgOpc.m_nRunMode = 3;
    f.doc->m_nResultItem = 0;
    f.doc->m_dlgOptParams.m_nUserPattern = 0;
    RecordingPainter page1(0), page2(0);
    f.view->OnPrint(page1, 1, 2);
    f.view->OnPrint(page2, 2, 2);
    QVERIFY(page1.findText("Air") && !page2.findText("Air"));
    // The 21 trailing spaces belong to the drawn text, so the search string has to carry them.
    QVERIFY(page1.findText("Simulation Results: Refrigerant Inlet Temperature (C)" + std::string(21, ' ')));
    QVERIFY(!page2.findText("Simulation Results: Refrigerant Inlet Temperature (C)" + std::string(21, ' ')));
    // Unlike the legend and the results title, this note is expected on both pages.
    QVERIFY(page1.findText("user design hairpin pattern is not ready"));
    QVERIFY(page2.findText("user design hairpin pattern is not ready"));
    QCOMPARE(page1.findText("Air")->x1, 30);
}

void PrintTest::summaryPages() {
    auto pages = SummaryPages(lines(150));
    QCOMPARE(pages.size(), std::size_t(3));
    QCOMPARE(pages[0].size(), std::size_t(74));
    QCOMPARE(pages[1].size(), std::size_t(74));
    QCOMPARE(pages[2].size(), std::size_t(2));
    QCOMPARE(pages[0][0], std::string("line 1"));
    QCOMPARE(pages[2][1], std::string("line 150"));
    // A last line without a line end is printed; LF-only lines keep their last character.
    auto open = SummaryPages("first\r\nsecond\nlast");
    QCOMPARE(open.front(), (std::vector<std::string>{"first", "second", "last"}));
    // Empty text gives no page at all, not one blank page.
    QVERIFY(SummaryPages("").empty());
    // 148 is exactly two full pages, and the closing line end must not open a third.
    QCOMPARE(SummaryPages(lines(148)).size(), std::size_t(2));
}

void PrintTest::summaryCommandFindsItsFile() {
    struct Case {
        // 0 looks for names beginning with BT and 1 for SI. The second case shows that the other
        // prefix is not used as a substitute.
        int unitsHeld;
        std::vector<const char*> files;
        const char* shown;  // the file shown, or nullptr for the message
        const char* message;
    } cases[] = {
        {0, {"BT.res"}, "BT.res", nullptr},
        {1, {"BT.res"}, nullptr, "SI.res No results found; have you run the simulation yet?"},
        {1, {"SI.res", "SI-coil.res"}, "SI-coil.res", nullptr},
        {1, {"SI.res"}, "SI.res", nullptr},
        {0, {}, nullptr, "BT.res No results found; have you run the simulation yet?"},
    };
    // A new Fixture for each case keeps one case's files out of the next. With both SI files
    // present, the one carrying the coil's name wins over the plain one.
    for (const Case& c : cases) {
        Fixture f;
        f.doc->m_dlgCoilData.m_nUnitsHeld = c.unitsHeld;
        f.doc->m_strResPath = (f.data / "HX" / "coil.res").string();
        // Each file's content names the file, so the text shown tells which one was read.
        for (const char* name : c.files) f.write(f.data / "Results" / name, std::string("text of ") + name);
        f.view->OnResultsSummary();
        if (c.shown) {
            QCOMPARE(f.host.summary, std::string("text of ") + c.shown);
            QCOMPARE(f.view->m_strSummary, f.host.summary);
            QVERIFY(f.msgs.shown.empty());
        } else {
            QVERIFY(f.host.summary.empty());
            QCOMPARE(f.msgs.shown, (std::vector<std::string>{c.message}));
        }
    }
}

void PrintTest::printsToPdf() {
    Fixture f;
    f.coil(30, 30);
    f.doc->m_nFaceHeightPx = 1500;
    const QString pdf = f.tmp.filePath("coil.pdf");
    // Every sheet says which coil it shows.
    f.doc->m_dlgCoilData.m_strTitle = "Two rows..3 tubes";
    QCOMPARE(PrintHeader(*f.view, 2, 2), QString("Two rows..3 tubes    (not saved)    Page 2 of 2"));
    // Only the file name reaches the header, without its folders.
    f.doc->m_strDocPath = f.data / "HX" / "drawn.dat";
    QCOMPARE(PrintHeader(*f.view, 1, 2), QString("Two rows..3 tubes    drawn.dat    Page 1 of 2"));
    QVERIFY(PrintCoilViewToPdf(*f.view, pdf));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    // The line end after "/Page" keeps the page tree's "/Type /Pages" entry out of the count.
    QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r"), 2);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(f.tmp.filePath("summary.pdf"));
    QCOMPARE(PrintSummaryText(QString::fromStdString(lines(150)), printer), 3);
}

QTEST_MAIN(PrintTest)
#include "test_print.moc"
