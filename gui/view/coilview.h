// The coil view: the coil face with its tubes, circuitry, marks, legend, per-tube results and
// the air-velocity profile chart, drawn through a Painter; the mouse editing of the circuitry
// and the profile; printing by pages; the result and summary commands.
//
// Points handed to the mouse handlers are logical (0.01 inch, y upward), as the window converts
// them after its scroll and mapping set-up.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "coildoc.h"
#include "painter.h"
#include "viewhost.h"

namespace korvex {

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The summary text as printed: pages of 74 lines, each line without its CR LF.
std::vector<std::vector<std::string>> SummaryPages(const std::string& text);

class CCoilView {
public:
    CCoilView(CCoilDoc& doc, ViewHost& host);

    void RepaintNow() { m_host->repaintNow(); }

    std::string m_strCaption;
    int m_nDragFrom = -1;
    int m_nMarkFrom = -1, m_nMarkTo = -1;
    Rect m_rcProfile;
    std::string m_strSummary;

    // --- drawing ---
    void OnDraw(Painter& dc);
    void DrawLegend(Painter& dc);
    void DrawResultCaption(Painter& dc, int item);
    void DrawCoilData(Painter& dc, const Font& heading, const Font& line);
    void DrawProfileAxes(Painter& dc, int left, int top, int right, int bottom);
    int TubeRow(int t) const;
    int MarkPath(int t, int target, Painter& dc, int depth = 0);
    // Messages the paints asked for that were not standing at the paint before; shown by the
    // window after the paint, never from inside it.
    std::vector<std::string> TakePaintMessages();

    // --- mouse editing ---
    void OnLButtonDown(Point p);
    void OnLButtonUp(Point p);
    void OnMouseMove(Point p, bool leftHeld, int deviceX);
    void OnLButtonDblClk(Point p);
    void OnRButtonDown(Point p);
    int RemovePath(int t, int target, int depth = 0);
    void OnEditRefrigerant();
    void OnEditCorrection();
    // The tube hit by a logical point; -1 for none.
    int HitTube(Point p) const;

    // --- printing ---
    const CCoilDoc& document() const { return *m_doc; }
    int OnPreparePrinting() const;  // the number of pages
    void OnPrint(Painter& dc, int page, int lastPage);
    void DrawLineToPageEdge(Painter& dc, int page, Point a, Point b);

    // --- results ---
    void OnResultItem(int item);
    void OnResultsSummary();

private:
    CCoilDoc* m_doc;
    ViewHost* m_host;
    std::set<std::string> m_paintNow, m_paintStanding;
    std::vector<std::string> m_paintNew;
    int m_printPage = 0;  // the page being printed; 0 on screen

    void paintMessage(const std::string& text);
    bool inChart(Point p) const;
    void ProfilePointEdit(Point p);
    void prepareLinks();
    bool validLink(int v) const;
    int feeder(int t) const;
    void drawTubes(Painter& dc, const Font& numbers, int band, int page);
    void drawOutlets(Painter& dc, int band, int page);
    void drawLinks(Painter& dc, int band, int page);
    void drawProfile(Painter& dc, int page, int lastPage, int u, int v, int W);
    void afterProfile();
    void rings(Painter& dc, int x, int y, int count);
};

// Font heights by screen width (printing: fixed heights).
enum class FontUse { TubeNumbers, LegendHeadings, LegendLines, ResultCaption, ResultValues, AxisLabels };
Font ViewFont(const Painter& dc, FontUse use);

}  // namespace korvex
