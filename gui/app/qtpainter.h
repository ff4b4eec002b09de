// The Painter over a QPainter: logical units of 0.01 inch, y upward, mapped onto the device with
// a scale (device pixels per logical unit) and the device point of the logical origin.
#pragma once

#include <QPainter>
#include <QPointF>

#include "painter.h"

namespace korvex {

class QtPainter : public Painter {
public:
    // screenWidth 0: a printer (fixed font heights).
    QtPainter(QPainter& painter, double scale, QPointF origin, int screenWidth, int pixelsPerInch);

    int screenWidth() const override { return m_screenWidth; }
    int pixelsPerInch() const override { return m_ppi; }
    void setPen(const Pen& pen) override;
    void setFont(const Font& font) override;
    void setTextColor(Rgb color) override { m_textColor = color; }
    void setTextAlign(Align align) override { m_align = align; }
    void ellipse(int left, int top, int right, int bottom) override;
    void moveTo(int x, int y) override { m_at = device(x, y); }
    void lineTo(int x, int y) override;
    void textOut(int x, int y, const std::string& text) override;

    QPointF device(int x, int y) const { return m_origin + QPointF(x * m_scale, -y * m_scale); }

private:
    QPainter& m_p;
    double m_scale;
    QPointF m_origin;
    int m_screenWidth, m_ppi;
    Font m_font;
    Rgb m_textColor;
    Align m_align = Align::Left;
    QPointF m_at;
};

}  // namespace korvex
