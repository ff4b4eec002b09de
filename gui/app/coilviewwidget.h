// The coil view's window: a scrolled widget that paints the view through QtPainter and turns
// mouse events into the view's handlers; and the document's child frame.
#pragma once

#include <QMdiSubWindow>
#include <QScrollArea>
#include <QWidget>
#include <optional>

#include "coilview.h"

namespace korvex {

class CoilDocument;
class CMainFrame;

class CoilViewWidget : public QWidget, public ViewHost {
    Q_OBJECT
public:
    CoilViewWidget(CoilDocument& doc, CMainFrame* frame, QScrollArea* scroll);

    CCoilView& view() { return m_view; }
    CoilDocument& document() { return *m_doc; }
    // Device pixels per logical unit.
    double scale() const;
    Point toLogical(QPoint p) const;
    // Follows the document's extent.
    void updateSize();
    // The screen width the fonts follow (0: the widget's screen).
    void setScreenWidth(int width) { m_screenWidth = width; }
    // Paints the view into an image of the widget's size (what the window shows).
    QImage render();

    // ViewHost
    void captureMouse() override;
    void releaseMouse() override;
    bool hasCapture() const override { return m_captured; }
    void highlightTube(Point tubePos) override;
    int trackTubeMenu(int checkedId) override;
    void repaintNow() override;
    int windowWidth() const override;
    void scrollBy(int dx) override;
    void refreshProfileDialog() override;
    std::string refrigerant() const override;
    void setRefrigerant(const std::string& name) override;
    bool selectRefrigerant(std::string& name) override;
    bool editCorrection(CCorrection& correction) override;
    void showSummary(const std::string& text) override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

private:
    void paintInto(QPainter& p);
    void showPaintMessages();

    CoilDocument* m_doc;
    CMainFrame* m_frame;
    QScrollArea* m_scroll;
    CCoilView m_view;
    bool m_captured = false;
    std::optional<Point> m_highlight;
    int m_screenWidth = 0;
    QPointF origin() const;
};

class CChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    CChildFrame(CoilDocument& doc, CMainFrame* frame);
    CoilViewWidget* viewWidget() const { return m_widget; }
    CoilDocument& document() const { return *m_doc; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    CoilDocument* m_doc;
    CMainFrame* m_frame;
    CoilViewWidget* m_widget;
};

}  // namespace korvex
