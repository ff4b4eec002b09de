// The coil view's paint: tubes, marks, outlets, inlets and links, legend, result caption, face
// outline and the velocity-profile chart.
#include <algorithm>
#include <cmath>

#include "coilview.h"
#include "guistate.h"
#include "textfile.h"
#include "viewstate.h"

namespace korvex {

ViewGlobals VIEWS;

namespace {

const Pen kRed{PenStyle::Solid, 1, {255, 0, 0}};
const Pen kRedWide{PenStyle::Solid, 2, {255, 0, 0}};
const Pen kBlue{PenStyle::Solid, 1, {0, 0, 255}};
const Pen kBlueDotted{PenStyle::Dot, 1, {0, 0, 255}};
const Pen kBlack{PenStyle::Solid, 1, {0, 0, 0}};
const Pen kOrange{PenStyle::Solid, 2, {255, 115, 0}};

// A float made an int as a truncating cast would, kept inside the int range.
int trunc(float v) {
    // NaN would pass through the clamp, and casting it or an out-of-range float to int is
    // undefined. Normal values lose their fraction: 110.4 gives 110 and -5.9 gives -5.
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::clamp(v, -1.0e9f, 1.0e9f));
}

}  // namespace

Font ViewFont(const Painter& dc, FontUse use) {
    struct Row {
        int pt[5];
        int printHeight;
        int weight;
    };
    // FontUse indexes this table directly, so the rows must stay in the order of the enum. The
    // five sizes are for widths 640, 800, 1024, 1280 and anything else.
    static const Row rows[] = {
        {{14, 12, 10, 10, 10}, 12, 400},  // tube numbers
        {{14, 14, 12, 12, 12}, 14, 700},  // legend headings
        {{11, 12, 11, 11, 11}, 14, 400},  // legend lines and values
        {{14, 12, 10, 10, 10}, 14, 700},  // result caption
        {{11, 11, 8, 8, 8}, 12, 400},     // per-tube result values
        {{14, 12, 10, 10, 10}, 14, 700},  // profile axis labels
    };
    const Row& r = rows[static_cast<int>(use)];
    if (dc.printing()) return {r.printHeight, r.weight, 0};
    int col = 4;
    switch (dc.screenWidth()) {
    case 640: col = 0; break;
    case 800: col = 1; break;
    case 1024: col = 2; break;
    case 1280: col = 3; break;
    default: break;
    }
    // The point size becomes pixels by integer division: 10 points at 96 per inch give 960 / 72 =
    // 13, passed as -13 for the character height.
    return {-(r.pt[col] * dc.pixelsPerInch() / 72), r.weight, 0};
}

CCoilView::CCoilView(CCoilDoc& doc, ViewHost& host) : m_doc(&doc), m_host(&host) {}

// A message is queued when the previous paint did not raise it and it is not already waiting. A
// condition that lasts over many repaints is thus reported once, and again if it goes away and
// returns.
void CCoilView::paintMessage(const std::string& text) {
    m_paintNow.insert(text);
    if (!m_paintStanding.count(text) && std::find(m_paintNew.begin(), m_paintNew.end(), text) == m_paintNew.end())
        m_paintNew.push_back(text);
}

// The swap empties the queue, so a message is handed out a single time.
std::vector<std::string> CCoilView::TakePaintMessages() {
    std::vector<std::string> out;
    out.swap(m_paintNew);
    return out;
}

bool CCoilView::validLink(int v) const { return v >= 0 && v < m_doc->TubeCount(); }

int CCoilView::feeder(int t) const {
    const auto& up = m_doc->m_upstream;
    if (t < 0 || t >= static_cast<int>(up.size())) return kNotConnected;
    int v = up[static_cast<std::size_t>(t)];
    // Anything but an inlet or a tube of this coil is drawn as not connected.
    return v == -1 || validLink(v) ? v : kNotConnected;
}

// Makes the working copy of the links that drawOutlets and drawLinks overwrite as they go. Padding
// m_upstream to the full slot count also lets MarkPath index it directly.
void CCoilView::prepareLinks() {
    CCoilDoc& d = *m_doc;
    if (d.m_upstream.size() < kTubeSlots) d.m_upstream.resize(kTubeSlots, kNotConnected);
    d.m_upstreamAux.assign(kTubeSlots, kNotConnected);
    for (int h = 0; h < kTubeSlots; ++h) d.m_upstreamAux[static_cast<std::size_t>(h)] = feeder(h);
}

// Tubes are numbered row after row from 0. With 12 tubes in each of the first two rows, tube 11 is
// in row 1 and tube 12 in row 2.
int CCoilView::TubeRow(int t) const {
    const EditData& c = m_doc->m_dlgCoilData;
    int sum = c.m_nTubesRow1;
    if (t < sum) return 1;
    sum += c.m_nTubesRow2;
    if (t < sum) return 2;
    sum += c.m_nTubesRow3;
    if (t < sum) return 3;
    sum += c.m_nTubesRow4;
    if (t < sum) return 4;
    return 5;
}

// Each circle is one unit smaller on every side than the one before. The first is 10 wide, the
// second matches the tube's own circle of 8, and the fourth is 4 wide.
void CCoilView::rings(Painter& dc, int x, int y, int count) {
    for (int k = 0; k < count; ++k) dc.ellipse(x - 1 + k, -(y - 1 + k), x + 9 - k, -(y + 9 - k));
}

// Follows the links upstream from t and draws while the recursion returns, so nothing is drawn
// unless the target was reached. The depth limit ends the search when the links form a loop.
int CCoilView::MarkPath(int t, int target, Painter& dc, int depth) {
    if (t == target) return 1;
    if (!validLink(t) || depth > kTubeSlots) return 0;
    const int f = m_doc->m_upstream[static_cast<std::size_t>(t)];
    if (!MarkPath(f, target, dc, depth + 1)) return 0;
    const Point& a = m_doc->m_tubePos[static_cast<std::size_t>(f)];
    const Point& b = m_doc->m_tubePos[static_cast<std::size_t>(t)];
    dc.moveTo(a.x + 4, -a.y - 4);
    dc.lineTo(b.x + 4, -b.y - 4);
    return 1;
}

void CCoilView::OnDraw(Painter& dc) {
    CCoilDoc& d = *m_doc;
    m_paintNow.clear();
    Font numbers = ViewFont(dc, FontUse::TubeNumbers);
    dc.setFont(numbers);
    // The flag is cleared here so that one acceptance is taken up by one paint. The air flow is
    // the integrated flow times the slab count: 500 with 3 slabs gives 1500.
    if (GUI.g_bProfileAccepted) {
        d.m_bModified = true;
        GUI.g_bProfileAccepted = 0;
        if (d.m_dlgProfile.m_bUseIntegrated)
            d.m_dlgCoilData.m_fAirFlow = static_cast<float>(d.m_dlgCoilData.m_nSlabs) *
                                         d.m_dlgProfile.m_fFlowIntegrated;
    }
    dc.setPen(kRed);
    // Clearing the flag after drawing makes the labels appear in a single paint for each request.
    if (d.m_dlgCoilData.m_bShowCoilDataLabels) {
        DrawCoilData(dc, ViewFont(dc, FontUse::LegendHeadings), ViewFont(dc, FontUse::LegendLines));
        d.m_dlgCoilData.m_bShowCoilDataLabels = 0;
    }
    if (d.m_bCoilDefined) {
        // An edit that drops the layout leaves this list empty; it must be filled before the code
        // below indexes it.
        if (d.m_tubePos.empty()) d.InitTubeLayout();
        prepareLinks();
        drawTubes(dc, numbers, 0, 0);
        // User marks.
        for (const auto& [t, mark] : d.m_userInOut) {
            if ((mark != 1 && mark != 2) || t < 0 || t >= d.TubeCount()) continue;
            const Point& p = d.m_tubePos[static_cast<std::size_t>(t)];
            dc.setPen(mark == 1 ? kRed : kBlue);
            // Stored y grows downward and is negated for drawing. For a tube at (100, 50) the box
            // starts at (96, -46), goes down to -60, right to 110, up to -46 and back left.
            dc.moveTo(p.x - 4, 4 - p.y);
            dc.lineTo(p.x - 4, -(p.y + 10));
            dc.lineTo(trunc(static_cast<float>(p.x) + 10.4f), -trunc(static_cast<float>(p.y) + 10.4f));
            dc.lineTo(trunc(static_cast<float>(p.x) + 10.4f), 4 - p.y);
            dc.lineTo(trunc(static_cast<float>(p.x) - 2.4f), 4 - p.y);
        }
        // drawOutlets consumes the link copy made by prepareLinks above; drawLinks makes a fresh
        // one for itself.
        drawOutlets(dc, 0, 0);
        drawLinks(dc, 0, 0);
        DrawLegend(dc);
        DrawResultCaption(dc, d.m_nResultItem);

        // Face outline.
        dc.setPen(kBlack);
        const Point& p0 = d.m_tubePos.front();
        int u = p0.x - d.m_nTubeOffsetPx;
        if (u < 0) {
            paintMessage("Margin too small for BSPACE");
            u = 0;
        }
        // v is the lower edge and T the upper one, as y grows upward. With p0.y = 200 and 4 depth
        // rows, v is -240 and T is -240 + 160 + 20 = -60.
        const int v = -p0.y - 40;
        const int T = v + 40 * d.m_dlgCoilData.m_nDepthRows + 20;
        const int W = d.m_nFaceHeightPx;
        dc.moveTo(u, v);
        dc.lineTo(u + W, v);
        dc.lineTo(u + W, T);
        if (d.m_dlgOptParams.m_nUserPattern == 0) {
            dc.setFont(ViewFont(dc, FontUse::LegendLines));
            const bool ready = d.IsValidHairpinPattern();
            dc.setTextColor(ready ? Rgb{0, 255, 0} : Rgb{255, 0, 0});
            dc.setTextAlign(Align::Center);
            dc.textOut(W - u, T + 30,
                       ready ? "user-designed hairpins enabled (ready)" : "user-designed hairpins enabled (not ready)");
            dc.setTextColor({0, 0, 0});
        }
        // Continues from the upper right corner reached before the caption, so textOut must not
        // move the current point.
        dc.lineTo(u, T);
        dc.lineTo(u, v);
        drawProfile(dc, 0, 0, u, v, W);
        afterProfile();
    }

    // Marked tubes.
    if (m_nMarkFrom != -1 && validLink(m_nMarkFrom)) {
        if (m_nMarkTo == -1) {
            dc.setPen(kOrange);
            const Point& p = d.m_tubePos[static_cast<std::size_t>(m_nMarkFrom)];
            rings(dc, p.x, p.y, 4);
        } else {
            dc.setPen(kRedWide);
            // MarkPath searches upstream alone, so the second call covers the case where the tube
            // marked first is the upstream one.
            if (!MarkPath(m_nMarkFrom, m_nMarkTo, dc) && !MarkPath(m_nMarkTo, m_nMarkFrom, dc))
                paintMessage("Error marking path.");
        }
    }
    dc.setPen(kBlack);
    // Becomes the set that paintMessage compares with in the next paint.
    m_paintStanding = m_paintNow;
}

// band/page 0: the screen, every tube; page p: the tubes whose x lies in the page's band.
namespace {
// Bands are open on the left and closed on the right: page 1 takes x from 1 to 1038, page 2 from
// 1039 to 2076.
bool inBand(int x, int page) { return page == 0 || (x > 1038 * (page - 1) && x <= 1038 * page); }
// Page 1 keeps its coordinates. Page 2 subtracts 998, so its band lands on 41 to 1078.
int moved(int x, int page) { return page > 1 ? x + 1078 - 1038 * page : x; }
}  // namespace

void CCoilView::drawTubes(Painter& dc, const Font& numbers, int, int page) {
    CCoilDoc& d = *m_doc;
    dc.setPen(kRed);
    dc.setFont(numbers);
    dc.setTextAlign(Align::Center);
    for (int i = 0; i < d.TubeCount(); ++i) {
        const Point& p = d.m_tubePos[static_cast<std::size_t>(i)];
        if (!inBand(p.x, page)) continue;
        const int x = moved(p.x, page);
        dc.ellipse(x, -p.y, x + 8, -p.y - 8);
        dc.textOut(x, -p.y - 10, strprintf("%3i", i + 1));
    }
}

// An outlet is a connected tube that feeds no other. Connected slots are first set to -2, then
// those named as a feeder are struck out. With tube 0 an inlet, 0 feeding 1 and 1 feeding 2, just
// tube 2 keeps its -2 and gets the rings.
void CCoilView::drawOutlets(Painter& dc, int, int page) {
    CCoilDoc& d = *m_doc;
    auto& aux = d.m_upstreamAux;
    for (int h = 0; h < kTubeSlots; ++h)
        if (aux[static_cast<std::size_t>(h)] != kNotConnected) aux[static_cast<std::size_t>(h)] = -2;
    for (int j = 0; j < kTubeSlots; ++j) {
        int f = feeder(j);
        if (f != kNotConnected && f != -1) aux[static_cast<std::size_t>(f)] = kNotConnected;
    }
    dc.setPen(kBlue);
    for (int h = 0; h < d.TubeCount(); ++h) {
        if (aux[static_cast<std::size_t>(h)] != -2) continue;
        const Point& p = d.m_tubePos[static_cast<std::size_t>(h)];
        if (!inBand(p.x, page)) continue;
        rings(dc, moved(p.x, page), p.y, 4);
    }
}

// Walks upstream from each tube in turn and erases a link from the working copy once it is
// handled, so no link is drawn twice.
void CCoilView::drawLinks(Painter& dc, int, int page) {
    CCoilDoc& d = *m_doc;
    prepareLinks();
    auto& aux = d.m_upstreamAux;
    int offset = 10;
    auto centre = [&](int t) {
        const Point& p = d.m_tubePos[static_cast<std::size_t>(t)];
        return Point{p.x + 4, -p.y - 4};
    };
    for (int h = 0; h < d.TubeCount(); ++h) {
        int a = aux[static_cast<std::size_t>(h)];
        if (a == kNotConnected) continue;
        if (a == -1) {
            const Point& p = d.m_tubePos[static_cast<std::size_t>(h)];
            if (inBand(p.x, page)) {
                dc.setPen(kRed);
                rings(dc, moved(p.x, page), p.y, 3);
            }
            aux[static_cast<std::size_t>(h)] = kNotConnected;
            continue;
        }
        // Parity of the link into h: its place along the circuit. A loop in a loaded file ends
        // the count after as many steps as there are slots.
        int parity = 1;
        // Counts through feeder, not the shrinking copy, so a circuit drawn in several stretches
        // keeps its alternation. If 0 is an inlet feeding 1, and 1 feeds 2, the link into 1 gets
        // parity 0 (dotted) and the link into 2 gets parity 1 (solid).
        for (int s = h, steps = 0; steps <= kTubeSlots; ++steps) {
            int f = feeder(s);
            if (f == -1 || f == kNotConnected) break;
            parity ^= 1;
            s = f;
        }
        // Stops at an inlet or at a stretch drawn earlier. Because the link just drawn is erased
        // before moving on, a loop ends here too.
        for (int s = h; aux[static_cast<std::size_t>(s)] != kNotConnected && aux[static_cast<std::size_t>(s)] != -1;) {
            const int f = aux[static_cast<std::size_t>(s)];
            dc.setPen(parity ? kBlue : kBlueDotted);
            // A straight line between distant tubes of one row would run through the tubes between
            // them, so such a link goes up, across and down again.
            const bool connector = TubeRow(s) == TubeRow(f) && std::abs(s - f) > 1;
            if (connector && page > 0) offset += 3;
            const int off = page > 0 ? offset : offset;
            Point A = centre(s), B = centre(f);
            const bool inA = inBand(A.x, page), inB = inBand(B.x, page);
            if (inA && inB) {
                A.x = moved(A.x, page);
                B.x = moved(B.x, page);
                if (connector) {
                    dc.moveTo(A.x, A.y);
                    dc.lineTo(A.x, A.y + off);
                    dc.lineTo(B.x, B.y + off);
                    dc.lineTo(B.x, B.y);
                } else {
                    dc.moveTo(A.x, A.y);
                    dc.lineTo(B.x, B.y);
                }
            } else if (inA || inB) {
                // After the swap A is the end on this page. B is shifted as well, though it lies
                // outside, so that the line to the page edge keeps its direction.
                if (!inA) std::swap(A, B);
                A.x = moved(A.x, page);
                B.x = moved(B.x, page);
                if (connector) {
                    dc.moveTo(A.x, A.y);
                    dc.lineTo(A.x, A.y + off);
                    DrawLineToPageEdge(dc, page, {A.x, A.y + off}, {B.x, B.y + off});
                } else {
                    DrawLineToPageEdge(dc, page, A, B);
                }
            }
            // Spreads the crossbars 3 units apart so that they do not coincide. On the screen the
            // first lies at 10; on a page the step comes before drawing, so the first lies at 13.
            if (connector && page == 0) offset += 3;
            aux[static_cast<std::size_t>(s)] = kNotConnected;
            s = f;
            parity ^= 1;
        }
    }
}

void CCoilView::drawProfile(Painter& dc, int page, int lastPage, int u, int v, int W) {
    CCoilDoc& d = *m_doc;
    VelocityProfile& pr = d.m_dlgProfile;
    dc.setPen(kBlack);
    const bool last = page == 0 || page == lastPage;
    int R = u + W;
    // Pages before the last run the chart to 1038. On the last page the shifted face edge is used,
    // but not below 80, so the chart keeps some width.
    if (page > 0) R = last ? std::max(80, moved(u + W, page)) : 1038;
    m_rcProfile = {u, v - 5, R, v - 165};
    const int top = m_rcProfile.top, bottom = m_rcProfile.bottom;
    // Fills the arrowhead of the velocity axis with lines to its tip, from 3 lines at the first
    // level to 9 at the fourth.
    for (int l = 1; l <= 4; ++l)
        for (int m = 0; m <= 2 * l; ++m) {
            dc.moveTo(u - l + m, top - l);
            dc.lineTo(u, top);
        }
    dc.moveTo(u, top);
    dc.lineTo(u, bottom);
    dc.lineTo(R, bottom);
    if (last) dc.lineTo(R, top);

    pr.SizeArrays();
    // Keeps a point count outside the arrays from being used as an index.
    const int n = std::clamp(pr.m_nProfilePoints, 0, kProfileSlots);
    pr.m_profilePx.resize(kProfileSlots);
    const float H = d.m_dlgCoilData.m_fFaceHeight, vmax = pr.m_fProfileVelMax;
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const float fx = H != 0.0f ? static_cast<float>(W) * pr.m_profileLoc[k] / H : 0.0f;
        // 160 is the height of the chart. With its bottom at -405, half the maximum velocity gives
        // 80 and y = -325. A zero maximum puts the point on the axis instead of dividing by zero.
        const float fy = vmax != 0.0f ? 160.0f * pr.m_profileVel[k] / vmax : 0.0f;
        const int x = trunc(fx + static_cast<float>(u)), y = trunc(fy + static_cast<float>(bottom));
        // Stored before the page shift, so the polyline below can test and shift the same points
        // itself.
        pr.m_profilePx[k] = {x, y};
        if (inBand(x, page)) {
            const int mx = moved(x, page);
            dc.ellipse(mx - 4, y + 4, mx + 4, y - 4);
        }
    }
    DrawProfileAxes(dc, m_rcProfile.left, m_rcProfile.top, m_rcProfile.right, m_rcProfile.bottom);
    if (n == 0) return;
    dc.setPen(kBlack);
    std::vector<Point> line;
    // The curve is carried level from the first point to the left edge and from the last to the
    // right edge.
    line.push_back({u, pr.m_profilePx[0].y});
    for (int i = 0; i < n; ++i) line.push_back(pr.m_profilePx[static_cast<std::size_t>(i)]);
    line.push_back({u + W, pr.m_profilePx[static_cast<std::size_t>(n - 1)].y});
    if (page == 0) {
        dc.moveTo(line[0].x, line[0].y);
        for (std::size_t i = 1; i < line.size(); ++i) dc.lineTo(line[i].x, line[i].y);
        return;
    }
    for (std::size_t i = 1; i < line.size(); ++i) {
        Point a = line[i - 1], b = line[i];
        const bool inA = inBand(a.x, page), inB = inBand(b.x, page);
        if (!inA && !inB) continue;
        const bool endOfLine = i + 1 == line.size();
        if (inA && inB) {
            // Matches the limit on the right edge above, so the curve ends where the frame does.
            b.x = endOfLine ? std::max(80, moved(b.x, page)) : moved(b.x, page);
            dc.moveTo(moved(a.x, page), a.y);
            dc.lineTo(b.x, b.y);
            continue;
        }
        if (!inA) std::swap(a, b);
        DrawLineToPageEdge(dc, page, {moved(a.x, page), a.y}, {moved(b.x, page), b.y});
    }
}

// Integration runs while the value boxes are shown, and it precedes the refresh so that the open
// dialog can pick up new figures.
void CCoilView::afterProfile() {
    CCoilDoc& d = *m_doc;
    if (!d.m_dlgProfile.m_bHideValueBoxes) d.IntegrateProfile();
    if (d.m_dlgProfile.m_bProfileEditing) m_host->refreshProfileDialog();
}

void CCoilView::DrawProfileAxes(Painter& dc, int left, int top, int right, int bottom) {
    Font f = ViewFont(dc, FontUse::AxisLabels);
    dc.setTextAlign(Align::Center);
    dc.setFont(f);
    dc.textOut(right / 2, bottom - 8, "L o c a t i o n");
    // 270 degrees counter-clockwise makes the label run downward. The angle is set back to 0
    // afterwards so that later text with this font stays level.
    f.escapement = 2700;
    dc.setFont(f);
    dc.textOut(left - 20, bottom - (bottom - top) / 2, "V e l o c i t y");
    f.escapement = 0;
    dc.setFont(f);
}

void CCoilView::DrawCoilData(Painter& dc, const Font& heading, const Font& line) {
    dc.setTextAlign(Align::Left);
    dc.setFont(heading);
    dc.textOut(10, -50, "Data for a section: ");
    dc.textOut(10, -200, "Tube data: ");
    dc.textOut(10, -500, "Fin data: ");
    dc.setFont(line);
    // The five captions sit at -70 to -150, between the first heading and the one at -200.
    for (int r = 1; r <= 5; ++r) dc.textOut(10, -50 - 20 * r, strprintf("No. of tubes in depth row #%d: ", r));
    dc.setTextAlign(Align::Center);
}

}  // namespace korvex
