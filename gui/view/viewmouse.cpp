// Editing the circuitry and the velocity profile with the mouse, and the view's two editing
// commands.
#include <algorithm>

#include "coilview.h"
#include "commands.h"
#include "guistate.h"
#include "textfile.h"
#include "viewstate.h"

namespace korvex {

// Turns mouse input on the coil view into edits of the tube links, the velocity measuring points
// and the tube marks. A left press on a tube stores it in m_nDragFrom and takes the capture; the
// release needs that capture, hit-tests again and writes the link. Double clicks first collect two
// ends in m_nMarkFrom and m_nMarkTo, then remove the path between them. An entry of m_upstream is
// the index of the feeding tube, -1 for the head of a path, or kNotConnected for a tube in no
// path.
int CCoilView::HitTube(Point p) const {
    const CCoilDoc& d = *m_doc;
    const int sx = p.x, sy = -p.y;
    for (int t = 0; t < d.TubeCount(); ++t) {
        const Point& q = d.m_tubePos[static_cast<std::size_t>(t)];
        // The box is half-open and 28 units wide: a tube at x 100 is hit from 90 to 117. Where
        // boxes overlap, the lower index wins.
        if (sx >= q.x - 10 && sx < q.x + 18 && sy >= q.y - 10 && sy < q.y + 18) return t;
    }
    return -1;
}

// A point that passes proves right > left and top > bottom, so the callers' divisions by the
// chart's width and height cannot be by zero.
bool CCoilView::inChart(Point p) const {
    const Rect& r = m_rcProfile;
    // Top-left inclusive, bottom-right exclusive, as on the device (y downward).
    return p.x >= r.left && p.x < r.right && p.y <= r.top && p.y > r.bottom;
}

// Toggles a measuring point: a click within 10 length units of a stored one removes it, any other
// click inserts one so that the locations stay ascending. The point must already have passed
// inChart.
void CCoilView::ProfilePointEdit(Point p) {
    CCoilDoc& d = *m_doc;
    VelocityProfile& pr = d.m_dlgProfile;
    const Rect& r = m_rcProfile;
    pr.SizeArrays();
    // With the chart from x 100 to 500 and a face height of 800, a click at x 200 gives 100 / 400
    // * 800 = 200.
    const float L = static_cast<float>(p.x - r.left) / static_cast<float>(r.right - r.left) *
                    d.m_dlgCoilData.m_fFaceHeight;
    const float V = static_cast<float>(p.y - r.bottom) / static_cast<float>(r.top - r.bottom) * pr.m_fProfileVelMax;
    int n = std::clamp(pr.m_nProfilePoints, 0, kProfileSlots);
    auto& loc = pr.m_profileLoc;
    auto& vel = pr.m_profileVel;
    int i = 0;
    while (i < n && !(loc[static_cast<std::size_t>(i)] > L)) ++i;
    const bool hasP = i >= 1 && loc[static_cast<std::size_t>(i - 1)] > L - 10.0f;
    int remove = -1;
    // The right neighbour is tested first: with points at 100 and 115, a click at 108 is within 10
    // of both and removes the one at 115.
    if (i < n && L + 10.0f > loc[static_cast<std::size_t>(i)])
        remove = i;
    else if (hasP)
        remove = i - 1;
    auto insertAt = [&](int k) {
        loc.insert(loc.begin() + k, L);
        vel.insert(vel.begin() + k, V);
        // The insert makes the array one longer and the resize cuts its last slot, which is unused
        // because n is below kProfileSlots here.
        loc.resize(kProfileSlots);
        vel.resize(kProfileSlots);
        ++n;
    };
    if (remove >= 0) {
        loc.erase(loc.begin() + remove);
        vel.erase(vel.begin() + remove);
        loc.resize(kProfileSlots);
        vel.resize(kProfileSlots);
        --n;
        // The profile keeps at least one point: a click beside the sole point replaces it with one
        // at the click.
        if (n == 0) insertAt(0);
    } else if (n >= kProfileSlots) {
        d.messages().show("You have reached 16 measuring points limit");
    } else {
        insertAt(i);
    }
    pr.m_nProfilePoints = n;
    d.m_bModified = true;
    d.messages().updateViews();
}

void CCoilView::OnLButtonDown(Point p) {
    CCoilDoc& d = *m_doc;
    if (!d.m_bCoilDefined) return;
    if (d.m_dlgProfile.m_bProfileEditing && inChart(p)) {
        ProfilePointEdit(p);
        return;
    }
    const int t = HitTube(p);
    if (t < 0) return;
    m_host->highlightTube(d.m_tubePos[static_cast<std::size_t>(t)]);
    m_nDragFrom = t;
    m_host->captureMouse();
}

void CCoilView::OnLButtonUp(Point p) {
    if (!m_host->hasCapture()) return;
    m_host->releaseMouse();
    CCoilDoc& d = *m_doc;
    const int t = HitTube(p);
    const int from = m_nDragFrom;
    if (t < 0 || t == from || !validLink(from)) return;
    auto& up = d.m_upstream;
    if (up.size() < kTubeSlots) up.resize(kTubeSlots, kNotConnected);
    // A tube that has a feeder and feeds another is refused. With 3 feeding 4 and 4 feeding 5, a
    // drop on 4 does nothing, while the head 3 or the end 5 can take the new feeder.
    if (up[static_cast<std::size_t>(t)] != -1 && std::find(up.begin(), up.end(), t) != up.end()) return;
    // A target upstream of the start tube would close a loop.
    for (int s = from, steps = 0; validLink(s) && steps <= kTubeSlots; ++steps) {
        // With 3 feeding 4, a drag from 4 to 3 walks 4, 3 and stops here. The step count ends the
        // walk even if the stored links already form a loop.
        if (s == t) return;
        s = up[static_cast<std::size_t>(s)];
    }
    up[static_cast<std::size_t>(t)] = from;
    if (feeder(from) == kNotConnected) up[static_cast<std::size_t>(from)] = -1;
    d.m_bModified = true;
    d.messages().updateViews();
}

void CCoilView::OnMouseMove(Point p, bool leftHeld, int deviceX) {
    CCoilDoc& d = *m_doc;
    if (leftHeld) {
        // deviceX is in window pixels, unlike p: at a width of 800, scrolling starts from 771 on
        // the right and from 9 on the left.
        if (deviceX > m_host->windowWidth() - 30)
            m_host->scrollBy(10);
        else if (deviceX < 10)
            m_host->scrollBy(-10);
    }
    VelocityProfile& pr = d.m_dlgProfile;
    if (!pr.m_bProfileEditing) return;
    if (GUI.g_bProfileAccepted) d.messages().updateViews();
    // Tested again because the update just above may have ended the editing.
    if (!pr.m_bProfileEditing) return;
    if (inChart(p)) {
        const Rect& r = m_rcProfile;
        const EditData& c = d.m_dlgCoilData;
        const float L = static_cast<float>(p.x - r.left) / static_cast<float>(r.right - r.left) * c.m_fFaceHeight;
        const float V = static_cast<float>(p.y - r.bottom) / static_cast<float>(r.top - r.bottom) * pr.m_fProfileVelMax;
        if (c.m_nUnitsHeld == 1) {
            pr.m_strLocation = strprintf(" %.0f %s", static_cast<double>(L), c.m_strLengthUnit.c_str());
            pr.m_strVelocity = strprintf(" %.2f %s", static_cast<double>(V), c.m_strVelUnit.c_str());
        } else {
            // Location and velocity are held in millimetres and metres per unit of time, so 254
            // reads as 10.00 inches here.
            pr.m_strLocation = strprintf(" %.2f %s", static_cast<double>(L / 25.4f), c.m_strLengthUnit.c_str());
            pr.m_strVelocity = strprintf(" %.2f %s", static_cast<double>(V / 0.3048f), c.m_strVelUnit.c_str());
        }
    } else {
        pr.m_strLocation.clear();
        pr.m_strVelocity.clear();
    }
    m_host->refreshProfileDialog();
}

// Walks upstream from t and cuts links only on the way back from the target, so a failed search
// changes nothing. The target keeps its own link: with 3 feeding 4 and 4 feeding 5, RemovePath(5,
// 3) clears 5 and 4.
int CCoilView::RemovePath(int t, int target, int depth) {
    if (t == target) return 1;
    if (!validLink(t) || depth > kTubeSlots) return 0;
    auto& up = m_doc->m_upstream;
    if (!RemovePath(up[static_cast<std::size_t>(t)], target, depth + 1)) return 0;
    up[static_cast<std::size_t>(t)] = kNotConnected;
    return 1;
}

void CCoilView::OnLButtonDblClk(Point p) {
    CCoilDoc& d = *m_doc;
    const int t = HitTube(p);
    const bool connected = t >= 0 && feeder(t) != kNotConnected;
    if (m_nMarkFrom == -1) {
        if (connected) {
            m_nMarkFrom = t;
            d.messages().updateViews();
        }
        return;
    }
    if (!connected) return;
    if (t == m_nMarkFrom) {
        m_nMarkFrom = -1;
        d.messages().updateViews();
        return;
    }
    m_nMarkTo = t;
    d.messages().updateViews();
    if (d.messages().ask("Remove red-marked path ?")) {
        // The ends may have been clicked in either order, so the opposite direction is tried when
        // the first finds no path.
        if (!RemovePath(m_nMarkFrom, m_nMarkTo) && !RemovePath(m_nMarkTo, m_nMarkFrom))
            d.messages().show("Error deleting path.");
        auto& up = d.m_upstream;
        const int n = std::min<int>(d.TubeCount(), static_cast<int>(up.size()));
        for (int j = 0; j < n; ++j) {
            const int f = up[static_cast<std::size_t>(j)];
            // A removed tube that still feeds another becomes the head of what remains.
            if (validLink(f) && up[static_cast<std::size_t>(f)] == kNotConnected) up[static_cast<std::size_t>(f)] = -1;
        }
        for (int j = 0; j < n; ++j) {
            if (up[static_cast<std::size_t>(j)] != -1) continue;
            // A head that feeds no tube has left the circuitry. This runs after the loop above,
            // whose new heads each feed a tube and so stay.
            if (std::find(up.begin(), up.begin() + n, j) == up.begin() + n)
                up[static_cast<std::size_t>(j)] = kNotConnected;
        }
        d.m_bModified = true;
    }
    m_nMarkFrom = m_nMarkTo = -1;
    d.messages().updateViews();
}

void CCoilView::OnRButtonDown(Point p) {
    CCoilDoc& d = *m_doc;
    // Set ahead of the menu because the tube commands below receive only the document, not the
    // view.
    VIEWS.g_pCoilView = this;
    if (!d.m_bCoilDefined || !d.m_bUserInOut) return;
    if (d.m_dlgProfile.m_bProfileEditing && inChart(p)) {
        ProfilePointEdit(p);
        return;
    }
    const int t = HitTube(p);
    if (t < 0) return;
    m_nDragFrom = t;
    GUI.g_nContextTube = t;
    m_host->captureMouse();
    const int mark = d.m_userInOut[t];
    const int checked = mark == 1 ? cmd::TubeInlet : mark == 2 ? cmd::TubeOutlet : cmd::TubeClear;
    const int chosen = m_host->trackTubeMenu(checked);
    // The capture ends with the menu: a later left release must not link from this tube.
    m_host->releaseMouse();
    if (chosen == cmd::TubeInlet) OnTubeInlet(d);
    if (chosen == cmd::TubeOutlet) OnTubeOutlet(d);
    if (chosen == cmd::TubeClear) OnTubeClear(d);
}

void CCoilView::OnEditRefrigerant() {
    // The dialog works on a copy, so a cancel leaves the main frame's refrigerant as it was.
    std::string name = m_host->refrigerant();
    if (!m_host->selectRefrigerant(name)) return;
    m_host->setRefrigerant(name);
}

void CCoilView::OnEditCorrection() {
    // The factors go into the coil file: an OK that changes one is an edit Close asks about.
    if (m_host->editCorrection(m_doc->m_dlgCorrection)) m_doc->IsModified();
}

}  // namespace korvex
