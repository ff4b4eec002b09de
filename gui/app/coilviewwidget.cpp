/*
 * Hosts one coil view inside a scroll area. Qt mouse positions are turned into logical coordinates
 * and handed to m_view, which receives this widget as its ViewHost for capture, scrolling, menus
 * and dialogs. Painting to the window and to an image share paintInto, and both then queue the
 * messages gathered while drawing. The child frame holds the scroll area and widget, and stays in
 * the document's frame list from its construction until its close goes through.
 */
#include "coilviewwidget.h"

#include <QCloseEvent>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <cmath>

#include "coildocument.h"
#include "commands.h"
#include "mainframe.h"
#include "printing.h"
#include "qtpainter.h"

namespace korvex {

CoilViewWidget::CoilViewWidget(CoilDocument& doc, CMainFrame* frame, QScrollArea* scroll)
    : QWidget(scroll), m_doc(&doc), m_frame(frame), m_scroll(scroll), m_view(doc.doc(), *this) {
    // paintInto covers the whole rect with white before drawing, so Qt need not clear the
    // background. The two belong together: without that fill, stale pixels would remain.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves arrive with no button held too; mouseMoveEvent passes the left button's state along.
    setMouseTracking(true);
    updateSize();
}

// One unit is a hundredth of a logical inch: at 96 dpi it is 0.96 pixels.
double CoilViewWidget::scale() const { return logicalDpiY() / 100.0; }

// A small margin keeps the labels left of the chart and above the legend inside the window.
QPointF CoilViewWidget::origin() const { return QPointF(30 * scale(), 10 * scale()); }

// Takes the margin off, divides by the scale and negates y, so pixels below the origin get
// negative values. At 100 dpi the origin is (30, 10), and pixel (130, 60) becomes (100, -50).
// Rounding is by floor, so a point just left of the origin falls in unit -1 and not in 0.
Point CoilViewWidget::toLogical(QPoint p) const {
    const QPointF q = QPointF(p) - origin();
    return {static_cast<int>(std::floor(q.x() / scale())), -static_cast<int>(std::floor(q.y() / scale()))};
}

void CoilViewWidget::updateSize() {
    const CCoilDoc& d = m_doc->doc();
    // Small coils still get a canvas of 2400 by 800 units. With the margin of origin() added, that
    // is 2332 by 777 pixels at 96 dpi.
    const int w = std::max(d.m_nExtentX, 2400), h = std::max(d.m_nExtentY, 800);
    resize(static_cast<int>((w + 30) * scale()), static_cast<int>((h + 10) * scale()));
}

void CoilViewWidget::paintInto(QPainter& p) {
    p.fillRect(rect(), Qt::white);
    const QScreen* s = screen();
    // A width that was set wins over the widget's own screen; 1024 serves when there is no screen.
    const int screenWidth = m_screenWidth > 0 ? m_screenWidth : s ? s->size().width() : 1024;
    QtPainter qp(p, scale(), origin(), screenWidth, logicalDpiY());
    m_view.OnDraw(qp);
    // Drawn after the view so that the mark lies on top. The tube's y has the opposite sign to the
    // painter's: a tube at (40, 60) is ringed from (40, -60) to (48, -68).
    if (m_highlight) {
        qp.setPen({PenStyle::Solid, 2, {0, 255, 0}});
        qp.ellipse(m_highlight->x, -m_highlight->y, m_highlight->x + 8, -m_highlight->y - 8);
    }
}

void CoilViewWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintInto(p);
    showPaintMessages();
}

// The image has the size of the whole widget, including what is scrolled out of sight.
QImage CoilViewWidget::render() {
    QImage img(size(), QImage::Format_RGB32);
    QPainter p(&img);
    paintInto(p);
    p.end();
    showPaintMessages();
    return img;
}

// The timer is bound to this widget, so messages still waiting when it is destroyed are dropped
// with it.
void CoilViewWidget::showPaintMessages() {
    auto messages = m_view.TakePaintMessages();
    if (messages.empty()) return;
    // Shown after the paint has ended: a box opened inside it would paint the view again.
    QTimer::singleShot(0, this, [this, messages] {
        for (const std::string& m : messages) m_doc->messages().show(m);
    });
}

void CoilViewWidget::mousePressEvent(QMouseEvent* e) {
    const Point p = toLogical(e->position().toPoint());
    if (e->button() == Qt::LeftButton) m_view.OnLButtonDown(p);
    if (e->button() == Qt::RightButton) m_view.OnRButtonDown(p);
}

void CoilViewWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    m_view.OnLButtonUp(toLogical(e->position().toPoint()));
}

void CoilViewWidget::mouseMoveEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    // Event positions count from the widget's left edge. Taking off the scroll offset gives the
    // place in the visible part, comparable with windowWidth(): x 1500 scrolled by 1200 is 300.
    const int deviceX = m_scroll ? at.x() - m_scroll->horizontalScrollBar()->value() : at.x();
    m_view.OnMouseMove(toLogical(at), (e->buttons() & Qt::LeftButton) != 0, deviceX);
}

void CoilViewWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) m_view.OnLButtonDblClk(toLogical(e->position().toPoint()));
}

// A flag is enough, since Qt keeps sending moves to the widget in which a button was pressed until
// it is released.
void CoilViewWidget::captureMouse() { m_captured = true; }

void CoilViewWidget::releaseMouse() {
    m_captured = false;
    if (m_highlight) {
        m_highlight.reset();
        update();
    }
}

void CoilViewWidget::highlightTube(Point tubePos) {
    m_highlight = tubePos;
    // Painted at once and not queued, so the mark is on screen when the call returns.
    repaint();
}

int CoilViewWidget::trackTubeMenu(int checkedId) {
    QMenu menu(this);
    struct Entry {
        const char* text;
        int id;
    };
    for (Entry e :
         {Entry{"&Clear", cmd::TubeClear}, Entry{"&Inlet", cmd::TubeInlet}, Entry{"&Outlet", cmd::TubeOutlet}}) {
        QAction* a = menu.addAction(e.text);
        a->setData(e.id);
        a->setCheckable(true);
        a->setChecked(e.id == checkedId);
    }
    // Blocks until the menu closes. Dismissing it gives no action, which is answered as 0.
    QAction* chosen = menu.exec(QCursor::pos());
    return chosen ? chosen->data().toInt() : 0;
}

void CoilViewWidget::repaintNow() { repaint(); }

int CoilViewWidget::windowWidth() const { return m_scroll ? m_scroll->viewport()->width() : width(); }

void CoilViewWidget::scrollBy(int dx) {
    // The scroll bar limits the value to its range, so a step past either end stops there.
    if (m_scroll) m_scroll->horizontalScrollBar()->setValue(m_scroll->horizontalScrollBar()->value() + dx);
}

void CoilViewWidget::refreshProfileDialog() {
    if (m_frame) m_doc->dialogs().refreshProfileDialog(m_doc->doc());
}

std::string CoilViewWidget::refrigerant() const { return m_frame ? m_frame->m_strRefrigerant : std::string(); }

// The name is kept in the main frame, so views with the same frame share it. Without a frame
// nothing is stored, and refrigerant() answers an empty name.
void CoilViewWidget::setRefrigerant(const std::string& name) {
    if (!m_frame) return;
    m_frame->ShowRefrigerant(name);
    m_frame->m_strRefrigerant = name;
}

bool CoilViewWidget::selectRefrigerant(std::string& name) {
    return m_frame && SelectRefrigerantDialog(this, m_frame->m_tables, name);
}

bool CoilViewWidget::editCorrection(CCorrection& correction) { return CorrectionDialog(this, correction); }

void CoilViewWidget::showSummary(const std::string& text) {
    CSimSummary dlg(this);
    dlg.m_strText = QString::fromUtf8(text.c_str());
    dlg.exec();
}

CChildFrame::CChildFrame(CoilDocument& doc, CMainFrame* frame) : m_doc(&doc), m_frame(frame) {
    auto* scroll = new QScrollArea(this);
    scroll->setBackgroundRole(QPalette::Base);
    m_widget = new CoilViewWidget(doc, frame, scroll);
    scroll->setWidget(m_widget);
    setWidget(scroll);
    // Closing deletes the frame with its scroll area and widget, so closeEvent has to take the
    // pointer off the document's list.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(doc.title());
    doc.frames.push_back(this);
}

void CChildFrame::closeEvent(QCloseEvent* e) {
    // A refused close leaves the frame open and still listed.
    if (m_frame && !m_frame->CanCloseFrame(this)) {
        e->ignore();
        return;
    }
    auto& fs = m_doc->frames;
    // Removed before OnFrameClosed runs, so the main frame then finds only the remaining frames in
    // the list.
    fs.erase(std::remove(fs.begin(), fs.end(), this), fs.end());
    if (m_frame) m_frame->OnFrameClosed(this);
    e->accept();
}

}  // namespace korvex
