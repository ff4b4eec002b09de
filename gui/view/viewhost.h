// What the coil view needs of its window: the mouse capture, the tube menu, scrolling, the
// refrigerant held by the main frame, and the dialogs the view opens. The Qt window implements
// it; tests use a recorder.
#pragma once

#include <string>

#include "velocity.h"

namespace korvex {

struct CCorrection;

class ViewHost {
public:
    virtual ~ViewHost() = default;
    virtual void captureMouse() {}
    virtual void releaseMouse() {}
    virtual bool hasCapture() const { return false; }
    // Draws a tube's circle at once (the press on a start tube) in a green pen of width 2.
    virtual void highlightTube(Point tubePos) { (void)tubePos; }
    // The tube menu at the cursor; the chosen command (0: none). checkedId is the checked entry.
    virtual int trackTubeMenu(int checkedId) {
        (void)checkedId;
        return 0;
    }
    // Repaints the view now (invalidate, erase, update).
    virtual void repaintNow() {}
    virtual int windowWidth() const { return 800; }
    virtual void scrollBy(int dx) { (void)dx; }
    // The profile dialog's controls follow its data.
    virtual void refreshProfileDialog() {}
    // The main frame's refrigerant (m_strRefrigerant) and its toolbar edit.
    virtual std::string refrigerant() const { return {}; }
    virtual void setRefrigerant(const std::string& name) { (void)name; }
    // Dialogs: true for OK.
    virtual bool selectRefrigerant(std::string& name) {
        (void)name;
        return false;
    }
    virtual bool editCorrection(CCorrection& correction) {
        (void)correction;
        return false;
    }
    virtual void showSummary(const std::string& text) { (void)text; }
};

}  // namespace korvex
