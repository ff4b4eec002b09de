/*
 * Turns the drawing calls of the Painter interface into QPainter calls. Points go through
 * device(), which flips y and adds the origin; pen widths and font heights take the same scale.
 * Pen and font go straight into the QPainter, while text colour, alignment and the current point
 * wait in members until textOut or lineTo uses them.
 */
#include "qtpainter.h"

#include <QFontMetricsF>
#include <cstdlib>

namespace korvex {

namespace {
QColor qcolor(Rgb c) { return QColor(c.r, c.g, c.b); }
}  // namespace

QtPainter::QtPainter(QPainter& painter, double scale, QPointF origin, int screenWidth, int pixelsPerInch)
    : m_p(painter), m_scale(scale), m_origin(origin), m_screenWidth(screenWidth), m_ppi(pixelsPerInch) {
    m_p.setRenderHint(QPainter::Antialiasing, true);
    m_p.setRenderHint(QPainter::TextAntialiasing, true);
    // The screen's default brush fills every circle white.
    m_p.setBrush(Qt::white);
    setPen({});
    setFont({});
}

void QtPainter::setPen(const Pen& pen) {
    QPen q(qcolor(pen.color));
    // At least one device pixel: a width of 2 at scale 0.3 gives 0.6 and becomes 1.
    q.setWidthF(std::max(1.0, pen.width * m_scale));
    q.setStyle(pen.style == PenStyle::Dot ? Qt::DotLine : Qt::SolidLine);
    m_p.setPen(q);
}

void QtPainter::setFont(const Font& font) {
    m_font = font;
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    // A positive height is the cell height: the characters take about four fifths of it.
    const double h = font.height < 0 ? -font.height : font.height * 0.8;
    // Rounded, and at least 1 because Qt refuses smaller pixel sizes: height 20 at scale 0.96
    // gives 16 * 0.96 + 0.5 = 15.86, so 15.
    f.setPixelSize(std::max(1, static_cast<int>(h * m_scale + 0.5)));
    f.setBold(font.weight >= 600);
    m_p.setFont(f);
}

void QtPainter::ellipse(int left, int top, int right, int bottom) {
    // The flipped y can give the rectangle a negative height; normalized() swaps the edges back.
    m_p.drawEllipse(QRectF(device(left, top), device(right, bottom)).normalized());
}

void QtPainter::lineTo(int x, int y) {
    QPointF to = device(x, y);
    m_p.drawLine(m_at, to);
    m_at = to;
}

void QtPainter::textOut(int x, int y, const std::string& text) {
    const QString s = QString::fromUtf8(text.c_str());
    QFontMetricsF fm(m_p.font());
    const double w = fm.horizontalAdvance(s), h = fm.height();
    double left = 0;
    if (m_align == Align::Center) left = -w / 2;
    if (m_align == Align::Right) left = -w;
    // The text colour replaces the pen and the origin moves, so both are put back for the next
    // line.
    m_p.save();
    m_p.translate(device(x, y));
    // Escapement counts tenths of a degree counter-clockwise and QPainter turns clockwise: 900
    // becomes -90, text reading upward.
    if (m_font.escapement != 0) m_p.rotate(-m_font.escapement / 10.0);
    const QRectF box(left, 0, w, h);
    m_p.fillRect(box, Qt::white);
    m_p.setPen(qcolor(m_textColor));
    m_p.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, s);
    m_p.restore();
}

}  // namespace korvex
