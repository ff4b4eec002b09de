// Printing the coil view: the face cut into bands of 1038 units, each page's band moved to
// start at x 40; the legend and the result caption on page 1 only.
#include <algorithm>
#include <cmath>

#include "coilview.h"
#include "textfile.h"

namespace korvex {

namespace {
// Prints the coil view one page at a time, with OnPreparePrinting giving the page count and
// OnPrint drawing a page. While OnPrint runs, m_printPage holds the page number, from which the
// result values choose their tubes and shift. On pages after the first, x moves by 1078 - 1038 *
// page.
const Pen kRed{PenStyle::Solid, 1, {255, 0, 0}};
const Pen kBlack{PenStyle::Solid, 1, {0, 0, 0}};
}  // namespace

// A height of 2000 gives 1.93, so 2 pages; a height of 0 still gives one. The clamp comes before
// the conversion, so the int cannot overflow.
int CCoilView::OnPreparePrinting() const {
    const float pages = std::ceil(static_cast<float>(m_doc->m_nFaceHeightPx) / 1038.0f);
    return std::max(1, static_cast<int>(std::clamp(pages, 1.0f, 1000.0f)));
}

// Extends the line from a through b to the band's edge. From (900, 100) towards (1100, 200) the
// slope is 0.5, so it ends at (1038, 169). A vertical line gets slope 0 to avoid dividing by zero.
void CCoilView::DrawLineToPageEdge(Painter& dc, int, Point a, Point b) {
    const float dx = static_cast<float>(a.x - b.x);
    const float slope = dx != 0.0f ? static_cast<float>(a.y - b.y) / dx : 0.0f;
    const int endX = a.x < b.x ? 1038 : m_rcProfile.left;
    const float y = static_cast<float>(endX - a.x) * slope + static_cast<float>(a.y);
    dc.moveTo(a.x, a.y);
    dc.lineTo(endX, std::isfinite(y) ? static_cast<int>(std::clamp(y, -1.0e9f, 1.0e9f)) : a.y);
}

void CCoilView::OnPrint(Painter& dc, int page, int lastPage) {
    CCoilDoc& d = *m_doc;
    m_printPage = page;
    // The destructor puts the page back to 0 on the early return below as well; otherwise later
    // drawing on the screen would be cut to one page's band.
    struct Reset {
        int& p;
        ~Reset() { p = 0; }
    } reset{m_printPage};
    const Font numbers{12, 400, 0};
    dc.setFont(numbers);
    dc.setPen(kRed);
    if (d.m_dlgCoilData.m_bShowCoilDataLabels) {
        DrawCoilData(dc, ViewFont(dc, FontUse::LegendHeadings), ViewFont(dc, FontUse::LegendLines));
        // Cleared so that the pages printed after this one do not repeat the labels.
        d.m_dlgCoilData.m_bShowCoilDataLabels = 0;
    }
    if (!d.m_bCoilDefined) return;
    if (d.m_tubePos.empty()) d.InitTubeLayout();
    prepareLinks();
    drawTubes(dc, numbers, 0, page);
    drawOutlets(dc, 0, page);
    drawLinks(dc, 0, page);
    if (page == 1) {
        DrawLegend(dc);
        DrawResultCaption(dc, d.m_nResultItem);
    }

    dc.setPen(kBlack);
    const Point& p0 = d.m_tubePos.front();
    const int u = std::max(0, p0.x - d.m_nTubeOffsetPx);
    const int v = -p0.y - 40;
    const int T = v + 40 * d.m_dlgCoilData.m_nDepthRows + 20;
    const int W = d.m_nFaceHeightPx;
    const bool last = page == lastPage;
    int R = 1038;
    // With u 60 and W 1500 the face ends at 1560, which on page 2 becomes 1560 + 1078 - 2076 =
    // 562.
    if (last) R = std::max(80, page > 1 ? u + W + 1078 - 1038 * page : u + W);
    dc.moveTo(u, v);
    dc.lineTo(R, v);
    // The right side is drawn on the last page and the left side on page 1, so the outline stays
    // open where the face runs on.
    if (last)
        dc.lineTo(R, T);
    else
        dc.moveTo(R, T);
    dc.lineTo(u, T);
    if (page == 1) dc.lineTo(u, v);
    if (d.m_dlgOptParams.m_nUserPattern == 0) {
        const bool ready = d.IsValidHairpinPattern();
        dc.setFont(ViewFont(dc, FontUse::LegendLines));
        dc.setTextColor(ready ? Rgb{0, 255, 0} : Rgb{255, 0, 0});
        dc.textOut(u, T + 30,
                   ready ? "user design hairpin pattern is ready" : "user design hairpin pattern is not ready");
        dc.setTextColor({0, 0, 0});
    }
    drawProfile(dc, page, lastPage, u, v, W);
    afterProfile();
    dc.setPen(kBlack);
}

}  // namespace korvex
